#include "CHelpWindow.h"

#include "Language.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString kHelpFileName = QStringLiteral("corvala20.html");
constexpr int kDefaultWidth = 720;
constexpr int kDefaultHeight = 620;
// Where a picture's own size is kept once the window has drawn it smaller.
constexpr int kNaturalWidthProperty = QTextFormat::UserProperty + 1;
constexpr int kNaturalHeightProperty = QTextFormat::UserProperty + 2;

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
    m_browser->viewport()->installEventFilter(this);
    resize(kDefaultWidth, kDefaultHeight);
}

bool CHelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_browser->viewport() && event->type() == QEvent::Resize)
        fitPictures();
    return QWidget::eventFilter(watched, event);
}

void CHelpWindow::load(const QString& absolutePath)
{
    m_browser->setSearchPaths({QFileInfo(absolutePath).absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(absolutePath));
    m_browser->clearHistory();
    fitPictures();
}

namespace {

// Calls `visit` with the position, length and format of every picture of the document.
template <typename Visit> void forEachPicture(QTextDocument* document, Visit visit)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                visit(fragment.position(), fragment.length(), fragment.charFormat().toImageFormat());
        }
    }
}

// A picture's own size: as the page gives it, else as its file has it.
QSizeF naturalSize(QTextDocument* document, const QTextImageFormat& picture)
{
    if (picture.hasProperty(kNaturalWidthProperty))
        return QSizeF(picture.doubleProperty(kNaturalWidthProperty), picture.doubleProperty(kNaturalHeightProperty));
    QSizeF size(picture.width(), picture.height());
    if (size.width() <= 0 || size.height() <= 0) {
        const QImage image = document->resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
        if (size.width() <= 0 && size.height() > 0 && image.height() > 0)
            size.setWidth(image.width() * size.height() / image.height());
        else if (size.width() <= 0)
            size = image.size();
        if (size.height() <= 0 && image.width() > 0)
            size.setHeight(image.height() * size.width() / image.width());
    }
    return size;
}

} // namespace

int CHelpWindow::widthForPictures()
{
    QTextDocument* document = m_browser->document();
    qreal widest = 0;
    forEachPicture(document, [&](int, int, const QTextImageFormat& picture) {
        widest = qMax(widest, naturalSize(document, picture).width());
    });
    if (widest <= 0)
        return 0;
    // The page's margins, the browser's frame and the vertical scroll bar that a long page shows.
    const int around = int(2 * document->documentMargin()) + 2 * m_browser->frameWidth() +
                       m_browser->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_browser) + 8;
    return int(widest) + around;
}

void CHelpWindow::fitPictures()
{
    QTextDocument* document = m_browser->document();
    const qreal room = m_browser->viewport()->width() - 2 * document->documentMargin() - 4;
    if (room <= 0)
        return;
    QTextCursor cursor(document);
    forEachPicture(document, [&](int position, int length, QTextImageFormat picture) {
        const QSizeF natural = naturalSize(document, picture);
        if (natural.width() <= 0 || natural.height() <= 0)
            return;
        const qreal width = qMin(natural.width(), room);
        const qreal height = natural.height() * width / natural.width();
        if (qFuzzyCompare(picture.width(), width) && qFuzzyCompare(picture.height(), height))
            return;
        picture.setProperty(kNaturalWidthProperty, natural.width());
        picture.setProperty(kNaturalHeightProperty, natural.height());
        picture.setWidth(width);
        picture.setHeight(height);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture);
    });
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
        if (path.isFile() && path.isReadable())
            load(path.absoluteFilePath());
    }
}

bool CHelpWindow::showFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return false;

    load(info.absoluteFilePath());
    // Wide enough for the widest picture when the screen has the room; ScreenFit keeps it on the screen,
    // and pictures still wider than the page are drawn at its width.
    if (!isVisible())
        resize(qMax(kDefaultWidth, widthForPictures()), height());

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
