#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

// The help window: the program's HTML help in a window of its own. It is not modal and belongs to no
// dialog, so it stays open when the dialog that asked for it closes; every help command reuses it.
class CHelpWindow : public QWidget
{
    Q_OBJECT

public:
    // The one help window, created on first use.
    static CHelpWindow* instance();

    // Shows the file at its start. A missing or unreadable file changes nothing and returns false.
    bool showFile(const QString& path);

    QTextBrowser* browser() const { return m_browser; }

private:
    explicit CHelpWindow(QWidget* parent = nullptr);

    QTextBrowser* m_browser;
};

// Where the help file lies, whatever the current folder: beside the executable, else in the installed
// help folder relative to the executable's folder. When neither holds it, the path beside the executable.
QString helpFilePath();

// Opens the help at its default topic. Reports nothing: without a help file nothing happens.
void ShowHelp();
