#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CHintDlg;
}

// Shows one explanation or interpretation text under a caption chosen by the caller. Opened modally
// with exec(); its result means nothing.
class CHintDlg : public QDialog
{
    Q_OBJECT

public:
    CHintDlg(const QString& caption, const QString& text, QWidget* parent = nullptr);
    ~CHintDlg() override;

private:
    void fitToText();

    QScopedPointer<Ui::CHintDlg> m_ui;
};
