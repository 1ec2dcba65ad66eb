/*
 * Qt Test suite that drives the application's one main window from startup to exit. initTestCase
 * runs InitInstance in an empty temporary folder, so the window comes up with no database, and
 * each case then reaches widgets and actions of that shared frame by object name. A case that
 * opens a modal dialog first queues a zero-delay timer, because the trigger blocks in the dialog's
 * event loop; the timer callback reads the dialog and closes it so the trigger returns. Cases
 * share the frame, the view's subject and its picture timer, so options chosen or windows hidden
 * by one case carry into later ones, and init restores visibility. cleanupTestCase opens a
 * delivered database and checks that ExitInstance tears everything down.
 */
#include "CAboutDlg.h"
#include "CCorvala20App.h"
#include "CCorvala20View.h"
#include "CExitConfirmDlg.h"
#include "CHelpWindow.h"
#include "CMainFrame.h"
#include "CPageTabCtrl.h"
#include "CSvgPicture.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "PdfText.h"
#include "ReportOutput.h"
#include "StoreTestSupport.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Formats a list for failure messages: {"a", "b"} becomes "[a, b]", and an empty list gives "[]".
QString dump(const QStringList& texts)
{
    return QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

// QTest::qExec runs the private slots in declaration order, and each _data slot feeds rows to the
// test of the same name, so later cases see what earlier ones left on the shared frame.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void startsWithoutDatabase();
    void frameIsFixedAndPlaced();
    void applicationFont();
    void initialState();
    void formPieces_data();
    void formPieces();
    void menuEntries_data();
    void menuEntries();
    void pageCommandsSwitchPages_data();
    void pageCommandsSwitchPages();
    void selectPageReturns_data();
    void selectPageReturns();
    void addPageRefusesSeventeenth();
    void createPagesClosesThePanel();
    void picturesTakeTurns();
    void aboutBox();
    void helpFromMenuAndF1_data();
    void helpFromMenuAndF1();
    void exitConfirmation_data();
    void exitConfirmation();
    void lifeIndicesOfTheCurrentSubject();
    void indexBreakdownOfTheCurrentSubject();
    void reportCommandsFollowTheSubjectCommands();
    void rankingFollowsAllSubjects();
    void exportReportOfANewSubject();

private:
    // Each helper looks the frame up again through the application, because ExitInstance clears
    // it; child searches the whole frame by object name and yields nullptr when nothing of that
    // type has that name.
    CMainFrame* frame() const { return m_app->mainFrame(); }
    CCorvala20View* view() const { return frame()->view(); }
    template <typename T> T* child(const QString& name) const { return frame()->findChild<T*>(name); }

    // Points at the application object that main owns on its stack; the test never deletes it.
    CCorvala20App* m_app = nullptr;
    // Made current during startup so no database file is found; the folder is removed with the
    // test object.
    QTemporaryDir m_emptyFolder;
    // Restored in cleanupTestCase so the process ends in the folder it started in.
    QString m_previousFolder;
    // Texts recorded while InitInstance ran, checked by startsWithoutDatabase.
    QStringList m_startupMessages;
    // InitInstance's return value, kept for startsWithoutDatabase.
    bool m_started = false;
};

void TestMainWindow::initTestCase()
{
    // A null instance ends the whole test run here, since every case goes through it.
    m_app = CCorvala20App::instance();
    QVERIFY(m_app);
    QVERIFY(m_emptyFolder.isValid());

    // Start in a folder without corvala.mdb.
    m_previousFolder = QDir::currentPath();
    // The folder must be current before InitInstance, because the database lookup happens during
    // startup.
    QVERIFY(QDir::setCurrent(m_emptyFolder.path()));
    {
        // The block limits the recorder to the startup call, so only startup messages land in
        // m_startupMessages.
        Messages::Recorder recorder;
        m_started = m_app->InitInstance();
        m_startupMessages = recorder.texts();
    }
    QVERIFY(frame());
    // Waiting for exposure makes later visibility checks and synthetic mouse clicks act on a
    // mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(frame()));
}

void TestMainWindow::init()
{
    // Earlier cases may leave the help window open or the frame hidden (the OK rows of
    // exitConfirmation hide it), so each case starts with help hidden and the frame shown again.
    CHelpWindow::instance()->hide();
    if (frame() && !frame()->isVisible()) {
        frame()->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame()));
    }
}

void TestMainWindow::cleanupTestCase()
{
    // The folder is restored before the database below is created elsewhere.
    QDir::setCurrent(m_previousFolder);
    // The exit work is ExitInstance's alone: with a connection open, it ends the main window and the
    // connection and hands back the exit code; the application's destructor later finds nothing to close.
    QTemporaryDir data;
    // A fresh folder with a delivered database gives ExitInstance an open connection to close.
    QVERIFY(data.isValid());
    QString error;
    QVERIFY2(createDeliveredDatabase(data.path(), StoreTest::kPassword, &error), qPrintable(error));
    QVERIFY(m_app->database().open(data.filePath(QStringLiteral("corvala.mdb")), StoreTest::kPassword));
    // ExitInstance hands back the code it is given: 3 in, 3 out.
    QCOMPARE(m_app->ExitInstance(3), 3);
    // After exit, the frame pointer is null and the connection is closed.
    QVERIFY(!m_app->mainFrame());
    QVERIFY(!m_app->database().isOpen());
}

void TestMainWindow::startsWithoutDatabase()
{
    // Startup still succeeds without a database; exactly one failure message is recorded and the
    // frame is shown anyway.
    QVERIFY(m_started);
    QVERIFY2(m_startupMessages == QStringList{QStringLiteral("连接数据库失败!")}, qPrintable(dump(m_startupMessages)));
    QVERIFY(!m_app->database().isOpen());
    QVERIFY(frame()->isVisible());
    // The caption is the initial caption followed by the current subject's name.
    QCOMPARE(frame()->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
    QCOMPARE(CMainFrame::initialCaption(), QStringLiteral("TessalyV2.31"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("corvala20"));
}

void TestMainWindow::frameIsFixedAndPlaced()
{
    // Equal minimum and maximum sizes mean the frame cannot be resized.
    QCOMPARE(frame()->pos(), QPoint(60, 20));
    QCOMPARE(frame()->minimumSize(), frame()->maximumSize());
    // Fitted to the form: nothing of the form is cut off.
    QVERIFY(frame()->centralWidget()->width() >= view()->sizeHint().width());
    QVERIFY(frame()->centralWidget()->height() >= view()->sizeHint().height());
    // There is no status bar; the toolbar exists and is visible but holds no actions.
    QVERIFY(!frame()->findChild<QStatusBar*>());
    auto* toolBar = child<QToolBar>(QStringLiteral("mainToolBar"));
    QVERIFY(toolBar);
    QVERIFY(toolBar->isVisible());
    QVERIFY(toolBar->actions().isEmpty());
}

void TestMainWindow::applicationFont()
{
    const QFont font = QApplication::font();
    // The application font is 10 points, and the face actually resolved must belong to the
    // Simplified Chinese families.
    QCOMPARE(font.pointSize(), 10);
    // The font actually used covers Chinese; the Noto Song face when it is installed.
    QVERIFY(QFontDatabase::families(QFontDatabase::SimplifiedChinese).contains(QFontInfo(font).family()));
    // The exact face is required only where that family is installed; elsewhere any Simplified
    // Chinese family passes.
    if (QFontDatabase::families().contains(QStringLiteral("Noto Serif CJK SC")))
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Noto Serif CJK SC"));
    // The name field resolves to the same family as the application font.
    QCOMPARE(QFontInfo(child<QLineEdit>(QStringLiteral("nameEdit"))->font()).family(), QFontInfo(font).family());
}

void TestMainWindow::initialState()
{
    auto* panel = child<CPageTabCtrl>(QStringLiteral("pagePanel"));
    QVERIFY(panel);
    // The panel starts with two pages and shows the first.
    QCOMPARE(panel->count(), 2);
    QCOMPARE(panel->currentIndex(), 0);
    QVERIFY(child<QWidget>(QStringLiteral("facePage"))->isVisible());
    QVERIFY(!child<QWidget>(QStringLiteral("mannerPage"))->isVisible());

    auto* name = child<QLineEdit>(QStringLiteral("nameEdit"));
    auto* sex = child<QLineEdit>(QStringLiteral("sexEdit"));
    QCOMPARE(name->text(), QStringLiteral("新建对象"));
    QCOMPARE(sex->text(), QStringLiteral("先生"));
    QVERIFY(name->isReadOnly());
    QVERIFY(sex->isReadOnly());
    // Typing into the fields changes nothing.
    QTest::keyClicks(name, QStringLiteral("abc"));
    QCOMPARE(name->text(), QStringLiteral("新建对象"));

    // The initial subject has sequence number 0 and is not marked modified.
    QCOMPARE(view()->subject().sequenceNumber, 0);
    QCOMPARE(view()->subject().name, QStringLiteral("新建对象"));
    QCOMPARE(view()->subject().sex, QStringLiteral("先生"));
    QVERIFY(!view()->isSubjectModified());

    // The timer is a child of the view, not found through the frame helper; it runs every 2000 ms
    // from the start.
    auto* timer = view()->findChild<QTimer*>(QStringLiteral("pictureTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2000);

    auto* product = child<CSvgPicture>(QStringLiteral("productPicture"));
    auto* emblem = child<CSvgPicture>(QStringLiteral("emblemPicture"));
    QVERIFY(product->isLoaded());
    QVERIFY(emblem->isLoaded());
    // Both pictures share one geometry, so they occupy the same spot and take turns there.
    QCOMPARE(product->size(), QSize(138, 62));
    QCOMPARE(emblem->geometry(), product->geometry());
}

void TestMainWindow::formPieces_data()
{
    // fixedWidth is -1 for the buttons and is never read for them, because the button rows return
    // before it is used.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimumWidth");
    QTest::addColumn<int>("fixedWidth");

    QTest::newRow("face page") << "facePageButton" << 80 << -1;
    QTest::newRow("manner page") << "mannerPageButton" << 80 << -1;
    QTest::newRow("selection results") << "selectionResultsButton" << 96 << -1;
    QTest::newRow("life indices") << "lifeIndicesButton" << 96 << -1;
    QTest::newRow("physiognomy pk") << "physiognomyPkButton" << 80 << -1;
    QTest::newRow("overall pk") << "overallPkButton" << 80 << -1;
    // For the two fields the minimum and maximum widths are equal, so their width is fixed.
    QTest::newRow("name") << "nameEdit" << 110 << 110;
    QTest::newRow("sex") << "sexEdit" << 64 << 64;
}

void TestMainWindow::formPieces()
{
    QFETCH(QString, name);
    QFETCH(int, minimumWidth);
    QFETCH(int, fixedWidth);

    auto* widget = child<QWidget>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->minimumWidth(), minimumWidth);
    QVERIFY(widget->width() >= minimumWidth);
    // Buttons are checked only for minimum width and for not being auto-default; the remaining
    // rows are the two fields.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        // Never a default button that Enter would press.
        QVERIFY(!button->autoDefault());
        return;
    }
    // The fields have a fixed width, take no focus and centre their text.
    QCOMPARE(widget->maximumWidth(), fixedWidth);
    QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
    QCOMPARE(static_cast<QLineEdit*>(widget)->alignment(), Qt::AlignCenter);
}

void TestMainWindow::menuEntries_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    // Menus are found by their visible text and entries by object name; every row expects the
    // entry enabled, even with no database.
    const QString subject = QStringLiteral("人物对象");
    const QString analysis = QStringLiteral("相学分析");
    const QString pk = QStringLiteral("对象ＰＫ");
    const QString look = QStringLiteral("查看");
    const QString weights = QStringLiteral("重要值设定");
    const QString help = QStringLiteral("帮助(&H)");
    QTest::newRow("open") << subject << "openSubjectAction" << QStringLiteral("打开对象") << true;
    QTest::newRow("save") << subject << "saveSubjectAction" << QStringLiteral("保存对象") << true;
    QTest::newRow("save as") << subject << "saveSubjectAsAction" << QStringLiteral("另存为对象") << true;
    QTest::newRow("new") << subject << "newSubjectAction" << QStringLiteral("新建对象") << true;
    QTest::newRow("print report") << subject << "printReportAction" << QStringLiteral("打印报告...") << true;
    QTest::newRow("export report") << subject << "exportPdfReportAction" << QStringLiteral("导出PDF报告...") << true;
    QTest::newRow("photo") << subject << "photoAction" << QStringLiteral("照片...") << true;
    QTest::newRow("exit") << subject << "exitAction" << QStringLiteral("退出(&X)") << true;
    QTest::newRow("face page") << analysis << "facePageAction" << QStringLiteral("相貌特征") << true;
    QTest::newRow("manner page") << analysis << "mannerPageAction" << QStringLiteral("言谈举止") << true;
    QTest::newRow("suggest from photo") << analysis << "suggestFromPhotoAction" << QStringLiteral("从照片建议特征...")
                                        << true;
    QTest::newRow("physiognomy pk") << pk << "physiognomyPkAction" << QStringLiteral("相理ＰＫ") << true;
    QTest::newRow("overall pk") << pk << "overallPkAction" << QStringLiteral("全面ＰＫ") << true;
    QTest::newRow("life indices") << look << "lifeIndicesAction" << QStringLiteral("十大人生指数") << true;
    QTest::newRow("index breakdown") << look << "indexBreakdownAction" << QStringLiteral("指数明细") << true;
    QTest::newRow("selection results") << look << "selectionResultsAction" << QStringLiteral("所有选择结果") << true;
    QTest::newRow("all subjects") << look << "allSubjectsAction" << QStringLiteral("所有对象") << true;
    QTest::newRow("subject ranking") << look << "subjectRankingAction" << QStringLiteral("对象排行榜") << true;
    QTest::newRow("index weights") << weights << "indexWeightsAction" << QStringLiteral("相理ＰＫ重要值") << true;
    QTest::newRow("overall weights") << weights << "overallWeightsAction" << QStringLiteral("全面ＰＫ重要值") << true;
    QTest::newRow("help topics") << help << "helpTopicsAction" << QStringLiteral("帮助主题") << true;
    QTest::newRow("about") << help << "aboutAction" << QStringLiteral("关于Tessaly") << true;
}

void TestMainWindow::menuEntries()
{
    QFETCH(QString, menu);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(bool, enabled);

    QMenu* owner = nullptr;
    const auto menus = frame()->menuBar()->actions();
    // If several top-level menus share the text, the last one is kept; none gives a failure naming
    // the menu.
    for (QAction* top : menus) {
        if (top->menu() && top->text() == menu)
            owner = top->menu();
    }
    QVERIFY2(owner, qPrintable(menu));
    QAction* entry = nullptr;
    // The entry must sit directly in that menu; the last entry with the name wins.
    for (QAction* candidate : owner->actions()) {
        if (candidate->objectName() == action)
            entry = candidate;
    }
    QVERIFY2(entry, qPrintable(action));
    QCOMPARE(entry->text(), text);
    QCOMPARE(entry->isEnabled(), enabled);
}

void TestMainWindow::pageCommandsSwitchPages_data()
{
    QTest::addColumn<bool>("useMenu");
    QTest::newRow("buttons") << false;
    QTest::newRow("menu") << true;
}

void TestMainWindow::pageCommandsSwitchPages()
{
    QFETCH(bool, useMenu);
    auto* face = child<QWidget>(QStringLiteral("facePage"));
    auto* manner = child<QWidget>(QStringLiteral("mannerPage"));
    // Each row takes one route: the page buttons in the form, or the two menu actions.
    const auto showManner = [&] {
        if (useMenu)
            child<QAction>(QStringLiteral("mannerPageAction"))->trigger();
        else
            QTest::mouseClick(child<QPushButton>(QStringLiteral("mannerPageButton")), Qt::LeftButton);
    };
    const auto showFace = [&] {
        if (useMenu)
            child<QAction>(QStringLiteral("facePageAction"))->trigger();
        else
            QTest::mouseClick(child<QPushButton>(QStringLiteral("facePageButton")), Qt::LeftButton);
    };

    showManner();
    QVERIFY(manner->isVisible());
    QVERIFY(!face->isVisible());
    // Asking for the shown page again leaves it shown and the other hidden.
    showManner();
    QVERIFY(manner->isVisible());
    QVERIFY(!face->isVisible());
    showFace();
    QVERIFY(face->isVisible());
    QVERIFY(!manner->isVisible());

    // The panel itself switches nothing when clicked.
    QTest::mouseClick(child<CPageTabCtrl>(QStringLiteral("pagePanel")), Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(face->isVisible());
}

void TestMainWindow::selectPageReturns_data()
{
    // Each request goes to SelectPage in order, checked against the matching result; shown is the
    // page current at the end. From the rows, success returns the index that was current before,
    // and an out-of-range index returns -1 and changes nothing: in the last row, 1 gives 0, then
    // 16 and -5 give -1, and page 1 stays shown.
    QTest::addColumn<QList<int>>("requests");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<int>("shown");

    QTest::newRow("first page again") << QList<int>{0} << QList<int>{0} << 0;
    QTest::newRow("to the second") << QList<int>{1} << QList<int>{0} << 1;
    QTest::newRow("second twice") << QList<int>{1, 1} << QList<int>{0, 1} << 1;
    QTest::newRow("there and back") << QList<int>{1, 0} << QList<int>{0, 1} << 0;
    QTest::newRow("negative") << QList<int>{-1} << QList<int>{-1} << 0;
    QTest::newRow("count") << QList<int>{2} << QList<int>{-1} << 0;
    QTest::newRow("far out after a switch") << QList<int>{1, 16, -5} << QList<int>{0, -1, -1} << 1;
}

void TestMainWindow::selectPageReturns()
{
    QFETCH(QList<int>, requests);
    QFETCH(QList<int>, results);
    QFETCH(int, shown);

    // The panel is a child of host, which is shown, so the pages' visibility follows the panel.
    QWidget host;
    auto* panel = new CPageTabCtrl(&host);
    auto* first = new QWidget;
    auto* second = new QWidget;
    QVERIFY(panel->AddPage(first));
    QVERIFY(panel->AddPage(second));
    QVERIFY(panel->CreatePages());
    host.show();

    // A mismatch at any step ends the row at that request.
    for (int i = 0; i < requests.size(); ++i)
        QCOMPARE(panel->SelectPage(requests[i]), results[i]);
    QCOMPARE(panel->currentIndex(), shown);
    QCOMPARE(first->isVisible(), shown == 0);
    QCOMPARE(second->isVisible(), shown == 1);
}

void TestMainWindow::addPageRefusesSeventeenth()
{
    CPageTabCtrl panel;
    QList<QWidget*> pages;
    // Sixteen pages are accepted; a seventeenth is refused and the count stays 16.
    for (int i = 0; i < 16; ++i) {
        pages << new QWidget;
        QVERIFY(panel.AddPage(pages.last()));
    }
    // The refused page is parented to the panel so it is deleted with it.
    QWidget* extra = new QWidget(&panel);
    QVERIFY(!panel.AddPage(extra));
    QCOMPARE(panel.count(), 16);

    QVERIFY(panel.CreatePages());
    panel.show();
    // After CreatePages only the first of the sixteen pages is visible.
    QVERIFY(pages.first()->isVisible());
    for (int i = 1; i < 16; ++i)
        QVERIFY(!pages[i]->isVisible());
    // Selecting the last page returns 0, the previous index; 16 is one past the last, returns -1
    // and leaves page 15 shown.
    QCOMPARE(panel.SelectPage(15), 0);
    QVERIFY(pages[15]->isVisible());
    QCOMPARE(panel.SelectPage(16), -1);
    QVERIFY(pages[15]->isVisible());

    // CreatePages fails on a panel with no pages.
    CPageTabCtrl empty;
    QVERIFY(!empty.CreatePages());
}

void TestMainWindow::createPagesClosesThePanel()
{
    CPageTabCtrl panel;
    // A null page is refused and not counted.
    QVERIFY(!panel.AddPage(nullptr));
    QCOMPARE(panel.count(), 0);
    auto* first = new QWidget;
    auto* second = new QWidget;
    QVERIFY(panel.AddPage(first));
    QVERIFY(panel.AddPage(second));
    // Switched before the panel is completed: completing it shows the first page all the same.
    QCOMPARE(panel.SelectPage(1), 0);
    QVERIFY(panel.CreatePages());
    QCOMPARE(panel.currentIndex(), 0);

    // After completion a second CreatePages fails and AddPage refuses further pages, so the count
    // stays 2.
    QVERIFY(!panel.CreatePages());
    auto* late = new QWidget(&panel);
    QVERIFY(!panel.AddPage(late));
    QCOMPARE(panel.count(), 2);
    // Selection still works after completion: 2 is out of range, 1 returns the previous index 0
    // and shows the second page.
    QCOMPARE(panel.SelectPage(2), -1);
    QCOMPARE(panel.SelectPage(1), 0);
    QCOMPARE(panel.currentWidget(), second);
}

void TestMainWindow::picturesTakeTurns()
{
    auto* timer = view()->findChild<QTimer*>(QStringLiteral("pictureTimer"));
    auto* product = child<CSvgPicture>(QStringLiteral("productPicture"));
    auto* emblem = child<CSvgPicture>(QStringLiteral("emblemPicture"));
    // At this point the emblem is shown and the product picture hidden.
    QVERIFY(emblem->isVisible());
    QVERIFY(!product->isVisible());

    // A 30 ms interval lets the polling checks see two swaps well within QTRY_VERIFY's timeout.
    timer->setInterval(30);
    QTRY_VERIFY(product->isVisible());
    QVERIFY(!emblem->isVisible());
    QTRY_VERIFY(emblem->isVisible());
    QVERIFY(!product->isVisible());
    // Restarting with kPictureInterval restores the normal cycle for later cases.
    timer->stop();
    timer->setInterval(CCorvala20View::kPictureInterval);
    timer->start();
}

void TestMainWindow::aboutBox()
{
    QString caption;
    QStringList labels;
    bool wasAbout = false;
    // The callback runs inside the modal loop that trigger starts; without a modal widget it
    // leaves wasAbout false and the check below fails.
    QTimer::singleShot(0, this, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        wasAbout = qobject_cast<CAboutDlg*>(modal) != nullptr;
        if (!modal)
            return;
        caption = modal->windowTitle();
        for (QLabel* label : modal->findChildren<QLabel*>())
            labels << label->text();
        // Clicking OK ends the modal loop, so trigger returns and the collected texts can be
        // checked.
        modal->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
    });
    child<QAction>(QStringLiteral("aboutAction"))->trigger();
    QVERIFY(wasAbout);
    // The caption has two spaces between its two words.
    QCOMPARE(caption, QStringLiteral("关于  Tessaly"));
    QVERIFY2(labels.contains(QStringLiteral("Tessaly 2.31 版")), qPrintable(dump(labels)));
    // The terms under which the program may be used and passed on.
    QVERIFY2(labels.contains(QStringLiteral("本程序是自由软件，依照 GNU 通用公共许可证第 3 版\n"
                                            "或（由您选择）任何更新的版本发布，不提供任何担保。")),
             qPrintable(dump(labels)));
}

void TestMainWindow::helpFromMenuAndF1_data()
{
    QTest::addColumn<bool>("useKey");
    QTest::newRow("menu") << false;
    QTest::newRow("F1") << true;
}

void TestMainWindow::helpFromMenuAndF1()
{
    QFETCH(bool, useKey);
    // The help file must exist before either route is tried; a failure prints the path that was
    // looked for.
    QVERIFY2(QFile::exists(helpFilePath()), qPrintable(helpFilePath()));
    // F1 goes to the frame as a key event, so the frame must be the active window first.
    frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame()));
    if (useKey)
        QTest::keyClick(frame(), Qt::Key_F1);
    else
        child<QAction>(QStringLiteral("helpTopicsAction"))->trigger();
    // The help window opens on its own while the frame stays visible; init hides it before the
    // next case.
    QTRY_VERIFY(CHelpWindow::instance()->isVisible());
    QVERIFY(frame()->isVisible());
}

void TestMainWindow::exitConfirmation_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");

    // Two routes times three answers give six rows; only OK closes the frame.
    for (const QString& way : {QStringLiteral("close box"), QStringLiteral("exit entry")}) {
        QTest::addRow("%s, cancel", qPrintable(way)) << way << QStringLiteral("cancel") << false;
        QTest::addRow("%s, Escape", qPrintable(way)) << way << QStringLiteral("escape") << false;
        QTest::addRow("%s, OK", qPrintable(way)) << way << QStringLiteral("ok") << true;
    }
}

void TestMainWindow::exitConfirmation()
{
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(bool, closes);

    QString caption;
    QString question;
    QStringList buttons;
    bool asked = false;
    // The callback runs only if the active modal widget is the exit dialog; otherwise asked stays
    // false and the case fails.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<CExitConfirmDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        asked = true;
        caption = dialog->windowTitle();
        question = dialog->findChild<QLabel*>(QStringLiteral("questionLabel"))->text();
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("okButton"));
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        buttons << ok->text() << cancel->text();
        // The answer picks OK, Cancel or the Escape key on the dialog.
        if (answer == QLatin1String("ok"))
            QTest::mouseClick(ok, Qt::LeftButton);
        else if (answer == QLatin1String("cancel"))
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    if (way == QLatin1String("exit entry")) {
        child<QAction>(QStringLiteral("exitAction"))->trigger();
    } else {
        // What the window system sends for the close box, the system menu and Alt+F4.
        QCloseEvent close;
        // The event goes to the frame's QWindow rather than the widget, along the path the window
        // system uses.
        QCoreApplication::sendEvent(frame()->windowHandle(), &close);
    }

    QVERIFY(asked);
    QCOMPARE(caption, QStringLiteral("是否退出"));
    QCOMPARE(question, QStringLiteral("您确定要退出吗?"));
    QCOMPARE(buttons, (QStringList{QStringLiteral("确 定"), QStringLiteral("取 消")}));
    // After OK the frame hides, yet the application keeps running because main turned off quitting
    // on the last window.
    QTRY_COMPARE(frame()->isVisible(), !closes);
    // Whatever the answer, no dialog is left open.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestMainWindow::reportCommandsFollowTheSubjectCommands()
{
    auto* menu = child<QMenu>(QStringLiteral("subjectMenu"));
    QVERIFY(menu);
    const QList<QAction*> entries = menu->actions();
    // Returns the first entry with the name, or -1 when none has it.
    auto indexOf = [&](const QString& name) {
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i]->objectName() == name)
                return i;
        return -1;
    };
    const int saveAs = indexOf(QStringLiteral("saveSubjectAsAction"));
    const int print = indexOf(QStringLiteral("printReportAction"));
    const int exportPdf = indexOf(QStringLiteral("exportPdfReportAction"));
    QVERIFY(saveAs >= 0);
    // Print must come after save-as, with export directly after print.
    QVERIFY(print > saveAs);
    QCOMPARE(exportPdf, print + 1);
    // Below 另存为对象, before the first separator.
    for (int i = saveAs + 1; i < print; ++i)
        QVERIFY(!entries[i]->isSeparator());
    // The entry just after export must be a separator.
    QVERIFY(entries.value(exportPdf + 1)->isSeparator());
    // The print entry carries Ctrl+P.
    QCOMPARE(entries[print]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
}

void TestMainWindow::exportReportOfANewSubject()
{
    // No database here: the report of the unsaved subject (whatever earlier cases ticked) is made all the
    // same, without a message.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("report.pdf"));
    QString suggested;
    // The path asker is replaced so no file dialog opens: it records the suggested path and
    // returns the temporary target.
    ReportOutput::setPathAsker([&](QWidget*, const QString& path) {
        suggested = path;
        return target;
    });
    Messages::Recorder messages;
    child<QAction>(QStringLiteral("exportPdfReportAction"))->trigger();
    // The asker is cleared right after the synchronous trigger, so later code gets the default
    // asker.
    ReportOutput::setPathAsker({});
    QVERIFY2(messages.texts().isEmpty(), qPrintable(dump(messages.texts())));
    // The suggested file name is the subject's name, a fixed middle part and today's date in
    // yyyy-MM-dd form, ending in .pdf.
    QCOMPARE(
        QFileInfo(suggested).fileName(),
        QStringLiteral("新建对象-相学报告-%1.pdf").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    // The PDF's text is read back and must hold the subject's name, the life-indices heading and
    // the zero index.
    const QString text = PdfText::text(target);
    QVERIFY2(PdfText::holds(text, QStringLiteral("新建对象")), qPrintable(text.left(300)));
    QVERIFY(PdfText::holds(text, QStringLiteral("十大人生指数")));
    // Without a database there are no weights to read: the physiognomy index of a zero sum is 0.
    QVERIFY(PdfText::holds(text, QStringLiteral("相理指数0")));
}

int main(int argc, char* argv[])
{
    // The application must exist before the test object and before qExec runs the slots.
    CCorvala20App app(argc, argv);
    // The tests close and reopen the main window.
    app.setQuitOnLastWindowClosed(false);
    TestMainWindow test;
    return QTest::qExec(&test, argc, argv);
}

void TestMainWindow::lifeIndicesOfTheCurrentSubject()
{
    // Choose "大眼睛" on the face page as a user does: region, topic, then the option's radio button.
    view()->OnShowFacePage();
    QWidget* page = view()->findChild<QWidget*>(QStringLiteral("facePage"));
    QVERIFY(page);
    auto* regions = page->findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    auto* topics = page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    QVERIFY(regions && topics);
    // The first region and the first topic are selected, then the first option's radio button is
    // clicked.
    regions->setCurrentItem(regions->topLevelItem(0));
    topics->setCurrentItem(topics->topLevelItem(0));
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("optionRadio1")), Qt::LeftButton);

    QStringList title;
    QStringList values;
    // The loop runs twice: nullptr means clicking the form button, then the menu action is
    // triggered; each pass queues its own callback before opening the dialog.
    for (QAction* entry : {static_cast<QAction*>(nullptr), child<QAction>(QStringLiteral("lifeIndicesAction"))}) {
        QTimer::singleShot(0, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            title << dialog->windowTitle();
            // The ten values are read from labels valueLabel0 to valueLabel9 in order.
            for (int i = 0; i < 10; ++i)
                values << dialog->findChild<QLabel*>(QStringLiteral("valueLabel%1").arg(i))->text();
            dialog->close();
        });
        if (entry)
            entry->trigger();
        else
            QTest::mouseClick(child<QPushButton>(QStringLiteral("lifeIndicesButton")), Qt::LeftButton);
    }
    const QString expectedTitle = QStringLiteral("新建对象 — 十大人生指数");
    QCOMPARE(title, (QStringList{expectedTitle, expectedTitle}));
    const QStringList bigEyes = {QStringLiteral("50"), QStringLiteral("50"), QStringLiteral("50"), QStringLiteral("52"),
                                 QStringLiteral("40"), QStringLiteral("70"), QStringLiteral("65"), QStringLiteral("45"),
                                 QStringLiteral("60"), QStringLiteral("50")};
    // Both routes show the same ten values, so the list holds the expected values twice, twenty
    // texts in all.
    QCOMPARE(values, bigEyes + bigEyes);
}

void TestMainWindow::indexBreakdownOfTheCurrentSubject()
{
    // Right after 十大人生指数 in 查看.
    const QList<QAction*> entries = child<QMenu>(QStringLiteral("viewMenu"))->actions();
    // The last entry with the name is kept.
    int lifeIndices = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i]->objectName() == QStringLiteral("lifeIndicesAction"))
            lifeIndices = i;
    QVERIFY(lifeIndices >= 0);
    // The breakdown entry must directly follow the life-indices entry.
    QCOMPARE(entries.value(lifeIndices + 1)->objectName(), QStringLiteral("indexBreakdownAction"));

    // 大眼睛 chosen on the face page; earlier cases may have chosen more, which both dialogs then show.
    view()->OnShowFacePage();
    QWidget* page = view()->findChild<QWidget*>(QStringLiteral("facePage"));
    auto* regions = page->findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    auto* topics = page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    regions->setCurrentItem(regions->topLevelItem(0));
    topics->setCurrentItem(topics->topLevelItem(0));
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("optionRadio1")), Qt::LeftButton);

    // The life-indices dialog's ten values are read first, as the reference for the breakdown's
    // result row.
    QStringList shown;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        for (int i = 0; i < 10; ++i)
            shown << dialog->findChild<QLabel*>(QStringLiteral("valueLabel%1").arg(i))->text();
        dialog->close();
    });
    child<QAction>(QStringLiteral("lifeIndicesAction"))->trigger();
    QCOMPARE(shown.size(), 10);

    struct Seen
    {
        QString title;
        QStringList labels;
        QStringList result;
    };
    // Collects each row's first column as its label and, from the last row, columns 2 to 11 as the
    // ten results.
    const auto read = [](QWidget* dialog, Seen& seen) {
        seen.title = dialog->windowTitle();
        const QAbstractItemModel* model = dialog->findChild<QTableView*>(QStringLiteral("breakdownTable"))->model();
        for (int row = 0; row < model->rowCount(); ++row)
            seen.labels << model->index(row, 0).data().toString();
        for (int i = 0; i < 10; ++i)
            seen.result << model->index(model->rowCount() - 1, 2 + i).data().toString();
    };

    Seen viaMenu;
    QTimer::singleShot(0, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            read(dialog, viaMenu);
            dialog->close();
        }
    });
    child<QAction>(QStringLiteral("indexBreakdownAction"))->trigger();

    // From the 十大人生指数 dialog's 明 细 button, on top of that dialog.
    Seen viaButton;
    QWidget* breakdownParent = nullptr;
    bool onTopOfIndices = false;
    // The outer callback runs in the indices dialog's loop; it queues the inner one and clicks the
    // detail button, whose breakdown dialog runs its own loop where the inner one fires. The inner
    // one ignores the indices dialog if it is still the active one.
    QTimer::singleShot(0, [&] {
        QWidget* indices = QApplication::activeModalWidget();
        if (!indices)
            return;
        QTimer::singleShot(0, [&, indices] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog == indices)
                return;
            read(dialog, viaButton);
            breakdownParent = dialog->parentWidget();
            dialog->close();
        });
        QTest::mouseClick(indices->findChild<QPushButton*>(QStringLiteral("detailButton")), Qt::LeftButton);
        // breakdownParent is set by the inner callback before the click returns, so the comparison
        // here sees it.
        onTopOfIndices = breakdownParent == indices;
        indices->close();
    });
    child<QAction>(QStringLiteral("lifeIndicesAction"))->trigger();
    QVERIFY(onTopOfIndices);

    // Both routes must show the same title, include the chosen option among the labels, end with
    // the same three fixed rows and give results equal to the indices dialog's values.
    for (const Seen* seen : {&viaMenu, &viaButton}) {
        QCOMPARE(seen->title, QStringLiteral("新建对象 — 指数明细"));
        QVERIFY2(seen->labels.contains(QStringLiteral("大眼睛")), qPrintable(dump(seen->labels)));
        QCOMPARE(seen->labels.mid(seen->labels.size() - 3), (QStringList{"基准", "合计", "结果"}));
        QCOMPARE(seen->result, shown);
    }
}

void TestMainWindow::rankingFollowsAllSubjects()
{
    auto* menu = child<QMenu>(QStringLiteral("viewMenu"));
    QVERIFY(menu);
    QStringList names;
    for (QAction* entry : menu->actions())
        names << entry->objectName();
    // The ranking entry must directly follow the all-subjects entry; value() gives an empty name
    // when there is no next entry, which fails the comparison.
    const int allSubjects = names.indexOf(QStringLiteral("allSubjectsAction"));
    QVERIFY(allSubjects >= 0);
    QCOMPARE(names.value(allSubjects + 1), QStringLiteral("subjectRankingAction"));
}

#include "tst_mainwindow.moc"
