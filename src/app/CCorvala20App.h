#pragma once

#include "Database.h"

#include <QApplication>
#include <QScopedPointer>

class CMainFrame;

// The application: it owns the one database connection for the whole run and the main window.
class CCorvala20App : public QApplication
{
    Q_OBJECT

public:
    // Sets the application font and installs the message box, so start-up can report.
    CCorvala20App(int& argc, char** argv);
    ~CCorvala20App() override;

    // The running application, or null when the QApplication is not this class.
    static CCorvala20App* instance();

    // Connects the database (reporting a failure once, and going on; asking for the start-up password when
    // one is set), then creates and shows the main window. False when the main window cannot be shown, or
    // the start-up password was cancelled or wrong three times; the program then ends with startExitCode().
    bool InitInstance();
    int startExitCode() const { return m_startExitCode; }

    // Closes the main window and then the database connection; returns the exit code to end the program with.
    int ExitInstance(int exitCode);

    Database& database() { return m_database; }
    CMainFrame* mainFrame() const { return m_mainFrame.data(); }

    // False when no installed font covers Simplified Chinese: every text of the program would show as boxes.
    bool hasChineseFont() const { return m_hasChineseFont; }

    // A Song (serif) face that covers Chinese at 10 pt, chosen among the families that cover Simplified
    // Chinese: the Noto face when installed, else the best the system has.
    static QFont chooseApplicationFont(const QStringList& chineseFamilies);

private:
    // In this order: members are destroyed in reverse, and the main frame works on the database.
    Database m_database;
    QScopedPointer<CMainFrame> m_mainFrame;
    int m_startExitCode = 1;
    bool m_hasChineseFont = false;
};
