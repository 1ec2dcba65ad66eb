#pragma once

#include <QDialog>
#include <QScopedPointer>

#include <functional>

namespace Ui {
class CHintDlg;
}

// Shows one explanation or interpretation text under a caption chosen by the caller. Opened modally
// with exec(); its result means nothing.
class CHintDlg : public QDialog
{
    Q_OBJECT

public:
    // The caption and text of the window, in the current language.
    using Content = std::function<std::pair<QString, QString>()>;

    CHintDlg(const QString& caption, const QString& text, QWidget* parent = nullptr);
    // Takes caption and text from the function, now and again after every change of language.
    explicit CHintDlg(Content content, QWidget* parent = nullptr);
    ~CHintDlg() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showContent(const QString& caption, const QString& text);
    void fitToText();

    QScopedPointer<Ui::CHintDlg> m_ui;
    Content m_content;
};
