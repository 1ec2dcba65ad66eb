#include "CHelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString kHelpFileName = QStringLiteral("corvala20.html");

} // namespace

CHelpWindow::CHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("Tessaly 帮助"));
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

QString helpFilePath()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(kHelpFileName);
#ifdef TESSALY_INSTALLED_HELP_DIR
    // An installed program keeps its help with the other data files, at a fixed place relative to the
    // executable, so a relocated installation still finds it. The build tree keeps it beside the program.
    if (!QFileInfo::exists(beside)) {
        const QString installed = QDir::cleanPath(
            programDir.filePath(QStringLiteral(TESSALY_INSTALLED_HELP_DIR) + QLatin1Char('/') + kHelpFileName));
        if (QFileInfo::exists(installed))
            return installed;
    }
#endif
    return beside;
}

void ShowHelp()
{
    CHelpWindow::instance()->showFile(helpFilePath());
}
