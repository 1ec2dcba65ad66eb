#include "CCorvala20App.h"

#include "Artwork.h"
#include "Backup.h"
#include "ButtonTips.h"
#include "CMainFrame.h"
#include "CStartupPasswordDlg.h"
#include "Identity.h"
#include "MessageBoxPresenter.h"
#include "Messages.h"
#include "ScreenFit.h"
#include "StartupPassword.h"
#include "WriteAccess.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kFontPointSize = 10;

// Tried in order after the preferred face: other Song (serif) faces that cover simplified Chinese.
const char* const kSerifFallbacks[] = {"Noto Serif CJK SC", "Source Han Serif SC", "SimSun",   "NSimSun",
                                       "AR PL UMing CN",    "AR PL SungtiL GB",    "Songti SC"};

} // namespace

CCorvala20App::CCorvala20App(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(Identity::programName());
    // Lets a Wayland desktop match the window to the installed desktop entry and its icon.
    setDesktopFileName(Identity::desktopFileName());
    setWindowIcon(Artwork::applicationIcon());
    // The one pass over the font families at start-up serves both the choice and the check.
    const QStringList chineseFamilies = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    m_hasChineseFont = !chineseFamilies.isEmpty();
    setFont(chooseApplicationFont(chineseFamilies));
    installMessageBoxPresenter();
    ScreenFit::keepWindowsOnScreen(this);
    ButtonTips::applyToEveryButton(this);
}

// The exit work is ExitInstance's. When the program ends without it, the members' own destructors close the
// main frame and then the database, in that order.
CCorvala20App::~CCorvala20App() = default;

CCorvala20App* CCorvala20App::instance()
{
    return qobject_cast<CCorvala20App*>(QCoreApplication::instance());
}

QFont CCorvala20App::chooseApplicationFont(const QStringList& families)
{
    for (const char* name : kSerifFallbacks) {
        if (families.contains(QLatin1String(name))) {
            QFont font(QLatin1String(name), kFontPointSize);
            font.setStyleHint(QFont::Serif);
            return font;
        }
    }
    // No Song face: any face that covers Chinese, serif ones first.
    QStringList candidates;
    for (const QString& family : families) {
        if (family.contains(QLatin1String("Serif"), Qt::CaseInsensitive) ||
            family.contains(QLatin1String("Song"), Qt::CaseInsensitive) ||
            family.contains(QLatin1String("Ming"), Qt::CaseInsensitive))
            candidates.prepend(family);
        else
            candidates.append(family);
    }
    QFont font = QApplication::font();
    if (!candidates.isEmpty())
        font.setFamily(candidates.first());
    font.setPointSize(kFontPointSize);
    return font;
}

bool CCorvala20App::InitInstance()
{
    // The main window opens with or without a connection; every later database command reports its own
    // failure. Only a start-up password not given ends the program here, before any window.
    m_startExitCode = 1;
    StartupOpen opened = StartupOpen::NotOpened;
    Messages::show(openSubjectDatabaseAsking(
        m_database, [](int attempt) { return CStartupPasswordDlg::ask(attempt); }, opened));
    switch (opened) {
    case StartupOpen::Opened:
        WriteAccess::warnWhenChangesCannotBeSaved(m_database, QDir::currentPath());
        break;
    case StartupOpen::NotOpened:
        break;
    case StartupOpen::Cancelled:
        m_startExitCode = 0;
        return false;
    case StartupOpen::WrongPassword:
        m_startExitCode = 1;
        return false;
    }

    m_mainFrame.reset(new CMainFrame(m_database));
    m_mainFrame->show();
    // After the window has appeared; a backup that fails never stops the program.
    QTimer::singleShot(0, this, [this] {
        if (!m_database.isOpen())
            return;
        AutomaticBackup made = AutomaticBackup::Failed;
        const StoreResult result = makeAutomaticBackup(m_database, databaseFolder(m_database), made);
        if (!result)
            std::fprintf(stderr, "corvala20: 自动备份失败：%s\n", qPrintable(result.messages().join(QLatin1Char(' '))));
    });
    return m_mainFrame->isVisible();
}

int CCorvala20App::ExitInstance(int exitCode)
{
    // The frame's view still holds the database: it goes first.
    m_mainFrame.reset();
    m_database.close();
    return exitCode;
}
