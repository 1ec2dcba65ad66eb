#include "BackupCommands.h"

#include "Backup.h"
#include "CCorvala20View.h"
#include "CStartupPasswordDlg.h"
#include "Database.h"
#include "Messages.h"
#include "Secrets.h"
#include "SettingsFile.h"
#include "StartupPassword.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

QString BackupLocations::newBackupFolder(QWidget* parent, const QString& suggested)
{
    // The backup is a folder; the save dialog lets the user name one that does not exist yet.
    return QFileDialog::getSaveFileName(parent, QCoreApplication::translate("BackupCommands", "备份数据库"), suggested,
                                        QString(), nullptr, QFileDialog::DontConfirmOverwrite);
}

QString BackupLocations::backupToRestore(QWidget* parent)
{
    return QFileDialog::getExistingDirectory(
        parent, QCoreApplication::translate("BackupCommands", "选择要恢复的备份文件夹"), QDir::homePath());
}

QString BackupLocations::backupPassword(QWidget* parent, int attempt)
{
    return CStartupPasswordDlg::ask(
        attempt, parent, QCoreApplication::translate("BackupCommands", "这个备份设有启动密码，请输入备份的启动密码："));
}

BackupCommands::BackupCommands(Database& database, CCorvala20View* view, QWidget* dialogParent)
    : QObject(dialogParent), m_database(database), m_view(view), m_dialogParent(dialogParent),
      m_locations(std::make_unique<BackupLocations>())
{}

BackupCommands::~BackupCommands() = default;

void BackupCommands::setLocations(std::unique_ptr<BackupLocations> locations)
{
    m_locations = std::move(locations);
}

QString BackupCommands::suggestedBackupFolder()
{
    return QDir::home().filePath(QCoreApplication::translate("BackupCommands", "Tessaly备份-") +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

bool BackupCommands::OnBackupDatabase()
{
    if (!m_database.isOpen()) {
        Messages::show(Messages::kNotConnectedForBackup);
        return false;
    }
    const QString folder = m_locations->newBackupFolder(m_dialogParent, suggestedBackupFolder());
    if (folder.isEmpty())
        return false;
    if (!Messages::show(makeBackup(m_database, folder)))
        return false;
    Messages::inform(
        QCoreApplication::translate("BackupCommands", "数据库已备份到：%1").arg(QDir::toNativeSeparators(folder)));
    return true;
}

bool BackupCommands::OnRestoreDatabase()
{
    const QString folder = m_locations->backupToRestore(m_dialogParent);
    if (folder.isEmpty())
        return false;
    // The password the check accepted is offered to the restore first, so the user types it once.
    QString accepted;
    const WipeOnExit wipeAccepted(accepted);
    const PasswordAsker ask = [this, &accepted](int attempt) {
        if (attempt == 1 && !accepted.isEmpty())
            return QString(accepted);
        wipeSecret(accepted);
        accepted = m_locations->backupPassword(m_dialogParent, attempt);
        return QString(accepted);
    };
    // The check reads the backup's key file: whether it is open to others is told first, as it always was.
    if (QFileInfo(QDir(folder).filePath(databaseFileName())).isFile())
        Messages::show(keepKeyFilePrivateOrTell(QDir(folder).filePath(settingsFileName())));
    // A cancelled password says nothing.
    if (!Messages::show(checkBackup(folder, ask)))
        return false;
    if (!Messages::ask(QCoreApplication::translate(
                           "BackupCommands", "恢复备份会用备份中的对象替换数据库中现有的全部对象，当前的数据库另存为 "
                                             "%1.bak-<日期时间>。\n确定要恢复吗？")
                           .arg(databaseFileName())))
        return false;
    const QString dataDir = databaseFolder(m_database);
    const bool hadStartupPassword = hasStartupPassword(dataDir);
    QString kept;
    const StoreResult restored = restoreBackup(m_database, dataDir, folder, &kept, ask);
    // A file that was replaced no longer holds the subject on screen; one that was kept still does.
    if (restored || !m_database.isOpen())
        m_view->detachSubjectFromReplacedDatabase();
    if (!Messages::show(restored))
        return false;
    QString done = kept.isEmpty()
                       ? QCoreApplication::translate("BackupCommands", "数据库已从备份恢复。")
                       : QCoreApplication::translate("BackupCommands", "数据库已从备份恢复。原来的数据库保存为 %1。")
                             .arg(QDir::toNativeSeparators(QDir(dataDir).filePath(kept)));
    // The restored file is keyed with the backup's own key, which the settings file now holds: the user
    // must not go on believing the data is behind the start-up password.
    if (hadStartupPassword && !hasStartupPassword(dataDir))
        done += QCoreApplication::translate(
            "BackupCommands", "\n恢复的数据库使用备份自带的密钥，启动密码已不再生效；如有需要，请重新设置启动密码。");
    // Taken along with the file, the backup's password is the one the next start asks for.
    else if (hadStartupPassword && backupHasStartupPassword(folder))
        done +=
            QCoreApplication::translate("BackupCommands", "\n恢复的数据库使用这个备份的启动密码，以后启动时请输入它。");
    Messages::inform(done);
    return true;
}
