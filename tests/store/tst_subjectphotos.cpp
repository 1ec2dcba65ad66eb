// The partner's photo in the subject database: the table added on open, the photo going with every command
// that writes a subject, in that command's transaction, and damaged photo rows costing only the photo.

#include "Backup.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "StoreTestSupport.h"
#include "SubjectPhotos.h"
#include "SubjectStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace StoreTest;

namespace {

const QString kSaveFailed = QStringLiteral("保存数据失败!");
const QString kUnreadable = QStringLiteral("无法读取这张图片。");

// Bytes that occur nowhere by chance: a JPEG start followed by a counted pattern.
QByteArray photoBytes(char seed, int size = 6000)
{
    QByteArray bytes("\xFF\xD8\xFF\xDB", 4);
    for (int i = 0; bytes.size() < size; ++i)
        bytes.append(char((i * 37 + seed) & 0xFF));
    bytes.append("\xFF\xD9", 2);
    return bytes;
}

qlonglong photoRows(Database& db)
{
    return scalar(db, QStringLiteral("SELECT count(*) FROM photo")).toLongLong();
}

} // namespace

class TestSubjectPhotos : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableIsAddedWhenTheFileOpens();
    void readOnlyFileWithoutTheTableOpensWithoutPhotos();
    void saveStoresAndOpenLoads();
    void saveWithoutPhotoRemovesTheStoredOne();
    void saveAsCopiesThePhoto();
    void deleteRemovesThePhoto();
    void failedPhotoWriteUndoesTheWholeSave();
    void damagedPhotoRowCostsOnlyThePhoto_data();
    void damagedPhotoRowCostsOnlyThePhoto();
    void photoIsNotInTheFileInTheClear();
    void backupAndRestoreCarryThePhoto();

private:
    bool reopen();
    bool saveNew(Subject& subject, const QString& name);

    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;
    std::unique_ptr<SubjectStore> m_store;
};

void TestSubjectPhotos::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(reopen());
}

void TestSubjectPhotos::cleanup()
{
    m_store.reset();
    m_db.close();
    m_dir.reset();
}

bool TestSubjectPhotos::reopen()
{
    m_store.reset();
    if (!openSubjectFile(m_db, m_dir->filePath("corvala.mdb"), kPassword))
        return false;
    m_store = std::make_unique<SubjectStore>(m_db);
    return true;
}

bool TestSubjectPhotos::saveNew(Subject& subject, const QString& name)
{
    ScriptedNamer namer(name, QStringLiteral("小姐"));
    return Messages::show(askAndSave(*m_store, subject, namer));
}

void TestSubjectPhotos::tableIsAddedWhenTheFileOpens()
{
    // A delivered file has only the six tables; opening it for writing adds the photo table and nothing else.
    Database plain;
    QVERIFY(plain.open(m_dir->filePath("corvala.mdb"), kPassword));
    QCOMPARE(scalar(plain, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE type = "
                           "'table' ORDER BY name)")
                 .toString(),
             QStringLiteral("allPK,allPK_important,exponent,exponent_important,person,photo,selection"));
    QCOMPARE(scalar(plain, "SELECT sql FROM sqlite_master WHERE name = 'photo'").toString(),
             QStringLiteral("CREATE TABLE \"photo\" (\"序号\" INTEGER PRIMARY KEY, \"image\" BLOB NOT NULL)"));
    QCOMPARE(photoRows(plain), 0);
}

void TestSubjectPhotos::readOnlyFileWithoutTheTableOpensWithoutPhotos()
{
    Subject saved;
    saved.face.choose(1, 1, 2);
    QVERIFY(saveNew(saved, QStringLiteral("甲")));
    exec(m_db, "DROP TABLE photo");
    // As an earlier version's file that cannot be written: it still passes as the subject database.
    QVERIFY(makeReadOnly(m_db, m_dir->filePath("corvala.mdb")));
    QVERIFY(requireSubjectTables(m_db));
    QVERIFY(!SubjectPhotos::hasTable(m_db));

    Messages::Recorder recorder;
    Subject opened;
    opened.photo = photoBytes(1);
    QVERIFY(Messages::show(m_store->LoadSelections(saved.sequenceNumber, opened)));
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(opened.face.selection(1, 1), 2);
    QVERIFY(opened.photo.isEmpty());
}

void TestSubjectPhotos::saveStoresAndOpenLoads()
{
    Subject subject;
    subject.face.choose(2, 1, 1);
    subject.photo = photoBytes(7);
    QVERIFY(saveNew(subject, QStringLiteral("甲")));
    QCOMPARE(photoRows(m_db), 1);

    // A later save replaces the photo; the new one comes back on open, after the program started again.
    subject.photo = photoBytes(9);
    QVERIFY(Messages::show(m_store->saveSubject(subject)));
    QCOMPARE(photoRows(m_db), 1);
    QVERIFY(reopen());
    Subject opened;
    QVERIFY(Messages::show(m_store->LoadSelections(subject.sequenceNumber, opened)));
    QCOMPARE(opened.photo, photoBytes(9));
    QCOMPARE(opened.face.selection(2, 1), 1);

    // A new subject has none.
    QVERIFY(Subject().photo.isEmpty());
}

void TestSubjectPhotos::saveWithoutPhotoRemovesTheStoredOne()
{
    Subject subject;
    subject.photo = photoBytes(3);
    QVERIFY(saveNew(subject, QStringLiteral("甲")));
    subject.photo.clear();
    QVERIFY(Messages::show(m_store->saveSubject(subject)));
    QCOMPARE(photoRows(m_db), 0);

    // A number freed by an earlier version, which leaves photos behind, does not hand the old photo on.
    exec(m_db, QStringLiteral("INSERT INTO photo VALUES (2, x'FFD8FFD9')"));
    Subject second;
    QVERIFY(saveNew(second, QStringLiteral("乙")));
    QCOMPARE(second.sequenceNumber, 2);
    QCOMPARE(photoRows(m_db), 0);
}

void TestSubjectPhotos::saveAsCopiesThePhoto()
{
    Subject subject;
    subject.photo = photoBytes(5);
    QVERIFY(saveNew(subject, QStringLiteral("甲")));
    ScriptedNamer namer(QStringLiteral("乙"), QStringLiteral("小姐"));
    QVERIFY(Messages::show(askAndSaveAs(*m_store, subject, namer)));
    QCOMPARE(subject.sequenceNumber, 2);
    QCOMPARE(photoRows(m_db), 2);
    for (int number : {1, 2}) {
        Subject opened;
        QVERIFY(Messages::show(m_store->LoadSelections(number, opened)));
        QCOMPARE(opened.photo, photoBytes(5));
    }
}

void TestSubjectPhotos::deleteRemovesThePhoto()
{
    Subject first;
    first.photo = photoBytes(1);
    QVERIFY(saveNew(first, QStringLiteral("甲")));
    Subject second;
    second.photo = photoBytes(2);
    QVERIFY(saveNew(second, QStringLiteral("乙")));

    QVERIFY(Messages::show(m_store->DeleteSubject(1, QStringLiteral("甲"))));
    QCOMPARE(scalar(m_db, "SELECT group_concat(\"序号\") FROM photo").toString(), QStringLiteral("2"));
    // The freed number's next subject starts without a photo.
    Subject third;
    QVERIFY(saveNew(third, QStringLiteral("丙")));
    QCOMPARE(third.sequenceNumber, 1);
    Subject opened;
    opened.photo = photoBytes(8);
    QVERIFY(Messages::show(m_store->LoadSelections(1, opened)));
    QVERIFY(opened.photo.isEmpty());
}

void TestSubjectPhotos::failedPhotoWriteUndoesTheWholeSave()
{
    Subject subject;
    subject.face.choose(3, 1, 1);
    QVERIFY(saveNew(subject, QStringLiteral("甲")));
    const QStringList before = dump(m_db);
    // The photo is the save's last write: a refusal there must take the selections back with it.
    exec(m_db, "CREATE TRIGGER refuse BEFORE INSERT ON photo BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QStringList withTrigger = dump(m_db);

    subject.face.choose(3, 1, 2);
    subject.photo = photoBytes(4);
    Messages::Recorder recorder;
    QVERIFY(!Messages::show(m_store->saveSubject(subject)));
    QCOMPARE(recorder.texts(), QStringList{kSaveFailed});
    QCOMPARE(dump(m_db), withTrigger);
    QCOMPARE(scalar(m_db, "SELECT one FROM selection WHERE \"order\" = 1 AND item = 3").toInt(), 1);

    // The same for a new subject: no person row is left behind.
    Subject fresh;
    fresh.photo = photoBytes(6);
    QVERIFY(!saveNew(fresh, QStringLiteral("乙")));
    QCOMPARE(fresh.sequenceNumber, 0);
    QCOMPARE(rowCount(m_db, "person"), 1);
    exec(m_db, "DROP TRIGGER refuse");
    QCOMPARE(dump(m_db), before);
}

void TestSubjectPhotos::damagedPhotoRowCostsOnlyThePhoto_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("readable");
    QTest::newRow("text") << "'not a picture'" << false;
    QTest::newRow("number") << "42" << false;
    QTest::newRow("oversized") << "zeroblob(50 * 1024 * 1024 + 1)" << false;
    QTest::newRow("largest allowed") << "zeroblob(50 * 1024 * 1024)" << true;
    // Bytes that are no picture are the photo window's to refuse: the store hands them on as they are.
    QTest::newRow("truncated JPEG") << "x'FFD8FFE000104A464946'" << true;
}

void TestSubjectPhotos::damagedPhotoRowCostsOnlyThePhoto()
{
    QFETCH(QString, value);
    QFETCH(bool, readable);
    Subject subject;
    subject.face.choose(3, 1, 2);
    QVERIFY(saveNew(subject, QStringLiteral("甲")));
    exec(m_db, QStringLiteral("INSERT INTO photo VALUES (1, %1)").arg(value));

    Messages::Recorder recorder;
    Subject opened;
    opened.photo = photoBytes(2);
    QVERIFY(Messages::show(m_store->LoadSelections(1, opened)));
    QCOMPARE(opened.face.selection(3, 1), 2);
    QCOMPARE(recorder.texts(), readable ? QStringList() : QStringList{kUnreadable});
    QCOMPARE(opened.photo.isEmpty(), !readable);
    if (readable)
        QCOMPARE(opened.photo.size(), scalar(m_db, "SELECT length(image) FROM photo").toInt());
}

void TestSubjectPhotos::photoIsNotInTheFileInTheClear()
{
    Subject subject;
    subject.photo = photoBytes(11, 20000);
    QVERIFY(saveNew(subject, QStringLiteral("甲")));
    m_store.reset();
    m_db.close();
    QFile file(m_dir->filePath("corvala.mdb"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(content.size() > 20000);
    // Any 16 bytes of the photo would do; three places make a page-aligned coincidence impossible to miss.
    for (int at : {0, 5000, 15000})
        QVERIFY2(!content.contains(subject.photo.mid(at, 16)), qPrintable(QString::number(at)));
    // The same search finds the bytes in a file that holds them: the check itself can fail.
    QByteArray planted = content;
    planted.append(subject.photo.mid(5000, 16));
    QVERIFY(planted.contains(subject.photo.mid(5000, 16)));
}

void TestSubjectPhotos::backupAndRestoreCarryThePhoto()
{
    Subject subject;
    subject.photo = photoBytes(12);
    QVERIFY(saveNew(subject, QStringLiteral("甲")));
    const QString folder = m_dir->filePath("backup");
    QString reason;
    QVERIFY2(StoreTest::answered(makeBackup(m_db, folder), &reason), qPrintable(reason));

    // Removed after the backup: the restored file has it again.
    subject.photo.clear();
    QVERIFY(Messages::show(m_store->saveSubject(subject)));
    QCOMPARE(photoRows(m_db), 0);
    QVERIFY2(StoreTest::answered(restoreBackup(m_db, m_dir->path(), folder), &reason), qPrintable(reason));
    Subject opened;
    QVERIFY(Messages::show(m_store->LoadSelections(1, opened)));
    QCOMPARE(opened.photo, photoBytes(12));
}

QTEST_GUILESS_MAIN(TestSubjectPhotos)
#include "tst_subjectphotos.moc"
