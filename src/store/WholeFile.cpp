/*
 * Writes a whole byte array to a path through QSaveFile and, when the write fails, explains why in
 * a translated sentence for the user. The explanation checks the folder, the target, the write
 * permissions and the free space in that order.
 */
#include "WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

// The first matching check decides the message. The space check runs only when bytesNeeded is
// positive and the volume is known: 1000 bytes needed with 500 available gives the disk-space
// message. Otherwise the system's own text is shown together with the path.
QString writeFailureReason(const QString& path, const QString& systemText, qint64 bytesNeeded)
{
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
    if (bytesNeeded > 0 && volume.isValid() && volume.bytesAvailable() < bytesNeeded)
        return QCoreApplication::translate("WholeFile", "磁盘空间不足。");
    return QCoreApplication::translate("WholeFile", "写入 %1 时出错（%2）。")
        .arg(QDir::toNativeSeparators(target.absoluteFilePath()), systemText);
}

// QSaveFile writes to a temporary file and replaces the target only on commit(), so any failure
// leaves an existing file as it was. The error text is taken before cancelWriting(). `reason` may
// be null, in which case only the return value reports the failure.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* reason)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    ok = ok && file.write(bytes) == bytes.size() && file.flush();
    if (!ok) {
        const QString systemText = file.errorString();
        file.cancelWriting();
        if (reason)
            *reason = writeFailureReason(path, systemText, bytes.size());
        return false;
    }
    if (!file.commit()) {
        if (reason)
            *reason = writeFailureReason(path, file.errorString(), bytes.size());
        return false;
    }
    return true;
}
