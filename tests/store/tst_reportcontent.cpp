/*
 * Tests that check what a partner report holds and what its file is named, against a delivered
 * database made fresh in a temporary folder for each test. The first four tests pass a subject to
 * StoreTest::partnerReportShown and compare the report: defaults for an unsaved subject, indices
 * moved by chosen options, overall scores for a saved subject, and names from an installed
 * translator. The rest feed names to ReportFiles and compare the results, which replace unsafe
 * characters and cut the name to a byte limit. init must run before each test and cleanup after
 * it, since every test uses m_db.
 */
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "ReportContent.h"
#include "StoreTestSupport.h"
#include "SubjectSaving.h"
#include "Weights.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace StoreTest;

namespace {

// Answers for the catalog's names only, as a translation would.
class StandInTranslator : public QTranslator
{
public:
    // Takes the hash by value and moves it in, so the caller's braced list becomes the
    // translator's only data.
    explicit StandInTranslator(QHash<QString, QString> words) : m_words(std::move(words)) {}
    // Reports itself as not empty because it loads no translation file and all its words come from
    // the hash.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Only the Catalog context is answered, and an unknown word returns an empty QString,
        // which Qt takes as no translation, so the source text is kept.
        return qstrcmp(context, "Catalog") == 0 ? m_words.value(QString::fromUtf8(source)) : QString();
    }

private:
    QHash<QString, QString> m_words;
};

} // namespace

// What a report holds, and the name its file gets; no window involved.
class TestReportContent : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newSubjectWithNothingChosen();
    void chosenOptionsWithTheirTexts();
    void storedSubjectHasOverallScores();
    void translatedNamesKeepTheirBlanks();

    void fileNamePart_data();
    void fileNamePart();
    void fileNames();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    Database m_db;
};

void TestReportContent::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // Builds the file that the next line opens from this temporary folder, under the same
    // password.
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(m_db.open(m_dir->filePath("corvala.mdb"), kPassword));
}

void TestReportContent::cleanup()
{
    m_db.close();
    // The database is closed before the folder is deleted, because the open file lives inside that
    // folder.
    m_dir.reset();
}

// The sex set on the subject does not reach the report: an unsaved subject gets an empty sex and
// the default name.
void TestReportContent::newSubjectWithNothingChosen()
{
    Subject subject;
    subject.sex = QStringLiteral("小姐");
    const PartnerReport report = StoreTest::partnerReportShown(m_db, subject, QDate(2026, 12, 14));
    QCOMPARE(report.name, QStringLiteral("新建对象"));
    QVERIFY(report.sex.isEmpty());
    QVERIFY(!report.stored);
    QVERIFY(!report.hasTraits());
    QVERIFY(report.overallScores.isEmpty());
    // With no options chosen, each of the ten indices stays at the base of 50 with an equal weight
    // of 10, so the weighted physiognomy index is also 50.
    QCOMPARE(report.indices.size(), 10);
    QCOMPARE(report.indices[0].caption, QStringLiteral("健康指数"));
    QCOMPARE(report.indices[9].caption, QStringLiteral("性能力指数"));
    for (const ReportFigure& f : report.indices) {
        QCOMPARE(f.value, 50);
        QCOMPARE(f.weight, 10);
    }
    QCOMPARE(report.physiognomyIndex, 50);
}

void TestReportContent::chosenOptionsWithTheirTexts()
{
    // 大眼睛 {0,0,0,2,-10,20,15,-5,10,0} and 走路抬腿高 {0,-5,0,-8,2,0,-21,0,0,2} on the base of 50.
    Subject subject;
    subject.face.choose(1, 1, 1);
    subject.manner.toggle(1, 1);
    // Only 浪漫 weighs, so the physiognomy index is that index.
    QVERIFY(Messages::show(saveCurrentWeights(m_db, WeightSetKind::IndexWeights, {0, 0, 0, 0, 0, 100, 0, 0, 0, 0})));
    const PartnerReport report = StoreTest::partnerReportShown(m_db, subject, QDate(2026, 12, 14));
    // Base plus the two options, column by column: 50+0+0=50, 50+0-5=45, 50, 50+2-8=44,
    // 50-10+2=42, 50+20+0=70, 50+15-21=44, 50-5+0=45, 50+10+0=60, 50+0+2=52.
    const QList<int> expected{50, 45, 50, 44, 42, 70, 44, 45, 60, 52};
    for (int i = 0; i < 10; ++i)
        QCOMPARE(report.indices[i].value, expected[i]);
    QCOMPARE(report.indices[5].weight, 100);
    // With weight 100 on the sixth index and 0 on the rest, the composite is 70×100/100 = 70.
    QCOMPARE(report.physiognomyIndex, 70);

    QCOMPARE(report.faceRows.size(), 1);
    const ReportTraitRow& face = report.faceRows[0];
    QCOMPARE(face.group, QStringLiteral("眼睛"));
    QCOMPARE(face.topic, QStringLiteral("眼睛的大小"));
    QCOMPARE(face.label, QStringLiteral("大眼睛"));
    // The first and second texts are lists of paragraphs, and this option's first text has two of
    // them.
    QCOMPARE(face.firstText.size(), 2);
    // The indent of full-width blanks is gone.
    QVERIFY(face.firstText[0].startsWith(QStringLiteral("眼大而有神的人，感情丰富")));
    QVERIFY(face.secondText[0].startsWith(QStringLiteral("大眼睛的伴侣重感情、讲情调。")));

    QCOMPARE(report.mannerRows.size(), 1);
    const ReportTraitRow& manner = report.mannerRows[0];
    QCOMPARE(manner.topic, QStringLiteral("走相"));
    QCOMPARE(manner.label, QStringLiteral("走路抬腿高"));
    QVERIFY(manner.firstText[0].startsWith(QStringLiteral("走路把腿抬得高高的人")));
    QVERIFY(manner.secondText[0].startsWith(QStringLiteral("抬腿高者一生多凭一股闯劲行事")));
}

void TestReportContent::storedSubjectHasOverallScores()
{
    Subject subject;
    subject.face.choose(1, 1, 1);
    ScriptedNamer namer(QStringLiteral("林小雨"), QStringLiteral("小姐"));
    SubjectStore store(m_db);
    QVERIFY(Messages::show(askAndSave(store, subject, namer)));
    // The subject's sequence number was set by askAndSave just above, so the scores go to the row
    // of the person just saved.
    QVERIFY(Messages::show(saveOverallScores(m_db, subject.sequenceNumber, {51, 80, 60, 90, 70, 40, 30, 100})));
    QVERIFY(Messages::show(saveCurrentWeights(m_db, WeightSetKind::OverallWeights, {10, 0, 0, 30, 0, 0, 0, 10})));
    const PartnerReport report = StoreTest::partnerReportShown(m_db, subject, QDate(2026, 12, 14));
    QCOMPARE(report.name, QStringLiteral("林小雨"));
    QCOMPARE(report.sex, QStringLiteral("小姐"));
    QVERIFY(report.stored);
    // The report carries all eight overall scores with their captions, values and current weights,
    // and only for a stored subject.
    QCOMPARE(report.overallScores.size(), 8);
    QCOMPARE(report.overallScores[0].caption, QStringLiteral("相理指数"));
    QCOMPARE(report.overallScores[3].caption, QStringLiteral("外形相貌"));
    QCOMPARE(report.overallScores[3].value, 90);
    QCOMPARE(report.overallScores[3].weight, 30);
    // (51*10 + 90*30 + 100*10) / 50 = 4210 / 50, truncated.
    QCOMPARE(report.overallComposite, 84);
}

void TestReportContent::translatedNamesKeepTheirBlanks()
{
    // 眼  白 is spread with blanks for the trait page's column; on a page it reads 眼白. A translated name's
    // blanks are its word breaks.
    Subject subject;
    subject.face.choose(1, 1, 1);
    subject.face.choose(1, 3, 1);
    const PartnerReport chinese = StoreTest::partnerReportShown(m_db, subject, QDate(2026, 12, 14));
    QCOMPARE(chinese.faceRows.size(), 2);
    // Without a translator the spaced catalog name comes back with its blanks removed.
    QCOMPARE(chinese.faceRows[1].topic, QStringLiteral("眼白"));

    StandInTranslator english({{QStringLiteral("眼睛的大小"), QStringLiteral("Eye size")},
                               {QStringLiteral("眼  白"), QStringLiteral("Whites of the eyes")},
                               {QStringLiteral("眼睛"), QStringLiteral("Eyes")}});
    // The translator is looked up by the spaced catalog name, so its key keeps the blanks.
    QCoreApplication::installTranslator(&english);
    const PartnerReport translated = StoreTest::partnerReportShown(m_db, subject, QDate(2026, 12, 14));
    // It is removed before any comparison, because a failing QCOMPARE returns at once and would
    // leave a local object installed in the application.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(translated.faceRows.size(), 2);
    QCOMPARE(translated.faceRows[0].group, QStringLiteral("Eyes"));
    QCOMPARE(translated.faceRows[0].topic, QStringLiteral("Eye size"));
    QCOMPARE(translated.faceRows[1].topic, QStringLiteral("Whites of the eyes"));
}

void TestReportContent::fileNamePart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::addRow("plain") << QStringLiteral("林小雨") << QStringLiteral("林小雨");
    // Each slash becomes an underscore, while the dots stay as they are.
    QTest::addRow("slash") << QStringLiteral("../甲/乙") << QStringLiteral(".._甲_乙");
    QTest::addRow("backslash") << QStringLiteral("甲\\乙") << QStringLiteral("甲_乙");
    // The explicit length of three keeps the NUL inside the string rather than ending it.
    QTest::addRow("NUL") << QString::fromUtf16(u"甲\0乙", 3) << QStringLiteral("甲_乙");
    // Newline, tab and DEL each become an underscore.
    QTest::addRow("controls") << QStringLiteral("甲\n乙\t丙\x7f") << QStringLiteral("甲_乙_丙_");
    QTest::addRow("blanks around") << QStringLiteral("  甲  ") << QStringLiteral("甲");
    // Shown in a file manager as "RTLexe.png" though it ends in ".exe".
    QTest::addRow("direction controls") << QStringLiteral("RTL\u202Egnp.exe\u2066\u2069\u202A")
                                        << QStringLiteral("RTL_gnp.exe___");
    // A null name and a name of blanks only both fall back to the default subject name.
    QTest::addRow("empty") << QString() << QStringLiteral("新建对象");
    QTest::addRow("blank") << QStringLiteral("   ") << QStringLiteral("新建对象");
    // 甲 takes three bytes in UTF-8, 😀 four (and two UTF-16 units); the limit is 100 bytes.
    QTest::addRow("99 bytes kept") << QString(33, QChar(0x7532)) << QString(33, QChar(0x7532));
    QTest::addRow("102 bytes cut") << QString(34, QChar(0x7532)) << QString(33, QChar(0x7532));
    QTest::addRow("100 ASCII kept") << QString(100, QLatin1Char('a')) << QString(100, QLatin1Char('a'));
    QTest::addRow("101 ASCII cut") << QString(101, QLatin1Char('a')) << QString(100, QLatin1Char('a'));
    // 32 × 3 + 4 = 100 bytes keeps the emoji, and the trailing 乙 would go past the limit.
    QTest::addRow("pair kept whole") << QString(32, QChar(0x7532)) + QStringLiteral("😀乙")
                                     << QString(32, QChar(0x7532)) + QStringLiteral("😀");
    // 99 + 4 = 103 bytes drops the emoji as a whole, so no lone surrogate is left at the end.
    QTest::addRow("pair not split") << QString(33, QChar(0x7532)) + QStringLiteral("😀") << QString(33, QChar(0x7532));
}

void TestReportContent::fileNamePart()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(ReportFiles::fileNamePart(name), expected);
}

void TestReportContent::fileNames()
{
    // The date goes into the name as year-month-day with zero padding, so March 7 becomes 03-07.
    const QDate date(2026, 3, 7);
    QCOMPARE(ReportFiles::partnerReportFileName(QStringLiteral("林小雨"), date),
             QStringLiteral("林小雨-相学报告-2026-03-07.pdf"));
    // The comparison name cleans both names the same way and joins them with -VS-.
    QCOMPARE(ReportFiles::comparisonReportFileName(QStringLiteral("甲/一"), QStringLiteral("乙"), date),
             QStringLiteral("甲_一-VS-乙-2026-03-07.pdf"));
    // Two names of the longest kept length still fit the 255 bytes of a file name.
    const QString longest = QString(100, QChar(0x7532)) + QStringLiteral("😀");
    // If each name is cut as fileNamePart cuts it, two parts of at most 100 bytes plus the 19
    // bytes of -VS- and the date suffix stay under 255.
    QVERIFY(ReportFiles::comparisonReportFileName(longest, longest, date).toUtf8().size() <= 255);
}

// Creates a QCoreApplication without a GUI, which installTranslator needs.
QTEST_GUILESS_MAIN(TestReportContent)
#include "tst_reportcontent.moc"
