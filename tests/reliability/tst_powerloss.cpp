// Cuts the power in the middle of store commands and checks the file the disk would hold afterwards: it
// must open (rolling back a journal left behind), pass SQLite's integrity check, keep the rules that tie a
// subject's rows together, and hold exactly the state before or after the interrupted command; a command
// that reported success must have kept its state.
//
// SIGKILL leaves the operating system's cache in place, so the crash harness cannot see what a power cut
// does. Here a VFS laid under SQLCipher plays the disk: the program's own Database and SubjectStore code
// runs unchanged on top of it, and at the cut only what was synced is certain; everything written since
// is lost, lands or lands torn (see PowerLossVfs.h for what the model assumes of the disk).
//
//   tst_powerloss                 the short run: 500 cuts, a random seed
//   tst_powerloss --cuts 5000     a longer run
//   tst_powerloss --seed 1234     the same cuts again

#include "Database.h"
#include "DatabaseContent.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "PowerLossVfs.h"
#include "RandomSubjects.h"
#include "Schema.h"
#include "StoreModel.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"
#include "Weights.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kDatabaseFileName = QStringLiteral("corvala.mdb");
const QString kJournalSuffix = QStringLiteral("-journal");

struct Options
{
    int cuts = 500;
    std::optional<quint32> seed;
};

Options g_options;

enum class Command
{
    FirstSave,
    Save,
    SaveAs,
    Delete,
    Weights,
    Scores,
};
constexpr int kCommandKinds = 6;

// One store command, made ready (its subject opened, its values chosen) but not yet run.
struct Prepared
{
    QString what;
    StoreModel expected = StoreModel(Content());
    StoreModel::Outcome outcome;
    std::function<std::pair<bool, int>()> run; // reported success and the subject's number afterwards
};

// Runs store commands through the program's own code and keeps the model of what the file should hold.
class Writer
{
public:
    Writer(Database& db, const Content& start, quint32 seed) : m_db(db), m_store(db), m_model(start), m_rng(seed) {}

    const StoreModel& model() const { return m_model; }
    void accept(const StoreModel& model) { m_model = model; }
    QRandomGenerator& rng() { return m_rng; }

    // Empty `what` when the subject to work on could not be opened as the model says it is stored.
    Prepared prepare(Command command)
    {
        QStringList ignored;
        const SubjectList subjects = m_model.readSubjectList(ignored);
        if (subjects.isEmpty())
            command = Command::FirstSave;
        const SubjectListEntry entry =
            subjects.isEmpty() ? SubjectListEntry{} : subjects[int(m_rng.bounded(quint32(subjects.size())))];
        Prepared p;
        p.expected = m_model;
        switch (command) {
        case Command::FirstSave: {
            auto subject = std::make_shared<Subject>();
            ChooseRandomly(*subject, m_rng, 12);
            const QString name = RandomName(m_rng);
            const QString sex = m_rng.bounded(2) ? Subject::male() : Subject::female();
            p.what = QStringLiteral("first save");
            p.outcome = p.expected.saveSubject(*subject, name, sex);
            p.run = [this, subject, name, sex] {
                FixedNamer namer(name, sex);
                const bool ok = Messages::show(askAndSave(m_store, *subject, namer));
                return std::pair{ok, subject->sequenceNumber};
            };
            return p;
        }
        case Command::Save:
        case Command::SaveAs: {
            auto subject = std::make_shared<Subject>();
            if (!open(entry, *subject))
                return {};
            ChooseRandomly(*subject, m_rng, 1 + int(m_rng.bounded(6)));
            if (command == Command::Save) {
                p.what = QStringLiteral("save %1").arg(entry.sequenceNumber);
                p.outcome = p.expected.saveSubject(*subject, {}, {});
                p.run = [this, subject] {
                    FixedNamer namer({}, {});
                    const bool ok = Messages::show(askAndSave(m_store, *subject, namer));
                    return std::pair{ok, subject->sequenceNumber};
                };
                return p;
            }
            const QString name = RandomName(m_rng);
            const QString sex = m_rng.bounded(2) ? Subject::male() : Subject::female();
            p.what = QStringLiteral("save %1 under a new name").arg(entry.sequenceNumber);
            p.outcome = p.expected.saveSubjectAs(*subject, name, sex);
            p.run = [this, subject, name, sex] {
                FixedNamer namer(name, sex);
                const bool ok = Messages::show(askAndSaveAs(m_store, *subject, namer));
                return std::pair{ok, subject->sequenceNumber};
            };
            return p;
        }
        case Command::Delete: {
            const int number = entry.sequenceNumber;
            const QString name = entry.name;
            p.what = QStringLiteral("delete %1").arg(number);
            p.outcome = p.expected.deleteSubject(number, name);
            p.run = [this, number, name] { return std::pair{Messages::show(m_store.DeleteSubject(number, name)), 0}; };
            return p;
        }
        case Command::Weights: {
            // Either weight set, written the way the weights dialog writes it.
            const bool index = m_rng.bounded(2) == 0;
            const QString table = index ? Schema::kExponentImportant : Schema::kAllPKImportant;
            const QStringList columns = index ? Schema::indexColumns() : Schema::overallColumns();
            QList<int> weights;
            for (int i = 0; i < columns.size(); ++i)
                weights << int(m_rng.bounded(11));
            p.what = QStringLiteral("weights of %1").arg(table);
            p.outcome = p.expected.saveCurrentWeightRow(table, columns, weights);
            const WeightSetKind kind = index ? WeightSetKind::IndexWeights : WeightSetKind::OverallWeights;
            p.run = [this, kind, weights] {
                return std::pair{Messages::show(saveCurrentWeights(m_db, kind, weights)), 0};
            };
            return p;
        }
        case Command::Scores: {
            // The overall comparison stores the whole row: the physiognomy index as read, then its marks.
            const int number = entry.sequenceNumber;
            QList<int> scores;
            m_model.readNumberedRow(Schema::kAllPK, Schema::overallColumns(), number, scores, ignored);
            QList<int> marks;
            for (int i = 1; i < Schema::kOverallCount; ++i)
                marks << int(m_rng.bounded(101));
            for (int i = 1; i < Schema::kOverallCount; ++i)
                scores[i] = marks[i - 1];
            p.what = QStringLiteral("scores of %1").arg(number);
            p.outcome = p.expected.storeMarks(number, marks);
            p.run = [this, number, scores] {
                return std::pair{
                    Messages::show(saveNumberedRow(m_db, Schema::kAllPK, Schema::overallColumns(), number, scores)),
                    number};
            };
            return p;
        }
        }
        return {};
    }

    // Runs a prepared command and checks what it reported against the model. Empty when they agree.
    QString runChecked(const Prepared& p)
    {
        Messages::Recorder recorder;
        const auto [ok, number] = p.run();
        if (ok == p.outcome.ok && recorder.texts() == p.outcome.messages && number == p.outcome.number) {
            m_model = p.expected;
            return {};
        }
        return QStringLiteral("%1: reported %2 with [%3] and number %4, expected %5 with [%6] and %7")
            .arg(p.what)
            .arg(ok)
            .arg(recorder.texts().join(QLatin1Char(',')))
            .arg(number)
            .arg(p.outcome.ok)
            .arg(p.outcome.messages.join(QLatin1Char(',')))
            .arg(p.outcome.number);
    }

private:
    bool open(const SubjectListEntry& entry, Subject& subject)
    {
        subject.sequenceNumber = entry.sequenceNumber;
        subject.name = entry.name;
        subject.sex = entry.sex;
        FaceSelections face;
        MannerSelections manner;
        QStringList ignored;
        m_model.loadSelections(entry.sequenceNumber, face, manner, ignored);
        Messages::Recorder recorder;
        return Messages::show(m_store.LoadSelections(entry.sequenceNumber, subject)) && recorder.texts().isEmpty() &&
               subject.face == face && subject.manner == manner;
    }

    Database& m_db;
    SubjectStore m_store;
    StoreModel m_model;
    QRandomGenerator m_rng;
};

// The file at `path` opened with the VFS that is the default now, checked. `content` is what it holds
// when it could be read.
QStringList checkDatabase(const QString& path, const QString& password, Content& content)
{
    Database db;
    if (!db.open(path, password))
        return {QStringLiteral("the file does not open")};
    QStringList violations;
    const QString integrity = IntegrityCheck(db);
    if (integrity != QLatin1String("ok"))
        violations << QStringLiteral("integrity check: ") + integrity;
    QString error;
    if (!ReadContent(db, content, &error))
        return violations << QStringLiteral("the content cannot be read: ") + error;
    violations << RowRuleViolations(content);
    return violations;
}

bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The database of `from` and its journal, if there is one, copied into a fresh `to`.
bool copyDatabase(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    const QString journal = kDatabaseFileName + kJournalSuffix;
    if (!copyFile(QDir(from).filePath(kDatabaseFileName), QDir(to).filePath(kDatabaseFileName)))
        return false;
    return !QFile::exists(QDir(from).filePath(journal)) ||
           copyFile(QDir(from).filePath(journal), QDir(to).filePath(journal));
}

// One trial: the base file copied, a few commands run, then the command under test, the power cut at its
// operation `cutAt`: that one fails and every one after it (no cut when 0).
struct Trial
{
    quint32 seed = 0;
    Command command = Command::FirstSave;
    qint64 cutAt = 0;

    QString what;
    QStringList violations;
    qint64 operations = 0; // of the command under test
    bool reportedOk = false;
    Content before;
    Content after;
};

} // namespace

class PowerLossTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void crashImageKeepsOnlyWhatWasSynced();
    void operationsAfterTheCutFail();
    void tornWritesStayInsideTheirSectors();
    void powerCutLeavesStateBeforeOrAfter();

private:
    void runTrial(Trial& trial);
    QStringList cutDuringRecovery(const QString& image, const Content& recovered, QRandomGenerator& rng,
                                  PowerLossVfs::Counts& counts);
    QString folder(const QString& name) const { return QDir(m_root.path()).filePath(name); }

    QTemporaryDir m_root;
    QString m_password;
    std::unique_ptr<PowerLossVfs> m_vfs;
};

void PowerLossTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The model gives a new journal's name to the disk at the journal's first sync because os_unix.c
    // syncs the folder there; a library built without that sync needs another model.
    QVERIFY(!sqlite3_compileoption_used("DISABLE_DIRSYNC"));
    // A raw key skips the key derivation, which costs time on every open and changes no write.
    QByteArray key(32, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(key.data()), 8);
    m_password = QStringLiteral("x'%1'").arg(QString::fromLatin1(key.toHex()));
    m_vfs = std::make_unique<PowerLossVfs>();

    // The base file every trial starts from: a few subjects with scores, written by the real VFS.
    QVERIFY(QDir().mkpath(folder(QStringLiteral("base"))));
    QString error;
    QVERIFY2(createDeliveredDatabase(folder(QStringLiteral("base")), m_password, &error), qPrintable(error));
    Database db;
    QVERIFY(db.open(QDir(folder(QStringLiteral("base"))).filePath(kDatabaseFileName), m_password));
    Content start;
    QVERIFY(ReadContent(db, start));
    Writer writer(db, start, 7);
    const Command filling[] = {Command::FirstSave, Command::FirstSave, Command::FirstSave, Command::FirstSave,
                               Command::FirstSave, Command::FirstSave, Command::Scores,    Command::Scores,
                               Command::Weights,   Command::Weights};
    for (Command command : filling) {
        const Prepared p = writer.prepare(command);
        QVERIFY(!p.what.isEmpty());
        const QString failure = writer.runChecked(p);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void PowerLossTest::cleanupTestCase()
{
    m_vfs.reset();
}

namespace {

// A small file driven straight through a VFS's methods.
class RawFile
{
public:
    RawFile(sqlite3_vfs* vfs, const QString& path, int flags) : m_path(path.toUtf8())
    {
        m_file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
        std::memset(m_file, 0, size_t(vfs->szOsFile));
        int outFlags = 0;
        m_rc = vfs->xOpen(vfs, m_path.constData(), m_file, flags | SQLITE_OPEN_READWRITE, &outFlags);
    }
    ~RawFile()
    {
        if (m_file->pMethods)
            m_file->pMethods->xClose(m_file);
        sqlite3_free(m_file);
    }
    int openResult() const { return m_rc; }
    int write(qint64 offset, const QByteArray& data)
    {
        return m_file->pMethods->xWrite(m_file, data.constData(), int(data.size()), offset);
    }
    int read(qint64 offset, QByteArray& data)
    {
        return m_file->pMethods->xRead(m_file, data.data(), int(data.size()), offset);
    }
    int sync() { return m_file->pMethods->xSync(m_file, SQLITE_SYNC_FULL); }

private:
    QByteArray m_path;
    sqlite3_file* m_file = nullptr;
    int m_rc = SQLITE_ERROR;
};

QByteArray fileContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

} // namespace

// The rules of the model on a database file and its journal, step by step, each checked with every
// unsynced change lost and with every one landed.
void PowerLossTest::crashImageKeepsOnlyWhatWasSynced()
{
    const QString source = folder(QStringLiteral("model"));
    const QString image = folder(QStringLiteral("model-image"));
    QDir(source).removeRecursively();
    QDir().mkpath(source);
    const QString db = QDir(source).filePath(QStringLiteral("data.db"));
    const QString journal = db + kJournalSuffix;
    {
        QFile seed(db);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("AAAAAAAA");
    }
    m_vfs->reset();
    sqlite3_vfs* vfs = m_vfs->vfs();
    QRandomGenerator rng(1);
    const auto expectImage = [&](PowerLossVfs::Fate fate, const QByteArray& data, const QByteArray& jrnl) {
        QDir(image).removeRecursively();
        if (!m_vfs->crashImage(source, image, fate, rng))
            return QStringLiteral("no image");
        const QByteArray foundData = fileContent(QDir(image).filePath(QStringLiteral("data.db")));
        const QByteArray foundJournal = fileContent(QDir(image).filePath(QStringLiteral("data.db-journal")));
        if (foundData == data && foundJournal == jrnl)
            return QString();
        return QStringLiteral("data %1, journal %2")
            .arg(QString::fromLatin1(foundData), QString::fromLatin1(foundJournal));
    };
    const auto lost = PowerLossVfs::Fate::Lost;
    const auto landed = PowerLossVfs::Fate::Landed;

    RawFile data(vfs, db, SQLITE_OPEN_MAIN_DB);
    QCOMPARE(data.openResult(), SQLITE_OK);
    QCOMPARE(data.write(0, "BBBB"), SQLITE_OK);
    QCOMPARE(data.sync(), SQLITE_OK);
    QCOMPARE(data.write(4, "CCCC"), SQLITE_OK);
    QCOMPARE(data.write(8, "DDDD"), SQLITE_OK);
    QCOMPARE(expectImage(lost, "BBBBAAAA", "<missing>"), QString());
    QCOMPARE(expectImage(landed, "BBBBCCCCDDDD", "<missing>"), QString());

    {
        // A new journal's name reaches the disk only with its first sync, which syncs the folder.
        RawFile j(vfs, journal, SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_CREATE);
        QCOMPARE(j.openResult(), SQLITE_OK);
        QCOMPARE(j.write(0, "JJJJ"), SQLITE_OK);
        QCOMPARE(expectImage(lost, "BBBBAAAA", "<missing>"), QString());
        QCOMPARE(expectImage(landed, "BBBBCCCCDDDD", "JJJJ"), QString());
        QCOMPARE(j.sync(), SQLITE_OK);
        QCOMPARE(j.write(4, "KKKK"), SQLITE_OK);
        QCOMPARE(expectImage(lost, "BBBBAAAA", "JJJJ"), QString());
        QCOMPARE(expectImage(landed, "BBBBCCCCDDDD", "JJJJKKKK"), QString());
    }
    // A deletion without the folder sync can be undone by the cut; the file comes back as it was synced.
    QCOMPARE(vfs->xDelete(vfs, journal.toUtf8().constData(), 0), SQLITE_OK);
    QCOMPARE(expectImage(lost, "BBBBAAAA", "JJJJ"), QString());
    QCOMPARE(expectImage(landed, "BBBBCCCCDDDD", "<missing>"), QString());
    {
        RawFile j(vfs, journal, SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_CREATE);
        QCOMPARE(j.write(0, "LLLL"), SQLITE_OK);
        // The old journal, not the new one, is what a cut before the new one's sync leaves.
        QCOMPARE(expectImage(lost, "BBBBAAAA", "JJJJ"), QString());
    }
    // With the folder synced by the deletion, neither journal can come back.
    QCOMPARE(vfs->xDelete(vfs, journal.toUtf8().constData(), 1), SQLITE_OK);
    QCOMPARE(expectImage(lost, "BBBBAAAA", "<missing>"), QString());

    // A sync of the database file does not give a new file its name.
    const QString other = QDir(source).filePath(QStringLiteral("other.db"));
    {
        RawFile o(vfs, other, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_CREATE);
        QCOMPARE(o.write(0, "OOOO"), SQLITE_OK);
        QCOMPARE(o.sync(), SQLITE_OK);
    }
    QDir(image).removeRecursively();
    QVERIFY(m_vfs->crashImage(source, image, lost, rng));
    QVERIFY(!QFileInfo::exists(QDir(image).filePath(QStringLiteral("other.db"))));
    QVERIFY(m_vfs->crashImage(source, image, landed, rng));
    QCOMPARE(fileContent(QDir(image).filePath(QStringLiteral("other.db"))), QByteArray("OOOO"));
}

// After the cut the machine is gone: nothing more reaches the files and every operation fails.
void PowerLossTest::operationsAfterTheCutFail()
{
    const QString source = folder(QStringLiteral("cut"));
    QDir(source).removeRecursively();
    QDir().mkpath(source);
    const QString db = QDir(source).filePath(QStringLiteral("data.db"));
    m_vfs->reset();
    sqlite3_vfs* vfs = m_vfs->vfs();
    RawFile data(vfs, db, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_CREATE);
    QCOMPARE(data.write(0, "1234"), SQLITE_OK);
    m_vfs->armCut(2);
    QByteArray buffer(4, '\0');
    QCOMPARE(data.read(0, buffer), SQLITE_OK);
    QCOMPARE(buffer, QByteArray("1234"));
    QCOMPARE(data.write(0, "5678"), SQLITE_IOERR_WRITE);
    QCOMPARE(data.read(0, buffer), SQLITE_IOERR_READ);
    QCOMPARE(data.sync(), SQLITE_IOERR_FSYNC);
    QCOMPARE(vfs->xDelete(vfs, db.toUtf8().constData(), 1), SQLITE_IOERR_DELETE);
    QCOMPARE(fileContent(db), QByteArray("1234"));
    RawFile late(vfs, db + kJournalSuffix, SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_CREATE);
    QCOMPARE(late.openResult(), SQLITE_CANTOPEN);
    QVERIFY(!QFileInfo::exists(db + kJournalSuffix));
    m_vfs->reset();
}

// A torn write changes bytes only inside itself, and inside each 512-byte sector only from one end: a
// sector holds old bytes, then new ones, or new ones, then old ones, never a mixture.
void PowerLossTest::tornWritesStayInsideTheirSectors()
{
    const QString source = folder(QStringLiteral("torn"));
    const QString image = folder(QStringLiteral("torn-image"));
    QDir(source).removeRecursively();
    QDir().mkpath(source);
    const QString db = QDir(source).filePath(QStringLiteral("data.db"));
    {
        QFile seed(db);
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write(QByteArray(3072, 'o'));
    }
    m_vfs->reset();
    {
        RawFile data(m_vfs->vfs(), db, SQLITE_OPEN_MAIN_DB);
        // Begins and ends inside a sector: offsets 300 to 2348 cover sectors 0 to 4, two of them in part.
        QCOMPARE(data.write(300, QByteArray(2048, 'n')), SQLITE_OK);
    }
    QRandomGenerator rng(20261213);
    int tornImages = 0;
    int newThenOld = 0;
    int oldThenNew = 0;
    for (int i = 0; i < 200; ++i) {
        QDir(image).removeRecursively();
        PowerLossVfs::Counts counts;
        QVERIFY(m_vfs->crashImage(source, image, PowerLossVfs::Fate::Random, rng, &counts));
        const QByteArray found = fileContent(QDir(image).filePath(QStringLiteral("data.db")));
        QCOMPARE(found.size(), 3072);
        QVERIFY2(found.left(300) == QByteArray(300, 'o') && found.mid(2348) == QByteArray(724, 'o'),
                 "a byte outside the write changed");
        tornImages += counts.tornWrites;
        for (int sector = 0; sector < 5; ++sector) {
            const int from = std::max(300, sector * 512);
            const int to = std::min(2348, (sector + 1) * 512);
            const QByteArray piece = found.mid(from, to - from);
            int changes = 0;
            for (int k = 1; k < piece.size(); ++k)
                changes += piece[k] != piece[k - 1] ? 1 : 0;
            QVERIFY2(changes <= 1, qPrintable(QStringLiteral("sector %1 is not torn from one end").arg(sector)));
            if (changes == 1)
                ++(piece.startsWith('n') ? newThenOld : oldThenNew);
        }
    }
    // Over 200 images the tear was drawn often enough to have cut sectors in two from either end.
    QVERIFY(tornImages > 0);
    QVERIFY(newThenOld > 0);
    QVERIFY(oldThenNew > 0);
    m_vfs->reset();
}

void PowerLossTest::runTrial(Trial& trial)
{
    const QString work = folder(QStringLiteral("work"));
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    const QString path = QDir(work).filePath(kDatabaseFileName);
    if (!copyFile(QDir(folder(QStringLiteral("base"))).filePath(kDatabaseFileName), path)) {
        trial.violations << QStringLiteral("the base file cannot be copied");
        return;
    }

    m_vfs->reset();
    m_vfs->makeDefault(true);
    {
        Database db;
        Content start;
        if (!db.open(path, m_password) || !ReadContent(db, start)) {
            trial.violations << QStringLiteral("the copy does not open through the shim");
            m_vfs->makeDefault(false);
            return;
        }
        Writer writer(db, start, trial.seed);
        // Commands before the one under test leave their own unsynced changes behind, as in real use.
        const int earlier = int(writer.rng().bounded(3));
        for (int i = 0; i < earlier; ++i) {
            const Prepared p = writer.prepare(Command(writer.rng().bounded(kCommandKinds)));
            const QString failure = p.what.isEmpty() ? QStringLiteral("a subject did not open") : writer.runChecked(p);
            if (!failure.isEmpty()) {
                trial.violations << failure;
                m_vfs->makeDefault(false);
                return;
            }
        }
        const Prepared p = writer.prepare(trial.command);
        if (p.what.isEmpty()) {
            trial.violations << QStringLiteral("a subject did not open");
            m_vfs->makeDefault(false);
            return;
        }
        trial.what = p.what;
        trial.before = writer.model().content();
        trial.after = p.expected.content();
        const qint64 start0 = m_vfs->operations();
        if (trial.cutAt > 0)
            m_vfs->armCut(trial.cutAt);
        if (trial.cutAt > 0) {
            Messages::Recorder recorder; // what a failing command shows does not matter here
            trial.reportedOk = p.run().first;
        } else {
            const QString failure = writer.runChecked(p);
            if (!failure.isEmpty())
                trial.violations << failure;
            trial.reportedOk = failure.isEmpty() && p.outcome.ok;
        }
        trial.operations = m_vfs->operations() - start0;
    }
    m_vfs->makeDefault(false);
    if (m_vfs->openFiles() != 0)
        trial.violations << QStringLiteral("the connection kept %1 files open").arg(m_vfs->openFiles());
}

// A second cut while the program opens the image again and rolls its journal back. The rollback rewrites
// pages of the file, so it must survive a cut itself; what it leads to was decided by the first cut.
QStringList PowerLossTest::cutDuringRecovery(const QString& image, const Content& recovered, QRandomGenerator& rng,
                                             PowerLossVfs::Counts& counts)
{
    const QString work = folder(QStringLiteral("recovery"));
    const QString path = QDir(work).filePath(kDatabaseFileName);
    // The program's open and a read of every table, through the shim; the operations they took.
    const auto openAndRead = [&](qint64 cutAt, Content& content) -> qint64 {
        if (!copyDatabase(image, work))
            return -1;
        m_vfs->reset();
        m_vfs->makeDefault(true);
        const qint64 start = m_vfs->operations();
        if (cutAt > 0)
            m_vfs->armCut(cutAt);
        {
            Database db;
            if (db.open(path, m_password))
                ReadContent(db, content);
        }
        m_vfs->makeDefault(false);
        return m_vfs->operations() - start;
    };
    Content whole;
    const qint64 operations = openAndRead(0, whole);
    if (operations <= 0)
        return {QStringLiteral("the image cannot be copied")};
    if (whole != recovered)
        return {QStringLiteral("opened through the shim, the image holds another state than opened directly")};
    Content ignored;
    const qint64 cutAt = 1 + qint64(rng.bounded(quint32(operations)));
    openAndRead(cutAt, ignored);
    if (m_vfs->openFiles() != 0)
        return {QStringLiteral("the connection kept %1 files open").arg(m_vfs->openFiles())};

    const QString second = folder(QStringLiteral("recovery-image"));
    QDir(second).removeRecursively();
    if (!m_vfs->crashImage(work, second, PowerLossVfs::Fate::Random, rng, &counts))
        return {QStringLiteral("the crash image cannot be written")};
    Content content;
    QStringList violations = checkDatabase(QDir(second).filePath(kDatabaseFileName), m_password, content);
    if (violations.isEmpty() && content != recovered)
        violations << QStringLiteral("a cut at operation %1 of %2 while rolling back changed the result: %3")
                          .arg(cutAt)
                          .arg(operations)
                          .arg(DescribeDifference(recovered, content));
    return violations;
}

void PowerLossTest::powerCutLeavesStateBeforeOrAfter()
{
    const quint32 seed = g_options.seed ? *g_options.seed : QRandomGenerator::system()->generate();
    qInfo("power loss: seed %u, %d cuts (replay them with --seed %u)", seed, g_options.cuts, seed);
    QRandomGenerator rng(seed);
    const QString image = folder(QStringLiteral("image"));
    const QString check = folder(QStringLiteral("check"));

    int violatedCuts = 0;
    int hotJournals = 0;
    int foundBefore = 0;
    int foundAfter = 0;
    int reportedOk = 0;
    int missedCuts = 0;
    int recoveryCuts = 0;
    PowerLossVfs::Counts counts;
    QElapsedTimer clock;
    clock.start();

    for (int cut = 1; cut <= g_options.cuts; ++cut) {
        // The same trial twice: once whole, to count the operations of the command under test, then cut at
        // a random one of them.
        Trial whole;
        whole.seed = rng.generate();
        whole.command = Command((cut - 1) % kCommandKinds);
        runTrial(whole);
        QVERIFY2(whole.violations.isEmpty(), qPrintable(whole.violations.join(QStringLiteral("; "))));
        QVERIFY(whole.operations > 0);

        Trial trial;
        trial.seed = whole.seed;
        trial.command = whole.command;
        trial.cutAt = 1 + qint64(rng.bounded(quint32(whole.operations)));
        runTrial(trial);
        if (!m_vfs->cut())
            ++missedCuts;

        QStringList violations = trial.violations;
        QDir(image).removeRecursively();
        const quint32 imageSeed = rng.generate();
        QRandomGenerator imageRng(imageSeed);
        Content content;
        bool hot = false;
        // The check rolls a journal back in place, so it works on a copy of the image.
        if (!m_vfs->crashImage(folder(QStringLiteral("work")), image, PowerLossVfs::Fate::Random, imageRng, &counts) ||
            !copyDatabase(image, check)) {
            violations << QStringLiteral("the crash image cannot be written");
        } else {
            const QString path = QDir(check).filePath(kDatabaseFileName);
            const QFileInfo journal(path + kJournalSuffix);
            hot = journal.exists() && journal.size() > 0;
            hotJournals += hot ? 1 : 0;
            violations << checkDatabase(path, m_password, content);
        }
        // Every other image with a journal to roll back is cut again while it is opened.
        if (violations.isEmpty() && hot && imageRng.bounded(2) == 0) {
            ++recoveryCuts;
            const QStringList second = cutDuringRecovery(image, content, imageRng, counts);
            for (const QString& v : second)
                violations << QStringLiteral("after a second cut: ") + v;
        }
        if (violations.isEmpty()) {
            if (content == trial.after)
                ++foundAfter;
            else if (content == trial.before && !trial.reportedOk)
                ++foundBefore;
            else if (content == trial.before)
                violations << QStringLiteral("\"%1\" reported success, but the file holds the state before it")
                                  .arg(trial.what);
            else
                violations << QStringLiteral("the file holds neither the state before nor after \"%1\": %2")
                                  .arg(trial.what, DescribeDifference(trial.after, content));
        }
        reportedOk += trial.reportedOk ? 1 : 0;
        if (violations.isEmpty())
            continue;
        ++violatedCuts;
        const QString kept = QDir::temp().filePath(QStringLiteral("tessaly-powerloss-%1-%2").arg(seed).arg(cut));
        QDir(kept).removeRecursively();
        QDir().mkpath(kept);
        copyDatabase(image, kept);
        qWarning("power loss: seed %u, cut %d (\"%s\", at operation %lld of %lld): %s\n  image kept in %s", seed, cut,
                 qPrintable(trial.what), trial.cutAt, whole.operations,
                 qPrintable(violations.join(QStringLiteral("; "))), qPrintable(kept));
    }

    qInfo(
        "power loss: seed %u: %d cuts, %d with violations; found %d before and %d after the command, %d left a "
        "hot journal (%d cut again while rolled back), %d commands reported success; %d unsynced writes lost, %d torn, "
        "%d landed, %d folder changes lost; %.1f s",
        seed, g_options.cuts, violatedCuts, foundBefore, foundAfter, hotJournals, recoveryCuts, reportedOk,
        counts.lostWrites, counts.tornWrites, counts.landedWrites, counts.lostFolderChanges, clock.elapsed() / 1000.0);
    QCOMPARE(missedCuts, 0);
    QCOMPARE(violatedCuts, 0);
    // Cuts that never left the state before, or never the one after, would have missed half the question.
    if (g_options.cuts >= 50) {
        QVERIFY(foundBefore > 0);
        QVERIFY(foundAfter > 0);
        QVERIFY(hotJournals > 0);
        QVERIFY(recoveryCuts > 0);
    }
}

int main(int argc, char** argv)
{
    // --cuts and --seed are the test's own; everything else goes to Qt Test.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--cuts") == 0 && hasValue)
            g_options.cuts = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--seed") == 0 && hasValue)
            g_options.seed = quint32(std::strtoul(argv[++i], nullptr, 10));
        else
            rest.push_back(argv[i]);
    }
    // Qt Test stops a test function after five minutes; a long run needs more.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(std::max(300000, g_options.cuts * 600 + 120000)));
    int restCount = int(rest.size());
    rest.push_back(nullptr);
    QCoreApplication app(restCount, rest.data());
    PowerLossTest test;
    return QTest::qExec(&test, restCount, rest.data());
}

#include "tst_powerloss.moc"
