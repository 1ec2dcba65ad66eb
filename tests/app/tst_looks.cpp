/*
 * Builds the program's windows in-process and checks how they look: the same geometry in the
 * standard and Tessaly looks, no clipped text, legible text on a dark desktop, a meaningful
 * tooltip on every push button in three languages, a tab order that follows reading order, and a
 * visible focus mark. windows() supplies one factory per window with fixed sample data. The data
 * functions turn those factories into rows, and each test builds a fresh window from m_database.
 * cleanup restores the standard look and Simplified Chinese after every test, so a row that
 * switches either leaves nothing behind. main sets a private configuration folder before the
 * application object exists, and only then runs the tests.
 */
#include "CAboutDlg.h"
#include "CCorvala20App.h"
#include "CExitConfirmDlg.h"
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
#include "CRenameSubjectDlg.h"
#include "CSavePromptDlg.h"
#include "CSaveSubjectDlg.h"
#include "CSelectionResultsDlg.h"
#include "CSetStartupPasswordDlg.h"
#include "CStartupPasswordDlg.h"
#include "CStoredSubjectsDlg.h"
#include "CWeightsDlg.h"
#include "Database.h"
#include "Language.h"
#include "LegibilityProbe.h"
#include "Messages.h"
#include "Selections.h"
#include "Skin.h"
#include "TabChain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

#include <functional>
#include <memory>

// Every window in both looks: the same size and arrangement, and no text wider than the widget that shows it.
namespace {

using Factory = std::function<QWidget*(Database&)>;

// Everything windowsKeepTheirShape compares between the two looks: the window size and where each
// named child sits.
struct Shape
{
    QSize size;
    QHash<QString, QRect> children; // named children, in the window's coordinates
};

Shape shapeOf(QWidget* window)
{
    Shape shape{window->size(), {}};
    // findChildren searches the whole tree. Only named children that are not Qt-internal ("qt_")
    // and that the window shows are kept, and mapTo makes nested positions comparable.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->objectName().isEmpty() && !child->objectName().startsWith(QLatin1String("qt_")) &&
            child->isVisibleTo(window))
            shape.children.insert(child->objectName(), QRect(child->mapTo(window, QPoint()), child->size()));
    }
    return shape;
}

// Room a widget gives its text: a label its contents, a button what its style leaves beside the frame and
// padding (a check box or radio button also beside its indicator).
int textRoom(const QWidget* w)
{
    // The indent counts only when positive: (indent > 0) is 1 or 0. For example, a contents width
    // of 100 with margin 2 and indent 3 leaves 100 - 4 - 6 = 90.
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->contentsRect().width() - 2 * label->margin() - 2 * label->indent() * (label->indent() > 0);
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        // The option is filled the way the button fills it to paint, so the style's contents rect
        // reflects the real frame and padding.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        // Check boxes and radio buttons ask for their contents sub-element, the part beside the
        // indicator.
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
            return button->style()
                ->subElementRect(qobject_cast<const QCheckBox*>(button) ? QStyle::SE_CheckBoxContents
                                                                        : QStyle::SE_RadioButtonContents,
                                 &option, button)
                .width();
        return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    }
    if (auto* field = qobject_cast<const QLineEdit*>(w)) {
        QStyleOptionFrame option;
        option.initFrom(field);
        option.rect = field->rect();
        // Frame width and sunken state match how a line edit paints, so the contents rect the
        // style returns is the one it uses.
        option.lineWidth =
            field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
        option.state |= QStyle::State_Sunken;
        // For example, a contents width of 120 with text margins of 3 and 3 gives 120 - 6 - 4 =
        // 110.
        const QMargins margins = field->textMargins();
        // A line edit keeps two pixels free on either side of its text.
        return field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width() - margins.left() -
               margins.right() - 4;
    }
    // Other widgets are never reported as cut.
    return INT_MAX;
}

QString textOf(const QWidget* w)
{
    // Rich-text, wrapped or tag-containing labels give no text, because their laid-out width is
    // not the advance of a line.
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->textFormat() == Qt::RichText || label->wordWrap() || label->text().contains(QLatin1Char('<'))
                   ? QString()
                   : label->text();
    // Ampersands mark mnemonics and are not drawn, so they would inflate the width.
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text().remove(QLatin1Char('&'));
    if (auto* field = qobject_cast<const QLineEdit*>(w))
        return field->text();
    return {};
}

QStringList cutTexts(QWidget* window)
{
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        const QString text = textOf(w);
        if (text.isEmpty())
            continue;
        int needed = 0;
        // Multi-line text needs only its widest line to fit.
        for (const QString& line : text.split(QLatin1Char('\n')))
            needed = qMax(needed, w->fontMetrics().horizontalAdvance(line));
        const int room = textRoom(w);
        if (needed > room)
            cut << QStringLiteral("%1 \"%2\": %3 > %4").arg(w->objectName(), text).arg(needed).arg(room);
    }
    return cut;
}

// Every window of the program that can be built on its own, with what it needs to show.
QList<std::pair<const char*, Factory>> windows()
{
    // Ten sample index values, and ten changes of both signs for the change dialog.
    const LifeIndices indices{50, 45, 100, 0, 42, 70, 44, 45, 60, 52};
    const Deltas deltas{5, -5, 0, 20, -20, 1, -1, 0, 3, -3};
    const QStringList names{QStringLiteral("阿芳"), QStringLiteral("小雯")};
    RankingRow row;
    row.sequenceNumber = 1;
    row.name = QStringLiteral("阿芳");
    row.sex = QStringLiteral("小姐");
    row.rank = 1;
    row.physiognomyIndex = 53;
    row.overallScore = 6;
    row.indices.fill(50);
    // Each name is both a data tag and, for tabFollowsTheReadingOrder_data, a key in its chains
    // table; a window whose name matches no key gets no tab-order row at all.
    return {
        {"main window", [](Database& db) { return new CMainFrame(db); }},
        {"十大人生指数",
         [indices](Database&) { return new CLifeIndexDlg(QStringLiteral("张三 — 十大人生指数"), indices); }},
        {"当前指数", [deltas](Database&) { return new CIndexChangeDlg(QStringLiteral("当前指数 — 大眼睛"), deltas); }},
        {"相理ＰＫ", [](Database& db) { return new CPhysiognomyPkDlg(db); }},
        {"全面ＰＫ", [](Database& db) { return new COverallPkDlg(db); }},
        {"雷达图", [](Database&) { return new CRadarChartWindow(QStringLiteral("雷达图")); }},
        {"关于", [](Database&) { return new CAboutDlg; }},
        {"是否退出", [](Database&) { return new CExitConfirmDlg; }},
        {"保存对象", [](Database&) { return new CSaveSubjectDlg; }},
        {"保存提问", [](Database&) { return new CSavePromptDlg; }},
        {"打开对象", [names](Database&) { return new COpenSubjectDlg(names); }},
        {"所有对象", [names](Database&) { return new CStoredSubjectsDlg(names); }},
        {"重命名对象", [names](Database&) { return new CRenameSubjectDlg(names.at(0), names.mid(1)); }},
        {"所有选择结果",
         [](Database&) {
             return new CSelectionResultsDlg(QStringLiteral("所有选择结果"), {QStringLiteral("眼睛 · 大眼睛")});
         }},
        {"启动密码", [](Database&) { return new CStartupPasswordDlg(1); }},
        {"指数明细",
         [](Database&) {
             FaceSelections face;
             face.choose(1, 1, 1);
             return new CIndexBreakdownDlg(QStringLiteral("张三"), face, MannerSelections());
         }},
        {"对象排行榜", [row](Database&) { return new CRankingDlg({row}); }},
        {"相理ＰＫ重要值", [](Database& db) { return new CIndexWeightsDlg(db); }},
        {"全面ＰＫ重要值", [](Database& db) { return new COverallWeightsDlg(db); }},
        {"设置启动密码", [](Database& db) { return new CSetStartupPasswordDlg(db, QString()); }},
        {"相理意义",
         [](Database&) {
             return new CHintDlg(QStringLiteral("相理意义 — 大眼睛"), QStringLiteral("\n    眼大而有神。"));
         }},
    };
}

} // namespace

class TestLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void windowsKeepTheirShape_data();
    void windowsKeepTheirShape();
    void windowsReadOnADarkDesktop_data();
    void windowsReadOnADarkDesktop();
    void menuShowsAndSwitchesTheLook();
    void everyButtonSaysWhatItDoes_data();
    void everyButtonSaysWhatItDoes();
    void tabFollowsTheReadingOrder_data();
    void tabFollowsTheReadingOrder();
    void mainFormTabFollowsThePageShown();
    void weightsTabReadsFieldsThenButtons();
    void nameAndSexReadAsText_data();
    void focusIsVisible_data();
    void focusIsVisible();
    void nameAndSexReadAsText();

private:
    Database m_database;
};

// The Tessaly look must come from the built-in style, so loading the shipped folder has to find no
// sheet.
void TestLooks::initTestCase()
{
    // The Tessaly look is the built-in style: no sheet lies where the program would look for one.
    QCOMPARE(int(Skin::load(Skin::shippedFolder()).status), int(Skin::Loaded::Status::Missing));
}

void TestLooks::cleanup()
{
    // Runs after every test function, so a row that changed look or language does not affect the
    // next one.
    Skin::apply(Skin::Look::Standard);
    Language::apply(Language::Id::SimplifiedChinese);
}

void TestLooks::windowsKeepTheirShape_data()
{
    QTest::addColumn<Factory>("make");
    for (const auto& [name, make] : windows())
        QTest::addRow("%s", name) << make;
}

void TestLooks::windowsKeepTheirShape()
{
    QFETCH(Factory, make);
    Messages::Recorder recorder;

    Skin::apply(Skin::Look::Standard);
    std::unique_ptr<QWidget> standard(make(m_database));
    standard->show();
    QVERIFY(QTest::qWaitForWindowExposed(standard.get()));
    const Shape standardShape = shapeOf(standard.get());
    // The standard window is destroyed before the look changes, so the two copies never exist at
    // once.
    standard.reset();

    Skin::apply(Skin::Look::Tessaly);
    // Confirms the switch took effect, so the comparison is not between two standard windows.
    QVERIFY(QApplication::style()->inherits("TessalyStyle"));
    std::unique_ptr<QWidget> skinned(make(m_database));
    skinned->show();
    QVERIFY(QTest::qWaitForWindowExposed(skinned.get()));
    const Shape skinnedShape = shapeOf(skinned.get());

    QStringList moved;
    for (auto it = standardShape.children.cbegin(); it != standardShape.children.cend(); ++it) {
        // value() on a missing key gives an empty rect, so a child that vanished in the Tessaly
        // look is reported as moved.
        if (skinnedShape.children.value(it.key()) != it.value())
            moved << QStringLiteral("%1 %2,%3 %4×%5 → %6,%7 %8×%9")
                         .arg(it.key())
                         .arg(it.value().x())
                         .arg(it.value().y())
                         .arg(it.value().width())
                         .arg(it.value().height())
                         .arg(skinnedShape.children.value(it.key()).x())
                         .arg(skinnedShape.children.value(it.key()).y())
                         .arg(skinnedShape.children.value(it.key()).width())
                         .arg(skinnedShape.children.value(it.key()).height());
    }
    // The style changes colours only, so even the spin boxes a style sheet would lower by a pixel stay put.
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QStringLiteral("; "))));
    // Children that appear only in the Tessaly window are not listed, but a difference in window
    // size still fails here.
    QCOMPARE(skinnedShape.size, standardShape.size);
    // Clipped text is checked in the Tessaly look only.
    const QStringList cut = cutTexts(skinned.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void TestLooks::windowsReadOnADarkDesktop_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<bool>("skin");
    for (const auto& [name, make] : windows()) {
        // Each window gets two rows, one per look, both on a dark desktop.
        QTest::addRow("%s, standard", name) << make << false;
        QTest::addRow("%s, Tessaly", name) << make << true;
    }
}

void TestLooks::windowsReadOnADarkDesktop()
{
    QFETCH(Factory, make);
    QFETCH(bool, skin);
    Messages::Recorder recorder;
    // The first argument is the dark flag and the second the skin flag, as in
    // nameAndSexReadAsText; the look must be applied before the window is built.
    const LegibilityProbe::LookScope look(true, skin);
    QVERIFY(look.applied());

    std::unique_ptr<QWidget> window(make(m_database));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList bad = LegibilityProbe::illegibleTexts(window.get());
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("; "))));
}

void TestLooks::menuShowsAndSwitchesTheLook()
{
    Messages::Recorder recorder;
    CMainFrame frame(m_database);
    auto* standard = frame.findChild<QAction*>(QStringLiteral("standardLookAction"));
    auto* tessaly = frame.findChild<QAction*>(QStringLiteral("tessalyLookAction"));
    auto* menu = frame.findChild<QMenu*>(QStringLiteral("lookMenu"));
    QVERIFY(standard && tessaly && menu);
    QCOMPARE(menu->title(), QStringLiteral("外观"));
    // Relies on the standard look at the start, which cleanup restores after every test.
    QVERIFY(standard->isChecked());

    tessaly->trigger();
    QVERIFY(tessaly->isChecked());
    QVERIFY(!standard->isChecked());
    QCOMPARE(Skin::currentLook(), Skin::Look::Tessaly);
    // Both the look in use and the stored choice follow the menu.
    QCOMPARE(Skin::chosenLook(), Skin::Look::Tessaly);

    standard->trigger();
    QVERIFY(standard->isChecked());
    // Switching back must remove the Tessaly style from the application, not just move the check
    // mark.
    QVERIFY(!QApplication::style()->inherits("TessalyStyle"));
    QCOMPARE(Skin::chosenLook(), Skin::Look::Standard);
    // The switches must not have produced any program message.
    QVERIFY(recorder.texts().isEmpty());
}

void TestLooks::everyButtonSaysWhatItDoes_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<Language::Id>("language");
    for (const auto& [name, make] : windows()) {
        QTest::addRow("%s, 简体", name) << make << Language::Id::SimplifiedChinese;
        QTest::addRow("%s, English", name) << make << Language::Id::English;
        QTest::addRow("%s, 繁體", name) << make << Language::Id::TraditionalChinese;
    }
}

void TestLooks::everyButtonSaysWhatItDoes()
{
    QFETCH(Factory, make);
    QFETCH(Language::Id, language);
    Messages::Recorder recorder;
    QVERIFY(Language::apply(language));
    std::unique_ptr<QWidget> window(make(m_database));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QStringList silent;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window.get()))
            continue;
        const QString tip = button->toolTip();
        // An English tip in English words; the Chinese ones differ from the button's own text.
        const bool chinese = std::any_of(tip.cbegin(), tip.cend(), [](QChar c) { return c.unicode() >= 0x2e80; });
        // Reported when the tip is empty, is in the wrong script (English rows need none of those
        // characters, Chinese rows at least one), or just repeats the button's text in any
        // language.
        if (tip.isEmpty() || (language == Language::Id::English) == chinese || tip == button->text())
            silent << button->objectName() + QLatin1Char('=') + tip;
    }
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QStringLiteral("; "))));
}

void TestLooks::tabFollowsTheReadingOrder_data()
{
    QTest::addColumn<Factory>("make");
    QTest::addColumn<QStringList>("expected");
    // Top to bottom, left to right; disabled buttons (删 除 and 重命名... with nothing selected) take no focus.
    const QHash<QString, QStringList> chains = {
        {QStringLiteral("打开对象"), {"nameEdit", "nameList", "okButton", "cancelButton", "helpButton"}},
        {QStringLiteral("保存对象"), {"nameEdit", "maleRadio", "femaleRadio", "okButton", "cancelButton"}},
        {QStringLiteral("保存提问"), {"yesButton", "noButton"}},
        {QStringLiteral("所有对象"), {"filterEdit", "subjectList", "helpButton", "closeButton"}},
        {QStringLiteral("重命名对象"), {"nameEdit", "okButton", "cancelButton"}},
        {QStringLiteral("所有选择结果"), {"resultList", "helpButton", "closeButton"}},
        {QStringLiteral("对象排行榜"), {"rankingTable", "openButton", "exportButton", "helpButton", "closeButton"}},
        // Each side's column top to bottom, then the result panel; a save button is disabled until an edit.
        {QStringLiteral("相理ＰＫ"),
         {"aFilterEdit", "aSubjectCombo", "bFilterEdit", "bSubjectCombo", "winnerLabel", "loserLabel", "gapLabel",
          "weightsButton", "helpButton", "closeButton"}},
        {QStringLiteral("全面ＰＫ"),
         {"aFilterEdit",  "aSubjectCombo", "aScoreField0", "aScoreField1",  "aScoreField2", "aScoreField3",
          "aScoreField4", "aScoreField5",  "aScoreField6", "aScoreField7",  "aResetButton", "aRestoreButton",
          "bFilterEdit",  "bSubjectCombo", "bScoreField0", "bScoreField1",  "bScoreField2", "bScoreField3",
          "bScoreField4", "bScoreField5",  "bScoreField6", "bScoreField7",  "bResetButton", "bRestoreButton",
          "winnerLabel",  "loserLabel",    "gapLabel",     "weightsButton", "helpButton",   "closeButton"}},
    };
    for (const auto& [name, make] : windows()) {
        // A window with no chain here gets no row.
        if (chains.contains(QString::fromUtf8(name)))
            QTest::addRow("%s", name) << make << chains.value(QString::fromUtf8(name));
    }
}

void TestLooks::tabFollowsTheReadingOrder()
{
    QFETCH(Factory, make);
    QFETCH(QStringList, expected);
    Messages::Recorder recorder;
    std::unique_ptr<QWidget> window(make(m_database));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList chain = tabChain(window.get());
    // On failure the actual chain is printed.
    QVERIFY2(chain == expected, qPrintable(chain.join(QStringLiteral(", "))));
}

// The names of the widgets the focus visits from the one that has it, pressing Tab `presses` times.
static QStringList tabWalk(int presses)
{
    // Records the focus before each press, so the list starts with the current focus; for example,
    // tabWalk(2) from A gives A, B and leaves the focus on the third stop. It stops early if
    // nothing has focus.
    QStringList names;
    for (int i = 0; i < presses; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        names << focus->objectName();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return names;
}

void TestLooks::mainFormTabFollowsThePageShown()
{
    Messages::Recorder recorder;
    CMainFrame frame(m_database);
    frame.show();
    // Key clicks move focus only in the active window, so the frame is made active before walking.
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    const QStringList commandRow{"facePageButton",    "mannerPageButton",    "selectionResultsButton",
                                 "lifeIndicesButton", "physiognomyPkButton", "overallPkButton"};

    // The reading starts on the page: its controls, then the command row below it, then the photo above the
    // page, then round again. The name and sex are text, not stops.
    const QStringList facePage{"regionTree",    "topicTree",      "descriptionButton", "clearButton",
                               "meaningButton", "strategyButton", "indexChangeButton"};
    // 7 page stops, 6 commands, the photo, and regionTree again: 15 presses, where the last entry
    // shows the chain closing.
    QStringList walk = tabWalk(facePage.size() + commandRow.size() + 2);
    QCOMPARE(walk, facePage + commandRow + QStringList({"photoThumbnail", "regionTree"}));

    // The demeanour page's controls are made when it is first shown, after everything else.
    auto* mannerButton = frame.findChild<QPushButton*>(QStringLiteral("mannerPageButton"));
    mannerButton->setFocus();
    // Space presses the focused button, switching to the demeanour page as a user would.
    QTest::keyClick(mannerButton, Qt::Key_Space);
    QTRY_VERIFY(frame.findChild<QWidget*>(QStringLiteral("mannerPage"))->isVisible());
    const QStringList mannerPage{"topicTree", "clearButton", "temperamentButton", "fateButton", "indexChangeButton"};
    walk = tabWalk(commandRow.size() + mannerPage.size() + 2);
    // From mannerPageButton: the 5 later commands, the photo, the 5 page controls, then
    // facePageButton and mannerPageButton again, 13 presses in all.
    QCOMPARE(walk, commandRow.mid(1) + QStringList({"photoThumbnail"}) + mannerPage + commandRow.mid(0, 2));
}

void TestLooks::weightsTabReadsFieldsThenButtons()
{
    Messages::Recorder recorder;
    CIndexWeightsDlg dialog(m_database);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The walk starts from the first field rather than from wherever the dialog put the focus.
    dialog.findChild<QWidget*>(QStringLiteral("weightField0"))->setFocus();
    // The fields down the first column, then the second; the buttons as they stand, top to bottom.
    QCOMPARE(tabWalk(17), (QStringList{"weightField0", "weightField1", "weightField2", "weightField3", "weightField4",
                                       "weightField5", "weightField6", "weightField7", "weightField8", "weightField9",
                                       "saveButton", "cancelButton", "defaultsButton", "zeroButton", "helpButton",
                                       "weightField0", "weightField1"}));
}

void TestLooks::nameAndSexReadAsText_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("skin");
    QTest::addRow("standard, light") << false << false;
    QTest::addRow("standard, dark") << true << false;
    QTest::addRow("Tessaly, light") << false << true;
    QTest::addRow("Tessaly, dark") << true << true;
}

void TestLooks::nameAndSexReadAsText()
{
    QFETCH(bool, dark);
    QFETCH(bool, skin);
    Messages::Recorder recorder;
    const LegibilityProbe::LookScope look(dark, skin);
    QVERIFY(look.applied());
    CMainFrame frame(m_database);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Runs in all four combinations of look and desktop.
    for (const char* name : {"nameEdit", "sexEdit"}) {
        auto* field = frame.findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY(field);
        // Both fields must be frameless and centred so they read as plain text.
        QVERIFY(!field->hasFrame());
        QCOMPARE(field->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // No frame and no panel of its own: the edges of the field are the window's ground.
        const QImage image = field->grab().toImage();
        const QColor ground = frame.palette().color(QPalette::Window);
        const qreal ratio = image.devicePixelRatio();
        // One pixel in from each corner, inside any edge antialiasing.
        for (const QPoint point : {QPoint(1, 1), QPoint(field->width() - 2, 1), QPoint(1, field->height() - 2),
                                   QPoint(field->width() - 2, field->height() - 2)}) {
            // The grab is in device pixels, so logical points are scaled; at ratio 2, point 1,1
            // reads pixel 2,2.
            const QColor seen = image.pixelColor(point * ratio);
            QVERIFY2(seen == ground, qPrintable(QStringLiteral("%1 at %2,%3: %4, ground %5")
                                                    .arg(QString::fromLatin1(name))
                                                    .arg(point.x())
                                                    .arg(point.y())
                                                    .arg(seen.name(), ground.name())));
        }
    }
}

void TestLooks::focusIsVisible_data()
{
    // The same four look and desktop rows as nameAndSexReadAsText.
    nameAndSexReadAsText_data();
}

// Each kind of control the keyboard reaches looks different with the focus than without it.
void TestLooks::focusIsVisible()
{
    QFETCH(bool, dark);
    QFETCH(bool, skin);
    Messages::Recorder recorder;
    const LegibilityProbe::LookScope look(dark, skin);
    QVERIFY(look.applied());

    CMainFrame frame(m_database);
    frame.show();
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    auto* regions = frame.findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    auto* topics = frame.findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    // Each tree gets a current item to carry the focus mark.
    regions->setCurrentItem(regions->topLevelItem(0));
    topics->setCurrentItem(topics->topLevelItem(0));
    // The dialogs are built now but shown later, one at a time.
    COverallPkDlg comparison(m_database);
    CIndexWeightsDlg weights(m_database);

    // The focus is walked there with Tab, as a user does: the looks mark only a focus the keyboard moved.
    const auto check = [](QWidget* window, const QString& name, QWidget* away) {
        auto* widget = window->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        // The focus starts elsewhere, so the widget is first drawn without it.
        away->setFocus();
        QTRY_VERIFY(away->hasFocus());
        QImage without;
        // The grab before each press leaves in without the last image before the focus arrived.
        // The 80-press cap ends the loop if the widget is never in the chain, and the check after
        // the loop then fails.
        for (int presses = 0; presses < 80 && !widget->hasFocus(); ++presses) {
            without = widget->grab().toImage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // A failing QVERIFY here returns from the lambda only; the failure is recorded and the
        // caller moves on to the next control.
        QVERIFY2(widget->hasFocus(), qPrintable(name));
        const QImage with = widget->grab().toImage();
        // TESSALY_FOCUS_SHOTS=<folder> keeps both pictures of each control there, to look at.
        if (qEnvironmentVariableIsSet("TESSALY_FOCUS_SHOTS")) {
            // For example, folder "shots", tag "standard, dark" and regionTree give
            // "shots/standard,_dark-regionTree-0.png" and "-1.png".
            const QString stem =
                qEnvironmentVariable("TESSALY_FOCUS_SHOTS") + QLatin1Char('/') +
                QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) +
                QLatin1Char('-') + name;
            without.save(stem + QStringLiteral("-0.png"));
            with.save(stem + QStringLiteral("-1.png"));
        }
        // Any pixel difference counts as a visible focus mark.
        QVERIFY2(with != without, qPrintable(name));
    };
    // Tabbing starts after the last command button.
    QWidget* away = frame.findChild<QWidget*>(QStringLiteral("overallPkButton"));
    for (const char* name :
         {"facePageButton", "regionTree", "topicTree", "optionRadio1", "optionLabel1", "clearButton"})
        check(&frame, QString::fromLatin1(name), away);

    comparison.show();
    QApplication::setActiveWindow(&comparison);
    QVERIFY(QTest::qWaitForWindowActive(&comparison));
    away = comparison.findChild<QWidget*>(QStringLiteral("closeButton"));
    for (const char* name : {"aFilterEdit", "aSubjectCombo", "aScoreField0"})
        check(&comparison, QString::fromLatin1(name), away);
    // Hidden so the weights dialog is the only other window that can become active.
    comparison.hide();

    weights.show();
    QApplication::setActiveWindow(&weights);
    QVERIFY(QTest::qWaitForWindowActive(&weights));
    check(&weights, QStringLiteral("weightField0"), weights.findChild<QWidget*>(QStringLiteral("cancelButton")));
}

int main(int argc, char* argv[])
{
    // The person's choices go to a configuration folder of the test's own.
    QTemporaryDir config;
    // Set before the application object exists, so the choices saved during the tests go to the
    // temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    CCorvala20App app(argc, argv);
    // Closing or destroying a test window must not end the application while later tests still
    // need it.
    app.setQuitOnLastWindowClosed(false);
    TestLooks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_looks.moc"
