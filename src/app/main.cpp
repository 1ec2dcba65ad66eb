#include "CCorvala20App.h"
#include "CHelpWindow.h"
#include "CMainFrame.h"
#include "Messages.h"
#include "Secrets.h"
#include "SingleInstance.h"
#include "StartupReport.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Test hook, off unless TESSALY_REPORT_MESSAGES=1: messages go to standard error as "message: <text>" lines
// instead of a box, so a test that runs the real program sees what the user would be told.
void reportMessagesIfRequested()
{
    if (qEnvironmentVariable("TESSALY_REPORT_MESSAGES") != QLatin1String("1"))
        return;
    Messages::setPresenter([](const QString& text) {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        std::fflush(stderr);
    });
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything reads the key: a crash from here on writes no core file holding it.
    keepSecretsOutOfCoreDumps();
    const qint64 mainNs = StartupReport::steadyNowNs();

    // Install check hook, off unless TESSALY_PRINT_HELP_PATH=1: prints the help file path that the help
    // command would open, then ends without a window or a database.
    if (qEnvironmentVariable("TESSALY_PRINT_HELP_PATH") == QLatin1String("1")) {
        QCoreApplication core(argc, argv);
        std::printf("%s\n", qPrintable(helpFilePath()));
        return 0;
    }

    CCorvala20App app(argc, argv);
    reportMessagesIfRequested();

    // Before the database is opened: a second program on the same folder would write the same file.
    SingleInstance single(QDir::currentPath());
    if (single.claim() == SingleInstance::Claim::HeldByAnother) {
        if (!single.askRunningToActivate())
            Messages::show(QStringLiteral("Tessaly 已在运行。"));
        return 0;
    }

    if (!app.InitInstance())
        return app.startExitCode();
    single.setWindowToActivate(app.mainFrame());
    if (StartupReport::requested()) {
        StartupReport::quitWhenIdle(app.mainFrame(), mainNs, [&app] {
            return QByteArray(app.database().isOpen() ? " database=open" : " database=closed");
        });
    }
    return app.ExitInstance(app.exec());
}
