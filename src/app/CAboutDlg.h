/*
 * Declares the About dialog, which keeps its designer form and redoes its texts and size on a
 * language change.
 */
#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CAboutDlg;
}

class CAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QScopedPointer<Ui::CAboutDlg> m_ui;
};
