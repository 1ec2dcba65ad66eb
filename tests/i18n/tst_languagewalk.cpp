/*
 * Walks every window of the program in each of its three languages and checks what they show
 * against a walk in Simplified Chinese taken once at start. initTestCase starts the application
 * with a temporary folder as its working directory and config home, and fills a fixture database
 * with two subjects. It then records in m_source the texts of both main-window pages, of every
 * dialog openWindows makes and of the help window. everyWindow repeats that walk per language and
 * compares string by string, so visibleTexts must visit widgets in the same order every time. The
 * other slots switch language on windows already open, open windows after a switch, check that the
 * main window refits, and check menu access keys; cleanup puts Simplified Chinese back after each.
 */
#include "CAboutDlg.h"
#include "CCorvala20App.h"
#include "CCorvala20View.h"
#include "CExitConfirmDlg.h"
#include "CHelpWindow.h"
#include "CHintDlg.h"
#include "CIndexBreakdownDlg.h"
#include "CIndexChangeDlg.h"
#include "CLifeIndexDlg.h"
#include "CMainFrame.h"
#include "COpenSubjectDlg.h"
#include "COverallPkDlg.h"
#include "CPhysiognomyPkDlg.h"
#include "CRadarChartWindow.h"
#include "CRankingDlg.h"
#include "CSavePromptDlg.h"
#include "CSaveSubjectDlg.h"
#include "CSelectionResultsDlg.h"
#include "CSetStartupPasswordDlg.h"
#include "CStartupPasswordDlg.h"
#include "CStoredSubjectsDlg.h"
#include "CWeightsDlg.h"
#include "CompareFixture.h"
#include "FeatureCatalog.h"
#include "InterpretationTexts.h"
#include "Language.h"
#include "Messages.h"
#include "ScreenFit.h"
#include "Selections.h"
#include "SubjectLifecycle.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTreeWidget>

#include <memory>

namespace {

// Visible strings that are the same in every language: the language menu names each language in its own
// words, and the program's and the fixture's names are names.
const QStringList kSameInEveryLanguage = {
    QStringLiteral("语言 / Language"), QStringLiteral("简体中文"),  QStringLiteral("繁體中文"),
    QStringLiteral("English"),         QStringLiteral("corvala20"), QStringLiteral("Tessaly"),
    QStringLiteral("Alice"),           QStringLiteral("Bob"),
};

// Common characters that only Simplified Chinese writes: a Traditional window showing one of them shows a
// text the translation did not reach.
const QString kSimplifiedOnly = QStringLiteral("这们为对设据库资导选项择关闭帮确数标题图报显复删码启动备开结"
                                               "综赢输释义恋爱当态齿说话声语谈举征视线级称键");

// A linear scan that returns true at the first character found in kSimplifiedOnly; an empty text
// gives false.
bool hasSimplifiedOnly(const QString& text)
{
    for (const QChar c : text)
        if (kSimplifiedOnly.contains(c))
            return true;
    return false;
}

// The range covers CJK Extension A and the basic CJK Unified Ideographs block only, so full-width
// punctuation or the ideographic space alone does not count as Chinese: "（）" gives false.
bool hasChinese(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    return text.contains(han);
}

// A face-reading term without an English word keeps its Chinese in brackets after the English: "Tear Hall (泪堂)".
QString withoutGlosses(QString text)
{
    // Only a bracketed run of Han characters that follows a space after a Latin letter is removed:
    // "Tear Hall (泪堂)" becomes "Tear Hall", while "(泪堂)" at the start or after a digit stays and
    // still counts as Chinese.
    static const QRegularExpression gloss(QStringLiteral("(?<=[A-Za-z]) \\([\\x{3400}-\\x{9fff}]+\\)"));
    return text.remove(gloss);
}

// Strips mnemonic marks the way a menu or button draws its text: each single '&' goes and each
// "&&" becomes one '&', so "Save && &Quit" becomes "Save & Quit".
QString withoutAccelerator(QString text)
{
    // Doubled ampersands are parked as \x01 first so that removing the single ones cannot eat
    // them; a text that itself holds \x01 would come back with an '&' in its place.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// One visible string of a window: where it is, what it says, and whether it has room.
struct Shown
{
    // Key of the string: window name, widget class, and the object name or else the child index,
    // so one widget gets the same key in every language.
    QString where;
    QString text;
    QString cut; // empty when the text fits; else why not
};

// Measures whether a plain-text label's text has room; empty labels and anything that is or might
// be rich text are not measured and give an empty result.
QString labelCut(const QLabel* label)
{
    if (label->text().isEmpty() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text()))
        return {};
    // contentsRect leaves out frame and margins, so the width compared is the room the text really
    // has.
    const QRect room = label->contentsRect();
    const QFontMetrics metrics = label->fontMetrics();
    // A wrapping label fits in width by breaking lines, so only the height it would need at its
    // current width is compared with the height it has.
    if (label->wordWrap()) {
        const int needed = label->heightForWidth(label->width());
        return needed > label->height()
                   ? QStringLiteral("needs %1 px of height, has %2").arg(needed).arg(label->height())
                   : QString();
    }
    // Each line of a multi-line label is measured on its own and the widest decides: lines of 40
    // and 95 px in a 90 px contents rectangle give "needs 95 px, has 90".
    int widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(withoutAccelerator(line)));
    return widest > room.width() ? QStringLiteral("needs %1 px, has %2").arg(widest).arg(room.width()) : QString();
}

// Only QPushButton texts are measured; check boxes, radio buttons and tool buttons, and buttons
// without text, give an empty cut.
QString buttonCut(const QAbstractButton* button)
{
    const auto* push = qobject_cast<const QPushButton*>(button);
    if (!push || button->text().isEmpty())
        return {};
    // The style option is filled as the button would fill it to paint itself, so
    // SE_PushButtonContents yields the same content rectangle the style draws into, after bevel
    // and padding.
    QStyleOptionButton option;
    option.initFrom(push);
    option.text = push->text();
    option.features = push->isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    const QRect room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    // Measured without the accelerator marks, since the '&' is not drawn.
    const int needed = push->fontMetrics().horizontalAdvance(withoutAccelerator(push->text()));
    return needed > room.width() ? QStringLiteral("needs %1 px, has %2").arg(needed).arg(room.width()) : QString();
}

// Every string the window shows, keyed by where it sits, in an order that is the same in every language.
QList<Shown> visibleTexts(QWidget* window)
{
    QList<Shown> out;
    // A window without an object name is keyed by its class name.
    const QString name =
        window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
    // The title comes first and is never measured for cut.
    out.append({name + QStringLiteral(" title"), window->windowTitle(), QString()});
    // The index i of each child in this list becomes part of the key of unnamed widgets, so the
    // same widget tree gives the same keys in the same order in every language.
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (int i = 0; i < children.size(); ++i) {
        QWidget* w = children[i];
        // isVisibleTo skips widgets hidden relative to the window, such as pages that are not
        // current, and works before the window itself is on screen.
        if (!w->isVisibleTo(window))
            continue;
        const QString where = name + QLatin1Char('/') + QString::fromLatin1(w->metaObject()->className()) +
                              QLatin1Char('#') + (w->objectName().isEmpty() ? QString::number(i) : w->objectName());
        // Labels and buttons are measured for cut; group titles, tree items, table headers and
        // menu texts are recorded with an empty cut.
        if (auto* label = qobject_cast<QLabel*>(w))
            out.append({where, label->text(), labelCut(label)});
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            out.append({where, button->text(), buttonCut(button)});
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            out.append({where, group->title(), QString()});
        else if (auto* list = qobject_cast<QListWidget*>(w)) {
            // Without a horizontal scroll bar, an item wider than the list is cut at its edge.
            for (int k = 0; k < list->count(); ++k) {
                // An item 260 px wide in a 240 px viewport gives "needs 260 px, has 240".
                const int needed = list->visualItemRect(list->item(k)).width();
                const int room = list->viewport()->width();
                out.append({where + QStringLiteral(" item %1").arg(k), list->item(k)->text(),
                            needed > room ? QStringLiteral("needs %1 px, has %2").arg(needed).arg(room) : QString()});
            }
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            // Only column 0 of top-level items is read; child items are not recorded.
            for (int k = 0; k < tree->topLevelItemCount(); ++k)
                out.append({where + QStringLiteral(" item %1").arg(k), tree->topLevelItem(k)->text(0), QString()});
        } else if (auto* table = qobject_cast<QTableView*>(w)) {
            // Only horizontal header texts are recorded, and a view without a model adds nothing.
            if (table->model())
                for (int k = 0; k < table->model()->columnCount(); ++k)
                    out.append({where + QStringLiteral(" column %1").arg(k),
                                table->model()->headerData(k, Qt::Horizontal).toString(), QString()});
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            // Each top menu is recorded and then its entries; submenus of those entries are not
            // descended into, and separators are skipped.
            for (QAction* top : bar->actions()) {
                out.append({where + QLatin1Char(' ') + top->objectName(), top->text(), QString()});
                if (top->menu())
                    for (QAction* entry : top->menu()->actions())
                        if (!entry->isSeparator())
                            out.append({where + QLatin1Char(' ') + entry->objectName(), entry->text(), QString()});
            }
        }
    }
    return out;
}

// Ten index values, the same for both fixture subjects.
QList<int> someIndices()
{
    return {110, 95, 120, 80, 100, 130, 90, 105, 115, 85};
}

} // namespace

// QTest runs the private slots in declaration order; everyWindow depends on m_source, which
// initTestCase records.
class TestLanguageWalk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void everyWindow_data();
    void everyWindow();
    void switchingRetranslatesOpenWindows();
    void windowsOpenedAfterASwitch();
    void switchingRefitsTheMainWindow_data();
    void switchingRefitsTheMainWindow();
    void menusHaveAccessKeys_data();
    void menusHaveAccessKeys();

private:
    // Opens every window the program has, as its menus and buttons would, shown side by side.
    std::vector<std::unique_ptr<QWidget>> openWindows();
    QMap<QString, QList<Shown>> walk();

    // The application object main creates; only looked up here, not owned.
    CCorvala20App* m_app = nullptr;
    // The program's working directory and config home for the whole run, removed with the test
    // object.
    QTemporaryDir m_folder;
    // Put back as the working directory in cleanupTestCase.
    QString m_previousFolder;
    std::unique_ptr<CompareFixture> m_fixture;
    // Simplified Chinese texts of every window, recorded once; every later walk must give the same
    // keys and, per window, the same number of strings in the same order.
    QMap<QString, QList<Shown>> m_source;
};

void TestLanguageWalk::initTestCase()
{
    m_app = CCorvala20App::instance();
    QVERIFY(m_app);
    QVERIFY(m_folder.isValid());
    // Set before InitInstance, so the choices the program saves, such as its language, go into the
    // temporary folder and none are read from the user's own config.
    qputenv("XDG_CONFIG_HOME", m_folder.filePath(QStringLiteral("config")).toUtf8());
    m_previousFolder = QDir::currentPath();
    // Files the program makes relative to its working directory land in the temporary folder.
    QVERIFY(QDir::setCurrent(m_folder.path()));
    {
        Messages::Recorder recorder;
        m_app->InitInstance();
    }
    QVERIFY(m_app->mainFrame());
    // Waits for the main window to be on screen, so sizes measured later come from a real layout.
    QVERIFY(QTest::qWaitForWindowExposed(m_app->mainFrame()));

    m_fixture = std::make_unique<CompareFixture>();
    QVERIFY(m_fixture->isReady());
    // Both subjects share someIndices; their second lists run in opposite orders.
    m_fixture->addSubject(1, QStringLiteral("Alice"), someIndices(), {70, 60, 50, 40, 30, 20, 10, 5});
    m_fixture->addSubject(2, QStringLiteral("Bob"), someIndices(), {10, 20, 30, 40, 50, 60, 70, 80});

    // Applied explicitly so that m_source holds the source language whatever language the start
    // chose.
    Language::apply(Language::Id::SimplifiedChinese);
    m_source = walk();
    QVERIFY(!m_source.isEmpty());
}

void TestLanguageWalk::cleanupTestCase()
{
    // Leaves the program in Simplified Chinese for whatever runs after the last test.
    Language::apply(Language::Id::SimplifiedChinese);
    QDir::setCurrent(m_previousFolder);
}

void TestLanguageWalk::cleanup()
{
    // Runs after every test function and data row, so each one starts in Simplified Chinese;
    // processEvents lets any queued retranslation reach the windows.
    Language::apply(Language::Id::SimplifiedChinese);
    QCoreApplication::processEvents();
}

std::vector<std::unique_ptr<QWidget>> TestLanguageWalk::openWindows()
{
    // The fixture's database is passed to the dialogs that read or write weights, passwords and
    // comparisons.
    Database& db = m_fixture->db();
    FaceSelections face;
    MannerSelections manner;
    // Cleared before choosing, so exactly one face option and one demeanour option are set.
    ClearFaceSelections(face);
    ClearMannerSelections(manner);
    face.choose(1, 1, 1);
    manner.toggle(1, 1);
    // Two index changes, +5 and -3, and every life index at 100, give the change and index dialogs
    // something to show.
    Deltas deltas{};
    deltas[0] = 5;
    deltas[1] = -3;
    LifeIndices indices{};
    indices.fill(100);

    // The returned vector owns the windows; they are destroyed when the caller drops it, so each
    // walk opens fresh ones in the current language.
    std::vector<std::unique_ptr<QWidget>> windows;
    windows.emplace_back(new CAboutDlg);
    windows.emplace_back(new CExitConfirmDlg);
    // The title suffix goes through tr(), so its translation is part of what the walk checks.
    windows.emplace_back(new CLifeIndexDlg(QStringLiteral("Alice") + CCorvala20View::tr(" — 十大人生指数"), indices));
    windows.emplace_back(new CIndexBreakdownDlg(QStringLiteral("Alice"), face, manner));
    windows.emplace_back(new CIndexChangeDlg(QStringLiteral("Alice"), deltas));
    windows.emplace_back(new CHintDlg(QStringLiteral("Alice"), InterpretationTexts::text(700)));
    // Every option label of both pages, so that the longest of each language is on show.
    QStringList everyOption = selectionResultLabels(buildSelectionResults(face, manner));
    // The catalog's numbering starts at 1. Every region, topic and option label is appended, so
    // the results dialog holds the longest label of each language and a label too wide for its
    // list shows up as cut.
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t)
            for (int o = 1; o <= FeatureCatalog::optionCount(r, t); ++o)
                everyOption << FeatureCatalog::shown(FeatureCatalog::optionLabel(r, t, o));
    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
        for (int o = 1; o <= FeatureCatalog::mannerOptionCount(t); ++o)
            everyOption << FeatureCatalog::shown(FeatureCatalog::mannerOptionLabel(t, o));
    windows.emplace_back(new CSelectionResultsDlg(selectionResultsTitle(QStringLiteral("Alice")), everyOption));
    windows.emplace_back(new CSaveSubjectDlg);
    windows.emplace_back(new CSavePromptDlg);
    windows.emplace_back(new COpenSubjectDlg({QStringLiteral("Alice"), QStringLiteral("Bob")}));
    windows.emplace_back(new CStoredSubjectsDlg({QStringLiteral("Alice"), QStringLiteral("Bob")}));
    // A single ranking row is enough for the ranking dialog to show its headers and one entry.
    RankingRow row;
    row.sequenceNumber = 1;
    row.name = QStringLiteral("Alice");
    row.sex = QStringLiteral("小姐");
    row.rank = 1;
    row.physiognomyIndex = 100;
    windows.emplace_back(new CRankingDlg({row}));
    windows.emplace_back(new CStartupPasswordDlg(2));
    windows.emplace_back(new CSetStartupPasswordDlg(db, m_folder.path()));
    windows.emplace_back(new CIndexWeightsDlg(db));
    windows.emplace_back(new COverallWeightsDlg(db));
    windows.emplace_back(new CPhysiognomyPkDlg(db));
    windows.emplace_back(new COverallPkDlg(db));
    windows.emplace_back(new CRadarChartWindow(QStringLiteral("Alice")));
    // All are shown at once; walk waits for each to be exposed before reading it.
    for (const auto& window : windows)
        window->show();
    return windows;
}

QMap<QString, QList<Shown>> TestLanguageWalk::walk()
{
    QMap<QString, QList<Shown>> seen;
    // The main window's texts are read twice, once per page, since only the page on show is
    // visible to the walk.
    CMainFrame* frame = m_app->mainFrame();
    CCorvala20View* view = frame->view();
    // Both pages, each with a topic and its options on show.
    view->OnShowFacePage();
    if (auto* regions = frame->findChild<QTreeWidget*>(QStringLiteral("regionTree")))
        regions->setCurrentItem(regions->topLevelItem(0));
    if (QWidget* page = frame->findChild<QWidget*>(QStringLiteral("facePage")))
        if (auto* topics = page->findChild<QTreeWidget*>(QStringLiteral("topicTree")))
            topics->setCurrentItem(topics->topLevelItem(0));
    // Lets the selection changes fill the page before its texts are read.
    QCoreApplication::processEvents();
    seen.insert(QStringLiteral("main window, face page"), visibleTexts(frame));
    view->OnShowMannerPage();
    if (QWidget* page = frame->findChild<QWidget*>(QStringLiteral("mannerPage")))
        if (auto* topics = page->findChild<QTreeWidget*>(QStringLiteral("topicTree")))
            topics->setCurrentItem(topics->topLevelItem(3));
    QCoreApplication::processEvents();
    seen.insert(QStringLiteral("main window, demeanour page"), visibleTexts(frame));

    // The windows live until walk returns and are destroyed then.
    const auto windows = openWindows();
    for (const auto& window : windows) {
        // A window that is never exposed only gets a warning; its texts are still recorded.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("%s was not shown", window->metaObject()->className());
        // QMap::insert replaces an entry with the same key, so two windows reporting one class
        // name would keep only the later one's texts.
        seen.insert(QString::fromLatin1(window->metaObject()->className()), visibleTexts(window.get()));
    }
    // One shared help window; it is hidden again so the next test finds it closed.
    CHelpWindow* help = CHelpWindow::instance();
    help->show();
    seen.insert(QStringLiteral("help window"), visibleTexts(help));
    help->hide();
    return seen;
}

void TestLanguageWalk::everyWindow_data()
{
    // Simplified Chinese is walked too, so a second walk in the source language must reproduce
    // m_source and have nothing cut.
    QTest::addColumn<Language::Id>("language");
    QTest::addRow("zh_CN") << Language::Id::SimplifiedChinese;
    QTest::addRow("zh_TW") << Language::Id::TraditionalChinese;
    QTest::addRow("en") << Language::Id::English;
}

void TestLanguageWalk::everyWindow()
{
    QFETCH(Language::Id, language);
    Language::apply(language);
    QCoreApplication::processEvents();
    const QMap<QString, QList<Shown>> seen = walk();

    QStringList problems;
    // The same windows must be found in every language; a missing or extra one fails at once.
    QCOMPARE(seen.keys(), m_source.keys());
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it) {
        const QList<Shown>& source = m_source.value(it.key());
        const QList<Shown>& shown = it.value();
        // A different count means widgets appeared or vanished, so pairing strings by index would
        // compare the wrong ones; the window is reported and skipped.
        if (shown.size() != source.size()) {
            problems << QStringLiteral("%1: %2 strings, %3 in Simplified Chinese")
                            .arg(it.key())
                            .arg(shown.size())
                            .arg(source.size());
            continue;
        }
        for (int i = 0; i < shown.size(); ++i) {
            const Shown& s = shown[i];
            const QString& original = source[i].text;
            // A string that had text in the source and is blank now was lost.
            if (!original.trimmed().isEmpty() && s.text.trimmed().isEmpty())
                problems << QStringLiteral("%1: %2 is empty (source \"%3\")").arg(it.key(), s.where, original);
            // A source string with Han characters, not in the same-everywhere list, must change
            // and, once glosses are removed, hold no Han: "Tear Hall (泪堂)" passes, "Tear Hall 泪堂"
            // fails.
            if (language == Language::Id::English && hasChinese(original) && !kSameInEveryLanguage.contains(original) &&
                (s.text == original || hasChinese(withoutGlosses(s.text))))
                problems << QStringLiteral("%1: %2 is not English: \"%3\"").arg(it.key(), s.where, s.text);
            // The shown text is checked, not the source, since the two Chinese scripts share most
            // characters; one character from kSimplifiedOnly means the string was not converted.
            if (language == Language::Id::TraditionalChinese && !kSameInEveryLanguage.contains(original) &&
                hasSimplifiedOnly(s.text))
                problems << QStringLiteral("%1: %2 is not Traditional: \"%3\"").arg(it.key(), s.where, s.text);
            // Cut is checked in every language, the source one included.
            if (!s.cut.isEmpty())
                problems << QStringLiteral("%1: %2 \"%3\" is cut: %4").arg(it.key(), s.where, s.text, s.cut);
        }
    }
    // Every problem is collected before failing; the message gives the total and at most the first
    // 20.
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 problem(s), first:\n").arg(problems.size()) +
                                            problems.mid(0, 20).join(QLatin1Char('\n'))));
}

void TestLanguageWalk::switchingRetranslatesOpenWindows()
{
    // Opens the face page, the about dialog, a life index dialog, a hint dialog and the help
    // window in Simplified Chinese, switches to Traditional through the menu, and checks that each
    // changed in place without being opened again.
    CMainFrame* frame = m_app->mainFrame();
    frame->view()->OnShowFacePage();
    QWidget* page = frame->findChild<QWidget*>(QStringLiteral("facePage"));
    QVERIFY(page);
    auto* regions = page->findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    QVERIFY(regions);
    regions->setCurrentItem(regions->topLevelItem(0));
    auto* topics = page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    QVERIFY(topics);
    topics->setCurrentItem(topics->topLevelItem(0));
    // The third option of the first topic of the first region, checked by its Simplified text
    // before the switch.
    auto* thirdOption = page->findChild<QAbstractButton*>(QStringLiteral("optionLabel3"));
    QVERIFY(thirdOption);
    QCOMPARE(thirdOption->text(), QStringLiteral("细长眼睛"));

    CAboutDlg about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // A folder of interpretation texts holding entry 700 with a Traditional test marker, so the
    // hint's new text can be told apart from the Simplified one.
    QTemporaryDir texts;
    QVERIFY(texts.isValid());
    {
        QFile file(texts.filePath(QStringLiteral("40-demeanour.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[700]\n　　走路把腿抬得高高的人（繁體測試）。\n");
    }
    LifeIndices values{};
    values.fill(0);
    values[0] = 137;
    // The value 137 and the title are written by the program; they must survive retranslation,
    // while the form's own captions change.
    CLifeIndexDlg indices(QStringLiteral("Alice — indices"), values);
    indices.show();
    // The hint gets a function that yields its title and text rather than fixed strings; after the
    // switch its text must be the newly loaded entry 700.
    CHintDlg hint([] { return std::pair{QStringLiteral("hint"), InterpretationTexts::text(700)}; });
    hint.show();
    auto* hintText = hint.findChild<QPlainTextEdit*>(QStringLiteral("textEdit"));
    QVERIFY(hintText);
    QVERIFY(hintText->toPlainText().startsWith(QStringLiteral("\n　　走路把腿抬得高高的人，多半心气高")));

    ShowHelp();
    CHelpWindow* help = CHelpWindow::instance();
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QStringLiteral("Tessaly 帮助"));

    // Through the menu, as the user chooses it.
    QAction* traditional = frame->findChild<QAction*>(QStringLiteral("traditionalChineseAction"));
    QVERIFY(traditional);
    // Triggered through the action as a user would, so the menu's own handler does the switch.
    traditional->trigger();
    QCOMPARE(Language::current(), Language::Id::TraditionalChinese);
    // The Traditional texts of this test stand in for the translation's, before the windows hear of it.
    InterpretationTexts::setLanguage(QStringLiteral("zh_TW"), texts.path());

    auto* subjectMenu = frame->findChild<QMenu*>(QStringLiteral("subjectMenu"));
    QVERIFY(subjectMenu);
    // QTRY_COMPARE waits in case retranslation comes through queued events; the checks after it
    // read once it has arrived.
    QTRY_COMPARE(subjectMenu->title(), QStringLiteral("人物對象(&P)"));
    QCOMPARE(frame->findChild<QAction*>(QStringLiteral("openSubjectAction"))->text(), QStringLiteral("開啟對象(&O)"));
    QCOMPARE(frame->findChild<QAction*>(QStringLiteral("traditionalChineseAction"))->isChecked(), true);
    QCOMPARE(frame->findChild<QAction*>(QStringLiteral("simplifiedChineseAction"))->isChecked(), false);
    QCOMPARE(frame->findChild<QPushButton*>(QStringLiteral("selectionResultsButton"))->text(),
             QStringLiteral("檢視所有選擇"));
    QCOMPARE(regions->topLevelItem(6)->text(0), QStringLiteral("牙齒"));
    QCOMPARE(thirdOption->text(), QStringLiteral("細長眼睛"));
    // The chosen topic stays selected through retranslation.
    QCOMPARE(topics->currentItem(), topics->topLevelItem(0));
    QCOMPARE(about.findChild<QPushButton*>(QStringLiteral("okButton"))->text(), QStringLiteral("確定"));
    QCOMPARE(hintText->toPlainText(), QStringLiteral("\n　　走路把腿抬得高高的人（繁體測試）。"));
    // The open help window turns to the Traditional guide, or stays with the Simplified one where the build
    // has no Traditional guide.
    QCOMPARE(help->windowTitle(), QStringLiteral("Tessaly 說明"));
    // The expected file depends on whether the build placed a Traditional guide next to the
    // executable.
    const bool traditionalGuide = QFileInfo::exists(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("corvala20_zh_TW.html")));
    QCOMPARE(QFileInfo(help->browser()->source().toLocalFile()).fileName(),
             traditionalGuide ? QStringLiteral("corvala20_zh_TW.html") : QStringLiteral("corvala20.html"));
    help->hide();
    // A form of Qt Designer: its own texts change, what the program wrote over them stays.
    QCOMPARE(indices.findChild<QLabel*>(QStringLiteral("captionLabel0"))->text(), QStringLiteral("健康指數"));
    QCOMPARE(indices.findChild<QLabel*>(QStringLiteral("valueLabel0"))->text(), QStringLiteral("137"));
    QCOMPARE(indices.windowTitle(), QStringLiteral("Alice — indices"));

    // Switching back must restore the Simplified texts; the Simplified menu title carries no
    // "(&P)".
    frame->findChild<QAction*>(QStringLiteral("simplifiedChineseAction"))->trigger();
    QTRY_COMPARE(subjectMenu->title(), QStringLiteral("人物对象"));
    QCOMPARE(thirdOption->text(), QStringLiteral("细长眼睛"));
    QCOMPARE(about.findChild<QPushButton*>(QStringLiteral("okButton"))->text(), QStringLiteral("确定"));
}

void TestLanguageWalk::windowsOpenedAfterASwitch()
{
    // Opened once in Simplified Chinese first, so that nothing read then is kept for later.
    {
        CIndexWeightsDlg indexWeights(m_fixture->db());
        COverallWeightsDlg overallWeights(m_fixture->db());
        QCOMPARE(indexWeights.windowTitle(), QStringLiteral("设定十大指数重要值"));
    }
    // Applied directly, not through the menu; cleanup switches back afterwards.
    Language::apply(Language::Id::TraditionalChinese);
    CIndexWeightsDlg indexWeights(m_fixture->db());
    COverallWeightsDlg overallWeights(m_fixture->db());
    QCOMPARE(indexWeights.windowTitle(), QStringLiteral("設定十大指數重要值"));
    QCOMPARE(overallWeights.windowTitle(), QStringLiteral("設定全面ＰＫ重要值"));
    QStringList labels;
    // Labels are gathered whatever their names; a failure lists them all.
    for (const QLabel* label : overallWeights.findChildren<QLabel*>())
        labels << label->text();
    QVERIFY2(labels.contains(QStringLiteral("經濟狀況")), qPrintable(labels.join(QLatin1Char(','))));
    QVERIFY2(labels.contains(QStringLiteral("（總值最高為80，每項平均值為10）")),
             qPrintable(labels.join(QLatin1Char(','))));
}

void TestLanguageWalk::switchingRefitsTheMainWindow_data()
{
    // Two rows, so the main window is checked both growing and shrinking after a switch.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addRow("to longer texts") << QStringLiteral("simplifiedChineseAction") << QStringLiteral("englishAction");
    QTest::addRow("to shorter texts") << QStringLiteral("englishAction") << QStringLiteral("simplifiedChineseAction");
}

void TestLanguageWalk::switchingRefitsTheMainWindow()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    CMainFrame* frame = m_app->mainFrame();
    frame->view()->OnShowFacePage();
    frame->findChild<QAction*>(first)->trigger();
    QCoreApplication::processEvents();
    // The size once the first language has settled; the second switch must change it.
    const QSize before = frame->size();

    // Through the menu and nothing else: the window fits the new texts by itself, neither cut nor left wider.
    frame->findChild<QAction*>(second)->trigger();
    // QTRY waits for the resize, which need not happen within the trigger call.
    QTRY_VERIFY(frame->size() != before);
    // A window wider than the test's screen is kept on it, its form scrolling.
    QTRY_COMPARE(frame->size(), frame->sizeHint().boundedTo(ScreenFit::roomOnScreen(frame)));
    // Afterwards every push button visible in the window must still have room for its text.
    for (const QPushButton* button : frame->findChildren<QPushButton*>())
        if (button->isVisibleTo(frame))
            QVERIFY2(buttonCut(button).isEmpty(), qPrintable(button->text() + QLatin1Char(' ') + buttonCut(button)));
}

// The access key of a menu text: the character after a single '&', or a null QChar.
QChar accessKey(const QString& text)
{
    // Scans left to right and skips "&&" as a literal ampersand: "Save && &Quit" gives 'Q', "A&&B"
    // gives a null QChar, and a single '&' at the end gives null because the loop stops one short
    // of it. The key is upper-cased so 'q' and 'Q' count as one.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toUpper();
        ++i;
    }
    return {};
}

// Names the menu texts of `actions` without an access key or sharing one, and recurses into submenus.
void checkAccessKeys(const QString& where, const QList<QAction*>& actions, QStringList* problems)
{
    // Keys are compared only among the entries of one menu level; the same key in the menu bar and
    // inside one of its menus is allowed.
    QHash<QChar, QString> taken;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        const QChar key = accessKey(action->text());
        if (key.isNull())
            *problems << QStringLiteral("%1: \"%2\" has no access key").arg(where, action->text());
        else if (taken.contains(key))
            *problems
                << QStringLiteral("%1: \"%2\" and \"%3\" share %4").arg(where, taken.value(key), action->text(), key);
        else
            taken.insert(key, action->text());
        // A submenu is checked with a key set of its own and named by its path without
        // accelerators, such as "menu bar/File".
        if (action->menu())
            checkAccessKeys(where + QLatin1Char('/') + withoutAccelerator(action->text()), action->menu()->actions(),
                            problems);
    }
}

void TestLanguageWalk::menusHaveAccessKeys_data()
{
    // Simplified Chinese has no row, so its menus are not held to having access keys.
    QTest::addColumn<Language::Id>("language");
    // The object name expected first in the subject menu for that language.
    QTest::addColumn<QString>("firstPartnerEntry");
    QTest::addRow("zh_TW") << Language::Id::TraditionalChinese << QStringLiteral("openSubjectAction");
    QTest::addRow("en") << Language::Id::English << QStringLiteral("newSubjectAction");
}

// English and Traditional menus are worked from the keyboard as their readers expect: every menu and entry
// has its own Alt key. English lists New first; Simplified keeps the order it was designed with.
void TestLanguageWalk::menusHaveAccessKeys()
{
    QFETCH(Language::Id, language);
    QFETCH(QString, firstPartnerEntry);
    CMainFrame* frame = m_app->mainFrame();
    Language::apply(language);
    QCoreApplication::processEvents();
    QStringList problems;
    checkAccessKeys(QStringLiteral("menu bar"), frame->menuBar()->actions(), &problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    auto* partnerMenu = frame->findChild<QMenu*>(QStringLiteral("subjectMenu"));
    QVERIFY(partnerMenu);
    QCOMPARE(partnerMenu->actions().first()->objectName(), firstPartnerEntry);
    // English only: a new subject must give the English window title.
    if (language == Language::Id::English) {
        frame->view()->OnNewSubject();
        QCOMPARE(frame->windowTitle(), QStringLiteral("New Partner — Tessaly"));
    }

    // Back to Simplified in the same run: the subject menu returns to its designed order and text.
    Language::apply(Language::Id::SimplifiedChinese);
    QCoreApplication::processEvents();
    QCOMPARE(partnerMenu->actions().first()->objectName(), QStringLiteral("openSubjectAction"));
    QCOMPARE(partnerMenu->actions().first()->text(), QStringLiteral("打开对象"));
}

int main(int argc, char* argv[])
{
    // The application object must exist before the test so that CCorvala20App::instance() finds it
    // in initTestCase.
    CCorvala20App app(argc, argv);
    // Closing the walk's many windows must not make the application quit while tests still run.
    app.setQuitOnLastWindowClosed(false);
    TestLanguageWalk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languagewalk.moc"
