/*
 * Checks the interpretation texts against the feature catalog. catalogIdentifiers walks every face
 * region, topic and option and every demeanour topic and option in the catalog. It collects the
 * identifiers of their description, meaning, strategy, temperament and fate texts. The tests then
 * require a text for each identifier and none beyond them, and check layout, distinctness, script
 * and punctuation, the English version, health wording tied to the DeltaTable numbers, and single
 * phrases.
 */
#include "DeltaTable.h"
#include "FeatureCatalog.h"
#include "InterpretationTexts.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace FeatureCatalog;

namespace {

// Every identifier the catalog uses, with what it names.
QHash<int, QString> catalogIdentifiers()
{
    // QHash::insert replaces an existing key, so two catalog slots sharing an identifier would
    // shrink the hash below the expected count.
    QHash<int, QString> ids;
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t) {
            ids.insert(descriptionId(r, t), QStringLiteral("description of ") + topicName(r, t));
            for (int k = 1; k <= optionCount(r, t); ++k) {
                ids.insert(meaningId(r, t, k), QStringLiteral("meaning of ") + optionLabel(r, t, k));
                ids.insert(strategyId(r, t, k), QStringLiteral("strategy of ") + optionLabel(r, t, k));
            }
        }
    for (int t = 1; t <= mannerTopicCount(); ++t)
        for (int k = 1; k <= mannerOptionCount(t); ++k) {
            ids.insert(temperamentId(t, k), QStringLiteral("temperament of ") + mannerOptionLabel(t, k));
            ids.insert(fateId(t, k), QStringLiteral("fate of ") + mannerOptionLabel(t, k));
        }
    return ids;
}

// Identifiers whose text must be exactly one space, in Chinese and in English alike. They are
// exempt from the layout and distinctness checks.
const QSet<int> kBlankIds = {329, 386, 493, 534, 580, 604, 613, 622, 539, 591, 618};

// A trait's verdict text (meaning of a face option, fate of a demeanour option), its other text and its
// health contribution.
struct TraitTexts
{
    QString label;
    int verdictId;
    int otherId;
    int health;
};

// Each face option yields one trait from its meaning and strategy texts, and each demeanour option
// one from its fate and temperament texts. The health value is the option's first delta, the entry
// the life-index tests treat as health.
QList<TraitTexts> allTraits()
{
    QList<TraitTexts> traits;
    for (int r = 1; r <= regionCount(); ++r)
        for (int t = 1; t <= topicCount(r); ++t)
            for (int k = 1; k <= optionCount(r, t); ++k)
                traits.append(
                    {optionLabel(r, t, k), meaningId(r, t, k), strategyId(r, t, k), DeltaTable::face(r, t, k)[0]});
    for (int t = 1; t <= mannerTopicCount(); ++t)
        for (int k = 1; k <= mannerOptionCount(t); ++k)
            traits.append({mannerOptionLabel(t, k), fateId(t, k), temperamentId(t, k), DeltaTable::manner(t, k)[0]});
    return traits;
}

} // namespace

class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void everyIdentifierHasItsText();
    void everyIdentifierHasItsEnglishText();
    void noTextOutsideTheCatalog();
    void textsAreDistinct();
    void textsAreSimplifiedChineseWithFullWidthPunctuation_data();
    void textsAreSimplifiedChineseWithFullWidthPunctuation();
    void healthIsNamedOnlyWhereTheNumbersSaySo_data();
    void healthIsNamedOnlyWhereTheNumbersSaySo();
    void wordingOfSingleTexts_data();
    void wordingOfSingleTexts();
};

void TestTexts::everyIdentifierHasItsText()
{
    static const QRegularExpression markup(QStringLiteral("[<>\\[\\]{}*#`]|&[a-z]+;"));
    const auto ids = catalogIdentifiers();
    QCOMPARE(ids.size(), 360);
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        const QString what = QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
        QVERIFY2(InterpretationTexts::contains(it.key()), qPrintable(what + QStringLiteral(" is missing")));
        const QString text = InterpretationTexts::text(it.key());
        // Blank identifiers need only the single space; the layout rules below do not apply to
        // them.
        if (kBlankIds.contains(it.key())) {
            QVERIFY2(text == QStringLiteral(" "), qPrintable(what + QStringLiteral(" should be a single blank")));
            continue;
        }
        // Layout: a leading line break, then one to three paragraphs separated by single line
        // breaks, each indented with two ideographic spaces. A trailing line break would produce
        // an empty paragraph and fail the indent check.
        QVERIFY2(text.startsWith(QLatin1Char('\n')),
                 qPrintable(what + QStringLiteral(" must begin with a line break")));
        const QStringList paragraphs = text.mid(1).split(QLatin1Char('\n'));
        QVERIFY2(!paragraphs.isEmpty() && paragraphs.size() <= 3, qPrintable(what));
        for (const QString& p : paragraphs) {
            QVERIFY2(p.startsWith(QStringLiteral("　　")),
                     qPrintable(what + QStringLiteral(": paragraph not indented")));
            // Trimming removes the indentation first, so a paragraph needs more than ten
            // characters of its own.
            QVERIFY2(p.trimmed().size() > 10, qPrintable(what + QStringLiteral(": empty paragraph")));
        }
        QVERIFY2(!markup.match(text).hasMatch(), qPrintable(what + QStringLiteral(" holds markup")));
        // The 50 to 320 bound is taken after simplified(), which trims the ends and collapses runs
        // of whitespace, so indentation and line breaks count for little.
        const int length = text.simplified().size();
        QVERIFY2(length >= 50 && length <= 320, qPrintable(what + QStringLiteral(": length %1").arg(length)));
    }
}

void TestTexts::everyIdentifierHasItsEnglishText()
{
    // Chinese stands in an English text only as a gloss in brackets, or where a text describes a character's
    // shape.
    static const QRegularExpression gloss(QStringLiteral("\\([^)]*\\)"));
    static const QRegularExpression ideograph(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    const QSet<QChar> shapes = {QChar(u'一'), QChar(u'八')};

    QHash<int, int> sourceParagraphs;
    const auto ids = catalogIdentifiers();
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        sourceParagraphs.insert(it.key(), InterpretationTexts::text(it.key()).count(QLatin1Char('\n')));

    InterpretationTexts::setLanguage(QStringLiteral("en"));
    // The guard restores Chinese however the function exits, so later tests read the Chinese texts
    // again.
    const auto backToSource = qScopeGuard([] { InterpretationTexts::setLanguage(QStringLiteral("zh_CN")); });
    // Problems are collected and reported in a single failure, so one run lists every faulty text
    // instead of stopping at the first.
    QStringList problems;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        const QString what = QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
        // An identifier without English text of its own is reported, and its other checks are
        // skipped.
        if (!InterpretationTexts::hasOwnText(it.key())) {
            problems << what + QStringLiteral(": no English text");
            continue;
        }
        const QString text = InterpretationTexts::text(it.key());
        if (kBlankIds.contains(it.key())) {
            if (text != QStringLiteral(" "))
                problems << what + QStringLiteral(": should be a single blank");
            continue;
        }
        // An equal count of line breaks means the English text has as many paragraphs as the
        // Chinese one.
        if (!text.startsWith(QLatin1Char('\n')) || text.count(QLatin1Char('\n')) != sourceParagraphs.value(it.key()))
            problems << what + QStringLiteral(": paragraphs differ from the Chinese");
        // English paragraphs start at the margin; the hint window sets them apart with space.
        for (const QString& p : text.mid(1).split(QLatin1Char('\n')))
            if (p.trimmed().size() < 20 || p.front().isSpace())
                problems << what + QStringLiteral(": paragraph indented or empty");
        // Bracketed glosses are cut out first, so only ideographs outside brackets are reported.
        // The range starts at U+3400 so that it also covers the extension block.
        QString bare = text;
        bare.remove(gloss);
        for (auto m = ideograph.globalMatch(bare); m.hasNext();) {
            const QChar c = m.next().captured().at(0);
            if (!shapes.contains(c))
                problems << what + QStringLiteral(": Chinese outside a gloss: ") + c;
        }
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestTexts::noTextOutsideTheCatalog()
{
    const auto ids = catalogIdentifiers();
    // The reverse direction of everyIdentifierHasItsText: no stored text may carry an identifier
    // the catalog does not produce.
    for (int id : InterpretationTexts::identifiers())
        QVERIFY2(ids.contains(id), qPrintable(QStringLiteral("text %1 belongs to no trait").arg(id)));
}

void TestTexts::textsAreDistinct()
{
    QHash<QString, int> seen;
    // seen maps each text to the first identifier that used it, so a failure names both
    // identifiers. Blank texts are skipped because they all share the single space.
    for (int id : InterpretationTexts::identifiers()) {
        if (kBlankIds.contains(id))
            continue;
        const QString text = InterpretationTexts::text(id);
        QVERIFY2(!seen.contains(text),
                 qPrintable(QStringLiteral("%1 and %2 share a text").arg(seen.value(text)).arg(id)));
        seen.insert(text, id);
    }
}

void TestTexts::textsAreSimplifiedChineseWithFullWidthPunctuation_data()
{
    QTest::addColumn<int>("id");
    const auto ids = catalogIdentifiers();
    // Blank identifiers get no row. Each row name pairs the identifier with what it names.
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        if (!kBlankIds.contains(it.key()))
            QTest::addRow("%d %s", it.key(), qPrintable(it.value())) << it.key();
}

void TestTexts::textsAreSimplifiedChineseWithFullWidthPunctuation()
{
    QFETCH(int, id);
    // A chin shaped "like a V" is the only Latin letter a reader needs.
    static const QString latinAllowed = QStringLiteral("V");
    static const QString punctuation = QStringLiteral("，。、；：！？“”‘’（）《》…—　\n");
    // Traditional forms of characters these texts use in their simplified form.
    static const QString traditional =
        QStringLiteral("們這說為會與個來對時體點錢麼過關長門問間開頭見財氣愛親聽讓請認識語"
                       "談話學當運動發經實現嗎麗歲邊腳齒聲樂壽貴興處紋顏厲");
    const QString text = InterpretationTexts::text(id);
    // Each character must be a CJK unified ideograph in U+4E00..U+9FFF, a listed full-width mark,
    // the ideographic space, a line break or the letter V. Unlike the English test, the range here
    // leaves out U+3400..U+4DFF.
    for (const QChar c : text) {
        const bool ideograph = c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
        QVERIFY2(ideograph || punctuation.contains(c) || latinAllowed.contains(c),
                 qPrintable(QStringLiteral("character %1 (U+%2)").arg(c).arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        // The range check cannot catch traditional forms, since they are ideographs too, so they
        // are listed separately.
        QVERIFY2(!traditional.contains(c), qPrintable(QStringLiteral("traditional form %1").arg(c)));
    }
}

void TestTexts::healthIsNamedOnlyWhereTheNumbersSaySo_data()
{
    QTest::addColumn<int>("verdictId");
    QTest::addColumn<int>("otherId");
    QTest::addColumn<int>("health");
    for (const TraitTexts& trait : allTraits())
        QTest::addRow("%s", qPrintable(trait.label)) << trait.verdictId << trait.otherId << trait.health;
}

void TestTexts::healthIsNamedOnlyWhereTheNumbersSaySo()
{
    QFETCH(int, verdictId);
    QFETCH(int, otherId);
    QFETCH(int, health);
    // A trait that lowers health markedly must say so plainly where its verdict is read.
    static const QStringList cautions = {
        QStringLiteral("身体"), QStringLiteral("体质"), QStringLiteral("体魄"),
        QStringLiteral("医生"), QStringLiteral("就医"),
    };
    // A trait that leaves health alone must not promise it.
    static const QStringList claims = {QStringLiteral("体魄强健"), QStringLiteral("身体健康")};
    const QString verdict = InterpretationTexts::text(verdictId);
    // Health changes from -4 to -1 and all positive changes go unchecked. At -5 or below only the
    // verdict text needs a caution word. At exactly 0, neither text may claim good health.
    if (health <= -5) {
        const bool cautioned =
            std::any_of(cautions.cbegin(), cautions.cend(), [&](const QString& w) { return verdict.contains(w); });
        QVERIFY2(cautioned, qPrintable(QStringLiteral("text %1 gives no health caution").arg(verdictId)));
    }
    if (health == 0)
        for (const QString& claim : claims)
            for (int id : {verdictId, otherId})
                QVERIFY2(!InterpretationTexts::text(id).contains(claim),
                         qPrintable(QStringLiteral("text %1 claims %2").arg(id).arg(claim)));
}

void TestTexts::wordingOfSingleTexts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("present");
    // Each row gives a text identifier, a phrase written as UTF-8 in the source, and whether the
    // text must contain that phrase.
    const struct
    {
        int id;
        const char* phrase;
        bool present;
    } rows[] = {
        // A strong lowering of intelligence is put into words.
        {374, "遇事也欠深思", true},
        {433, "思虑也欠周详", true},
        {455, "判断力稍逊", true},
        {518, "遇事也欠思量", true},
        {522, "考虑事情也不够周全", true},
        {544, "思虑欠清明", true},
        {570, "思虑不够周密", true},
        {619, "思路也难以从容", true},
        {702, "懒得动脑筋", true},
        {766, "考虑欠周", true},
        {794, "难以冷静周全地思考", true},
        {800, "判断常有偏差", true},
        // ... and strong changes of charm, sexual vitality and fidelity.
        {800, "吸引力明显不足", true},
        {570, "难以吸引目光", true},
        {507, "印象也因此打些折扣", true},
        {601, "亲和力与魅力也打些折扣", true},
        {132, "人缘与魅力也因此减色", true},
        {592, "在亲密关系中也颇有活力", true},
        {568, "端正可靠的风度", true},
        {796, "专一明显不足", true},
        // A marked lowering of health comes with advice.
        {125, "按时体检", true},
        {143, "宜注意休息与保养", true},
        {185, "早睡早起", true},
        {257, "可请医生帮助", true},
        {374, "规律作息", true},
        {385, "劳逸结合", true},
        {594, "多锻炼", true},
        {710, "学会休息", true},
        // Meaning and voice.
        {134, "专一上稍欠", true},
        {764, "考虑问题不够周全", false},
        {272, "体魄结实", false},
        {143, "并非失明", true},
        {144, "一只眼睛有缺憾", false},
        {798, "先天", false},
        {800, "先天", false},
        {798, "疾病、用药或激素", true},
        {800, "疾病、用药或激素", true},
        {804, "传统上认为", true},
        {601, "只是古书的看法", true},
        {257, "靠后天的修养", false},
        {455, "靠后天的修养与自律改善", false},
        {292, "天生的，这是传统说法", false},
        {411, "天生或牙齿所致，这只是传统说法", false},
        {737, "身体原因，这是传统说法", false},
        {767, "习惯，这是传统说法", false},
        // The program does not speak inside a text.
        {337, "此项不计入人生指数", true},
        {365, "此项不计入人生指数", true},
        {402, "此项不计入人生指数", true},
        {422, "此项不计入人生指数", true},
        {492, "此项不计入人生指数", true},
        {509, "此项不计入人生指数", true},
        {524, "此项不计入人生指数", true},
        {579, "此项不计入人生指数", true},
        {603, "此项不计入人生指数", true},
        {612, "此项不计入人生指数", true},
        {621, "此项不计入人生指数", true},
        {366, "不影响人生指数", true},
        {403, "不影响人生指数", true},
        {510, "不影响人生指数", true},
        {525, "不影响人生指数", true},
        {481, "本程序", false},
        {483, "本程序", false},
        {795, "本程序", false},
        // One partner is not "they".
        {762, "他们", false},
        {764, "他们", false},
        {770, "他们", false},
        {772, "他们", false},
        {796, "他们", false},
        {808, "他们", false},
        {836, "他们", false},
        {838, "他们", false},
        {340, "不善表达温情", true},
        {164, "可乘之机", true},
        {520, "矫正的结果", false},
        {431, "不适及早就医", false},
    };
    for (const auto& row : rows)
        QTest::addRow("%d %s %s", row.id, row.present ? "says" : "no longer says", row.phrase)
            << row.id << QString::fromUtf8(row.phrase) << row.present;
    // The same closing sentence no longer ends a run of texts.
    for (int id : {292, 299, 431, 570, 707, 709, 737, 767, 795, 797, 798, 800, 831, 833, 835, 841})
        QTest::addRow("%d varies its closing", id) << id << QStringLiteral("请以对方一贯的言行为准") << false;
}

void TestTexts::wordingOfSingleTexts()
{
    QFETCH(int, id);
    QFETCH(QString, phrase);
    QFETCH(bool, present);
    // contains() is an exact substring test, so a phrase that differs by one character or
    // punctuation mark counts as absent.
    QCOMPARE(InterpretationTexts::text(id).contains(phrase), present);
}

QTEST_APPLESS_MAIN(TestTexts)
#include "tst_texts.moc"
