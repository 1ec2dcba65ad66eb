/*
 * Tests the choice of language and what follows from it. This covers mapping a locale to one of
 * three codes (zh_CN, zh_TW, en) and picking the start language from the TESSALY_LANGUAGE variable
 * and the stored ui/language preference. It also covers installing translators with
 * Language::apply, counted words in a PK comparison, interpretation texts that fall back to
 * Simplified Chinese, and the help file chosen for each language. initTestCase points
 * XDG_CONFIG_HOME at a temporary folder before any preference is read. cleanup resets both
 * Language and InterpretationTexts to Simplified Chinese after each test function, so every case
 * starts from the same state.
 */
#include "CHelpWindow.h"
#include "Comparison.h"
#include "InterpretationTexts.h"
#include "Language.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// QVERIFY2 here returns only from this helper, so a file that cannot be opened marks the test
// failed while the caller goes on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

// Counts the LanguageChange events the application receives.
class LanguageChangeCounter : public QObject
{
public:
    // The test resets this to zero just before the change it measures.
    int count = 0;

protected:
    // Only events sent to the application object are counted, not those sent to other objects.
    // Returning false lets each event go on to its target.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
            ++count;
        return false;
    }
};

} // namespace

class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void languageForLocale_data();
    void languageForLocale();
    void startLanguage_data();
    void startLanguage();
    void applyInstallsTheTranslators_data();
    void applyInstallsTheTranslators();
    void countedWordsFollowTheNumber_data();
    void countedWordsFollowTheNumber();
    void textsFallBackToSimplified();
    void helpFileOfTheLanguage_data();
    void helpFileOfTheLanguage();

private:
    // Kept as a member so the configuration folder exists for every slot, not just for
    // initTestCase.
    QTemporaryDir m_config;
};

void TestLanguage::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Before the first QSettings: the preferences of this run live in a folder of their own.
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
}

void TestLanguage::cleanup()
{
    // Runs after each test function, so a slot that switched language does not leave it switched
    // for the next one.
    Language::apply(Language::Id::SimplifiedChinese);
    InterpretationTexts::setLanguage(QStringLiteral("zh_CN"));
}

void TestLanguage::languageForLocale_data()
{
    // The script decides before the territory: Traditional script in China gives zh_TW, and
    // Simplified script in Hong Kong gives zh_CN. Every non-Chinese locale gives en, including
    // Japanese, which also uses Han characters.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    QTest::addRow("zh_CN") << QLocale(QStringLiteral("zh_CN")) << "zh_CN";
    QTest::addRow("zh_SG") << QLocale(QStringLiteral("zh_SG")) << "zh_CN";
    QTest::addRow("zh alone") << QLocale(QStringLiteral("zh")) << "zh_CN";
    QTest::addRow("zh_TW") << QLocale(QStringLiteral("zh_TW")) << "zh_TW";
    QTest::addRow("zh_HK") << QLocale(QStringLiteral("zh_HK")) << "zh_TW";
    QTest::addRow("zh_MO") << QLocale(QStringLiteral("zh_MO")) << "zh_TW";
    QTest::addRow("traditional script in China")
        << QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::China) << "zh_TW";
    QTest::addRow("simplified script in Hong Kong")
        << QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::HongKong) << "zh_CN";
    QTest::addRow("en_US") << QLocale(QStringLiteral("en_US")) << "en";
    QTest::addRow("de_DE") << QLocale(QStringLiteral("de_DE")) << "en";
    QTest::addRow("ja_JP, also written with Han characters") << QLocale(QStringLiteral("ja_JP")) << "en";
    QTest::addRow("C") << QLocale::c() << "en";
}

void TestLanguage::languageForLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(Language::code(Language::languageForLocale(locale)), expected);
}

void TestLanguage::startLanguage_data()
{
    // An empty environment value means the variable is unset, and an empty stored value means no
    // remembered choice. storedAfter is the preference read back after startLanguage.
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("storedAfter");
    // The tests run under the C locale, an English one for the program.
    QTest::addRow("first start: the system locale's, remembered") << ""
                                                                  << ""
                                                                  << "en"
                                                                  << "en";
    QTest::addRow("remembered choice") << ""
                                       << "zh_TW"
                                       << "zh_TW"
                                       << "zh_TW";
    QTest::addRow("remembered Simplified") << ""
                                           << "zh_CN"
                                           << "zh_CN"
                                           << "zh_CN";
    QTest::addRow("unknown code stored: as at a first start") << ""
                                                              << "fr"
                                                              << "en"
                                                              << "en";
    // The environment overrides the stored zh_TW for this run, but the stored value is left as it
    // was.
    QTest::addRow("environment wins and is not remembered") << "en"
                                                            << "zh_TW"
                                                            << "en"
                                                            << "zh_TW";
    QTest::addRow("unknown code in the environment is ignored") << "xx"
                                                                << "zh_TW"
                                                                << "zh_TW"
                                                                << "zh_TW";
}

void TestLanguage::startLanguage()
{
    QFETCH(QString, environment);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    QFETCH(QString, storedAfter);
    // The first-start and unknown-code rows expect en, which holds only when the system locale is
    // not Chinese.
    QVERIFY2(QLocale::system().language() != QLocale::Chinese, "the cases expect a system locale that is not Chinese");

    if (environment.isEmpty())
        qunsetenv("TESSALY_LANGUAGE");
    else
        qputenv("TESSALY_LANGUAGE", environment.toUtf8());
    // An empty column is written as a null QVariant, which stands for no remembered choice.
    Preferences::setValue(QStringLiteral("ui/language"), stored.isEmpty() ? QVariant() : QVariant(stored));

    QCOMPARE(Language::code(Language::startLanguage()), expected);
    QCOMPARE(Preferences::value(QStringLiteral("ui/language")).toString(), storedAfter);
    // Unset again so that the variable cannot reach the other slots or rows.
    qunsetenv("TESSALY_LANGUAGE");
}

void TestLanguage::countedWordsFollowTheNumber_data()
{
    // Each row scores 50 + margin against 50, so the gap shown is the margin. English switches to
    // the plural after 1, while both Chinese rows use the same word for any count.
    QTest::addColumn<Language::Id>("language");
    QTest::addColumn<int>("margin");
    QTest::addColumn<QString>("shown");
    QTest::addRow("English, one") << Language::Id::English << 1 << "1 point";
    QTest::addRow("English, more") << Language::Id::English << 7 << "7 points";
    QTest::addRow("Traditional") << Language::Id::TraditionalChinese << 1 << "1 分";
    QTest::addRow("Simplified") << Language::Id::SimplifiedChinese << 7 << "7 分";
}

void TestLanguage::countedWordsFollowTheNumber()
{
    QFETCH(Language::Id, language);
    QFETCH(int, margin);
    QFETCH(QString, shown);
    Language::apply(language);
    // Only the last two arguments matter for the gap: with margin 1 they are 51 and 50, which
    // gives "1 point" in English.
    const PkOutcome outcome =
        comparePk(QStringLiteral("PK"), 0, 1, QStringLiteral("A"), QStringLiteral("B"), 50 + margin, 50);
    QCOMPARE(outcome.gap, shown);
}

void TestLanguage::applyInstallsTheTranslators_data()
{
    // An empty menuEntry skips the program-text check for English. Qt's own OK button is checked
    // in all three rows.
    QTest::addColumn<Language::Id>("language");
    QTest::addColumn<QString>("menuEntry");
    QTest::addColumn<QString>("qtOk");
    // The program's own text, a catalog name that is also a database column, and Qt's own button.
    QTest::addRow("Traditional") << Language::Id::TraditionalChinese << "開啟對象(&O)"
                                 << "確定";
    QTest::addRow("Simplified") << Language::Id::SimplifiedChinese << "打开对象"
                                << "确定";
    QTest::addRow("English: Qt's own text is English") << Language::Id::English << QString() << "OK";
}

void TestLanguage::applyInstallsTheTranslators()
{
    QFETCH(Language::Id, language);
    QFETCH(QString, menuEntry);
    QFETCH(QString, qtOk);

    LanguageChangeCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    // From another language, so that there is something to change.
    Language::apply(language == Language::Id::TraditionalChinese ? Language::Id::English
                                                                 : Language::Id::TraditionalChinese);
    // Counts only the events from the second apply, not from the switch away.
    counter.count = 0;
    Language::apply(language);
    // Removed before the counter goes out of scope at the end of the slot.
    QCoreApplication::instance()->removeEventFilter(&counter);

    QCOMPARE(Language::current(), language);
    QVERIFY(counter.count > 0);
    // apply also moves InterpretationTexts to the matching language code.
    QCOMPARE(InterpretationTexts::language(), Language::code(language));
    if (!menuEntry.isEmpty())
        QCOMPARE(QCoreApplication::translate("CMainFrame", "打开对象"), menuEntry);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), qtOk);
}

void TestLanguage::textsFallBackToSimplified()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The file has a # comment line, a [number] marker and the text lines under it. The expected
    // text for 701 keeps the line break before the text line and drops the final one.
    writeFile(folder.filePath(QStringLiteral("40-demeanour.txt")),
              "# one text of this language\n[701]\n  A walk with the legs lifted high.\n");

    // Reading the language's texts from the given folder lets the test supply a single English
    // text.
    InterpretationTexts::setLanguage(QStringLiteral("en"), folder.path());
    QCOMPARE(InterpretationTexts::language(), QStringLiteral("en"));
    QVERIFY(InterpretationTexts::hasOwnText(701));
    QCOMPARE(InterpretationTexts::text(701), QStringLiteral("\n  A walk with the legs lifted high."));
    // The language lacks this one: the Simplified text, never an empty window.
    QVERIFY(!InterpretationTexts::hasOwnText(700));
    QVERIFY2(InterpretationTexts::text(700).startsWith(QStringLiteral("\n　　走路把腿抬得高高的人，多半心气高")),
             qPrintable(InterpretationTexts::text(700).left(40)));
    // Number 329 gives a single blank, while the unknown number 99999 gives a null string.
    QCOMPARE(InterpretationTexts::text(329), QStringLiteral(" "));
    QCOMPARE(InterpretationTexts::text(99999), QString());

    // Without a folder argument, Simplified is loaded and the English text for 701 is no longer
    // used.
    InterpretationTexts::setLanguage(QStringLiteral("zh_CN"));
    QVERIFY(!InterpretationTexts::hasOwnText(701));
    QVERIFY(!InterpretationTexts::text(701).contains(QStringLiteral("legs")));
}

void TestLanguage::helpFileOfTheLanguage_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    // English and Traditional files carry a _en or _zh_TW suffix, and Simplified uses the bare
    // name. A missing file falls back to the bare name, which is returned even when no file exists
    // at all.
    const QStringList all = {"corvala20.html", "corvala20_en.html", "corvala20_zh_TW.html"};
    QTest::addRow("English") << all << "en"
                             << "corvala20_en.html";
    QTest::addRow("Traditional") << all << "zh_TW"
                                 << "corvala20_zh_TW.html";
    QTest::addRow("Simplified") << all << "zh_CN"
                                << "corvala20.html";
    QTest::addRow("Traditional missing") << QStringList{"corvala20.html", "corvala20_en.html"} << "zh_TW"
                                         << "corvala20.html";
    QTest::addRow("English missing") << QStringList{"corvala20.html"} << "en"
                                     << "corvala20.html";
    QTest::addRow("nothing at all: the Simplified path") << QStringList{} << "en"
                                                         << "corvala20.html";
}

void TestLanguage::helpFileOfTheLanguage()
{
    QFETCH(QStringList, files);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString& name : files)
        writeFile(folder.filePath(name), "<html><body>" + name.toUtf8() + "</body></html>");
    // The expected path is built with QDir::filePath, so it is joined the same way as the path
    // under test.
    QCOMPARE(helpFilePath(language, folder.path()), QDir(folder.path()).filePath(expected));
}

QTEST_GUILESS_MAIN(TestLanguage)
#include "tst_language.moc"
