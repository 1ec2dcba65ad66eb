// The store against a floor: beside each store operation, the same row reads and writes done with
// direct parameterised SQLite statements on the same file, in the same run. Every figure is per operation.

#include "BenchStatement.h"
#include "BenchSubjects.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "LifeIndexComputation.h"
#include "Schema.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench_password_1");
// The subject whose selections the load benchmarks check and whose copy the save benchmarks write
// back.
constexpr int kLoadedNumber = 25;

// Supplies a fixed name and sex and always succeeds, so the saves run unattended.
class AutoNamer : public SubjectNamer
{
public:
    bool askNameAndSex(const QString&, QString& name, QString& sex) override
    {
        name = QStringLiteral("基准对象");
        sex = QStringLiteral("小姐");
        return true;
    }
};

// One delivered database holding 49 subjects, shared by every benchmark of the run.
struct Fixture
{
    QTemporaryDir dir;
    Database db;
    std::unique_ptr<SubjectStore> store;
    Subject stored; // number kLoadedNumber

    // Every number from 1 to Schema::kMaxSubjects is saved, each with selections filled from its
    // own number. The copy of kLoadedNumber is taken after its save, so it holds whatever the save
    // set on it.
    Fixture()
    {
        if (!dir.isValid() || !createDeliveredDatabase(dir.path(), kPassword, nullptr) || !db.open(path(), kPassword))
            std::abort();
        store = std::make_unique<SubjectStore>(db);
        AutoNamer namer;
        for (int i = 1; i <= Schema::kMaxSubjects; ++i) {
            Subject s;
            FillBenchSelections(s, i);
            if (!askAndSave(*store, s, namer))
                std::abort();
            if (i == kLoadedNumber)
                stored = s;
        }
    }
    QString path() const { return dir.filePath(QStringLiteral("corvala.mdb")); }
};

// Built once, on first use, before any timed loop; every benchmark shares the same connection and
// file.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Any statement failure aborts the run rather than producing a misleading figure.
void execute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
}

// The write benchmarks run twice: as the program writes (argument 1, every commit and its journal's removal synced),
// and without the sync (argument 0). On a shared machine the sync waits for everyone's writes, so the
// second figure is the one that shows what the store itself costs.
void setSync(benchmark::State& state)
{
    execute(fixture().db.handle(), state.range(0) ? "PRAGMA synchronous = EXTRA" : "PRAGMA synchronous = OFF");
}

QString columnText(sqlite3_stmt* s, int i)
{
    // The length is read after sqlite3_column_text, so it is the byte count of the UTF-8 text just
    // returned; a NULL column yields an empty string.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

// Column positions of the delivered tables (rowid first in the floors' queries).
constexpr int kSelectionOrder = 1;
// Rowid sits at position 0, so the subject number is at 1, the item at 2, and the twelve values
// start at 3.
constexpr int kSelectionItem = 2;
constexpr int kSelectionFirstValue = 3;

// Each iteration opens a fresh connection on the fixture's file and closes it when db leaves
// scope, so both open and close are timed.
void BM_OpenDatabase(benchmark::State& state)
{
    const QString path = fixture().path();
    for (auto _ : state) {
        Database db;
        if (!db.open(path, kPassword))
            state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond);

void BM_ReadSubjectList(benchmark::State& state)
{
    SubjectList list;
    for (auto _ : state) {
        fixture().store->ReadSubjectList(list);
        benchmark::DoNotOptimize(list.data());
    }
    // Checked after the loop: the last read must return every saved subject.
    if (list.size() != Schema::kMaxSubjects)
        state.SkipWithError("wrong list");
}
BENCHMARK(BM_ReadSubjectList)->Unit(benchmark::kMicrosecond);

void BM_ReadSubjectListFloor(benchmark::State& state)
{
    // No ordering or filter: the rows come back as the table yields them, and the read stops after
    // kMaxSubjects rows even if more remain.
    BenchStatement select(fixture().db.handle(), "SELECT \"order\", name, sex FROM person");
    SubjectList list;
    for (auto _ : state) {
        list.clear();
        while (list.size() < Schema::kMaxSubjects && sqlite3_step(select) == SQLITE_ROW)
            list.append({columnText(select, 1), columnText(select, 2), sqlite3_column_int(select, 0)});
        // Reset lets the same prepared statement start again from the first row on the next
        // iteration.
        sqlite3_reset(select);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_ReadSubjectListFloor)->Unit(benchmark::kMicrosecond);

void BM_LoadSelections(benchmark::State& state)
{
    Subject subject;
    for (auto _ : state) {
        if (!fixture().store->LoadSelections(kLoadedNumber, subject))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(&subject);
    }
    // Only the face selections are compared with the copy kept at setup.
    if (subject.face != fixture().stored.face)
        state.SkipWithError("wrong selections");
}
BENCHMARK(BM_LoadSelections)->Unit(benchmark::kMicrosecond);

// The same walk over every selection row with the key compared in the program, and the same work on the
// selection states (clear, set, rebuild the deltas).
void BM_LoadSelectionsFloor(benchmark::State& state)
{
    // No WHERE clause: every selection row of every subject is read, and the subject number is
    // checked in C++ below.
    BenchStatement select(fixture().db.handle(), "SELECT rowid, * FROM selection");
    Subject subject;
    for (auto _ : state) {
        // Works on copies and assigns them back at the end, so the subject is replaced as a whole,
        // as a load would replace it.
        FaceSelections face = subject.face;
        MannerSelections manner = subject.manner;
        // Every slot is zeroed first, so no value from the previous iteration can survive into
        // this one.
        for (int r = 1; r <= FaceSelections::kRegionSlots; ++r)
            for (int t = 1; t <= FaceSelections::kTopicSlots; ++t)
                face.setStoredSelection(r, t, 0);
        for (int t = 1; t <= MannerSelections::kTopicSlots; ++t)
            for (int k = 1; k <= MannerSelections::kOptionSlots; ++k)
                manner.setStoredSelection(t, k, 0);
        while (sqlite3_step(select) == SQLITE_ROW) {
            if (sqlite3_column_int(select, kSelectionOrder) != kLoadedNumber)
                continue;
            const int item = sqlite3_column_int(select, kSelectionItem);
            // Each row carries twelve values. Items 1 to 9 are face regions; items 10 to 14 are
            // demeanour topics shifted down by 9, so item 12 is topic 3. Any other item is
            // ignored.
            for (int k = 1; k <= 12; ++k) {
                const int value = sqlite3_column_int(select, kSelectionFirstValue + k - 1);
                if (item >= 1 && item <= 9)
                    face.setStoredSelection(item, k, value);
                else if (item >= 10 && item <= 14)
                    manner.setStoredSelection(item - 9, k, value);
            }
        }
        sqlite3_reset(select);
        // The face deltas are rebuilt once, after every row has been applied.
        RebuildFaceDeltas(face);
        subject.face = face;
        subject.manner = manner;
        benchmark::DoNotOptimize(&subject);
    }
    if (subject.face != fixture().stored.face)
        state.SkipWithError("wrong selections");
}
BENCHMARK(BM_LoadSelectionsFloor)->Unit(benchmark::kMicrosecond);

void BM_SaveStoredSubject(benchmark::State& state)
{
    // Set before the loop; Arg(1) and Arg(0) below run this benchmark once per sync mode.
    setSync(state);
    Subject subject = fixture().stored;
    AutoNamer namer;
    for (auto _ : state) {
        // The copy already carries its stored number, so each iteration rewrites the same subject.
        if (!askAndSave(*fixture().store, subject, namer))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveStoredSubject)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// About 200 KB of bytes that do not compress, as a JPEG of 1024 px does not.
QByteArray benchPhoto(quint32 seed)
{
    // Left uninitialised, since the loop below overwrites every byte.
    QByteArray photo(200 * 1024, Qt::Uninitialized);
    quint32 x = seed;
    // A 32-bit xorshift with shifts 13, 17 and 5; a seed of 0 would stay 0 and give only zero
    // bytes, and different seeds give different photos.
    for (char& byte : photo) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = char(x);
    }
    return photo;
}

// The same save with a photo that is already stored, as every save after the first one of a photo is: the
// difference to the save above is what keeping a photo costs.
void BM_SaveStoredSubjectWithPhoto(benchmark::State& state)
{
    setSync(state);
    Subject subject = fixture().stored;
    // The same bytes on every iteration, so after the first save the photo is already stored.
    subject.photo = benchPhoto(2463534242u);
    AutoNamer namer;
    for (auto _ : state) {
        if (!askAndSave(*fixture().store, subject, namer))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveStoredSubjectWithPhoto)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// A save that stores a new photo each time (two taking turns): the photo's pages written, encrypted and
// journalled.
void BM_SaveStoredSubjectNewPhoto(benchmark::State& state)
{
    setSync(state);
    Subject subject = fixture().stored;
    // Two different seeds; turn % 2 alternates 0, 1, 0, ..., so each save's photo differs from the
    // one before it.
    const QByteArray photos[] = {benchPhoto(2463534242u), benchPhoto(88675123u)};
    AutoNamer namer;
    int turn = 0;
    for (auto _ : state) {
        subject.photo = photos[turn++ % 2];
        if (!askAndSave(*fixture().store, subject, namer))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveStoredSubjectNewPhoto)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Selections, indices and physiognomy index of one stored subject in one transaction, each table walked
// once with rows updated by rowid.
void BM_SaveStoredSubjectFloor(benchmark::State& state)
{
    setSync(state);
    sqlite3* db = fixture().db.handle();
    const Subject subject = fixture().stored;
    // All statements are prepared once, outside the timed loop, so only steps, binds and the
    // transaction are measured.
    BenchStatement selections(db, "SELECT rowid, \"order\", item FROM selection");
    BenchStatement updateSelection(db, "UPDATE selection SET one=?, two=?, three=?, four=?, five=?, six=?, seven=?, "
                                       "eight=?, nine=?, ten=?, eleven=?, twelve=? WHERE rowid=?");
    BenchStatement weights(db, "SELECT * FROM exponent_important");
    BenchStatement exponent(db, "SELECT rowid, \"序号\" FROM exponent");
    BenchStatement updateExponent(db, "UPDATE exponent SET \"健康\"=?, \"财富\"=?, \"智力\"=?, \"诚信\"=?, \"勤俭\"=?, "
                                      "\"浪漫\"=?, \"温柔\"=?, \"贞洁\"=?, \"魅力\"=?, \"性能力\"=? WHERE rowid=?");
    BenchStatement allPK(db, "SELECT rowid, \"序号\" FROM allPK");
    BenchStatement updateAllPK(db, "UPDATE allPK SET \"相理指数\"=? WHERE rowid=?");
    const int number = subject.sequenceNumber;
    for (auto _ : state) {
        // One transaction around all updates, so they commit together with a single set of syncs.
        execute(db, "BEGIN");
        while (sqlite3_step(selections) == SQLITE_ROW) {
            if (sqlite3_column_int(selections, 1) != number)
                continue;
            const int item = sqlite3_column_int(selections, 2);
            for (int k = 1; k <= 12; ++k)
                sqlite3_bind_int(updateSelection, k,
                                 item <= 9 ? subject.face.selection(item, k) : subject.manner.selection(item - 9, k));
            sqlite3_bind_int64(updateSelection, 13, sqlite3_column_int64(selections, 0));
            updateSelection.run();
        }
        sqlite3_reset(selections);
        const LifeIndices indices = ComputeLifeIndices(subject.face, subject.manner);
        std::array<int, 10> w{};
        // Only the row whose first column is 2 supplies weights, from the ten columns after it; if
        // none matches, the zero-initialised array stays all zero.
        while (sqlite3_step(weights) == SQLITE_ROW)
            if (sqlite3_column_int(weights, 0) == 2)
                for (int i = 0; i < 10; ++i)
                    w[i] = sqlite3_column_int(weights, i + 1);
        sqlite3_reset(weights);
        int sum = 0;
        for (int v : w)
            sum += v;
        // The sum of the ten weights is passed beside them to WeightedComposite.
        const int physiognomy = WeightedComposite(indices, w, sum);
        // Column 1 of this query is the subject number; each matching row gets the ten indices,
        // bound in order, and its rowid at 11.
        while (sqlite3_step(exponent) == SQLITE_ROW) {
            if (sqlite3_column_int(exponent, 1) != number)
                continue;
            for (int i = 0; i < 10; ++i)
                sqlite3_bind_int(updateExponent, i + 1, indices[i]);
            sqlite3_bind_int64(updateExponent, 11, sqlite3_column_int64(exponent, 0));
            updateExponent.run();
        }
        sqlite3_reset(exponent);
        // Only the composite column is updated, by rowid, for each row holding this subject's
        // number.
        while (sqlite3_step(allPK) == SQLITE_ROW) {
            if (sqlite3_column_int(allPK, 1) != number)
                continue;
            sqlite3_bind_int(updateAllPK, 1, physiognomy);
            sqlite3_bind_int64(updateAllPK, 2, sqlite3_column_int64(allPK, 0));
            updateAllPK.run();
        }
        sqlite3_reset(allPK);
        execute(db, "COMMIT");
    }
}
BENCHMARK(BM_SaveStoredSubjectFloor)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Creating needs a free number: the last subject is removed once, so these run on 48 other subjects.
void makeRoom()
{
    // The static flag makes the deletion happen once for both benchmarks and both sync modes;
    // later runs reuse the freed number.
    static bool done = false;
    if (!done) {
        fixture().store->DeleteSubject(Schema::kMaxSubjects, QStringLiteral("基准对象"));
        done = true;
    }
}

void BM_CreateThenDelete(benchmark::State& state)
{
    // Create and delete come in the same iteration, so the subject count is restored and each
    // iteration finds the same free number.
    makeRoom();
    setSync(state);
    AutoNamer namer;
    for (auto _ : state) {
        Subject subject;
        // A fresh Subject is created by askAndSave, and the number and name it then carries are
        // used to delete it; if the create fails, the delete is not attempted.
        if (!askAndSave(*fixture().store, subject, namer) ||
            !fixture().store->DeleteSubject(subject.sequenceNumber, subject.name))
            state.SkipWithError("create or delete failed");
    }
}
BENCHMARK(BM_CreateThenDelete)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_CreateThenDeleteFloor(benchmark::State& state)
{
    makeRoom();
    setSync(state);
    sqlite3* db = fixture().db.handle();
    BenchStatement persons(db, "SELECT rowid, \"order\" FROM person");
    BenchStatement insertPerson(db, "INSERT INTO person (\"order\", name, sex) VALUES (?, ?, ?)");
    BenchStatement insertSelection(
        db, "INSERT INTO selection (\"order\", item, one, two, three, four, five, six, seven, "
            "eight, nine, ten, eleven, twelve) VALUES (?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    BenchStatement insertExponent(db, "INSERT INTO exponent VALUES (?, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    BenchStatement insertAllPK(db, "INSERT INTO allPK VALUES (?, ?, 0, 0, 0, 0, 0, 0, 0)");
    BenchStatement selections(db, "SELECT rowid, \"order\" FROM selection");
    BenchStatement exponent(db, "SELECT rowid, \"序号\" FROM exponent");
    BenchStatement allPK(db, "SELECT rowid, \"序号\" FROM allPK");
    BenchStatement deletePerson(db, "DELETE FROM person WHERE rowid=?");
    BenchStatement deleteSelection(db, "DELETE FROM selection WHERE rowid=?");
    BenchStatement deleteExponent(db, "DELETE FROM exponent WHERE rowid=?");
    BenchStatement deleteAllPK(db, "DELETE FROM allPK WHERE rowid=?");
    const QByteArray name = QStringLiteral("基准对象").toUtf8();
    const QByteArray sex = QStringLiteral("小姐").toUtf8();

    // Walks every row of a table and deletes, by rowid, those whose column 1 equals the number;
    // firstOnly stops at the first match, which suits the person table.
    auto deleteMatching = [](BenchStatement& walk, BenchStatement& remove, int number, bool firstOnly) {
        while (sqlite3_step(walk) == SQLITE_ROW) {
            if (sqlite3_column_int(walk, 1) != number)
                continue;
            sqlite3_bind_int64(remove, 1, sqlite3_column_int64(walk, 0));
            remove.run();
            if (firstOnly)
                break;
        }
        sqlite3_reset(walk);
    };

    for (auto _ : state) {
        // Indexed by subject number, so slot 0 is unused and numbers outside 1..kMaxSubjects are
        // ignored.
        bool used[Schema::kMaxSubjects + 1] = {};
        while (sqlite3_step(persons) == SQLITE_ROW) {
            const int n = sqlite3_column_int(persons, 1);
            if (n >= 1 && n <= Schema::kMaxSubjects)
                used[n] = true;
        }
        sqlite3_reset(persons);
        // Takes the lowest free number; with 1 to 48 taken and the last slot freed by makeRoom, it
        // is 49. If every number were taken, it would end at kMaxSubjects + 1.
        int number = 1;
        while (number <= Schema::kMaxSubjects && used[number])
            ++number;

        execute(db, "BEGIN");
        sqlite3_bind_int(insertPerson, 1, number);
        sqlite3_bind_text(insertPerson, 2, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insertPerson, 3, sex.constData(), static_cast<int>(sex.size()), SQLITE_TRANSIENT);
        insertPerson.run();
        // Fourteen selection rows per subject, items 1 to 14, matching the nine face regions and
        // five demeanour topics that the load floor reads.
        for (int item = 1; item <= 14; ++item) {
            sqlite3_bind_int(insertSelection, 1, number);
            sqlite3_bind_int(insertSelection, 2, item);
            insertSelection.run();
        }
        sqlite3_bind_int(insertExponent, 1, number);
        insertExponent.run();
        sqlite3_bind_int(insertAllPK, 1, number);
        sqlite3_bind_int(insertAllPK, 2, 0);
        insertAllPK.run();
        execute(db, "COMMIT");

        // A second transaction for the delete, so each iteration commits twice, like the separate
        // create and delete in BM_CreateThenDelete.
        execute(db, "BEGIN");
        deleteMatching(persons, deletePerson, number, true);
        deleteMatching(selections, deleteSelection, number, false);
        deleteMatching(exponent, deleteExponent, number, false);
        deleteMatching(allPK, deleteAllPK, number, false);
        execute(db, "COMMIT");
    }
}
BENCHMARK(BM_CreateThenDeleteFloor)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
