// Kills a process that writes subjects with SIGKILL at random moments and checks the file after every
// kill: it must open, pass SQLite's integrity check, keep the rules that tie a subject's rows together,
// and hold exactly the state before or after the command that was running, never a lost or half-written
// subject.
//
// The writer is this program started again with --writer. It tells the checker, over its standard
// output, the state it started from and, before each command, the state that command will leave, so a
// checker that only looks at the file afterwards knows the two states it may find.
//
//   crash_harness                      the short run: 50 kills, a random seed
//   crash_harness --kills 1000         the long run
//   crash_harness --seed 1234          the same kill delays and writer seeds again
//   crash_harness --rekey-kills 1000   a longer run of the kills while the start-up password changes
//
// A third writer, --rekey-writer, sets, changes and removes the start-up password over and over; after each
// kill the next start must open the file, with the key file or with a password the user was setting, and
// find its content unchanged.

#include "Backup.h"
#include "Database.h"
#include "DatabaseContent.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "OwnSubjects.h"
#include "RandomSubjects.h"
#include "Schema.h"
#include "SettingsFile.h"
#include "StartupPassword.h"
#include "StoreModel.h"
#include "StoreTestSupport.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"
#include "TableWalk.h"
#include "Weights.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sqlcipher/sqlite3.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

const QString kDatabaseFileName = QStringLiteral("corvala.mdb");
const QString kJournalSuffix = QStringLiteral("-journal");

// Long enough for a few commands, each of which waits for the disk at its commit.
constexpr int kMaxKillDelayUs = 160000;
// Some kills come before the writer has opened the file, while it may be rolling a journal back.
constexpr int kEarlyKillOneIn = 8;
constexpr int kMaxEarlyDelayUs = 120000;
constexpr int kReadyTimeoutMs = 120000;
// Some kills are aimed between two page writes of a commit, where only the journal can repair the file.
constexpr int kAimedKillOneIn = 3;
constexpr quint32 kMaxStopAtWrite = 40;
// With two writers, a backup of a checked file is made now and then, and restored after some of the kills
// that left a hot journal.
constexpr int kBackupOneIn = 5;
const QString kPairTags[2] = {QStringLiteral("甲"), QStringLiteral("乙")};

// The two start-up passwords the re-key writer moves between; the user knows both.
const QString kRekeyPasswords[2] = {QStringLiteral("启动密码-one-1"), QStringLiteral("second start 22")};
// Long enough for a set or a change, each of which derives a key and waits for the disk several times.
constexpr int kMaxRekeyDelayUs = 150000;

struct HarnessOptions
{
    int kills = 50;
    int rekeyKills = 200;
    bool seedGiven = false;
    quint32 seed = 0;
};

HarnessOptions g_options;

// ---------------------------------------------------------------------------------------------------
// The writer

enum class Mix
{
    Grow,
    Shrink,
    Balanced,
};

void say(const QByteArray& line)
{
    // One write per line: a pipe keeps it whole even when the process dies right after.
    const QByteArray text = line + '\n';
    qsizetype done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.constData() + done, static_cast<size_t>(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

class Writer
{
public:
    Writer(Database& db, quint32 seed, Mix mix) : m_db(db), m_store(db), m_rng(seed), m_mix(mix) {}

    // Runs commands until `ops` are done (forever when 0). False, after a "violation" line, when the store
    // did something other than what it should.
    bool run(int ops)
    {
        Content content;
        QString error;
        if (!ReadContent(m_db, content, &error))
            return fail(0, QStringLiteral("cannot read the file: ") + error);
        m_model = StoreModel(content);
        say("start " + ContentDigest(content));
        for (int k = 1; ops == 0 || k <= ops; ++k)
            if (!runOne(k))
                return false;
        return true;
    }

private:
    bool fail(int k, const QString& text)
    {
        say("violation " + QByteArray::number(k) + ' ' + text.toUtf8());
        return false;
    }

    SubjectList stored()
    {
        QStringList ignored;
        return m_model.readSubjectList(ignored);
    }

    bool runOne(int k)
    {
        const SubjectList subjects = stored();
        // How often each command comes: first save, save, save under a new name, delete, marks.
        static constexpr int kMixes[3][5] = {{40, 20, 15, 5, 5}, {5, 20, 5, 40, 5}, {15, 25, 10, 15, 5}};
        int weights[5];
        std::copy(std::begin(kMixes[int(m_mix)]), std::end(kMixes[int(m_mix)]), weights);
        // Without a stored subject only a first save can run.
        if (subjects.isEmpty())
            weights[1] = weights[2] = weights[3] = weights[4] = 0;
        int total = 0;
        for (int w : weights)
            total += w;
        int pick = int(m_rng.bounded(quint32(total)));
        int op = 0;
        while (pick >= weights[op])
            pick -= weights[op++];
        const SubjectListEntry entry =
            subjects.isEmpty() ? SubjectListEntry{} : subjects[int(m_rng.bounded(quint32(subjects.size())))];
        switch (op) {
        case 0:
            return firstSave(k);
        case 1:
            return saveStored(k, entry, false);
        case 2:
            return saveStored(k, entry, true);
        case 3:
            return deleteSubject(k, entry);
        default:
            return storeMarks(k, entry.sequenceNumber);
        }
    }

    // Announces the state the command will leave, runs it, and checks what it reported.
    template <typename Run>
    bool command(int k, const QString& what, StoreModel& expected, const StoreModel::Outcome& outcome, Run&& run)
    {
        say("expect " + QByteArray::number(k) + ' ' + ContentDigest(expected.content()) + ' ' + what.toUtf8());
        Messages::Recorder recorder;
        const auto [ok, number] = run();
        if (ok != outcome.ok || recorder.texts() != outcome.messages || number != outcome.number)
            return fail(k,
                        QStringLiteral("%1: reported %2 with messages [%3] and number %4, expected %5 with [%6] and %7")
                            .arg(what)
                            .arg(ok)
                            .arg(recorder.texts().join(QLatin1Char(',')))
                            .arg(number)
                            .arg(outcome.ok)
                            .arg(outcome.messages.join(QLatin1Char(',')))
                            .arg(outcome.number));
        if (outcome.messages.contains(QStringLiteral("数据库已满！最多可保存49个分析对象，请先删除旧对象。")))
            say("note full");
        m_model = expected;
        say("done " + QByteArray::number(k));
        return true;
    }

    bool firstSave(int k)
    {
        Subject subject;
        ChooseRandomly(subject, m_rng, 12);
        const QString name = RandomName(m_rng);
        const QString sex = m_rng.bounded(2) ? Subject::male() : Subject::female();
        StoreModel expected = m_model;
        const StoreModel::Outcome outcome = expected.saveSubject(subject, name, sex);
        return command(k, QStringLiteral("first save"), expected, outcome, [&] {
            FixedNamer namer(name, sex);
            const bool ok = Messages::show(askAndSave(m_store, subject, namer));
            return std::pair{ok, subject.sequenceNumber};
        });
    }

    bool saveStored(int k, const SubjectListEntry& entry, bool asNew)
    {
        Subject subject;
        subject.sequenceNumber = entry.sequenceNumber;
        subject.name = entry.name;
        subject.sex = entry.sex;
        FaceSelections face;
        MannerSelections manner;
        QStringList ignored;
        m_model.loadSelections(entry.sequenceNumber, face, manner, ignored);
        {
            Messages::Recorder recorder;
            if (!Messages::show(m_store.LoadSelections(entry.sequenceNumber, subject)) || !recorder.texts().isEmpty())
                return fail(k, QStringLiteral("subject %1 could not be opened").arg(entry.sequenceNumber));
        }
        if (subject.face != face || subject.manner != manner)
            return fail(
                k, QStringLiteral("subject %1 opened with other selections than stored").arg(entry.sequenceNumber));
        ChooseRandomly(subject, m_rng, 1 + int(m_rng.bounded(6)));

        StoreModel expected = m_model;
        if (!asNew) {
            const StoreModel::Outcome outcome = expected.saveSubject(subject, {}, {});
            return command(k, QStringLiteral("save %1").arg(entry.sequenceNumber), expected, outcome, [&] {
                FixedNamer namer({}, {});
                const bool ok = Messages::show(askAndSave(m_store, subject, namer));
                return std::pair{ok, subject.sequenceNumber};
            });
        }
        const QString name = RandomName(m_rng);
        const QString sex = m_rng.bounded(2) ? Subject::male() : Subject::female();
        const StoreModel::Outcome outcome = expected.saveSubjectAs(subject, name, sex);
        return command(k, QStringLiteral("save %1 under a new name").arg(entry.sequenceNumber), expected, outcome, [&] {
            FixedNamer namer(name, sex);
            const bool ok = Messages::show(askAndSaveAs(m_store, subject, namer));
            return std::pair{ok, subject.sequenceNumber};
        });
    }

    bool deleteSubject(int k, const SubjectListEntry& entry)
    {
        StoreModel expected = m_model;
        const StoreModel::Outcome outcome = expected.deleteSubject(entry.sequenceNumber, entry.name);
        return command(k, QStringLiteral("delete %1").arg(entry.sequenceNumber), expected, outcome, [&] {
            return std::pair{Messages::show(m_store.DeleteSubject(entry.sequenceNumber, entry.name)), 0};
        });
    }

    // The marks the overall comparison stores, through the row writer it uses.
    bool storeMarks(int k, int number)
    {
        QList<int> marks;
        for (int i = 1; i < Schema::kOverallCount; ++i)
            marks << int(m_rng.bounded(101));
        StoreModel expected = m_model;
        const StoreModel::Outcome outcome = expected.storeMarks(number, marks);
        return command(k, QStringLiteral("marks of %1").arg(number), expected, outcome, [&] {
            const bool ok =
                Messages::show(saveNumberedRow(m_db, Schema::kAllPK, Schema::overallColumns().mid(1), number, marks));
            return std::pair{ok, number};
        });
    }

    Database& m_db;
    SubjectStore m_store;
    QRandomGenerator m_rng;
    Mix m_mix;
    StoreModel m_model;
};

// A file system layer under the writer that stops it just before its Nth write to the database file
// itself (not the journal), so that a kill lands in the middle of a commit's page writes: the moment a
// journal exists to repair, and the one a random delay hits only rarely.
namespace StopAtWrite {

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;
int g_stopAt = 0;
int g_writes = 0;

struct File
{
    sqlite3_file base;
    sqlite3_file* real;
    bool database;
};

sqlite3_file* real(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

int close(sqlite3_file* f)
{
    return real(f)->pMethods->xClose(real(f));
}
int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), data, amount, offset);
}
int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
{
    if (reinterpret_cast<File*>(f)->database && ++g_writes == g_stopAt) {
        say("stopped");
        for (;;)
            ::pause();
    }
    return real(f)->pMethods->xWrite(real(f), data, amount, offset);
}
int truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int sync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int lock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int unlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int checkReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int sectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int deviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // Version 1 of the methods: no shared memory and no memory mapping, which a rollback journal never uses.
    f->pMethods = file->real->pMethods ? &g_methods : nullptr;
    return rc;
}

void install(int stopAt)
{
    g_stopAt = stopAt;
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.iVersion = 1;
    g_vfs.zName = "stop_at_write";
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = open;
    g_methods = {1, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock, fileControl,
                 sectorSize, deviceCharacteristics,
                 // version 1: no shared memory, no memory-mapped fetches
                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    sqlite3_vfs_register(&g_vfs, 1);
}

} // namespace StopAtWrite

// crash_harness --writer <database> <seed> <grow|shrink|balanced> <ops, 0 = until killed> [<stop at write>]
int runWriter(int argc, char** argv)
{
    if (argc != 6 && argc != 7)
        return 2;
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const quint32 seed = QByteArray(argv[3]).toUInt();
    const QByteArray mixName(argv[4]);
    const Mix mix = mixName == "grow" ? Mix::Grow : mixName == "shrink" ? Mix::Shrink : Mix::Balanced;
    const int ops = QByteArray(argv[5]).toInt();
    if (argc == 7)
        StopAtWrite::install(QByteArray(argv[6]).toInt());

    Database db;
    if (!db.open(path, databasePassword(QFileInfo(path).absolutePath()))) {
        say("violation 0 the writer cannot open the file");
        return 3;
    }
    Writer writer(db, seed, mix);
    return writer.run(ops) ? 0 : 3;
}

// ---------------------------------------------------------------------------------------------------
// The start-up password, re-keyed until killed

// crash_harness --rekey-writer <folder> <seed> [<stop at write>]
// Starts as the program does (asking for the start-up password, answered with the two known ones), then
// sets, changes and removes the start-up password until it is killed. Says "ready" once open, and
// "op <set|change|remove>" before each change.
int runRekeyWriter(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
        return 2;
    QCoreApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QRandomGenerator rng(QByteArray(argv[3]).toUInt());
    if (argc == 5)
        StopAtWrite::install(QByteArray(argv[4]).toInt());
    Messages::setPresenter([](const QString& text) { say("violation message " + text.toUtf8()); });
    if (!QDir::setCurrent(folder))
        return 3;

    Database db;
    int current = -1; // the password that opened the file, when one did
    const StartupOpen opened = StoreTest::openShowing(db, [&current](int attempt) {
        current = attempt - 1;
        return attempt <= 2 ? kRekeyPasswords[attempt - 1] : QString();
    });
    if (opened != StartupOpen::Opened) {
        say("violation 0 the writer cannot open the file");
        return 3;
    }
    say("ready");
    for (;;) {
        KeyChange result;
        if (!hasStartupPassword(folder)) {
            current = int(rng.bounded(2));
            say("op set");
            result = setStartupPassword(db, folder, kRekeyPasswords[current]);
        } else if (rng.bounded(2) == 0) {
            say("op change");
            result = changeStartupPassword(db, folder, kRekeyPasswords[current], kRekeyPasswords[1 - current]);
            current = 1 - current;
        } else {
            say("op remove");
            result = removeStartupPassword(db, folder, kRekeyPasswords[current]);
        }
        if (result != KeyChange::Done) {
            say("violation 0 a change of the start-up password failed: " + QByteArray::number(int(result)));
            return 3;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Two writers on one file

// The values the store writes into the fourteen selection rows, in the order of OwnSubject::selections.
QList<int> selectionValues(const Subject& subject)
{
    QList<int> values;
    for (int item = 1; item <= Schema::kItemCount; ++item)
        for (int k = 1; k <= Schema::kSelectionColumnCount; ++k)
            values << (item <= Schema::kFaceItemCount ? subject.face.selection(item, k)
                                                      : subject.manner.selection(item - Schema::kFaceItemCount, k));
    return values;
}

// A writer that shares the file with another one. It works only on its own subjects (names beginning with
// its tag), so it knows what the file must hold of them after each command whatever the other writer
// does; numbers, fullness and lock waits are the other writer's business and are not predicted. After
// every command it reads the file back: a store that handed out a used number or overwrote a subject of
// the other writer shows up there, in one writer or the other.
class PairWriter
{
public:
    PairWriter(Database& db, quint32 seed, QString tag) : m_db(db), m_store(db), m_rng(seed), m_tag(std::move(tag)) {}

    bool run(int ops)
    {
        if (!readOwn(m_own))
            return fail(0, QStringLiteral("cannot read its subjects"));
        for (const QString& name : m_own.keys())
            m_nextName = std::max(m_nextName, name.mid(m_tag.size() + 1).toInt() + 1);
        say("start " + OwnDigest(m_own));
        for (int k = 1; ops == 0 || k <= ops; ++k)
            if (!runOne(k))
                return false;
        return true;
    }

private:
    static constexpr int kOwnLimit = 20; // two writers stay below 49 subjects most of the time

    bool fail(int k, const QString& text)
    {
        say("violation " + QByteArray::number(k) + ' ' + m_tag.toUtf8() + ": " + text.toUtf8());
        return false;
    }

    bool readOwn(OwnSubjects& own)
    {
        Content content;
        return ReadContent(m_db, content) && ReadOwnSubjects(content, m_tag, own);
    }

    // The number the file gives an own subject now; 0 when it has none.
    int numberOf(const QString& name)
    {
        Messages::Recorder recorder;
        SubjectList list;
        Messages::show(m_store.ReadSubjectList(list));
        for (const SubjectListEntry& entry : std::as_const(list))
            if (entry.name == name)
                return entry.sequenceNumber;
        return 0;
    }

    QString newName() { return m_tag + QLatin1Char('-') + QString::number(m_nextName++); }

    // A person takes a moment to answer the name dialog; the other writer may write meanwhile.
    class PausingNamer : public FixedNamer
    {
    public:
        PausingNamer(QString name, QString sex, int pauseUs)
            : FixedNamer(std::move(name), std::move(sex)), m_pauseUs(pauseUs)
        {}
        bool askNameAndSex(const QString& caption, QString& name, QString& sex) override
        {
            std::this_thread::sleep_for(std::chrono::microseconds(m_pauseUs));
            return FixedNamer::askNameAndSex(caption, name, sex);
        }

    private:
        int m_pauseUs;
    };
    int namerPause() { return int(m_rng.bounded(20000)); }
    QString randomSex() { return m_rng.bounded(2) ? Subject::male() : Subject::female(); }

    bool runOne(int k)
    {
        const int count = int(m_own.size());
        // first save, save, save under a new name, delete, marks
        int weights[5] = {30, 25, 10, count >= kOwnLimit / 2 ? 40 : 20, 15};
        if (count >= kOwnLimit)
            weights[0] = weights[2] = 0;
        if (count == 0)
            weights[1] = weights[2] = weights[3] = weights[4] = 0;
        int total = 0;
        for (int w : weights)
            total += w;
        int pick = int(m_rng.bounded(quint32(total)));
        int op = 0;
        while (pick >= weights[op])
            pick -= weights[op++];
        const QStringList names = m_own.keys();
        const QString name = names.isEmpty() ? QString() : names[int(m_rng.bounded(quint32(names.size())))];
        if (op == 0)
            return firstSave(k);
        const int number = numberOf(name);
        if (number == 0)
            return fail(k, QStringLiteral("its subject %1 is not in the list").arg(name));
        switch (op) {
        case 1:
        case 2:
            return saveStored(k, name, number, op == 2);
        case 3:
            return deleteSubject(k, name, number);
        default:
            return storeMarks(k, name, number);
        }
    }

    // Announces what the file will hold of the own subjects, runs the command, and reads the file back:
    // after success it holds `expected`, after a failure what it held before.
    template <typename Run> bool command(int k, const QString& what, const OwnSubjects& expected, Run&& run)
    {
        say("expect " + QByteArray::number(k) + ' ' + OwnDigest(expected) + ' ' + what.toUtf8());
        bool ok = false;
        {
            Messages::Recorder recorder;
            ok = run();
            if (ok && !recorder.texts().isEmpty())
                return fail(k, what + QStringLiteral(" succeeded with messages: ") + recorder.texts().join(','));
            if (!ok && recorder.texts().isEmpty())
                return fail(k, what + QStringLiteral(" failed without a message"));
        }
        if (ok)
            m_own = expected;
        say("done " + QByteArray::number(k) + (ok ? " ok" : " failed"));
        OwnSubjects found;
        if (!readOwn(found))
            return fail(k, QStringLiteral("cannot read its subjects after ") + what);
        if (found != m_own)
            return fail(k, QStringLiteral("after %1 (%2) the file holds other subjects of its own than it made")
                               .arg(what, ok ? QStringLiteral("ok") : QStringLiteral("failed")));
        return true;
    }

    bool firstSave(int k)
    {
        Subject subject;
        ChooseRandomly(subject, m_rng, 12);
        const QString name = newName();
        const QString sex = randomSex();
        OwnSubjects expected = m_own;
        expected.insert(name, {sex, selectionValues(subject), QList<int>(Schema::kOverallCount - 1, 0)});
        return command(k, QStringLiteral("first save of ") + name, expected, [&] {
            PausingNamer namer(name, sex, namerPause());
            return Messages::show(askAndSave(m_store, subject, namer));
        });
    }

    bool saveStored(int k, const QString& name, int number, bool asNew)
    {
        Subject subject;
        subject.sequenceNumber = number;
        subject.name = name;
        subject.sex = m_own[name].sex;
        {
            Messages::Recorder recorder;
            if (!Messages::show(m_store.LoadSelections(number, subject)))
                return fail(k, QStringLiteral("its subject %1 could not be opened").arg(name));
        }
        if (selectionValues(subject) != m_own[name].selections)
            return fail(k, QStringLiteral("its subject %1 opened with other selections than it stored").arg(name));
        ChooseRandomly(subject, m_rng, 1 + int(m_rng.bounded(6)));

        OwnSubjects expected = m_own;
        if (!asNew) {
            expected[name].selections = selectionValues(subject);
            return command(k, QStringLiteral("save of ") + name, expected, [&] {
                FixedNamer namer({}, {});
                return Messages::show(askAndSave(m_store, subject, namer));
            });
        }
        const QString copy = newName();
        const QString sex = randomSex();
        expected.insert(copy, {sex, selectionValues(subject), m_own[name].marks});
        return command(k, QStringLiteral("save of %1 as %2").arg(name, copy), expected, [&] {
            PausingNamer namer(copy, sex, namerPause());
            return Messages::show(askAndSaveAs(m_store, subject, namer));
        });
    }

    bool deleteSubject(int k, const QString& name, int number)
    {
        OwnSubjects expected = m_own;
        expected.remove(name);
        return command(k, QStringLiteral("delete of ") + name, expected,
                       [&] { return Messages::show(m_store.DeleteSubject(number, name)); });
    }

    // The marks go through the row writer the overall comparison uses.
    bool storeMarks(int k, const QString& name, int number)
    {
        QList<int> marks;
        for (int i = 1; i < Schema::kOverallCount; ++i)
            marks << int(m_rng.bounded(101));
        OwnSubjects expected = m_own;
        expected[name].marks = marks;
        return command(k, QStringLiteral("marks of ") + name, expected, [&] {
            return Messages::show(
                saveNumberedRow(m_db, Schema::kAllPK, Schema::overallColumns().mid(1), number, marks));
        });
    }

    Database& m_db;
    SubjectStore m_store;
    QRandomGenerator m_rng;
    QString m_tag;
    OwnSubjects m_own;
    int m_nextName = 1;
};

// crash_harness --pair-writer <database> <seed> <tag> <ops, 0 = until killed>
int runPairWriter(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const quint32 seed = QByteArray(argv[3]).toUInt();
    const QString tag = QString::fromUtf8(argv[4]);
    const int ops = QByteArray(argv[5]).toInt();

    // The other writer may hold its write lock longer than the busy timeout on a loaded machine; that is
    // contention, not damage, and the checker reads the file itself after the kill.
    Database db;
    QElapsedTimer waited;
    waited.start();
    while (!db.open(path, databasePassword(QFileInfo(path).absolutePath()))) {
        if (waited.elapsed() > kReadyTimeoutMs / 2) {
            say("violation 0 the writer cannot open the file");
            return 3;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    PairWriter writer(db, seed, tag);
    return writer.run(ops) ? 0 : 3;
}

// ---------------------------------------------------------------------------------------------------
// The checker

QByteArray mixName(Mix mix)
{
    switch (mix) {
    case Mix::Grow:
        return "grow";
    case Mix::Shrink:
        return "shrink";
    case Mix::Balanced:
        return "balanced";
    }
    return {};
}

// A running writer, its output read line by line.
class WriterProcess
{
public:
    ~WriterProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool start(const QString& databasePath, const QString& password, quint32 seed, Mix mix, int ops, int stopAt = 0)
    {
        QList<QByteArray> arguments = {"--writer", databasePath.toLocal8Bit(), QByteArray::number(seed), mixName(mix),
                                       QByteArray::number(ops)};
        if (stopAt > 0)
            arguments << QByteArray::number(stopAt);
        return startWith(arguments, password);
    }

    bool startRekey(const QString& folder, quint32 seed, int stopAt)
    {
        QList<QByteArray> arguments = {"--rekey-writer", folder.toLocal8Bit(), QByteArray::number(seed)};
        if (stopAt > 0)
            arguments << QByteArray::number(stopAt);
        return startWith(arguments, QString());
    }

    bool startPair(const QString& databasePath, const QString& password, quint32 seed, const QString& tag)
    {
        return startWith({"--pair-writer", databasePath.toLocal8Bit(), QByteArray::number(seed), tag.toUtf8(), "0"},
                         password);
    }

    // This program again, with `arguments`, its standard output read here.
    bool startWith(QList<QByteArray> arguments, const QString& password)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);

        // The password travels as the program's own setting does, never on the command line.
        QList<QByteArray> environment;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "CORVALA_DB_PASSWORD=", 20) != 0)
                environment << QByteArray(*e);
        // The re-key writer gets none: it starts as the program does, from the folder's settings.
        if (!password.isEmpty())
            environment << "CORVALA_DB_PASSWORD=" + password.toUtf8();
        std::vector<char*> envp;
        for (QByteArray& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
        std::vector<char*> argv = {program.data()};
        for (QByteArray& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_fd = fds[0];
        if (rc != 0) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    // Reads lines until `predicate` holds for one, the output ends or the time is up.
    template <typename Predicate> bool waitForLine(Predicate&& predicate, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (m_next < m_lines.size())
                if (predicate(m_lines[m_next++]))
                    return true;
            const int left = timeoutMs - int(timer.elapsed());
            if (m_ended || left <= 0)
                return false;
            readSome(left);
        }
    }

    // Kills the writer (unless it already ended) and collects the rest of its output. The exit status.
    int killAndReap(bool kill)
    {
        if (kill)
            ::kill(m_pid, SIGKILL);
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        while (!m_ended)
            readSome(10000);
        return status;
    }

    const QList<QByteArray>& lines() const { return m_lines; }

private:
    void readSome(int timeoutMs)
    {
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, timeoutMs) <= 0)
            return;
        char buffer[4096];
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            return;
        if (n <= 0) {
            m_ended = true;
            return;
        }
        m_partial.append(buffer, n);
        qsizetype end;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            m_lines << m_partial.left(end);
            m_partial.remove(0, end + 1);
        }
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_ended = false;
    QByteArray m_partial;
    QList<QByteArray> m_lines;
    qsizetype m_next = 0;
};

// What the writer said before it died.
struct WriterReport
{
    bool started = false;
    QByteArray startDigest;
    QByteArray confirmed; // the state after the last command it finished
    QByteArray pending;   // the state the running command would leave; empty when none ran
    QString pendingCommand;
    int commandsDone = 0;
    int fullRefusals = 0;
    QStringList violations;
};

WriterReport readReport(const QList<QByteArray>& lines)
{
    WriterReport report;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words[0] == "start" && words.size() == 2) {
            report.started = true;
            report.startDigest = report.confirmed = words[1];
        } else if (words[0] == "expect" && words.size() >= 3) {
            report.pending = words[2];
            report.pendingCommand = QString::fromUtf8(words.mid(3).join(' '));
        } else if (words[0] == "done") {
            report.confirmed = report.pending;
            report.pending.clear();
            ++report.commandsDone;
        } else if (words[0] == "note" && words.value(1) == "full") {
            ++report.fullRefusals;
        } else if (words[0] == "violation") {
            report.violations << QStringLiteral("the writer: ") + QString::fromUtf8(line.mid(10));
        }
    }
    return report;
}

// What a writer sharing the file said before it died. Its states are digests of its own subjects only.
struct PairReport
{
    bool started = false;
    QByteArray startDigest;
    QByteArray confirmed; // after the last command it finished, whether that succeeded or not
    QByteArray pending;   // what the running command would leave; empty when none ran
    QString pendingCommand;
    int commandsDone = 0;
    int failedCommands = 0;
    QStringList violations;
};

PairReport readPairReport(const QList<QByteArray>& lines, const QString& tag)
{
    PairReport report;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        if (words[0] == "start" && words.size() == 2) {
            report.started = true;
            report.startDigest = report.confirmed = words[1];
        } else if (words[0] == "expect" && words.size() >= 3) {
            report.pending = words[2];
            report.pendingCommand = QString::fromUtf8(words.mid(3).join(' '));
        } else if (words[0] == "done" && words.size() == 3) {
            if (words[2] == "ok")
                report.confirmed = report.pending;
            else
                ++report.failedCommands;
            report.pending.clear();
            ++report.commandsDone;
        } else if (words[0] == "violation") {
            report.violations << QStringLiteral("writer %1: ").arg(tag) + QString::fromUtf8(line.mid(10));
        }
    }
    return report;
}

bool copyFile(const QString& from, const QString& to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The database of `folder` and its journal, if there is one, copied into `target`.
bool copyDatabase(const QString& folder, const QString& target)
{
    QDir().mkpath(target);
    const QString database = QDir(folder).filePath(kDatabaseFileName);
    const QString journal = database + kJournalSuffix;
    QFile::remove(QDir(target).filePath(kDatabaseFileName) + kJournalSuffix);
    if (!copyFile(database, QDir(target).filePath(kDatabaseFileName)))
        return false;
    return !QFile::exists(journal) || copyFile(journal, QDir(target).filePath(kDatabaseFileName) + kJournalSuffix);
}

// Opens the database at `path` (rolling back a journal left behind) and checks it. The violated rules;
// `content` is what the file holds when it could be read.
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

// A backup the program made of a checked file, and what that file held.
struct PairBackup
{
    QString folder;
    QByteArray digest;
    QByteArray own[2];
};

bool makeBackup(const QString& checkedPath, const QString& password, const QString& folder, const Content& content,
                PairBackup& backup)
{
    Database db;
    QString reason;
    if (!db.open(checkedPath, password) || !StoreTest::answered(::makeBackup(db, folder), &reason))
        return false;
    if (!backup.folder.isEmpty())
        QDir(backup.folder).removeRecursively();
    backup.folder = folder;
    backup.digest = ContentDigest(content);
    for (int w = 0; w < 2; ++w) {
        OwnSubjects own;
        if (!ReadOwnSubjects(content, kPairTags[w], own))
            return false;
        backup.own[w] = OwnDigest(own);
    }
    return true;
}

// Restores the backup through the program's own restore over the data folder as the kill left it, and
// checks that the restored file opens, is sound and holds exactly the backup. The writers' states become
// the backup's.
QStringList restoreAndCheck(const QString& dataFolder, const PairBackup& backup, QByteArray state[2])
{
    Database db;
    QString reason;
    if (!StoreTest::answered(restoreBackup(db, dataFolder, backup.folder), &reason))
        return {QStringLiteral("the restore failed: ") + reason};
    if (!db.isOpen())
        return {QStringLiteral("the restored file does not open")};
    QStringList failures;
    const QString integrity = IntegrityCheck(db);
    if (integrity != QLatin1String("ok"))
        failures << QStringLiteral("integrity check of the restored file: ") + integrity;
    Content content;
    QString error;
    if (!ReadContent(db, content, &error))
        return failures << QStringLiteral("the restored file cannot be read: ") + error;
    if (ContentDigest(content) != backup.digest)
        failures << QStringLiteral("the restored file holds other rows than the backup");
    if (QFileInfo::exists(QDir(dataFolder).filePath(kDatabaseFileName) + kJournalSuffix))
        failures << QStringLiteral("a journal is left beside the restored file");
    state[0] = backup.own[0];
    state[1] = backup.own[1];
    return failures;
}

// A fresh delivered database in a new folder under `root`.
QString deliver(const QString& root, int generation, const QString& password)
{
    const QString folder = QDir(root).filePath(QStringLiteral("gen%1").arg(generation));
    QDir().mkpath(folder);
    QString error;
    if (!createDeliveredDatabase(folder, password, &error))
        return {};
    return folder;
}

QByteArray digestOf(const QString& path, const QString& password)
{
    Database db;
    Content content;
    if (!db.open(path, password) || !ReadContent(db, content))
        return {};
    return ContentDigest(content);
}

} // namespace

class CrashHarness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writerAgreesWithTheModel();
    void killedWriterLeavesNoDamage();
    void twoKilledWritersLeaveNoDamage();
    void killedRekeyingLeavesAnOpenableFile();

private:
    QTemporaryDir m_root;
    QString m_password;
};

void CrashHarness::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_password = randomDatabasePassword();
}

// The writer's own account of each command must match the file: the kill checks below rely on it. One
// file is filled up to the limit of 49 subjects, worked on, and emptied again.
void CrashHarness::writerAgreesWithTheModel()
{
    const QString folder = deliver(m_root.path(), 0, m_password);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(kDatabaseFileName);
    const struct
    {
        Mix mix;
        int ops;
    } phases[] = {{Mix::Grow, 120}, {Mix::Balanced, 40}, {Mix::Shrink, 150}};

    int fullRefusals = 0;
    for (const auto& phase : phases) {
        WriterProcess writer;
        QVERIFY(writer.start(path, m_password, 1000u + quint32(phase.mix), phase.mix, phase.ops));
        const int status = writer.killAndReap(false);
        const WriterReport report = readReport(writer.lines());
        QVERIFY2(report.violations.isEmpty(), qPrintable(report.violations.join(QLatin1Char('\n'))));
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the writer did not finish cleanly");
        QCOMPARE(report.commandsDone, phase.ops);
        QCOMPARE(digestOf(path, m_password), report.confirmed);
        fullRefusals += report.fullRefusals;

        Content content;
        const QStringList violations = checkDatabase(path, m_password, content);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QLatin1Char('\n'))));
        if (phase.mix == Mix::Shrink)
            QVERIFY(content.tables[Schema::kPerson].rows.size() < 10);
    }
    // Filling up ran into the limit, so the refusal of a full database was checked too.
    QVERIFY(fullRefusals > 0);
}

void CrashHarness::killedWriterLeavesNoDamage()
{
    const quint32 seed = g_options.seedGiven ? g_options.seed : QRandomGenerator::system()->generate();
    qInfo("crash harness: seed %u, %d kills (replay the delays with --seed %u)", seed, g_options.kills, seed);
    QRandomGenerator rng(seed);

    int generation = 1;
    QString folder = deliver(m_root.path(), generation, m_password);
    QVERIFY(!folder.isEmpty());
    QString path = QDir(folder).filePath(kDatabaseFileName);
    QByteArray state = digestOf(path, m_password);
    QVERIFY(!state.isEmpty());
    const QString checkFolder = QDir(m_root.path()).filePath(QStringLiteral("check"));

    int violatedKills = 0;
    int hotJournals = 0;
    int aimedKills = 0;
    int earlyKills = 0;
    int killsInCommand = 0;
    int commandsDone = 0;
    QElapsedTimer clock;
    clock.start();

    for (int cycle = 1; cycle <= g_options.kills; ++cycle) {
        const quint32 writerSeed = rng.generate();
        const Mix mix = Mix(rng.bounded(3));
        const bool early = rng.bounded(kEarlyKillOneIn) == 0;
        const int delayUs = int(rng.bounded(quint32(early ? kMaxEarlyDelayUs : kMaxKillDelayUs)));
        const int stopAt = !early && rng.bounded(kAimedKillOneIn) == 0 ? 1 + int(rng.bounded(kMaxStopAtWrite)) : 0;

        WriterProcess writer;
        QVERIFY(writer.start(path, m_password, writerSeed, mix, 0, stopAt));
        if (stopAt > 0) {
            aimedKills += writer.waitForLine(
                [](const QByteArray& line) { return line == "stopped" || line.startsWith("violation"); },
                kReadyTimeoutMs);
        } else {
            if (!early)
                writer.waitForLine(
                    [](const QByteArray& line) { return line.startsWith("start ") || line.startsWith("violation"); },
                    kReadyTimeoutMs);
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        }
        const int status = writer.killAndReap(true);
        const WriterReport report = readReport(writer.lines());

        QStringList violations = report.violations;
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            violations << QStringLiteral("the writer ended by itself (status %1)").arg(status);
        if (report.started && report.startDigest != state)
            violations << QStringLiteral("the writer found another state than the last check");
        // A writer stopped at a page write may still be rolling back the journal the last kill left.
        if (!early && stopAt == 0 && !report.started)
            violations << QStringLiteral("the writer never started");

        const QString journal = path + kJournalSuffix;
        const bool hot = QFileInfo(journal).exists() && QFileInfo(journal).size() > 0;
        hotJournals += hot ? 1 : 0;
        earlyKills += report.started ? 0 : 1;
        killsInCommand += report.pending.isEmpty() ? 0 : 1;
        commandsDone += report.commandsDone;

        // The check works on a copy, so the next writer meets the journal as the kill left it.
        Content content;
        if (!copyDatabase(folder, checkFolder))
            violations << QStringLiteral("the file cannot be copied");
        else
            violations << checkDatabase(QDir(checkFolder).filePath(kDatabaseFileName), m_password, content);
        const QByteArray found = ContentDigest(content);
        QList<QByteArray> allowed = {report.started ? report.confirmed : state};
        if (!report.pending.isEmpty())
            allowed << report.pending;
        if (violations.isEmpty() && !allowed.contains(found))
            violations << QStringLiteral("the file holds neither the state before nor after \"%1\"")
                              .arg(report.pendingCommand.isEmpty() ? QStringLiteral("the last command")
                                                                   : report.pendingCommand);

        if (violations.isEmpty()) {
            state = found;
            continue;
        }
        ++violatedKills;
        const QString kept = QDir::temp().filePath(QStringLiteral("tessaly-crash-%1-%2").arg(seed).arg(cycle));
        copyDatabase(folder, kept);
        qWarning("crash harness: seed %u, kill %d (writer seed %u, %s, %s, delay %d us): %s\n  file kept in %s", seed,
                 cycle, writerSeed, mixName(mix).constData(), early ? "before it was ready" : "while writing", delayUs,
                 qPrintable(violations.join(QStringLiteral("; "))), qPrintable(kept));
        // Later kills start again from a sound file, so one fault is counted once.
        folder = deliver(m_root.path(), ++generation, m_password);
        QVERIFY(!folder.isEmpty());
        path = QDir(folder).filePath(kDatabaseFileName);
        state = digestOf(path, m_password);
    }

    qInfo("crash harness: seed %u: %d kills, %d with violations, %d left a hot journal, %d inside a command "
          "(%d of them between two page writes of a commit), %d before the writer was ready, %d commands completed, "
          "%.1f s",
          seed, g_options.kills, violatedKills, hotJournals, killsInCommand, aimedKills, earlyKills, commandsDone,
          clock.elapsed() / 1000.0);
    QCOMPARE(violatedKills, 0);
    // Most kills strike inside a commit; a run of this length where none did proved nothing.
    if (g_options.kills >= 20)
        QVERIFY2(hotJournals > 0, "no kill struck while a command was writing");
}

// Two writers on one file, both killed at random moments: besides the rules every kill must keep, each
// writer's own subjects must be as before or after its running command, whatever the other one did.
void CrashHarness::twoKilledWritersLeaveNoDamage()
{
    const quint32 seed = g_options.seedGiven ? g_options.seed : QRandomGenerator::system()->generate();
    qInfo("two writers: seed %u, %d kills (replay with --seed %u)", seed, g_options.kills, seed);
    QRandomGenerator rng(seed);
    const QString* tags = kPairTags;

    int generation = 1000;
    QString folder = deliver(m_root.path(), generation, m_password);
    QVERIFY(!folder.isEmpty());
    QString path = QDir(folder).filePath(kDatabaseFileName);
    const QByteArray none = OwnDigest({});
    QByteArray state[2] = {none, none};
    const QString checkFolder = QDir(m_root.path()).filePath(QStringLiteral("check-pair"));

    int violatedKills = 0;
    int hotJournals = 0;
    int commandsDone = 0;
    int failedCommands = 0;
    int restores = 0;
    int badRestores = 0;
    PairBackup backup;
    QElapsedTimer clock;
    clock.start();

    for (int cycle = 1; cycle <= g_options.kills; ++cycle) {
        const bool early = rng.bounded(kEarlyKillOneIn) == 0;
        const int delayUs = int(rng.bounded(quint32(early ? kMaxEarlyDelayUs : kMaxKillDelayUs)));
        const int gapUs = int(rng.bounded(40000));
        const int first = int(rng.bounded(2));

        WriterProcess writers[2];
        for (int w = 0; w < 2; ++w)
            QVERIFY(writers[w].startPair(path, m_password, rng.generate(), tags[w]));
        if (!early)
            for (WriterProcess& writer : writers)
                writer.waitForLine(
                    [](const QByteArray& line) { return line.startsWith("start ") || line.startsWith("violation"); },
                    kReadyTimeoutMs);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        const int firstStatus = writers[first].killAndReap(true);
        std::this_thread::sleep_for(std::chrono::microseconds(gapUs));
        const int secondStatus = writers[1 - first].killAndReap(true);

        QStringList violations;
        PairReport reports[2];
        for (int w = 0; w < 2; ++w) {
            reports[w] = readPairReport(writers[w].lines(), tags[w]);
            violations << reports[w].violations;
            if (reports[w].started && reports[w].startDigest != state[w])
                violations
                    << QStringLiteral("writer %1 found other subjects of its own than the last check").arg(tags[w]);
            if (!early && !reports[w].started)
                violations << QStringLiteral("writer %1 never started").arg(tags[w]);
            commandsDone += reports[w].commandsDone;
            failedCommands += reports[w].failedCommands;
        }
        for (int status : {firstStatus, secondStatus})
            if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
                violations << QStringLiteral("a writer ended by itself (status %1)").arg(status);

        const QString journal = path + kJournalSuffix;
        const bool hot = QFileInfo(journal).exists() && QFileInfo(journal).size() > 0;
        hotJournals += hot ? 1 : 0;

        Content content;
        if (!copyDatabase(folder, checkFolder))
            violations << QStringLiteral("the file cannot be copied");
        else
            violations << checkDatabase(QDir(checkFolder).filePath(kDatabaseFileName), m_password, content);
        QByteArray found[2];
        for (int w = 0; w < 2 && violations.isEmpty(); ++w) {
            OwnSubjects own;
            if (!ReadOwnSubjects(content, tags[w], own)) {
                violations << QStringLiteral("the subjects of writer %1 cannot be read").arg(tags[w]);
                break;
            }
            found[w] = OwnDigest(own);
            QList<QByteArray> allowed = {reports[w].started ? reports[w].confirmed : state[w]};
            if (!reports[w].pending.isEmpty())
                allowed << reports[w].pending;
            if (!allowed.contains(found[w]))
                violations << QStringLiteral("writer %1's subjects are neither as before nor after \"%2\"")
                                  .arg(tags[w], reports[w].pendingCommand);
        }

        if (violations.isEmpty()) {
            state[0] = found[0];
            state[1] = found[1];
            if (hot && !backup.folder.isEmpty() && rng.bounded(2) == 0) {
                // The user restores a backup over a file that a crash left with a hot journal.
                const QStringList failures = restoreAndCheck(folder, backup, state);
                ++restores;
                if (!failures.isEmpty()) {
                    ++badRestores;
                    qWarning("two writers: seed %u, restore after kill %d: %s", seed, cycle,
                             qPrintable(failures.join(QStringLiteral("; "))));
                    return;
                }
            } else if (backup.folder.isEmpty() || rng.bounded(kBackupOneIn) == 0) {
                const QString made = QDir(m_root.path()).filePath(QStringLiteral("backup-%1").arg(cycle));
                QVERIFY2(makeBackup(QDir(checkFolder).filePath(kDatabaseFileName), m_password, made, content, backup),
                         "no backup could be made of a sound file");
            }
            continue;
        }
        ++violatedKills;
        const QString kept = QDir::temp().filePath(QStringLiteral("tessaly-crash-pair-%1-%2").arg(seed).arg(cycle));
        copyDatabase(folder, kept);
        qWarning("two writers: seed %u, kill %d (%s, delay %d us, gap %d us): %s\n  file kept in %s", seed, cycle,
                 early ? "before they were ready" : "while writing", delayUs, gapUs,
                 qPrintable(violations.join(QStringLiteral("; "))), qPrintable(kept));
        folder = deliver(m_root.path(), ++generation, m_password);
        QVERIFY(!folder.isEmpty());
        path = QDir(folder).filePath(kDatabaseFileName);
        state[0] = state[1] = none;
    }

    qInfo("two writers: seed %u: %d kills, %d with violations, %d left a hot journal, %d commands completed "
          "(%d of them failed and wrote nothing), %d backups restored over a hot journal (%d unreadable or "
          "unlike their backup), %.1f s",
          seed, g_options.kills, violatedKills, hotJournals, commandsDone, failedCommands, restores, badRestores,
          clock.elapsed() / 1000.0);
    QCOMPARE(violatedKills, 0);
    QCOMPARE(badRestores, 0);
    if (g_options.kills >= 20) {
        QVERIFY2(hotJournals > 0, "no kill struck while a command was writing");
        QVERIFY2(restores > 0, "no backup was restored over a hot journal");
    }
}

// The writer changes the start-up password until it is killed. After every kill a copy of the folder (the
// database, its journal, the settings file) is started as the program starts: the key file must open it,
// or the user's password when the settings say one is set; it must be sound and hold the rows it held
// before any change. The next writer goes on from the folder as the kill left it.
void CrashHarness::killedRekeyingLeavesAnOpenableFile()
{
    const quint32 seed = g_options.seedGiven ? g_options.seed : QRandomGenerator::system()->generate();
    qInfo("re-keying: seed %u, %d kills (replay with --seed %u)", seed, g_options.rekeyKills, seed);
    QRandomGenerator rng(seed);

    // A file with some subjects in it, keyed as new databases are.
    const QString key = randomDatabaseKey();
    const QString folder = deliver(m_root.path(), 2000, key);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(kDatabaseFileName);
    {
        WriterProcess filler;
        QVERIFY(filler.start(path, key, seed, Mix::Grow, 25));
        const int status = filler.killAndReap(false);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    {
        // Opened once as the program opens it, which adds the photo table the writer's file lacks: the next
        // start must find exactly the content taken below.
        Database db;
        QVERIFY(openSubjectFile(db, path, key));
    }
    const QByteArray content = digestOf(path, key);
    QVERIFY(!content.isEmpty());
    const QString checkFolder = QDir(m_root.path()).filePath(QStringLiteral("check-rekey"));
    QDir().mkpath(checkFolder);
    const QString previousDir = QDir::currentPath();

    int unreadable = 0;
    int violatedKills = 0;
    int hotJournals = 0;
    int aimedKills = 0;
    int byKeyFile = 0;
    int byPassword = 0;
    int halfwaySettings = 0; // a key beside the start-up password mark: killed between two steps
    QMap<QByteArray, int> killedIn;
    QElapsedTimer clock;
    clock.start();

    for (int cycle = 1; cycle <= g_options.rekeyKills; ++cycle) {
        const quint32 writerSeed = rng.generate();
        const int delayUs = int(rng.bounded(quint32(kMaxRekeyDelayUs)));
        const int stopAt = rng.bounded(kAimedKillOneIn) == 0 ? 1 + int(rng.bounded(kMaxStopAtWrite)) : 0;

        WriterProcess writer;
        QVERIFY(writer.startRekey(folder, writerSeed, stopAt));
        bool stopped = false;
        if (stopAt > 0) {
            stopped = writer.waitForLine(
                [](const QByteArray& line) { return line == "stopped" || line.startsWith("violation"); },
                kReadyTimeoutMs);
        } else {
            writer.waitForLine([](const QByteArray& line) { return line == "ready" || line.startsWith("violation"); },
                               kReadyTimeoutMs);
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        }
        const int status = writer.killAndReap(true);

        QStringList violations;
        QByteArray lastOp = "open";
        for (const QByteArray& line : writer.lines()) {
            if (line.startsWith("violation"))
                violations << QString::fromUtf8(line);
            else if (line.startsWith("op "))
                lastOp = line.mid(3);
        }
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            violations << QStringLiteral("the writer ended by itself (status %1)").arg(status);
        aimedKills += stopped ? 1 : 0;
        ++killedIn[lastOp];

        const KeySettings settings = readKeySettings(folder);
        halfwaySettings += settings.startupPassword && !(settings.key.isEmpty() && settings.nextKey.isEmpty());
        const QString journal = path + kJournalSuffix;
        hotJournals += QFileInfo(journal).exists() && QFileInfo(journal).size() > 0;

        // The copy is started as the program starts: the settings file first, then the user's passwords.
        for (const QString& name : {kDatabaseFileName, kDatabaseFileName + kJournalSuffix, settingsFileName()}) {
            QFile::remove(QDir(checkFolder).filePath(name));
            if (QFile::exists(QDir(folder).filePath(name)) &&
                !copyFile(QDir(folder).filePath(name), QDir(checkFolder).filePath(name)))
                violations << QStringLiteral("%1 cannot be copied").arg(name);
        }
        QVERIFY(QDir::setCurrent(checkFolder));
        Database db;
        int asked = 0;
        StartupOpen opened;
        {
            Messages::Recorder messages;
            opened = StoreTest::openShowing(db, [&asked](int attempt) {
                asked = attempt;
                return attempt <= 2 ? kRekeyPasswords[attempt - 1] : QString();
            });
            if (!messages.texts().isEmpty())
                violations << QStringLiteral("the start showed: ") + messages.texts().join(QLatin1Char(' '));
        }
        QVERIFY(QDir::setCurrent(previousDir));
        if (opened != StartupOpen::Opened) {
            ++unreadable;
            violations << QStringLiteral("the file opens neither with the key file nor with a start-up password");
        } else {
            (asked == 0 ? byKeyFile : byPassword) += 1;
            if (asked > 0 && !settings.startupPassword)
                violations << QStringLiteral("a password was needed, but the settings file does not say so");
            const QString integrity = IntegrityCheck(db);
            if (integrity != QLatin1String("ok"))
                violations << QStringLiteral("integrity check: ") + integrity;
            Content found;
            QString error;
            if (!ReadContent(db, found, &error))
                violations << QStringLiteral("the content cannot be read: ") + error;
            else if (ContentDigest(found) != content)
                violations << QStringLiteral("the content changed");
        }
        db.close();

        if (violations.isEmpty())
            continue;
        ++violatedKills;
        const QString kept = QDir::temp().filePath(QStringLiteral("tessaly-rekey-%1-%2").arg(seed).arg(cycle));
        QDir().mkpath(kept);
        for (const QString& name : {kDatabaseFileName, kDatabaseFileName + kJournalSuffix, settingsFileName()})
            if (QFile::exists(QDir(folder).filePath(name)))
                copyFile(QDir(folder).filePath(name), QDir(kept).filePath(name));
        qWarning("re-keying: seed %u, kill %d (writer seed %u, during %s, %s): %s\n  folder kept in %s", seed, cycle,
                 writerSeed, lastOp.constData(), stopAt > 0 ? "at a page write" : "after a delay",
                 qPrintable(violations.join(QStringLiteral("; "))), qPrintable(kept));
        QFAIL("a kill while re-keying left a folder the next start does not open as it should");
    }

    QStringList during;
    for (auto it = killedIn.cbegin(); it != killedIn.cend(); ++it)
        during << QStringLiteral("%1 %2").arg(QString::fromLatin1(it.key())).arg(it.value());
    qInfo("re-keying: seed %u: %d kills (%s), %d unreadable, %d left a hot journal, %d at a page write, %d left the "
          "settings file between two steps; opened %d times with the key file and %d times with a password, %.1f s",
          seed, g_options.rekeyKills, qPrintable(during.join(QStringLiteral(", "))), unreadable, hotJournals,
          aimedKills, halfwaySettings, byKeyFile, byPassword, clock.elapsed() / 1000.0);
    QCOMPARE(unreadable, 0);
    QCOMPARE(violatedKills, 0);
    // A run of this length that never struck inside a re-keying proved nothing.
    if (g_options.rekeyKills >= 50) {
        QVERIFY2(hotJournals > 0, "no kill struck while the file was being re-keyed");
        QVERIFY2(byKeyFile > 0 && byPassword > 0, "the kills never left both kinds of folder");
    }
}

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--writer") == 0)
        return runWriter(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--pair-writer") == 0)
        return runPairWriter(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--rekey-writer") == 0)
        return runRekeyWriter(argc, argv);

    // --kills and --seed are the harness's own; everything else goes to Qt Test.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--kills") == 0 && hasValue) {
            g_options.kills = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--rekey-kills") == 0 && hasValue) {
            g_options.rekeyKills = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            g_options.seedGiven = true;
            g_options.seed = quint32(std::strtoul(argv[++i], nullptr, 10));
        } else {
            rest.push_back(argv[i]);
        }
    }
    // Qt Test stops a test function after five minutes; a long run takes about a second per kill at worst.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT",
                QByteArray::number(std::max(300000, std::max(g_options.kills, g_options.rekeyKills) * 1500 + 120000)));
    int restCount = int(rest.size());
    rest.push_back(nullptr);
    QCoreApplication app(restCount, rest.data());
    CrashHarness harness;
    return QTest::qExec(&harness, restCount, rest.data());
}

#include "crash_harness.moc"
