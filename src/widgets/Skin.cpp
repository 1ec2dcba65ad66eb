#include "Skin.h"

#include "Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QStringDecoder>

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
                                                                      QLatin1Char('/') + QStringLiteral("Tessaly")));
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

QString applyFirst(const QStringList& folders)
{
    for (const QString& folder : folders) {
        const Loaded skin = load(folder);
        if (skin.status == Loaded::Status::Damaged)
            report(folder, skin.problem);
        if (skin.status != Loaded::Status::Loaded)
            continue;
        qApp->setStyleSheet(skin.styleSheet);
        return folder;
    }
    return {};
}

Look chosenLook()
{
    const QString value = Preferences::value(QLatin1String(kLookKey), QLatin1String(kTessalyValue)).toString();
    return value == QLatin1String(kStandardValue) ? Look::Standard : Look::Tessaly;
}

// The application's style sheet is the skin's alone.
Look currentLook()
{
    return qApp->styleSheet().isEmpty() ? Look::Standard : Look::Tessaly;
}

void applyAtStartup()
{
    if (chosenLook() == Look::Standard)
        return;
    applyFirst({userFolder(), shippedFolder()});
}

bool choose(Look look)
{
    if (look == Look::Standard) {
        qApp->setStyleSheet(QString());
        Preferences::setValue(QLatin1String(kLookKey), QLatin1String(kStandardValue));
        return true;
    }
    if (applyFirst({userFolder(), shippedFolder()}).isEmpty())
        return false;
    Preferences::setValue(QLatin1String(kLookKey), QLatin1String(kTessalyValue));
    return true;
}

} // namespace Skin
