/*
 * Enforces the page panel's rules on top of the stacked widget's own page list and current index.
 */
#include "CPageTabCtrl.h"

#include <QLayout>

CPageTabCtrl::CPageTabCtrl(QWidget* parent) : QStackedWidget(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    // QStackedWidget installs its own layout, so layout() is not null here.
    layout()->setContentsMargins(2, 2, 2, 2);
}

bool CPageTabCtrl::AddPage(QWidget* page)
{
    if (!page || count() >= kMaxPages || m_pagesPlaced)
        return false;
    addWidget(page);
    return true;
}

bool CPageTabCtrl::CreatePages()
{
    if (count() == 0 || m_pagesPlaced)
        return false;
    // Set before page 0 is shown, so AddPage and a second CreatePages refuse from here on.
    m_pagesPlaced = true;
    setCurrentIndex(0);
    return true;
}

int CPageTabCtrl::SelectPage(int index)
{
    if (index < 0 || index >= count())
        return -1;
    const int previous = currentIndex();
    setCurrentIndex(index);
    return previous;
}
