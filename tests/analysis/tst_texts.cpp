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
        if (kBlankIds.contains(it.key())) {
            QVERIFY2(text == QStringLiteral(" "), qPrintable(what + QStringLiteral(" should be a single blank")));
            continue;
        }
        QVERIFY2(text.startsWith(QLatin1Char('\n')),
                 qPrintable(what + QStringLiteral(" must begin with a line break")));
        const QStringList paragraphs = text.mid(1).split(QLatin1Char('\n'));
        QVERIFY2(!paragraphs.isEmpty() && paragraphs.size() <= 3, qPrintable(what));
        for (const QString& p : paragraphs) {
            QVERIFY2(p.startsWith(QStringLiteral("　　")),
                     qPrintable(what + QStringLiteral(": paragraph not indented")));
            QVERIFY2(p.trimmed().size() > 10, qPrintable(what + QStringLiteral(": empty paragraph")));
        }
        QVERIFY2(!markup.match(text).hasMatch(), qPrintable(what + QStringLiteral(" holds markup")));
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
    const auto backToSource = qScopeGuard([] { InterpretationTexts::setLanguage(QStringLiteral("zh_CN")); });
    QStringList problems;
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        const QString what = QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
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
        if (!text.startsWith(QLatin1Char('\n')) || text.count(QLatin1Char('\n')) != sourceParagraphs.value(it.key()))
            problems << what + QStringLiteral(": paragraphs differ from the Chinese");
        for (const QString& p : text.mid(1).split(QLatin1Char('\n')))
            if (!p.startsWith(QStringLiteral("　　")) || p.trimmed().size() < 20)
                problems << what + QStringLiteral(": paragraph not indented or empty");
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
    for (int id : InterpretationTexts::identifiers())
        QVERIFY2(ids.contains(id), qPrintable(QStringLiteral("text %1 belongs to no trait").arg(id)));
}

void TestTexts::textsAreDistinct()
{
    QHash<QString, int> seen;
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
    for (const QChar c : text) {
        const bool ideograph = c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
        QVERIFY2(ideograph || punctuation.contains(c) || latinAllowed.contains(c),
                 qPrintable(QStringLiteral("character %1 (U+%2)").arg(c).arg(c.unicode(), 4, 16, QLatin1Char('0'))));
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

QTEST_APPLESS_MAIN(TestTexts)
#include "tst_texts.moc"
