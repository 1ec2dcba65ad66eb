/*
 * Creates a new encrypted database together with a settings file that holds its password, and
 * makes random passwords for it. CreateDeliveredDatabase first checks the password and that
 * neither file exists. It then creates both files exclusively and builds the tables and weight
 * rows in one transaction on a Database connection, which it closes. Only after that does it write
 * and sync the password into the settings file, through the descriptor it kept open. Every failure
 * after the files were made removes both of them.
 */
#include "DeliveredDatabase.h"

#include "Database.h"
#include "LifeIndex.h"
#include "Schema.h"
#include "TableWalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kDatabaseFileName = QStringLiteral("corvala.mdb");
const QString kSettingsFileName = QStringLiteral("corvala.ini");
constexpr int kPasswordLength = 16;
// The value every weight column of both weight rows starts with.
constexpr int kDeliveredWeight = 10;

// The layout of one table: an INTEGER key column first, then TEXT columns, then INTEGER columns,
// in list order.
struct TableShape
{
    QString name;
    QString key;
    QStringList textColumns;
    QStringList numberColumns;
};

// All six tables are made from this list. Only person has text columns, and selection puts its
// item column before the selection columns.
QList<TableShape> tableShapes()
{
    const QStringList selectionNumbers = QStringList{Schema::kItem} + Schema::selectionColumns();
    return {
        {Schema::kPerson, Schema::kOrder, {Schema::kName, Schema::kSex}, {}},
        {Schema::kSelection, Schema::kOrder, {}, selectionNumbers},
        {Schema::kExponent, Schema::kNumber, {}, Schema::indexColumns()},
        {Schema::kAllPK, Schema::kNumber, {}, Schema::overallColumns()},
        {Schema::kExponentImportant, Schema::kNumber, {}, Schema::indexColumns()},
        {Schema::kAllPKImportant, Schema::kNumber, {}, Schema::overallColumns()},
    };
}

// The result has the form CREATE TABLE "person" ("order" INTEGER, "name" TEXT, …). Every name goes
// through identifier quoting, so a name holding a quote or a blank still works.
QByteArray createTableSql(const TableShape& shape)
{
    QByteArray sql = "CREATE TABLE " + QuotedIdentifier(shape.name) + " (" + QuotedIdentifier(shape.key) + " INTEGER";
    // person has its key first, then name and sex; the other tables have only numbers.
    for (const QString& column : shape.textColumns)
        sql += ", " + QuotedIdentifier(column) + " TEXT";
    for (const QString& column : shape.numberColumns)
        sql += ", " + QuotedIdentifier(column) + " INTEGER";
    return sql + ")";
}

// Writes two rows into a weight table, the default row and the current row. Each row holds its row
// number and kDeliveredWeight in every listed column.
void addWeightRows(Database& db, const QString& table, const QStringList& columns)
{
    TableWalk walk(db, table);
    for (int row : {Schema::kDefaultWeightRow, Schema::kCurrentWeightRow}) {
        walk.addNew();
        walk.setValue(Schema::kNumber, row);
        for (const QString& column : columns)
            walk.setValue(column, kDeliveredWeight);
        walk.update();
    }
}

// The value as QSettings reads it back from an ini file exactly: quoted, so that commas, semicolons and
// blanks stay part of it, and with a leading @ doubled, which QSettings would otherwise take as a type tag.
QByteArray iniValue(const QString& value)
{
    QByteArray text = value.toUtf8();
    // Backslashes are doubled before quotes are escaped; in the other order, the backslash added
    // before each quote would be doubled again. For example, a"b becomes "a\"b" and @x becomes
    // "@@x".
    text.replace('\\', "\\\\");
    text.replace('"', "\\\"");
    if (text.startsWith('@'))
        text.prepend('@');
    return '"' + text + '"';
}

// Creates the file only if it does not exist, readable and writable by its owner alone.
int createExclusive(const QString& path)
{
    // O_EXCL makes creation fail when the path already exists, even as a symlink, so a file made
    // in the meantime is never opened. O_CLOEXEC keeps the descriptor out of child processes.
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

// A write may store fewer bytes than asked, so the loop repeats until all are written. For
// example, 30 bytes written as 20 and then 10. A write interrupted by a signal is retried, and any
// other error or a zero-byte write ends with false.
bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

// Each character is drawn from 0x21 to 0x7e inclusive, so all 94 printable ASCII characters except
// the blank are possible.
QString RandomDatabasePassword()
{
    QString password;
    for (int i = 0; i < kPasswordLength; ++i)
        password += QChar(static_cast<char16_t>(QRandomGenerator::system()->bounded(0x21, 0x7f)));
    return password;
}

bool CreateDeliveredDatabase(const QString& folder, const QString& password, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Checked first because Database::open refuses an empty password. A control character would
    // change the line structure of the ini file.
    if (password.isEmpty())
        return fail(QStringLiteral("the password is empty"));
    for (QChar c : password)
        if (c.category() == QChar::Other_Control)
            return fail(QStringLiteral("the password holds a control character"));

    const QDir dir(folder);
    if (!dir.exists())
        return fail(QStringLiteral("the folder %1 does not exist").arg(folder));
    const QString databasePath = dir.filePath(kDatabaseFileName);
    // QFileInfo::exists follows a symlink, so a dangling link reports false; isSymLink catches
    // that case too.
    const QString settingsPath = dir.filePath(kSettingsFileName);
    // Both are checked before either is made, so a refusal changes nothing.
    for (const QString& path : {databasePath, settingsPath})
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return fail(QStringLiteral("%1 exists already; it is not overwritten").arg(path));

    const int databaseFd = createExclusive(databasePath);
    if (databaseFd < 0)
        return fail(QStringLiteral("cannot create %1: %2").arg(databasePath, QString::fromLocal8Bit(strerror(errno))));
    ::close(databaseFd);
    // The database file already exists at this point and is removed again when the settings file
    // cannot be made. errno is read into reason before the removal can change it.
    const int settingsFd = createExclusive(settingsPath);
    if (settingsFd < 0) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(databasePath);
        return fail(QStringLiteral("cannot create %1: %2").arg(settingsPath, reason));
    }

    // Used from here on, while settingsFd is still open: it closes the descriptor and removes both
    // files.
    auto abandon = [&](const QString& reason) {
        ::close(settingsFd);
        QFile::remove(settingsPath);
        QFile::remove(databasePath);
        return fail(reason);
    };

    // The empty file just made is an empty database, so it opens without being created.
    Database db;
    // open refuses to create a missing file, but the empty file just made exists, so it opens here
    // as an empty database.
    if (!db.open(databasePath, password))
        return abandon(QStringLiteral("cannot open the new database %1").arg(databasePath));
    try {
        Transaction transaction(db);
        for (const TableShape& shape : tableShapes())
            db.execute(createTableSql(shape));
        // Only the two weight tables get starting rows; the other four stay empty.
        addWeightRows(db, Schema::kExponentImportant, Schema::indexColumns());
        addWeightRows(db, Schema::kAllPKImportant, Schema::overallColumns());
        transaction.commit();
    } catch (const DbError& e) {
        db.close();
        return abandon(QStringLiteral("cannot write the tables: %1").arg(QString::fromStdString(e.what())));
    }
    // The connection is closed before the password is written, so the settings file only appears
    // complete once the database is finished.
    db.close();

    // fsync follows the write, so the password is on disk before success is reported.
    const QByteArray settings = "[Database]\nPassword=" + iniValue(password) + "\n";
    if (!writeAll(settingsFd, settings) || ::fsync(settingsFd) != 0)
        return abandon(QStringLiteral("cannot write %1").arg(settingsPath));
    // abandon is not used here because it would close settingsFd a second time.
    if (::close(settingsFd) != 0) {
        QFile::remove(settingsPath);
        QFile::remove(databasePath);
        return fail(QStringLiteral("cannot write %1").arg(settingsPath));
    }
    return true;
}
