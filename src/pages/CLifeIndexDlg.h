#pragma once

#include "LifeIndex.h"

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CLifeIndexDlg;
}

// The ten life indices of the current subject as numbers and as bars in two rows of five. A bar is as
// many logical pixels tall as its value and stands on the base line of its row. Display only; its 明细
// button asks whoever opened it for the breakdown.
class CLifeIndexDlg : public QDialog
{
    Q_OBJECT

public:
    CLifeIndexDlg(const QString& title, const LifeIndices& values, QWidget* parent = nullptr);
    ~CLifeIndexDlg() override;

signals:
    void detailRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    // From the one list of index captions, not from the form, so that each caption is translated once.
    void writeCaptions();

    QScopedPointer<Ui::CLifeIndexDlg> m_ui;
};
