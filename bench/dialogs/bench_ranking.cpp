// The ranking of 49 stored subjects: reading its rows, filling its table and showing it, each beside a floor in
// the same run. The read's floor runs the same five queries with statements prepared once and keeps plain
// numbers; the window's floor is a bare QTableView over a QStandardItemModel holding the same texts, sorted
// and sized the same way, the least a Qt table of this size can cost.

#include "BenchStatement.h"
#include "BenchSubjects.h"
#include "CRankingDlg.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Schema.h"
#include "SubjectRanking.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"
#include "Weights.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sqlcipher/sqlite3.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace {

// Key of the one database every benchmark reads.
const QString kPassword = QStringLiteral("bench_password_1");

// Stands in for the dialog that asks the user, so saving needs no input; each call raises the
// count, giving distinct names, and an odd count gives the first sex text.
class AutoNamer : public SubjectNamer
{
public:
    bool askNameAndSex(const QString&, QString& name, QString& sex) override
    {
        name = QStringLiteral("基准对象%1").arg(++m_count);
        sex = m_count % 2 ? QStringLiteral("小姐") : QStringLiteral("先生");
        return true;
    }

private:
    int m_count = 0;
};

// One delivered database holding 49 subjects with varied selections and overall scores.
struct Fixture
{
    QTemporaryDir dir;
    Database db;

    // A benchmark cannot report a setup failure, so any failed step aborts. The first score is the
    // subject's own physiognomyIndex; the rest fall in 0-100, e.g. subject 3, score 2 gives (21 +
    // 26) % 101 = 47.
    Fixture()
    {
        if (!dir.isValid() || !createDeliveredDatabase(dir.path(), kPassword, nullptr) ||
            !db.open(dir.filePath(QStringLiteral("corvala.mdb")), kPassword))
            std::abort();
        SubjectStore store(db);
        AutoNamer namer;
        for (int i = 1; i <= Schema::kMaxSubjects; ++i) {
            Subject s;
            FillBenchSelections(s, i);
            if (!askAndSave(store, s, namer))
                std::abort();
            QList<int> scores = {s.physiognomyIndex};
            for (int k = 1; k < Schema::kOverallCount; ++k)
                scores << (i * 7 + k * 13) % 101;
            if (!saveOverallScores(db, s.sequenceNumber, scores))
                std::abort();
        }
    }
};

// Built on the first call and kept for the whole process, so every benchmark reads the same
// database.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

QString columnText(sqlite3_stmt* s, int i)
{
    // The byte count is taken after the text and passed explicitly, so the conversion does not
    // rely on a terminating NUL.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
}

void BM_RankingRead(benchmark::State& state)
{
    QList<RankingRow> rows;
    for (auto _ : state) {
        readRanking(fixture().db, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    // Checked after the loop so the check is not timed; a zero rank or overall score in the first
    // row marks a failed read.
    if (rows.size() != Schema::kMaxSubjects || !rows.first().rank || !rows.first().overallScore)
        state.SkipWithError("wrong ranking");
}
BENCHMARK(BM_RankingRead)->Unit(benchmark::kMicrosecond);

struct FloorRow
{
    int number = 0;
    QString name;
    QString sex;
    std::array<int, 10> indices{};
    std::array<int, 8> scores{};
};

// All five statements are prepared before the loop, so the timing holds only stepping, reading and
// resetting.
void BM_RankingReadFloor(benchmark::State& state)
{
    sqlite3* db = fixture().db.handle();
    BenchStatement person(db, "SELECT \"order\", name, sex FROM person");
    BenchStatement exponent(db,
                            "SELECT \"序号\", \"健康\", \"财富\", \"智力\", \"诚信\", \"勤俭\", \"浪漫\", \"温柔\", "
                            "\"贞洁\", \"魅力\", \"性能力\" FROM exponent");
    BenchStatement allPK(db, "SELECT \"序号\", \"相理指数\", \"身体健康\", \"文化程度\", \"外形相貌\", \"品质性情\", "
                             "\"经济状况\", \"职业状况\", \"性格相配\" FROM allPK");
    BenchStatement indexWeights(
        db, "SELECT \"健康\", \"财富\", \"智力\", \"诚信\", \"勤俭\", \"浪漫\", \"温柔\", \"贞洁\", "
            "\"魅力\", \"性能力\" FROM exponent_important WHERE \"序号\" = 2");
    BenchStatement overallWeights(db,
                                  "SELECT \"相理指数\", \"身体健康\", \"文化程度\", \"外形相貌\", \"品质性情\", "
                                  "\"经济状况\", \"职业状况\", \"性格相配\" FROM allPK_important WHERE \"序号\" = 2");
    QList<FloorRow> rows;
    std::array<int, 10> iw{};
    std::array<int, 8> ow{};
    for (auto _ : state) {
        rows.clear();
        // Stops at kMaxSubjects rows; the index and score arrays start empty and are filled by the
        // two passes below.
        while (rows.size() < Schema::kMaxSubjects && sqlite3_step(person) == SQLITE_ROW)
            rows.append({sqlite3_column_int(person, 0), columnText(person, 1), columnText(person, 2), {}, {}});
        sqlite3_reset(person);
        // Each row of the result is matched to a subject by a linear scan over rows; rows with no
        // match change nothing.
        while (sqlite3_step(exponent) == SQLITE_ROW) {
            const int number = sqlite3_column_int(exponent, 0);
            for (FloorRow& row : rows)
                if (row.number == number)
                    for (int i = 0; i < 10; ++i)
                        row.indices[i] = sqlite3_column_int(exponent, i + 1);
        }
        sqlite3_reset(exponent);
        while (sqlite3_step(allPK) == SQLITE_ROW) {
            const int number = sqlite3_column_int(allPK, 0);
            for (FloorRow& row : rows)
                if (row.number == number)
                    for (int i = 0; i < 8; ++i)
                        row.scores[i] = sqlite3_column_int(allPK, i + 1);
        }
        sqlite3_reset(allPK);
        // Only the weights row numbered 2 is read; without it iw keeps its values from the
        // previous iteration, zero at first.
        if (sqlite3_step(indexWeights) == SQLITE_ROW)
            for (int i = 0; i < 10; ++i)
                iw[i] = sqlite3_column_int(indexWeights, i);
        sqlite3_reset(indexWeights);
        if (sqlite3_step(overallWeights) == SQLITE_ROW)
            for (int i = 0; i < 8; ++i)
                ow[i] = sqlite3_column_int(overallWeights, i);
        sqlite3_reset(overallWeights);
        // Keeps the compiler from discarding the reads as unused.
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(iw.data());
        benchmark::DoNotOptimize(ow.data());
    }
}
BENCHMARK(BM_RankingReadFloor)->Unit(benchmark::kMicrosecond);

// From the store's rows to the filled, sorted and sized table; shown and painted once with argument 1.
void BM_RankingDialog(benchmark::State& state)
{
    // Argument 0 only builds the dialog; argument 1 also shows and paints it. UseRealTime reports
    // wall time rather than CPU time.
    const bool show = state.range(0) != 0;
    for (auto _ : state) {
        QList<RankingRow> rows;
        readRanking(fixture().db, rows);
        // Built and destroyed in each iteration, so both construction and teardown are timed,
        // together with the read above.
        CRankingDlg dialog(rows);
        if (show) {
            dialog.show();
            // Handles the events that show posted before the repaint forces the paint.
            QCoreApplication::processEvents();
            dialog.repaint();
        }
        benchmark::DoNotOptimize(&dialog);
    }
}
BENCHMARK(BM_RankingDialog)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableFloor(benchmark::State& state)
{
    const bool show = state.range(0) != 0;
    // Read once outside the loop, so this floor times only the model and the view, not the read.
    QList<RankingRow> rows;
    readRanking(fixture().db, rows);
    for (auto _ : state) {
        QTableView table;
        QStandardItemModel model(rows.size(), Ranking::ColumnCount);
        for (int c = 0; c < Ranking::ColumnCount; ++c)
            model.setHorizontalHeaderItem(c, new QStandardItem(Ranking::columnCaption(c)));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < Ranking::ColumnCount; ++c)
                model.setItem(r, c, new QStandardItem(Ranking::cellText(rows[r], c)));
        table.setModel(&model);
        // Sorting is enabled first so sortByColumn reorders the rows.
        table.setSortingEnabled(true);
        table.sortByColumn(Ranking::PhysiognomyColumn, Qt::DescendingOrder);
        table.resizeColumnsToContents();
        if (show) {
            // A fixed size, so every shown iteration paints the same area.
            table.resize(1100, 480);
            table.show();
            QCoreApplication::processEvents();
            table.repaint();
        }
        benchmark::DoNotOptimize(&table);
    }
}
BENCHMARK(BM_TableFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform the caller set, and otherwise uses offscreen so the benchmarks run without
    // a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Must exist before any widget; it also takes Qt's own arguments from argv.
    QApplication app(argc, argv);
    // The program's face and size, so the columns are measured as the program measures them.
    QApplication::setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
    // Takes the benchmark library's flags from what QApplication left in argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
