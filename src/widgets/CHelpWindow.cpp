#include "CHelpWindow.h"

#include "Language.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString kHelpFileName = QStringLiteral("corvala20.html");

// Where a help file of this name lies: beside the executable, else in the installed help folder relative to
// the executable's folder; empty when neither holds it.
QString findHelpFile(const QString& fileName, const QString& programFolder)
{
    const QDir programDir(programFolder);
    const QString beside = programDir.filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
#ifdef TESSALY_INSTALLED_HELP_DIR
    // An installed program keeps its help with the other data files, at a fixed place relative to the
    // executable, so a relocated installation still finds it. The build tree keeps it beside the program.
    const QString installed =
        QDir::cleanPath(programDir.filePath(QStringLiteral(TESSALY_INSTALLED_HELP_DIR) + QLatin1Char('/') + fileName));
    if (QFileInfo::exists(installed))
        return installed;
#endif
    return {};
}

} // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(tr("Tessaly 帮助"));
    // An open help window must not keep the program alive after the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 620);
}

CHelpWindow* CHelpWindow::instance()
{
    static QPointer<CHelpWindow> window;
    if (!window) {
        window = new CHelpWindow;
        // Parentless, so it is deleted with the application rather than after it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    }
    return window;
}

void CHelpWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    setWindowTitle(tr("Tessaly 帮助"));
    // An open help window turns to the guide in the new language, from its start.
    if (isVisible()) {
        const QFileInfo path(helpFilePath());
        if (path.isFile() && path.isReadable()) {
            m_browser->setSearchPaths({path.absolutePath()});
            m_browser->setSource(QUrl::fromLocalFile(path.absoluteFilePath()));
            m_browser->clearHistory();
        }
    }
}

bool CHelpWindow::showFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;

    m_browser->setSearchPaths({info.absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
    m_browser->clearHistory();

    // Asked from inside a modal dialog, the window is tied to that dialog; otherwise the dialog would
    // block it and the help could be seen but not scrolled. It stays open when the dialog closes.
    create();
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* modalWindow = modal ? modal->window()->windowHandle() : nullptr;
    if (windowHandle() && modalWindow != windowHandle())
        windowHandle()->setTransientParent(modalWindow);

    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    return true;
}

QString helpFileName(const QString& languageCode)
{
    if (languageCode == Language::code(Language::Id::SimplifiedChinese))
        return kHelpFileName;
    return QStringLiteral("corvala20_%1.html").arg(languageCode);
}

QString helpFilePath(const QString& languageCode, const QString& programFolder)
{
    // The guide in the language; the Simplified one where that language has none.
    const QString own = findHelpFile(helpFileName(languageCode), programFolder);
    if (!own.isEmpty())
        return own;
    const QString simplified = findHelpFile(kHelpFileName, programFolder);
    return simplified.isEmpty() ? QDir(programFolder).filePath(kHelpFileName) : simplified;
}

QString helpFilePath()
{
    return helpFilePath(Language::code(Language::current()), QCoreApplication::applicationDirPath());
}

void ShowHelp()
{
    CHelpWindow::instance()->showFile(helpFilePath());
}
