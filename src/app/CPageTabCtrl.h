#pragma once

#include <QStackedWidget>

// The bordered panel in which the trait pages lie, one shown at a time. It has no tabs: only the view's
// commands switch pages, and clicking the panel does nothing. Pages come in through AddPage only, so the
// limit of 16 and the closing of the panel by CreatePages hold.
class CPageTabCtrl : public QStackedWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxPages = 16;

    explicit CPageTabCtrl(QWidget* parent = nullptr);

    // Appends a page; false, with nothing changed, when 16 pages are already there or the pages are
    // already placed.
    bool AddPage(QWidget* page);

    // Shows page 0 and closes the panel to further pages. False when no page was added or the pages are
    // already placed.
    bool CreatePages();

    // Shows the page at index and returns the index shown before; -1, with nothing changed, when index is
    // outside the added pages. Selecting the page already shown changes nothing.
    int SelectPage(int index);

private:
    bool m_pagesPlaced = false;
};
