#pragma once

#include "LifeIndex.h"

#include <QDialog>
#include <QScopedPointer>

class QLabel;

namespace Ui {
class CIndexChangeDlg;
}

// How one option moves each life index: an up arrow with the size of a rise, a down arrow with the size
// of a fall, nothing for no change. Display only.
class CIndexChangeDlg : public QDialog
{
    Q_OBJECT

public:
    CIndexChangeDlg(const QString& title, const Deltas& deltas, QWidget* parent = nullptr);
    ~CIndexChangeDlg() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // From the one list of index captions, not from the form, so that each caption is translated once.
    void writeCaptions();
    // What the arrows' colours mean, in shades that read on the window's background.
    void writeLegend();

    QScopedPointer<Ui::CIndexChangeDlg> m_ui;
    QLabel* m_legend = nullptr;
};
