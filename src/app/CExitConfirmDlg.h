#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CExitConfirmDlg;
}

// Asked before the program closes, whichever way the user closes it. Accepted means close.
class CExitConfirmDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CExitConfirmDlg(QWidget* parent = nullptr);
    ~CExitConfirmDlg() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    QScopedPointer<Ui::CExitConfirmDlg> m_ui;
};
