/*
 * Checks that windows end up inside the available area of their screen, on two offscreen screens
 * that main sets up through runOnScreens. ScreenFit::placeInside is tried on bare rectangles; the
 * other tests show real widgets, dialogs and the shared CHelpWindow instance and then read back
 * their frame geometry. The object returned by ScreenFit::keepWindowsOnScreen is made in
 * initTestCase and deleted in cleanupTestCase, so every window test runs while it exists. Each
 * test that uses the help window hides it when it is done, because all of them use the same
 * instance.
 */
#include "CHelpWindow.h"
#include "OffscreenScreens.h"
#include "ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QScopedPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Finds a screen by the name given in main's screen layout. It returns nullptr when no screen has
// that name, which initTestCase checks for both names before any test relies on them.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// Formats a rectangle as "x,y wxh" so that a failed containment check prints the geometry, for
// example "60,20 300x200".
QString describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void placeInside_data();
    void placeInside();

    void shownWindowKeptOnItsScreen_data();
    void shownWindowKeptOnItsScreen();
    void dialogOverParentAtEdgeStaysOnScreen();
    void helpWindowShrinksToSmallScreen();
    void windowThatFitsIsNotMoved();
    void helpPicturesFitTheWindow_data();
    void helpPicturesFitTheWindow();
    void fixedDialogTooLargeScrolls();

private:
    // The test owns this object: it is set in initTestCase and deleted in cleanupTestCase.
    QObject* m_keeper = nullptr;
};

void TestScreenFit::initTestCase()
{
    QVERIFY(screenNamed(QStringLiteral("small")));
    QVERIFY(screenNamed(QStringLiteral("wide")));
    // Installed on the application once, before any window test shows a window.
    m_keeper = ScreenFit::keepWindowsOnScreen(qApp);
}

void TestScreenFit::cleanupTestCase()
{
    delete m_keeper;
}

void TestScreenFit::placeInside_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    // Every row except the last three uses a 1280x1024 area at the origin. The expected point is
    // the frame's new top-left corner; the frame keeps its size.
    const QRect screen(0, 0, 1280, 1024);
    QTest::addRow("inside stays") << QRect(60, 20, 639, 507) << screen << QPoint(60, 20);
    QTest::addRow("touching every edge stays") << QRect(0, 0, 1280, 1024) << screen << QPoint(0, 0);
    // The frame's right edge is 120+1278=1398, past 1280, so x becomes 1280-1278=2. Its bottom is
    // 40+1010=1050, past 1024, so y becomes 1024-1010=14. The frame moves only as far as it must.
    QTest::addRow("off right and bottom moves the least") << QRect(120, 40, 1278, 1010) << screen << QPoint(2, 14);
    QTest::addRow("off left and top") << QRect(-30, -10, 200, 100) << screen << QPoint(0, 0);
    // 1081+200=1281 is one past the right edge, so the frame moves back by one pixel, to 1080, and
    // y stays 500.
    QTest::addRow("one pixel over the right edge") << QRect(1081, 500, 200, 100) << screen << QPoint(1080, 500);
    // A frame wider than the area cannot fit, so it is aligned with the left edge. Its height
    // fits, so y is left at 50.
    QTest::addRow("wider than the screen goes left") << QRect(100, 50, 1281, 300) << screen << QPoint(0, 50);
    QTest::addRow("taller than the screen goes up") << QRect(100, 900, 300, 1100) << screen << QPoint(100, 0);
    QTest::addRow("larger both ways takes the corner") << QRect(300, 200, 1500, 1200) << screen << QPoint(0, 0);
    // A panel at the top and a second screen beside the first: the available area does not start at 0,0.
    QTest::addRow("screen beside, below a panel")
        << QRect(1800, 10, 200, 100) << QRect(1280, 30, 640, 450) << QPoint(1720, 30);
    // The area is 1280..1920 by 30..480. The 700x500 frame is larger both ways, so it takes the
    // area's top-left corner rather than 0,0.
    QTest::addRow("larger than a screen beside")
        << QRect(1500, 100, 700, 500) << QRect(1280, 30, 640, 450) << QPoint(1280, 30);
    // The area reaches from x -800 to 0, so the negative x is raised to -800. The bottom
    // 550+100=650 passes 600, so y drops to 500.
    QTest::addRow("screen left of the origin")
        << QRect(-900, 550, 100, 100) << QRect(-800, 0, 800, 600) << QPoint(-800, 500);
}

void TestScreenFit::placeInside()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(ScreenFit::placeInside(frame, available), expected);
}

void TestScreenFit::shownWindowKeptOnItsScreen_data()
{
    QTest::addColumn<QString>("screenName");
    QTest::addColumn<QPoint>("wantedPosition");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("resizable");
    QTest::addColumn<QSize>("expectedSize");
    // Each window's middle lies on the screen named: that is the screen it is kept on.
    QTest::addRow("fixed, off the bottom") << "small" << QPoint(10, 400) << QSize(300, 200) << false << QSize(300, 200);
    QTest::addRow("fixed, off the left and top")
        << "small" << QPoint(-100, -50) << QSize(300, 200) << false << QSize(300, 200);
    QTest::addRow("fixed, off the right of the second screen")
        << "wide" << QPoint(2000, 900) << QSize(300, 200) << false << QSize(300, 200);
    // A fixed window larger than its screen keeps its size and shows its top-left part.
    QTest::addRow("fixed, larger than the screen")
        << "small" << QPoint(60, 20) << QSize(700, 520) << false << QSize(700, 520);
    // The offscreen screens draw a frame of 2 pixels on each side: 640x480 leaves 636x476 inside.
    QTest::addRow("resizable, larger than the screen")
        << "small" << QPoint(60, 20) << QSize(700, 520) << true << QSize(636, 476);
    QTest::addRow("resizable, small enough, off a corner")
        << "wide" << QPoint(2100, 900) << QSize(400, 300) << true << QSize(400, 300);
}

void TestScreenFit::shownWindowKeptOnItsScreen()
{
    QFETCH(QString, screenName);
    QFETCH(QPoint, wantedPosition);
    QFETCH(QSize, size);
    QFETCH(bool, resizable);
    QFETCH(QSize, expectedSize);
    // The screen is set before the window is shown, so the window starts on the screen named in
    // the data row.
    QScreen* screen = screenNamed(screenName);
    QWidget window;
    window.setScreen(screen);
    // The minimum size of 200x150 is below every expected size, so it never stops the window from
    // shrinking to the screen.
    if (resizable) {
        window.setMinimumSize(200, 150);
        window.resize(size);
    } else {
        // A fixed size gives equal minimum and maximum sizes, so the window can only move, never
        // shrink.
        window.setFixedSize(size);
    }
    // The requested position is applied before show, and the frame is read back after the window
    // is exposed.
    window.move(wantedPosition);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect available = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    QCOMPARE(window.screen(), screen);
    QCOMPARE(window.size(), expectedSize);
    // A frame that fits must lie wholly inside the available area. One that does not fit must
    // start at the area's top-left corner, which shows its top-left part.
    if (frame.width() <= available.width() && frame.height() <= available.height()) {
        QVERIFY2(available.contains(frame), qPrintable(describe(frame) + " in " + describe(available)));
    } else {
        QCOMPARE(frame.topLeft(), available.topLeft());
    }
}

void TestScreenFit::dialogOverParentAtEdgeStaysOnScreen()
{
    // The owner sits at 430,320 on the 640x480 screen, so a dialog 420x300 at 250,300 would reach
    // to 670,600, past both the right and the bottom edge.
    QScreen* screen = screenNamed(QStringLiteral("small"));
    QWidget owner;
    owner.setScreen(screen);
    owner.setFixedSize(200, 150);
    owner.move(430, 320);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QDialog dialog(&owner);
    dialog.setFixedSize(420, 300);
    // Asked for a place of its own: Qt no longer centres it over the parent, nor keeps it in.
    dialog.move(250, 300);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Only the dialog's frame is checked. Where it ends up inside the screen is not.
    QVERIFY2(screen->availableGeometry().contains(dialog.frameGeometry()),
             qPrintable(describe(dialog.frameGeometry())));
}

void TestScreenFit::helpWindowShrinksToSmallScreen()
{
    // The help window asks for more than the small screen has; its text scrolls instead.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("help.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One short paragraph is enough content: the window's size, not its text, is what is under
    // test.
    file.write("<html><body><p>帮助</p></body></html>");
    file.close();
    // The help window is a single shared instance, so its screen is set on it before showFile
    // shows it.
    CHelpWindow* help = CHelpWindow::instance();
    help->setScreen(screenNamed(QStringLiteral("small")));
    QVERIFY(help->showFile(path));
    QVERIFY(QTest::qWaitForWindowExposed(help));
    const QRect available = help->screen()->availableGeometry();
    QVERIFY2(available.contains(help->frameGeometry()), qPrintable(describe(help->frameGeometry())));
    // The window may not simply keep a height of 620, which is what helpPicturesFitTheWindow
    // resizes it to and more than the small screen offers.
    QVERIFY(help->height() < 620);
    // Hidden so that the next test using the shared window starts from a hidden one.
    help->hide();
}

void TestScreenFit::windowThatFitsIsNotMoved()
{
    QWidget window;
    window.setScreen(screenNamed(QStringLiteral("small")));
    window.setFixedSize(300, 200);
    window.move(60, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(60, 20));
}

namespace {

// The sizes the help page gives its pictures, in document order.
QList<QSize> pictureSizes(QTextBrowser* browser)
{
    QList<QSize> sizes;
    // Walks every fragment of every block in document order, so the first size is the first
    // picture on the page. Sizes are rounded to whole pixels from the image format's width and
    // height.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Only fragments with an image format count, so text fragments add nothing to the
            // list.
            if (format.isImageFormat())
                sizes << QSize(qRound(format.toImageFormat().width()), qRound(format.toImageFormat().height()));
        }
    }
    return sizes;
}

} // namespace

void TestScreenFit::helpPicturesFitTheWindow_data()
{
    QTest::addColumn<QString>("screenName");
    QTest::addColumn<bool>("wideEnough");
    // On the wide screen the window opens wide enough for the 1000-pixel picture; the small one (636 pixels
    // inside its frame) cannot hold it, and the picture is drawn at the page's width.
    QTest::addRow("wide screen") << "wide" << true;
    QTest::addRow("small screen") << "small" << false;
}

void TestScreenFit::helpPicturesFitTheWindow()
{
    QFETCH(QString, screenName);
    QFETCH(bool, wideEnough);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Both pictures are saved beside help.html, so the relative names in the page find them.
    QImage wide(1000, 200, QImage::Format_RGB32);
    wide.fill(Qt::darkRed);
    QVERIFY(wide.save(dir.filePath(QStringLiteral("wide.png"))));
    QImage small(100, 50, QImage::Format_RGB32);
    small.fill(Qt::darkBlue);
    QVERIFY(small.save(dir.filePath(QStringLiteral("small.png"))));
    const QString path = dir.filePath(QStringLiteral("help.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The wide one with its size written in the page, the small one without.
    file.write(R"(<html><body><p>帮助</p><p><img src="wide.png" width="1000" height="200"></p>
                  <p><img src="small.png"></p></body></html>)");
    file.close();

    CHelpWindow* help = CHelpWindow::instance();
    // Hidden and resized before showFile, so each data row starts from the same request of 720x620
    // whatever the previous row left behind.
    help->hide();
    help->resize(720, 620);
    // The screen is set after the resize, and the size the window ends up with is checked against
    // that screen's available area.
    help->setScreen(screenNamed(screenName));
    QVERIFY(help->showFile(path));
    QVERIFY(QTest::qWaitForWindowExposed(help));
    const QRect available = help->screen()->availableGeometry();
    QVERIFY2(available.contains(help->frameGeometry()), qPrintable(describe(help->frameGeometry())));
    // The viewport's width is the width available to the page, and the picture widths are compared
    // against it.
    const int page = help->browser()->viewport()->width();
    const QList<QSize> sizes = pictureSizes(help->browser());
    QCOMPARE(sizes.size(), 2);
    // On the wide screen the 1000-pixel picture keeps the size written in the page.
    if (wideEnough) {
        QVERIFY2(page >= 1000, qPrintable(QString::number(page)));
        QCOMPARE(sizes.at(0), QSize(1000, 200));
    } else {
        // 636 is the small screen's 640 pixels less the 2-pixel frame on each side.
        QVERIFY(help->width() <= 636);
        // At most the page's width, in proportion: a fifth as high as wide.
        QVERIFY2(sizes.at(0).width() < page && sizes.at(0).width() > page - 40, qPrintable(QString::number(page)));
        // The picture's 1000x200 proportion means height×5 equals width, within 5 pixels for
        // rounding. For example, a width of 590 needs a height of 118, since 118×5=590.
        QVERIFY(qAbs(sizes.at(0).height() * 5 - sizes.at(0).width()) <= 5);
    }
    // The picture with no size written in the page is expected at its own 100x50 on both screens.
    QCOMPARE(sizes.at(1), QSize(100, 50));
    help->hide();
}

void TestScreenFit::fixedDialogTooLargeScrolls()
{
    // A fixed dialog taller than the small screen: it takes the screen's room and its form scrolls, every
    // button within reach; one that fits is left exactly as it was.
    for (const int height : {300, 700}) {
        // The dialog is a local inside the loop, so each height starts with a fresh dialog and its
        // children.
        QDialog dialog;
        dialog.setScreen(screenNamed(QStringLiteral("small")));
        auto* layout = new QVBoxLayout(&dialog);
        // SetFixedSize makes the dialog's size follow the layout's size hint, which is what makes
        // the 700-pixel case taller than the screen.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* top = new QPushButton(QStringLiteral("top"));
        auto* filler = new QWidget;
        filler->setFixedSize(400, height);
        auto* bottom = new QPushButton(QStringLiteral("bottom"));
        layout->addWidget(top);
        layout->addWidget(filler);
        layout->addWidget(bottom);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect available = dialog.screen()->availableGeometry();
        QVERIFY2(available.contains(dialog.frameGeometry()), qPrintable(describe(dialog.frameGeometry())));
        // The scroll area is looked up by its object name. For the 300-pixel height it must not
        // exist at all.
        auto* area = dialog.findChild<QScrollArea*>(QStringLiteral("formScrollArea"));
        // At 300 the dialog fits the 480-pixel screen, so the buttons must still sit directly on
        // the dialog and not inside a scroll area.
        if (height == 300) {
            QVERIFY(!area);
            QCOMPARE(bottom->parentWidget(), &dialog);
            // The scrolling checks below apply only to the 700-pixel dialog.
            continue;
        }
        QVERIFY(area);
        QVERIFY(area->verticalScrollBar()->isVisible());
        for (QPushButton* button : {top, bottom}) {
            // With zero margins, each button is scrolled just into view, and then its rectangle in
            // global coordinates must lie inside the viewport and inside the screen's available
            // area.
            area->ensureWidgetVisible(button, 0, 0);
            const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
            const QRect viewport(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
            QVERIFY2(viewport.contains(shown) && available.contains(shown), qPrintable(describe(shown)));
        }
    }
}

int main(int argc, char** argv)
{
    // A small screen first, as a 1280x1024 screen is at twice the scale, and a large one beside it.
    TestScreenFit test;
    // The two screens sit side by side with no gap: the wide one starts at x 640, where the small
    // one ends, and both are at 96 dpi.
    return runOnScreens(&test, argc, argv, R"({"screens": [
        {"name": "small", "x": 0, "y": 0, "width": 640, "height": 480, "logicalDpiX": 96, "logicalDpiY": 96},
        {"name": "wide", "x": 640, "y": 0, "width": 1600, "height": 1000, "logicalDpiX": 96, "logicalDpiY": 96}
    ]})");
}
#include "tst_screenfit.moc"
