#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui {
class CSavePromptDlg;
}

// The question whether to save the current subject before its changes would be lost.
// Accepted means 是, rejected means 否 (also Escape and the close box).
class CSavePromptDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CSavePromptDlg(QWidget* parent = nullptr);
    ~CSavePromptDlg() override;

    // The leading blanks of the texts are shown as they are.
    void setPromptText(const QString& text);
    QString promptText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QScopedPointer<Ui::CSavePromptDlg> m_ui;
};
