// The longest partner report (an option chosen in every face topic, every demeanour option ticked) made
// and written as a PDF, against a floor measured in the same run: one page of the same font written with
// the same PDF writer. `bench_report --write-samples <folder>` writes that report and a comparison instead,
// for looking at the pages.

#include "Database.h"
#include "DeliveredDatabase.h"
#include "FeatureCatalog.h"
#include "LifeIndex.h"
#include "ReportDocument.h"
#include "ReportOutput.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"
#include "Weights.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The same password creates the delivered database and then opens it, so the fixture can read back
// the file it just made.
const QString kPassword = QStringLiteral("bench_password_1");

// Answers the name-and-sex prompt of askAndSave with fixed values and always returns true, so
// saving never stops to wait for a person.
class FixedNamer : public SubjectNamer
{
public:
    bool askNameAndSex(const QString&, QString& name, QString& sex) override
    {
        name = QStringLiteral("林小雨");
        sex = QStringLiteral("小姐");
        return true;
    }
};

// A stored subject with every option chosen, its overall marks set, in a delivered database.
struct Fixture
{
    QTemporaryDir dir;
    Database db;
    PartnerReport report;
    PartnerReport typical; // a handful of options, as most partners have

    // Any failed step aborts the whole run, since no benchmark can run without both reports. The
    // order matters: the marks are saved before makePartnerReport, which reads them from the
    // database.
    Fixture()
    {
        if (!dir.isValid() || !createDeliveredDatabase(dir.path(), kPassword, nullptr) ||
            !db.open(dir.filePath(QStringLiteral("corvala.mdb")), kPassword))
            std::abort();
        Subject s;
        // Picks option 1 + (region + topic) % count for each topic, which always lies in 1..count
        // and varies between topics; region 2, topic 3 with 4 options gives 1 + 5 % 4 = 2.
        for (int region = 1; region <= FeatureCatalog::regionCount(); ++region)
            for (int topic = 1; topic <= FeatureCatalog::topicCount(region); ++topic)
                s.face.choose(region, topic, 1 + (region + topic) % FeatureCatalog::optionCount(region, topic));
        // Toggling every option of every demeanour topic ticks them all, which gives the report
        // its greatest length.
        for (int topic = 1; topic <= FeatureCatalog::mannerTopicCount(); ++topic)
            for (int option = 1; option <= FeatureCatalog::mannerOptionCount(topic); ++option)
                s.manner.toggle(topic, option);
        FixedNamer namer;
        SubjectStore store(db);
        if (!askAndSave(store, s, namer))
            std::abort();
        QList<int> scores;
        // QList::value(0) yields 0 if nothing was read, so the first mark is the stored one or 0;
        // the other seven are replaced by fixed marks.
        readOverallScores(db, s.sequenceNumber, scores);
        const QList<int> marks{scores.value(0), 82, 75, 88, 91, 67, 73, 85};
        saveOverallScores(db, s.sequenceNumber, marks);
        makePartnerReport(db, s, QDate(2026, 12, 14), report);

        // A second subject with five face choices and three ticks; this one, not the longest, is
        // what --write-samples writes.
        Subject t;
        t.face.choose(1, 1, 1);
        t.face.choose(1, 3, 1);
        t.face.choose(2, 1, 2);
        t.face.choose(5, 1, 1);
        t.face.choose(7, 2, 3);
        t.manner.toggle(1, 3);
        t.manner.toggle(4, 2);
        t.manner.toggle(5, 1);
        SubjectStore typicalStore(db);
        if (!askAndSave(typicalStore, t, namer))
            std::abort();
        saveOverallScores(db, t.sequenceNumber, {t.physiognomyIndex, 82, 75, 88, 91, 67, 73, 85});
        makePartnerReport(db, t, QDate(2026, 12, 14), typical);
    }
};

// A function-local static is built once, on the first call, which comes before any timed loop, so
// database setup is never part of a measured figure.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

// Captions come from lifeIndexCaption for each of kLifeIndexCount indices, while the value and
// weight lists are fixed at ten entries.
ComparisonReport sampleComparison()
{
    ComparisonReport r;
    r.title = QStringLiteral("相理ＰＫ");
    r.nameA = QStringLiteral("林小雨");
    r.nameB = QStringLiteral("周晓晨");
    r.date = QDate(2026, 12, 14);
    for (int i = 0; i < kLifeIndexCount; ++i)
        r.captions << lifeIndexCaption(i);
    r.valuesA = {72, 58, 66, 81, 49, 90, 77, 63, 85, 54};
    r.valuesB = {61, 80, 70, 55, 68, 47, 59, 72, 66, 71};
    r.weights = {10, 10, 10, 15, 5, 10, 10, 10, 10, 10};
    r.compositeCaption = QStringLiteral("综合指数");
    r.compositeA = 70;
    r.compositeB = 63;
    r.outcome = {QString(), r.nameA, r.nameB, QStringLiteral("7 分")};
    return r;
}

// The document is rebuilt inside writePdf's factory on every iteration, so both layout and PDF
// writing are timed; the page count of the last build and the file size go out as counters.
void BM_LongestPartnerReportPdf(benchmark::State& state)
{
    const PartnerReport& report = fixture().report;
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("report.pdf"));
    int pages = 0;
    for (auto _ : state) {
        QString reason;
        if (!ReportOutput::writePdf(
                [&](QPagedPaintDevice* device) {
                    auto document = ReportDocument::partner(report, device);
                    pages = document->pageCount();
                    return document;
                },
                path, &reason))
            state.SkipWithError("writing failed");
    }
    state.counters["pages"] = pages;
    // The size is read after the loop, of the file the last iteration wrote.
    state.counters["bytes"] = QFileInfo(path).size();
}
BENCHMARK(BM_LongestPartnerReportPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one page of text in the same face through the same writer.
void BM_FloorOnePagePdf(benchmark::State& state)
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("floor.pdf"));
    // The first text of the first face row, so the floor draws glyphs from the same report text.
    const QString line = fixture().report.faceRows.first().firstText.first();
    for (auto _ : state) {
        // The painter is declared after the writer and so destroyed first, ending the painting
        // before the writer finishes the file; both happen inside the timed iteration.
        QPdfWriter writer(path);
        writer.setResolution(300);
        ReportDocument::setUpPage(&writer);
        QPainter painter(&writer);
        painter.setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
        // Forty rows 80 units tall cover 3200 units, about 10.7 inches at 300 dpi.
        for (int i = 0; i < 40; ++i)
            painter.drawText(QRectF(0, i * 80, writer.width(), 80), line);
    }
}
BENCHMARK(BM_FloorOnePagePdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The && stops at the first failed write, so the comparison is not attempted if the partner report
// fails, and reason then holds that failure's message. The return value is the process exit code.
int writeSamples(const QString& folder)
{
    QString reason;
    const PartnerReport report = fixture().typical;
    const ComparisonReport comparison = sampleComparison();
    const bool ok =
        ReportOutput::writePdf([&](QPagedPaintDevice* d) { return ReportDocument::partner(report, d); },
                               QDir(folder).filePath(QStringLiteral("partner.pdf")), &reason) &&
        ReportOutput::writePdf([&](QPagedPaintDevice* d) { return ReportDocument::comparison(comparison, d); },
                               QDir(folder).filePath(QStringLiteral("comparison.pdf")), &reason);
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(reason));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform the caller has set, otherwise runs offscreen, so no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Checked before benchmark::Initialize, so the flag never reaches the benchmark library; any
    // other argument count runs the benchmarks.
    if (argc == 3 && std::strcmp(argv[1], "--write-samples") == 0)
        return writeSamples(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
