#include "CCorvala20App.h"

#include "CHelpWindow.h"
#include "CMainFrame.h"
#include "Identity.h"
#include "Language.h"
#include "Messages.h"
#include "ProgramVersion.h"
#include "Secrets.h"
#include "SingleInstance.h"
#include "Skin.h"
#include "StartupReport.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QScreen>

#include <cstdio>
#include <cstring>

namespace {

// Test hook, off unless TESSALY_REPORT_MESSAGES=1: messages and questions go to standard error as
// "message: <text>" and "question: <text>" lines instead of a box, so a test that runs the real program sees
// what the user would be told. Questions are answered 否, or 是 with TESSALY_ANSWER_YES=1.
void reportMessagesIfRequested()
{
    if (qEnvironmentVariable("TESSALY_REPORT_MESSAGES") != QLatin1String("1"))
        return;
    Messages::setPresenter([](const QString& text) {
        std::fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        std::fflush(stderr);
    });
    Messages::setQuestioner([](const QString& text) {
        std::fprintf(stderr, "question: %s\n", text.toUtf8().constData());
        std::fflush(stderr);
        return qEnvironmentVariable("TESSALY_ANSWER_YES") == QLatin1String("1");
    });
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything reads the key: a crash from here on writes no core file holding it.
    keepSecretsOutOfCoreDumps();
    const qint64 mainNs = StartupReport::steadyNowNs();

    // Answered before Qt starts, so it works without a display, a font or a database.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(qPrintable(versionText(Identity::programName())), stdout);
        return 0;
    }

    // Install check hook, off unless TESSALY_PRINT_HELP_PATH=1: prints the help file path that the help
    // command would open, then ends without a window or a database.
    if (qEnvironmentVariable("TESSALY_PRINT_HELP_PATH") == QLatin1String("1")) {
        QCoreApplication core(argc, argv);
        std::printf("%s\n", qPrintable(helpFilePath()));
        return 0;
    }

    CCorvala20App app(argc, argv);
    reportMessagesIfRequested();
    Language::apply(Language::startLanguage());

    // Without a font for Chinese every label would be an empty box and nothing would say why. A font compiled
    // in could carry the program's own texts but never the names users type, so the program asks for the
    // package instead. The line repeats itself in English: a terminal on such a system shows Chinese as boxes.
    if (!app.hasChineseFont()) {
        std::fputs("corvala20: 找不到显示简体中文的字体，请安装 fonts-noto-cjk。"
                   " (no font for Simplified Chinese: install fonts-noto-cjk)\n",
                   stderr);
        return 1;
    }

    // Before the first window, which may be a message that the program already runs or the start-up password's.
    Skin::applyAtStartup();

    // Before the database is opened: a second program on the same folder would write the same file.
    SingleInstance single(QDir::currentPath());
    SingleInstance::Claim claim = single.claim();
    if (claim == SingleInstance::Claim::HeldByAnother) {
        if (single.askRunningToActivate())
            return 0;
        // Nobody answered: the lock may be one that nothing holds any more.
        claim = single.takeOverUnanswered();
        if (claim != SingleInstance::Claim::First)
            return 0;
    }
    // Only with the folder held: a running program's settings write in progress is no leftover.
    if (claim == SingleInstance::Claim::First)
        removeSettingsLeftovers(QDir::currentPath());

    if (!app.InitInstance())
        return app.startExitCode();
    single.setWindowToActivate(app.mainFrame());
    if (StartupReport::requested()) {
        StartupReport::quitWhenIdle(app.mainFrame(), mainNs, [&app] {
            const auto rect = [](const QRect& r) {
                return QByteArray::number(r.x()) + ',' + QByteArray::number(r.y()) + ',' +
                       QByteArray::number(r.width()) + ',' + QByteArray::number(r.height());
            };
            const QWidget* frame = app.mainFrame();
            return QByteArray(app.database().isOpen() ? " database=open" : " database=closed") +
                   (Skin::currentLook() == Skin::Look::Tessaly ? " look=tessaly" : " look=standard") +
                   " frame=" + rect(frame->frameGeometry()) +
                   " available=" + rect(frame->screen()->availableGeometry()) +
                   " scrolls=" + StartupReport::formScrolls(app.mainFrame()) +
                   " unreachable=" + StartupReport::unreachableButtons(app.mainFrame()) +
                   " scale=" + QByteArray::number(frame->devicePixelRatioF());
        });
    }
    return app.ExitInstance(app.exec());
}
