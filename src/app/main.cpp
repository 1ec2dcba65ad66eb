#include "CCorvala20App.h"
#include "CMainFrame.h"
#include "ShowHelp.h"
#include "StartupReport.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    const qint64 mainNs = StartupReport::steadyNowNs();

    // Install check hook, off unless TESSALY_PRINT_HELP_PATH=1: prints the help file path that the help
    // command would open, then ends without a window or a database.
    if (qEnvironmentVariable("TESSALY_PRINT_HELP_PATH") == QLatin1String("1")) {
        QCoreApplication core(argc, argv);
        std::printf("%s\n", qPrintable(HelpFilePath()));
        return 0;
    }

    CCorvala20App app(argc, argv);
    if (!app.InitInstance())
        return 1;
    if (StartupReport::requested()) {
        StartupReport::quitWhenIdle(app.mainFrame(), mainNs, [&app] {
            return QByteArray(app.database().isOpen() ? " database=open" : " database=closed");
        });
    }
    return app.ExitInstance(app.exec());
}
