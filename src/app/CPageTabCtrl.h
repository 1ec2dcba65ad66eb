#pragma once

#include <QFrame>
#include <QList>

class QStackedLayout;

// The bordered panel in which the trait pages lie, one shown at a time. It has no tabs: only the view's
// commands switch pages, and clicking the panel does nothing.
class CPageTabCtrl : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kMaxPages = 16;

    explicit CPageTabCtrl(QWidget* parent = nullptr);

    // Appends a page; false, with nothing changed, when 16 pages are already there. The panel takes the
    // page into its layout once CreatePages runs.
    bool AddPage(QWidget* page);

    // Places every added page in the panel in the order added and shows page 0. False when no page was
    // added or the pages are already placed.
    bool CreatePages();

    // Shows the page at index and returns the index shown before; -1, with nothing changed, when index is
    // outside the added pages. Selecting the page already shown changes nothing.
    int SelectPage(int index);

    int count() const { return m_pages.size(); }
    int currentIndex() const { return m_current; }
    QWidget* page(int index) const { return m_pages.value(index); }

private:
    QList<QWidget*> m_pages;
    QStackedLayout* m_stack = nullptr;
    int m_current = 0;
};
