/*
 * Checks the delivery code that creates a folder's encrypted corvala.mdb and its corvala.ini key
 * file, both through CreateDeliveredDatabase and through the TESSALY_MAKEDB command-line tool. The
 * tests open the result with Database and inspect its schema, seeded rows, file permissions and
 * raw bytes. They also check that existing files are never overwritten and that refused input
 * leaves the folder as it was. init gives every test a fresh empty folder and clears
 * CORVALA_DB_PASSWORD, so DatabasePassword reads only the settings file.
 */
#include "Database.h"
#include "DeliveredDatabase.h"
#include "StoreTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

namespace {

// SHA-256 of the whole file, or an empty array when it can't be opened; lets a test show that a
// file's bytes did not change.
QByteArray fileHash(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Qt Test runs each private slot as one test after init; each _data slot supplies the rows for the
// slot of the same name.
class TestDeliveredDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void tablesAndColumns_data();
    void tablesAndColumns();
    void weightRows();
    void filesArePrivateAndEncrypted();
    void randomPasswords();
    void refusesToOverwrite_data();
    void refusesToOverwrite();
    void refusesUnusablePasswords_data();
    void refusesUnusablePasswords();
    void tool();
    void toolRefusesToOverwrite();
    void toolUsageErrors_data();
    void toolUsageErrors();

private:
    // Replaced by init for every test; the previous folder is deleted with its files when
    // replaced.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDeliveredDatabase::init()
{
    qunsetenv("CORVALA_DB_PASSWORD");
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDeliveredDatabase::tablesAndColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns"); // name:type in column order
    // exponent and exponent_important share these columns; allPK and allPK_important share the
    // overall list.
    const QString indices = "序号:INTEGER 健康:INTEGER 财富:INTEGER 智力:INTEGER 诚信:INTEGER 勤俭:INTEGER "
                            "浪漫:INTEGER 温柔:INTEGER 贞洁:INTEGER 魅力:INTEGER 性能力:INTEGER";
    const QString overall = "序号:INTEGER 相理指数:INTEGER 身体健康:INTEGER 文化程度:INTEGER 外形相貌:INTEGER "
                            "品质性情:INTEGER 经济状况:INTEGER 职业状况:INTEGER 性格相配:INTEGER";
    QTest::newRow("person") << "person" << QString("order:INTEGER name:TEXT sex:TEXT").split(' ');
    QTest::newRow("selection")
        << "selection"
        << QString("order:INTEGER item:INTEGER one:INTEGER two:INTEGER three:INTEGER four:INTEGER five:INTEGER "
                   "six:INTEGER seven:INTEGER eight:INTEGER nine:INTEGER ten:INTEGER eleven:INTEGER twelve:INTEGER")
               .split(' ');
    QTest::newRow("exponent") << "exponent" << indices.split(' ');
    QTest::newRow("allPK") << "allPK" << overall.split(' ');
    QTest::newRow("exponent_important") << "exponent_important" << indices.split(' ');
    QTest::newRow("allPK_important") << "allPK_important" << overall.split(' ');
}

void TestDeliveredDatabase::tablesAndColumns()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QString error;
    QVERIFY2(CreateDeliveredDatabase(m_dir->path(), kPassword, &error), qPrintable(error));
    Database db;
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    // Exactly six tables exist in the file, whichever table the row checks.
    QCOMPARE(scalar(db, "SELECT count(*) FROM sqlite_master WHERE type='table'").toInt(), 6);
    QStringList actual;
    for (const QVariantList& row : query(db, QString("PRAGMA table_info(\"%1\")").arg(table)))
        actual << row[1].toString() + ':' + row[2].toString();
    QCOMPARE(actual, columns);
}

void TestDeliveredDatabase::weightRows()
{
    QVERIFY(CreateDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    Database db;
    QVERIFY(db.open(m_dir->filePath("corvala.mdb"), kPassword));
    for (const QString& table : {QStringLiteral("exponent_important"), QStringLiteral("allPK_important")}) {
        const QList<QVariantList> rows = query(db, "SELECT * FROM " + table);
        QCOMPARE(rows.size(), 2);
        for (int r = 0; r < 2; ++r) {
            // The first column holds the row number, 1 and then 2.
            QCOMPARE(rows[r][0].toInt(), r + 1);
            // Every other column holds 10, which query returns as a qlonglong.
            for (int c = 1; c < rows[r].size(); ++c)
                QCOMPARE(rows[r][c], QVariant(qlonglong(10)));
        }
    }
    // The other four tables start empty.
    for (const QString& table : {"person", "selection", "exponent", "allPK"})
        QCOMPARE(rowCount(db, table), 0);
}

void TestDeliveredDatabase::filesArePrivateAndEncrypted()
{
    QVERIFY(CreateDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    // Masked to the nine rwx bits, so only those are compared with owner read and write.
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                          QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(m_dir->filePath("corvala.ini")) & everyone, ownerOnly);
    QCOMPARE(QFile::permissions(m_dir->filePath("corvala.mdb")) & everyone, ownerOnly);

    QFile file(m_dir->filePath("corvala.mdb"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.size() > 0);
    // No plain SQLite header, no table name and no password appear in the bytes, so the file is
    // encrypted and does not contain its key.
    QVERIFY(!content.startsWith("SQLite format 3"));
    QVERIFY(!content.contains("exponent_important"));
    QVERIFY(!content.contains(kPassword.toUtf8()));
}

void TestDeliveredDatabase::randomPasswords()
{
    QSet<QString> seen;
    // 20 draws, each 16 characters of printable ASCII without space, and all 20 distinct.
    for (int i = 0; i < 20; ++i) {
        const QString password = RandomDatabasePassword();
        QCOMPARE(password.size(), 16);
        for (QChar c : password)
            QVERIFY2(c.unicode() > 0x20 && c.unicode() < 0x7f, qPrintable(password));
        seen.insert(password);
    }
    QCOMPARE(seen.size(), 20);
}

void TestDeliveredDatabase::refusesToOverwrite_data()
{
    QTest::addColumn<QString>("existing");
    QTest::newRow("database") << "corvala.mdb";
    QTest::newRow("settings") << "corvala.ini";
}

void TestDeliveredDatabase::refusesToOverwrite()
{
    QFETCH(QString, existing);
    {
        QFile f(m_dir->filePath(existing));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("precious");
    }
    QString error;
    // The error names the file that is in the way and never shows the password.
    QVERIFY(!CreateDeliveredDatabase(m_dir->path(), kPassword, &error));
    QVERIFY(error.contains(existing));
    QVERIFY(!error.contains(kPassword));
    // The existing file stays the only file in the folder and keeps its content.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{existing});
    QFile f(m_dir->filePath(existing));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious"));
}

void TestDeliveredDatabase::refusesUnusablePasswords_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << "";
    QTest::newRow("line break") << "abc\ndef";
    // An empty password, a line break and an embedded NUL are each refused with an error, and
    // nothing is written.
    QTest::newRow("NUL") << QString("abc") + QChar(0) + "def";
}

void TestDeliveredDatabase::refusesUnusablePasswords()
{
    QFETCH(QString, password);
    QString error;
    QVERIFY(!CreateDeliveredDatabase(m_dir->path(), password, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

void TestDeliveredDatabase::tool()
{
    const QString folder = m_dir->filePath("given");
    QVERIFY(QDir().mkpath(folder));
    QProcess process;
    // The tool gets the folder and an explicit password; the checks below require exit code 0 and
    // a pair that opens with that password.
    process.start(TESSALY_MAKEDB, {folder, "--password", "tool password"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(DatabasePassword(folder), QStringLiteral("tool password"));
    Database db;
    QVERIFY(db.open(folder + "/corvala.mdb", "tool password"));
    QCOMPARE(rowCount(db, "allPK_important"), 2);

    const QString generated = m_dir->filePath("generated");
    QVERIFY(QDir().mkpath(generated));
    // Without --password the tool generates one. It is read back from the settings file and must
    // appear in neither output stream.
    process.start(TESSALY_MAKEDB, {generated});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString password = DatabasePassword(generated);
    QCOMPARE(password.size(), 16);
    QVERIFY(!process.readAllStandardOutput().contains(password.toUtf8()));
    QVERIFY(!process.readAllStandardError().contains(password.toUtf8()));
    QVERIFY(db.open(generated + "/corvala.mdb", password));
}

void TestDeliveredDatabase::toolRefusesToOverwrite()
{
    QVERIFY(CreateDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    const QByteArray databaseBefore = fileHash(m_dir->filePath("corvala.mdb"));
    const QByteArray settingsBefore = fileHash(m_dir->filePath("corvala.ini"));
    QProcess process;
    // Run on a folder that already holds a delivered pair: the tool exits nonzero, names
    // corvala.mdb on stderr and leaves both files byte for byte unchanged.
    process.start(TESSALY_MAKEDB, {m_dir->path(), "--password", "other"});
    QVERIFY(process.waitForFinished(60000));
    QVERIFY(process.exitCode() != 0);
    QVERIFY(process.readAllStandardError().contains("corvala.mdb"));
    QCOMPARE(fileHash(m_dir->filePath("corvala.mdb")), databaseBefore);
    QCOMPARE(fileHash(m_dir->filePath("corvala.ini")), settingsBefore);
}

void TestDeliveredDatabase::toolUsageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no folder") << QStringList{};
    QTest::newRow("password without value") << QStringList{"DIR", "--password"};
    QTest::newRow("two folders") << QStringList{"DIR", "DIR"};
    QTest::newRow("unknown option") << QStringList{"DIR", "--force"};
}

void TestDeliveredDatabase::toolUsageErrors()
{
    QFETCH(QStringList, arguments);
    // DIR stands for the temporary folder, so each bad argument list refers to a real place.
    arguments.replaceInStrings("DIR", m_dir->path());
    QProcess process;
    process.start(TESSALY_MAKEDB, arguments);
    QVERIFY(process.waitForFinished(60000));
    QVERIFY(process.exitCode() != 0);
    // Each misuse ends with a nonzero exit and usage text on stderr, and writes no file.
    QVERIFY(process.readAllStandardError().contains("usage"));
    QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestDeliveredDatabase)
#include "tst_delivereddb.moc"
