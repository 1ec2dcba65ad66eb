#pragma once

#include <QObject>
#include <QString>

#include <memory>

class CCorvala20View;
class Database;
class QWidget;

// Where a backup goes and which one to restore, and the password of one behind a start-up password: the
// dialogs, behind a seam that tests replace.
class BackupLocations
{
public:
    virtual ~BackupLocations() = default;
    // The folder to make for a new backup, suggested as given; empty when cancelled.
    virtual QString newBackupFolder(QWidget* parent, const QString& suggested);
    // An existing backup folder; empty when cancelled.
    virtual QString backupToRestore(QWidget* parent);
    // The start-up password of the backup to restore; attempt counts from 1. Empty when cancelled.
    virtual QString backupPassword(QWidget* parent, int attempt);
};

// The menu commands 备份数据库... and 恢复数据库...: they ask, call the store's backups and tell the user.
class BackupCommands : public QObject
{
    Q_OBJECT

public:
    BackupCommands(Database& database, CCorvala20View* view, QWidget* dialogParent);
    ~BackupCommands() override;

    void setLocations(std::unique_ptr<BackupLocations> locations);

    // Both report every outcome themselves; true when the backup was made, or the restore done.
    bool OnBackupDatabase();
    bool OnRestoreDatabase();

    // The suggested name of a new backup: Tessaly备份-<yyyyMMdd-HHmmss> in the user's home folder.
    static QString suggestedBackupFolder();

private:
    Database& m_database;
    CCorvala20View* m_view;
    QWidget* m_dialogParent;
    std::unique_ptr<BackupLocations> m_locations;
};
