/*
 * Writes user-chosen files whole and explains, in the user's words, why a write failed; it also
 * clears leftover temporaries of the settings file. writeWholeFile hands the bytes to
 * DurableFile::replaceWhole without a folder sync, and on failure passes the system's text and the
 * byte count to writeFailureReason. removeSettingsLeftovers runs removeSaveFileLeftovers on the
 * data folder and on each folder under its backups folder.
 */
#include "WholeFile.h"

#include "Database.h"
#include "DurableFile.h"
#include "SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

#include <sys/stat.h>
#include <unistd.h>

QString writeFailureReason(const QString& path, const QString& systemText, qint64 bytesNeeded)
{
    // Checks run from the folder down to the target and then to free space, and the first that
    // applies is returned. A missing folder therefore wins over an unwritable file, and the
    // system's own text appears only in the last fallback.
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    const QString shownFolder = QDir::toNativeSeparators(folder.absoluteFilePath());
    if (!folder.exists())
        return QCoreApplication::translate("WholeFile", "文件夹 %1 不存在。").arg(shownFolder);
    if (!folder.isDir())
        return QCoreApplication::translate("WholeFile", "%1 不是文件夹。").arg(shownFolder);
    if (target.isDir())
        return QCoreApplication::translate("WholeFile", "%1 是一个文件夹。")
            .arg(QDir::toNativeSeparators(target.absoluteFilePath()));
    if (!folder.isWritable())
        return QCoreApplication::translate("WholeFile", "没有在文件夹 %1 中写入的权限。").arg(shownFolder);
    if (target.exists() && !target.isWritable())
        return QCoreApplication::translate("WholeFile", "文件 %1 不允许写入。")
            .arg(QDir::toNativeSeparators(target.absoluteFilePath()));
    const QStorageInfo volume(folder.absoluteFilePath());
    // With the default bytesNeeded of 0, or a volume Qt cannot read, the space check is skipped.
    if (bytesNeeded > 0 && volume.isValid() && volume.bytesAvailable() < bytesNeeded)
        return QCoreApplication::translate("WholeFile", "磁盘空间不足。");
    return QCoreApplication::translate("WholeFile", "写入 %1 时出错（%2）。")
        .arg(QDir::toNativeSeparators(target.absoluteFilePath()), systemText);
}

QStringList removeSaveFileLeftovers(const QString& folder, const QString& fileName)
{
    const QRegularExpression leftover(QLatin1Char('^') + QRegularExpression::escape(fileName) +
                                      QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDir dir(folder);
    QStringList removed;
    const QStringList candidates =
        dir.entryList({fileName + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : candidates) {
        if (!leftover.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info
        {};
        // lstat does not follow links, so a symlink is never a regular file here. The uid test
        // skips files owned by anyone else.
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        // A file that cannot be unlinked is left out of the returned names.
        if (::unlink(path.constData()) == 0)
            removed << name;
    }
    return removed;
}

QStringList removeSettingsLeftovers(const QString& dataFolder)
{
    QStringList removed = removeSaveFileLeftovers(dataFolder, settingsFileName());
    // A backup's settings file is replaced the same way when its key changes. Links are not followed out.
    const QDir backups(QDir(dataFolder).filePath(QStringLiteral("backups")));
    // Thanks to NoSymLinks, a backup folder reached through a link is never entered.
    for (const QString& name : backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks))
        for (const QString& file : removeSaveFileLeftovers(backups.filePath(name), settingsFileName()))
            removed << name + QLatin1Char('/') + file;
    return removed;
}

StoreResult writeWholeFile(const QString& path, const QByteArray& bytes)
{
    // Exports name partners: the user's alone, like every other file of the program, even where the file
    // replaced was readable by others (QSaveFile would keep its mode) or the umask is lax. The user chose the
    // folder, which may be anywhere: its sync is not asked for.
    QString systemText;
    // Success returns a default-constructed StoreResult.
    if (DurableFile::replaceWhole(path, bytes, DurableFile::FolderSync::None, &systemText))
        return {};
    return StoreResult::failure(writeFailureReason(path, systemText, bytes.size()));
}
