/*
 * Warns at start-up when this run's changes cannot be saved. warnWhenChangesCannotBeSaved gathers
 * Facts from the open database and from a real probe file in the folder, warningText picks the
 * message, and Messages::show is called only when that text is not empty.
 */
#include "WriteAccess.h"

#include "Database.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

namespace WriteAccess {

// Cases run from most to least specific, so a file and a folder that both refuse writes get one
// combined message rather than the file's alone.
QString warningText(const Facts& facts)
{
    if (!facts.databaseOpen)
        return {};
    if (facts.connectionReadOnly && !facts.folderAcceptsFiles)
        return QCoreApplication::translate("WriteAccess",
                                           "数据库文件 %1 和数据文件夹都不允许写入，本次所做的修改将无法保存。"
                                           "请检查该文件及其所在文件夹的权限。")
            .arg(databaseFileName());
    if (facts.connectionReadOnly)
        return QCoreApplication::translate("WriteAccess",
                                           "数据库文件 %1 是只读的，本次所做的修改将无法保存。请检查该文件的权限。")
            .arg(databaseFileName());
    if (!facts.folderAcceptsFiles)
        return QCoreApplication::translate("WriteAccess",
                                           "数据文件夹不允许写入，本次所做的修改将无法保存。请检查该文件夹的权限。");
    return {};
}

bool folderAcceptsFiles(const QString& folder)
{
    // QTemporaryFile replaces the XXXXXX with a unique suffix and removes the probe when it leaves
    // scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".corvala-write-check-XXXXXX")));
    return probe.open();
}

void warnWhenChangesCannotBeSaved(const Database& db, const QString& folder)
{
    Facts facts;
    facts.databaseOpen = db.isOpen();
    if (!facts.databaseOpen)
        return;
    facts.connectionReadOnly = db.isReadOnly();
    facts.folderAcceptsFiles = folderAcceptsFiles(folder);
    const QString text = warningText(facts);
    if (!text.isEmpty())
        Messages::show(text);
}

} // namespace WriteAccess
