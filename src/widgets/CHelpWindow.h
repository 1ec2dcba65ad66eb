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

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CHelpWindow(QWidget* parent = nullptr);

    void load(const QString& absolutePath);
    // The width the page's widest picture needs, margins and scroll bar included; 0 without pictures.
    int widthForPictures();
    // Pictures wider than the page are drawn at its width, in proportion; the others at their own size.
    void fitPictures();

    QTextBrowser* m_browser;
};

// The help file's name for a language code: corvala20.html for Simplified Chinese, corvala20_<code>.html
// for the others.
QString helpFileName(const QString& languageCode);

// Where the help file of the current language lies, whatever the current folder: beside the executable,
// else in the installed help folder relative to the executable's folder. A language without its own file
// gets the Simplified one; when no file is found, the Simplified one's path beside the executable.
QString helpFilePath();
// The same for a language code and a program folder.
QString helpFilePath(const QString& languageCode, const QString& programFolder);

// Opens the help at its default topic. Reports nothing: without a help file nothing happens.
void ShowHelp();
