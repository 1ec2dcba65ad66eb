#include "Database.h"

#include "Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <sqlcipher/sqlite3.h>

#include <string.h>

namespace {

const QString kDatabaseFileName = QStringLiteral("corvala.mdb");
const QString kSettingsFileName = QStringLiteral("corvala.ini");

// Another program holding the file for a moment should not look like a broken database.
constexpr int kBusyTimeoutMs = 2000;

} // namespace

Database::~Database()
{
    close();
}

bool Database::open(const QString& filePath, const QString& password)
{
    close();
    if (password.isEmpty())
        return false;

    sqlite3* db = nullptr;
    const QByteArray path = filePath.toUtf8();
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database.
    int rc = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        QByteArray key = password.toUtf8();
        rc = sqlite3_key(db, key.constData(), key.size());
        explicit_bzero(key.data(), static_cast<size_t>(key.size()));
    }
    // The key is only checked when the first page is read: a wrong key or a file that is not a
    // database fails here.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // EXTRA also syncs the folder once a commit has deleted the journal; without it a power cut soon after
    // can bring the journal back, and opening the file then undoes a save already reported done.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous = EXTRA", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    m_db = db;
    m_savepointDepth = 0;
    return true;
}

void Database::close()
{
    if (!m_db)
        return;
    for (const QList<sqlite3_stmt*>& idle : std::as_const(m_idleStatements))
        for (sqlite3_stmt* statement : idle)
            sqlite3_finalize(statement);
    m_idleStatements.clear();
    // close_v2 lets a statement still held by a walk be finalized later without leaking the connection.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_savepointDepth = 0;
}

bool Database::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

void Database::execute(const QByteArray& sql)
{
    if (!m_db)
        throw DbError("database not open");
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(lastErrorText().toStdString());
}

int Database::executeKept(const QByteArray& sql)
{
    sqlite3_stmt* statement = takeStatement(sql);
    const int rc = sqlite3_step(statement);
    giveBackStatement(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

sqlite3_stmt* Database::takeStatement(const QByteArray& sql)
{
    if (!m_db)
        throw DbError("database not open");
    auto it = m_idleStatements.find(sql);
    if (it != m_idleStatements.end() && !it->isEmpty())
        return it->takeLast();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        throw DbError(lastErrorText().toStdString());
    }
    return statement;
}

void Database::giveBackStatement(sqlite3_stmt* statement)
{
    if (!statement)
        return;
    // A statement of an earlier connection cannot be reused; finalizing it also lets that connection go.
    if (!m_db || sqlite3_db_handle(statement) != m_db) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    m_idleStatements[QByteArray(sqlite3_sql(statement))].append(statement);
}

QString Database::lastErrorText() const
{
    if (!m_db)
        return QStringLiteral("database not open");
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

QByteArray QuotedIdentifier(const QString& name)
{
    if (name.contains(QChar(0)))
        throw DbError("identifier holds a NUL character");
    QByteArray quoted = name.toUtf8();
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QString DatabasePassword(const QString& databaseDir)
{
    const QString fromEnvironment = qEnvironmentVariable("CORVALA_DB_PASSWORD");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString settingsPath = QDir(databaseDir).filePath(kSettingsFileName);
    if (!QFileInfo::exists(settingsPath))
        return {};
    QSettings settings(settingsPath, QSettings::IniFormat);
    return settings.value(QStringLiteral("Database/Password")).toString();
}

bool OpenSubjectDatabase(Database& db)
{
    if (db.open(kDatabaseFileName, DatabasePassword(QDir::currentPath())))
        return true;
    Messages::show(QStringLiteral("连接数据库失败!"));
    return false;
}
