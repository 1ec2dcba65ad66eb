#include "FeatureCatalog.h"
#include "InterpretationTexts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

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

} // namespace

class TestTexts : public QObject
{
    Q_OBJECT

private slots:
    void everyIdentifierHasItsText();
    void noTextOutsideTheCatalog();
    void textsAreDistinct();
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

QTEST_APPLESS_MAIN(TestTexts)
#include "tst_texts.moc"
