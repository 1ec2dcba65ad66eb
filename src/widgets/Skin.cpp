#include "Skin.h"

#include "Identity.h"
#include "Preferences.h"
#include "TessalyStyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cstdio>

namespace Skin {
namespace {

const QString kSheetName = QStringLiteral("skin.qss");
const QString kShippedSkin = QStringLiteral("skins/Tessaly");
// A style sheet is a few kilobytes; anything this large is not one.
constexpr qint64 kMaxSheetBytes = 1024 * 1024;

Loaded damaged(const QString& problem)
{
    Loaded result;
    result.status = Loaded::Status::Damaged;
    result.problem = problem;
    return result;
}

QString withoutComments(QString text)
{
    static const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"),
                                            QRegularExpression::DotMatchesEverythingOption);
    return text.remove(comment);
}

// Qt refuses a sheet it cannot parse as a whole, with a warning only; a cut-off file is the likely case.
bool bracesBalanced(const QString& text)
{
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && --depth < 0)
            return false;
    }
    return depth == 0;
}

void report(const QString& folder, const QString& problem)
{
    std::fprintf(stderr, "corvala20: 外观“%s”无法使用，已跳过：%s。\n", qPrintable(QDir::toNativeSeparators(folder)),
                 qPrintable(problem));
    std::fflush(stderr);
}

} // namespace

Loaded load(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    const QFileInfo sheetInfo(dir.filePath(kSheetName));
    if (!sheetInfo.exists())
        return {};

    QFile file(sheetInfo.absoluteFilePath());
    if (!sheetInfo.isFile() || !file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("无法读取 %1").arg(kSheetName));
    if (file.size() > kMaxSheetBytes)
        return damaged(QStringLiteral("%1 过大").arg(kSheetName));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return damaged(QStringLiteral("无法读取 %1").arg(kSheetName));
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString sheet = decoder(bytes);
    if (decoder.hasError())
        return damaged(QStringLiteral("%1 不是 UTF-8 文本").arg(kSheetName));
    sheet = withoutComments(sheet);
    if (sheet.trimmed().isEmpty())
        return damaged(QStringLiteral("%1 是空的").arg(kSheetName));
    if (!bracesBalanced(sheet))
        return damaged(QStringLiteral("%1 的花括号不成对").arg(kSheetName));

    // Images are named relative to the skin's folder; the application resolves them against its own current
    // folder, the data folder, so every name is made absolute here, after checking that the image is there.
    static const QRegularExpression url(QStringLiteral("url\\(\\s*([\"']?)([^\"')]*)\\1\\s*\\)"));
    QString resolved;
    qsizetype copied = 0;
    for (auto it = url.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(2).trimmed();
        if (name.isEmpty())
            return damaged(QStringLiteral("有一个空的图片名"));
        const QFileInfo image(dir.filePath(name));
        if (!image.isFile())
            return damaged(QStringLiteral("找不到图片 %1").arg(name));
        if (!QImageReader(image.absoluteFilePath()).canRead())
            return damaged(QStringLiteral("无法读取图片 %1").arg(name));
        const QString path = image.absoluteFilePath();
        if (path.contains(QLatin1Char('"')))
            return damaged(QStringLiteral("图片名 %1 含有引号").arg(name));
        resolved += QStringView(sheet).mid(copied, match.capturedStart() - copied);
        resolved += QStringLiteral("url(\"%1\")").arg(path);
        copied = match.capturedEnd();
    }
    resolved += QStringView(sheet).mid(copied);

    Loaded result;
    result.status = Loaded::Status::Loaded;
    result.styleSheet = resolved;
    return result;
}

QString shippedFolder()
{
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString beside = programDir.filePath(kShippedSkin);
#ifdef TESSALY_INSTALLED_SKINS_DIR
    // As the help file: an installation keeps its skins with the data files, at a fixed place relative to the
    // executable; a build tree keeps them beside it.
    if (!QFileInfo::exists(beside)) {
        const QString installed = QDir::cleanPath(programDir.filePath(QStringLiteral(TESSALY_INSTALLED_SKINS_DIR) +
                                                                      QLatin1Char('/') + Identity::productName()));
        if (QFileInfo::exists(installed))
            return installed;
    }
#endif
    return beside;
}

QString userFolder()
{
    return Preferences::value(QLatin1String(kFolderKey)).toString();
}

namespace {

// The first usable skin of the folders, reporting each damaged one on the way; its folder in *folder.
Loaded firstUsable(const QStringList& folders, QString* folder)
{
    for (const QString& candidate : folders) {
        Loaded skin = load(candidate);
        if (skin.status == Loaded::Status::Damaged)
            report(candidate, skin.problem);
        if (skin.status == Loaded::Status::Loaded) {
            *folder = candidate;
            return skin;
        }
    }
    return {};
}

} // namespace

QString applyFirst(const QStringList& folders)
{
    QString folder;
    const Loaded skin = firstUsable(folders, &folder);
    if (skin.status == Loaded::Status::Loaded)
        qApp->setStyleSheet(skin.styleSheet);
    return folder;
}

namespace {

// What the windows show now, and what to put back for the standard look: the style the platform chose and
// the desktop's palette as it was before the Tessaly one replaced it.
struct State
{
    Look look = Look::Standard;
    QString standardStyle;
    QPalette desktop;
    bool desktopExplicit = false;
    bool changingPalette = false;
};

State& state()
{
    static State s;
    return s;
}

TessalyStyle* tessalyStyle()
{
    return qobject_cast<TessalyStyle*>(QApplication::style());
}

// Changes of style and palette made here announce themselves as palette changes too; they are not the
// desktop's.
template <typename Change> void quietly(Change change)
{
    State& s = state();
    const bool was = s.changingPalette;
    s.changingPalette = true;
    change();
    s.changingPalette = was;
}

void setPaletteQuietly(const QPalette& palette)
{
    quietly([&palette] {
        QApplication::setPalette(palette);
        // Qt tells the windows' children but leaves the windows themselves on the palette they had.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QEvent changed(QEvent::ApplicationPaletteChange);
            QCoreApplication::sendEvent(window, &changed);
        }
    });
}

void installTessaly(bool dark)
{
    if (TessalyStyle* current = tessalyStyle(); !current || current->isDark() != dark)
        quietly([dark] { QApplication::setStyle(new TessalyStyle(dark)); });
    if (QApplication::palette() != TessalyStyle::palette(dark))
        setPaletteQuietly(TessalyStyle::palette(dark));
}

// Follows the desktop while the Tessaly style is shown: a palette someone else sets, or the platform's after a
// theme change, becomes the desktop's, and the look turns dark or light with it.
class DesktopWatcher : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the application passes here; only two kinds matter.
        if (event->type() != QEvent::ApplicationPaletteChange && event->type() != QEvent::ThemeChange)
            return false;
        State& s = state();
        if (s.changingPalette || !tessalyStyle())
            return false;
        if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
            const QPalette now = QApplication::palette();
            if (now != TessalyStyle::palette(tessalyStyle()->isDark())) {
                s.desktop = now;
                s.desktopExplicit = true;
                installTessaly(TessalyStyle::isDarkPalette(now));
            }
        } else if (event->type() == QEvent::ThemeChange && watched->isWindowType() && !s.desktopExplicit) {
            // The platform's own palette shows once the application's is taken away.
            setPaletteQuietly(QPalette());
            s.desktop = QApplication::palette();
            installTessaly(TessalyStyle::isDarkPalette(s.desktop));
        }
        return false;
    }
};

void watchDesktop()
{
    static DesktopWatcher* watcher = nullptr;
    if (!watcher) {
        watcher = new DesktopWatcher(qApp);
        qApp->installEventFilter(watcher);
    }
}

void showTessaly()
{
    State& s = state();
    qApp->setStyleSheet(QString());
    if (!tessalyStyle()) {
        s.standardStyle = QApplication::style()->name();
        s.desktop = QApplication::palette();
        s.desktopExplicit = QApplication::palette().resolveMask() != 0;
    }
    installTessaly(TessalyStyle::isDarkPalette(s.desktop));
    watchDesktop();
}

void showStandard()
{
    State& s = state();
    qApp->setStyleSheet(QString());
    if (!tessalyStyle())
        return;
    QStyle* standard = QStyleFactory::create(s.standardStyle);
    quietly(
        [standard] { QApplication::setStyle(standard ? standard : QStyleFactory::create(QStringLiteral("Fusion"))); });
    setPaletteQuietly(s.desktopExplicit ? s.desktop : QPalette());
}

} // namespace

Look chosenLook()
{
    const QString value = Preferences::value(QLatin1String(kLookKey), QLatin1String(kTessalyValue)).toString();
    return value == QLatin1String(kStandardValue) ? Look::Standard : Look::Tessaly;
}

Look currentLook()
{
    return state().look;
}

bool isDark()
{
    const TessalyStyle* style = tessalyStyle();
    return style && style->isDark();
}

void apply(Look look)
{
    QString folder;
    const Loaded sheet = look == Look::Tessaly ? firstUsable({userFolder(), shippedFolder()}, &folder) : Loaded();
    if (look == Look::Standard) {
        showStandard();
    } else if (sheet.status == Loaded::Status::Loaded) {
        // A skin of the user's own draws over the standard look; under the Tessaly style it would fight it.
        showStandard();
        qApp->setStyleSheet(sheet.styleSheet);
    } else {
        showTessaly();
    }
    state().look = look;
}

void applyAtStartup()
{
    if (chosenLook() == Look::Standard)
        return;
    apply(Look::Tessaly);
}

bool choose(Look look)
{
    apply(look);
    Preferences::setValue(QLatin1String(kLookKey),
                          QLatin1String(look == Look::Standard ? kStandardValue : kTessalyValue));
    return true;
}

} // namespace Skin
