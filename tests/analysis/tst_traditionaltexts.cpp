// The Traditional Chinese (Taiwan) interpretation texts and guide, read from the source tree: every text of
// the Simplified files has its Traditional counterpart with the same shape, and no Simplified-only
// character is left in them. The character list is made from OpenCC's tables by
// scripts/make-simplified-only-characters.sh, not by anything under test.

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <algorithm>

namespace {

const QString kTextsDir = QStringLiteral(TESSALY_RES_DIR "/texts");
const QString kTraditionalTextsDir = QStringLiteral(TESSALY_RES_DIR "/texts/zh_TW");
const QString kGuide = QStringLiteral(TESSALY_RES_DIR "/help/corvala20.html");
const QString kTraditionalGuide = QStringLiteral(TESSALY_RES_DIR "/help/corvala20_zh_TW.html");
const QString kCharacterList = QStringLiteral(TESSALY_TEST_DATA_DIR "/simplified-only-characters.txt");
// Most differences from the Simplified files mean that they changed and the Traditional ones were not made again.
const char kRemake[] = "; run scripts/make-zh_TW-texts.sh after changing the Simplified texts or guide";

QString readUtf8(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList textFileNames(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

// One entry of a text file: "[id] blank", or "[id]" followed by its paragraphs, one a line.
struct Entry
{
    bool blank = false;
    QStringList paragraphs;
};

// Read here rather than through the program's loader, so that a fault in the loader cannot hide one in the
// files. Lines before the first entry are comments; blank lines around an entry's paragraphs are not part
// of it.
QHash<int, Entry> parseEntries(const QString& content)
{
    static const QRegularExpression header(QStringLiteral("^\\[(\\d+)\\]\\s*(blank)?\\s*$"));
    QHash<int, Entry> entries;
    int current = 0;
    for (QString line : content.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const auto m = header.match(line);
        if (m.hasMatch()) {
            current = m.captured(1).toInt();
            entries[current].blank = !m.captured(2).isEmpty();
            continue;
        }
        if (current && !line.trimmed().isEmpty())
            entries[current].paragraphs << line;
    }
    return entries;
}

QString indentation(const QString& paragraph)
{
    int n = 0;
    while (n < paragraph.size() && paragraph.at(n).isSpace())
        ++n;
    return paragraph.left(n);
}

QSet<char32_t> loadCharacterList()
{
    QSet<char32_t> characters;
    for (const QString& line : readUtf8(kCharacterList).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QList<uint> codePoints = line.toUcs4();
        if (codePoints.size() == 1)
            characters.insert(codePoints.first());
    }
    return characters;
}

const QSet<char32_t>& simplifiedOnly()
{
    static const QSet<char32_t> characters = loadCharacterList();
    return characters;
}

// The Simplified-only characters of a text, each once, in order of first appearance. Walks code points, so a
// character outside the Basic Multilingual Plane counts as one.
QString simplifiedOnlyIn(const QString& text)
{
    QString found;
    QSet<char32_t> seen;
    for (const uint codePoint : text.toUcs4()) {
        const char32_t c = codePoint;
        if (simplifiedOnly().contains(c) && !seen.contains(c)) {
            seen.insert(c);
            found += QString::fromUcs4(&c, 1);
        }
    }
    return found;
}

// Every line of a file that holds a Simplified-only character, as "line N: characters".
QStringList offendingLines(const QString& content)
{
    QStringList report;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString found = simplifiedOnlyIn(lines.at(i));
        if (!found.isEmpty())
            report << QStringLiteral("line %1: %2").arg(i + 1).arg(found);
    }
    return report;
}

// The guide's tags in order, with the values a reader sees (alt, title) and the language tag emptied: what
// must not differ between the two guides.
// The guide's tags with what a reader sees emptied, and the Traditional pictures' folder named as the
// Simplified one: the two guides must differ in nothing else.
QStringList markup(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression readerValue(QStringLiteral("\\b(alt|title|lang)=\"[^\"]*\""));
    QStringList tags;
    for (auto it = tag.globalMatch(html); it.hasNext();)
        tags << it.next()
                    .captured(0)
                    .replace(readerValue, QStringLiteral("\\1=\"\""))
                    .replace(QLatin1String("src=\"help-images/zh_TW/"), QLatin1String("src=\"help-images/"));
    return tags;
}

} // namespace

class TestTraditionalTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void characterListSeparatesSimplifiedOnlyFromShared_data();
    void characterListSeparatesSimplifiedOnlyFromShared();
    void simplifiedOnlyCharactersAreFound_data();
    void simplifiedOnlyCharactersAreFound();
    void everySimplifiedFileHasItsTraditionalFile();
    void everyTextHasItsTraditionalTextOfTheSameShape_data();
    void everyTextHasItsTraditionalTextOfTheSameShape();
    void traditionalFilesHoldNoSimplifiedOnlyCharacter_data();
    void traditionalFilesHoldNoSimplifiedOnlyCharacter();
    void traditionalGuideKeepsTheMarkupOfTheSimplifiedGuide();
};

void TestTraditionalTexts::initTestCase()
{
    QVERIFY2(QFile::exists(kCharacterList), qPrintable(kCharacterList));
    QVERIFY(!textFileNames(kTextsDir).isEmpty());
    QVERIFY(QFile::exists(kTraditionalGuide));
}

// The list must hold what OpenCC converts away and only that: the characters that are also Traditional, and
// the Taiwan forms that OpenCC's standard Traditional spells otherwise (群, 灶, 峰, 么), are the ones a
// wrong rule would flag in correct texts.
void TestTraditionalTexts::characterListSeparatesSimplifiedOnlyFromShared_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("listed");

    const QStringList listed = {"发", "这", "们", "说", "为", "脏", "须", "历", "钟", "尽", "复", "术", "获", "头"};
    for (const QString& c : listed)
        QTest::addRow("%s listed", qPrintable(c)) << c << true;
    const QStringList shared = {"面", "里", "干", "后", "只", "台", "准", "系", "松", "丑", "征", "采", "周",
                                "着", "於", "才", "表", "發", "髮", "裡", "臺", "鬚", "群", "灶", "峰", "么"};
    for (const QString& c : shared)
        QTest::addRow("%s not listed", qPrintable(c)) << c << false;
}

void TestTraditionalTexts::characterListSeparatesSimplifiedOnlyFromShared()
{
    QFETCH(QString, character);
    QFETCH(bool, listed);
    QCOMPARE(simplifiedOnly().contains(character.toUcs4().first()), listed);
}

void TestTraditionalTexts::simplifiedOnlyCharactersAreFound_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");

    QTest::addRow("Traditional sentence") << QStringLiteral("　　眼睛是心靈之窗，相學稱之為“監察官”。") << QString();
    QTest::addRow("characters shared by both scripts") << QStringLiteral("面里干后只台，准系松，群峰") << QString();
    QTest::addRow("one Simplified character among Traditional ones")
        << QStringLiteral("眼睛是心靈之窗，这是相學") << QStringLiteral("这");
    QTest::addRow("each character reported once, in order") << QStringLiteral("头发这头发") << QStringLiteral("头发这");
    QTest::addRow("outside the Basic Multilingual Plane") << QStringLiteral("甲𠀾乙") << QStringLiteral("𠀾");
    QTest::addRow("its Traditional form outside the Basic Multilingual Plane") << QStringLiteral("甲𠁞乙") << QString();
}

void TestTraditionalTexts::simplifiedOnlyCharactersAreFound()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    QCOMPARE(simplifiedOnlyIn(text), found);
}

void TestTraditionalTexts::everySimplifiedFileHasItsTraditionalFile()
{
    const QStringList simplified = textFileNames(kTextsDir);
    const QStringList traditional = textFileNames(kTraditionalTextsDir);
    QVERIFY2(traditional == simplified,
             qPrintable(QStringLiteral("Simplified: %1, Traditional: %2")
                            .arg(simplified.join(QLatin1Char(' ')), traditional.join(QLatin1Char(' '))) +
                        QLatin1String(kRemake)));
}

void TestTraditionalTexts::everyTextHasItsTraditionalTextOfTheSameShape_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : textFileNames(kTextsDir))
        QTest::addRow("%s", qPrintable(name)) << name;
}

void TestTraditionalTexts::everyTextHasItsTraditionalTextOfTheSameShape()
{
    QFETCH(QString, name);
    const QHash<int, Entry> simplified = parseEntries(readUtf8(kTextsDir + QLatin1Char('/') + name));
    const QHash<int, Entry> traditional = parseEntries(readUtf8(kTraditionalTextsDir + QLatin1Char('/') + name));
    QVERIFY(!simplified.isEmpty());

    QStringList faults;
    for (auto it = simplified.cbegin(); it != simplified.cend(); ++it) {
        const int id = it.key();
        const Entry& source = it.value();
        if (!traditional.contains(id)) {
            faults << QStringLiteral("[%1] has no Traditional text").arg(id);
            continue;
        }
        const Entry& converted = traditional.value(id);
        if (converted.blank != source.blank) {
            faults << QStringLiteral("[%1] is %2 in Simplified but not in Traditional")
                          .arg(id)
                          .arg(source.blank ? QStringLiteral("blank") : QStringLiteral("written"));
            continue;
        }
        if (converted.paragraphs.size() != source.paragraphs.size()) {
            faults << QStringLiteral("[%1] has %2 paragraphs in Simplified, %3 in Traditional")
                          .arg(id)
                          .arg(source.paragraphs.size())
                          .arg(converted.paragraphs.size());
            continue;
        }
        for (int p = 0; p < source.paragraphs.size(); ++p) {
            const QString& paragraph = converted.paragraphs.at(p);
            if (indentation(paragraph) != indentation(source.paragraphs.at(p)))
                faults << QStringLiteral("[%1] paragraph %2 is indented differently").arg(id).arg(p + 1);
            else if (paragraph.trimmed().isEmpty())
                faults << QStringLiteral("[%1] paragraph %2 is empty").arg(id).arg(p + 1);
        }
    }
    for (auto it = traditional.cbegin(); it != traditional.cend(); ++it)
        if (!simplified.contains(it.key()))
            faults << QStringLiteral("[%1] is only in the Traditional file").arg(it.key());
    faults.sort();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; ")) + QLatin1String(kRemake)));
}

void TestTraditionalTexts::traditionalFilesHoldNoSimplifiedOnlyCharacter_data()
{
    QTest::addColumn<QString>("path");
    for (const QString& name : textFileNames(kTraditionalTextsDir))
        QTest::addRow("%s", qPrintable(name)) << kTraditionalTextsDir + QLatin1Char('/') + name;
    QTest::addRow("guide") << kTraditionalGuide;
}

void TestTraditionalTexts::traditionalFilesHoldNoSimplifiedOnlyCharacter()
{
    QFETCH(QString, path);
    const QString content = readUtf8(path);
    QVERIFY(!content.isEmpty());
    const QStringList offending = offendingLines(content);
    QVERIFY2(offending.isEmpty(), qPrintable(offending.join(QLatin1String("; "))));
}

void TestTraditionalTexts::traditionalGuideKeepsTheMarkupOfTheSimplifiedGuide()
{
    const QString traditional = readUtf8(kTraditionalGuide);
    const QStringList expected = markup(readUtf8(kGuide));
    const QStringList actual = markup(traditional);
    QVERIFY(!expected.isEmpty());
    for (int i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const QString want = expected.value(i, QStringLiteral("(end)"));
        const QString got = actual.value(i, QStringLiteral("(end)"));
        QVERIFY2(got == want,
                 qPrintable(QStringLiteral("tag %1 is %2, the Simplified guide has %3").arg(i + 1).arg(got, want) +
                            QLatin1String(kRemake)));
    }
    QVERIFY(traditional.contains(QLatin1String("<html lang=\"zh-Hant-TW\">")));
}

QTEST_GUILESS_MAIN(TestTraditionalTexts)
#include "tst_traditionaltexts.moc"
