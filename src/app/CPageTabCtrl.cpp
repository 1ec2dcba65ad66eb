#include "CPageTabCtrl.h"

#include <QStackedLayout>

CPageTabCtrl::CPageTabCtrl(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
}

bool CPageTabCtrl::AddPage(QWidget* page)
{
    if (!page || m_pages.size() >= kMaxPages || m_stack)
        return false;
    m_pages.append(page);
    return true;
}

bool CPageTabCtrl::CreatePages()
{
    if (m_pages.isEmpty() || m_stack)
        return false;
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(2, 2, 2, 2);
    for (QWidget* page : std::as_const(m_pages))
        m_stack->addWidget(page);
    m_current = 0;
    m_stack->setCurrentIndex(0);
    return true;
}

int CPageTabCtrl::SelectPage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return -1;
    const int previous = m_current;
    if (index != m_current) {
        m_current = index;
        if (m_stack)
            m_stack->setCurrentIndex(index);
    }
    return previous;
}
