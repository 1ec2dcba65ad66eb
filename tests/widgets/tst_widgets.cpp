/*
 * Qt Test suite that drives the application's widgets through their public calls and checks what
 * they draw, show or leave behind: the option button, the hint dialog, message boxes, language
 * switching, the help window and the application icon. Modal dialogs are tested by scheduling a
 * step with a zero-delay timer and then calling exec(), so the step runs inside the modal loop,
 * inspects the active modal widget and closes it. Tests that change process-wide state (message
 * presenter and informer, language, application font, current folder) put it back before they
 * finish. Data-driven tests pair a _data function that adds rows with a test that fetches the
 * columns by name.
 */
#include "Artwork.h"
#include "CHelpWindow.h"
#include "CHintDlg.h"
#include "COptionButton.h"
#include "Language.h"
#include "MessageBoxPresenter.h"
#include "Messages.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Runs step on the next turn of the event loop, which is inside the modal loop about to start.
template <typename Step> void whenModalOpens(Step step)
{
    // The step must be scheduled before exec() is called, because exec() does not return until the
    // dialog closes; with a zero delay it fires on the first pass of that modal loop.
    QTimer::singleShot(0, qApp, step);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, so two missing files would compare
    // equal; callers check existence first for that reason.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tells whether a window is held by a modal dialog, from the events Qt sends it.
class BlockWatcher : public QObject
{
public:
    // Holds only the state from the latest block or unblock event, and starts false for a window
    // no modal dialog has held.
    bool blocked = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        // The event is only observed, never swallowed: the base filter's result is returned, so
        // the window still receives it.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void optionButtonFrame_data();
    void optionButtonFrame();
    void optionButtonDrawsItsLabel();

    void hintDialogShowsCaptionAndText();
    void hintDialogFitsALongText();
    void hintDialogCloses_data();
    void hintDialogCloses();

    void messageBoxIsWarningWithOneChineseOkButton();
    void messageBoxFollowsTheLanguage_data();
    void traditionalChineseUsesTheTaiwanFace();
    void messageBoxFollowsTheLanguage();

    void helpFileCopiedBesideExecutable();
    void guidePicturesMatchTheirTags_data();
    void guidePicturesMatchTheirTags();
    void helpFoundFromAnotherFolder();
    void missingHelpShowsNothing();
    void helpOpenedFromModalDialogOutlivesIt();

    void applicationIconDrawsAtEverySize_data();
    void applicationIconDrawsAtEverySize();
};

// QtTest runs this before every test function; hiding the shared help window lets each test read
// isVisible() as its own result.
void TestWidgets::init()
{
    CHelpWindow::instance()->hide();
}

void TestWidgets::optionButtonFrame_data()
{
    QTest::addColumn<QString>("styleSheet");
    QTest::newRow("no style sheet") << QString();
    // The parent's style sheet would recolour any QPushButton beneath it, so this row checks that
    // the button still draws its own face and frame colours.
    QTest::newRow("style sheet on the parent")
        << QStringLiteral("QPushButton { background: #0000ff; color: #ff0000; border: 3px solid #00ff00; }");
}

void TestWidgets::optionButtonFrame()
{
    QFETCH(QString, styleSheet);
    QWidget parent;
    parent.setStyleSheet(styleSheet);
    auto* button = new COptionButton(QStringLiteral("眉毛浓密"), &parent);
    button->resize(120, 24);
    parent.resize(140, 40);

    // Eight samples, the corners and edge midpoints; for the 120x24 button they are (0,0), (60,0),
    // (119,0), (119,12), (119,23), (60,23), (0,23) and (0,12).
    const auto edgePixels = [](const QImage& image) {
        const int w = image.width();
        const int h = image.height();
        return QList<QPoint>{{0, 0},         {w / 2, 0},     {w - 1, 0}, {w - 1, h / 2},
                             {w - 1, h - 1}, {w / 2, h - 1}, {0, h - 1}, {0, h / 2}};
    };
    const QRgb face = COptionButton::faceColor().rgb();
    const QRgb frame = COptionButton::highlightFrameColor().rgb();

    QVERIFY(!button->isHighlighted());
    // grab() renders the widget into a pixmap without showing it on screen.
    QImage image = button->grab().toImage();
    for (const QPoint& p : edgePixels(image))
        QCOMPARE(image.pixel(p), face);

    button->SetHighlight();
    button->SetHighlight(); // twice draws the same frame
    QVERIFY(button->isHighlighted());
    image = button->grab().toImage();
    for (const QPoint& p : edgePixels(image))
        QCOMPARE(image.pixel(p), frame);
    // One pixel wide: just inside the frame is the face again.
    QCOMPARE(image.pixel(1, 1), face);
    // For 120x24 this is (118,22), the pixel diagonally inside the bottom-right corner of the
    // frame.
    QCOMPARE(image.pixel(image.width() - 2, image.height() - 2), face);

    button->ClearHighlight();
    QVERIFY(!button->isHighlighted());
    image = button->grab().toImage();
    for (const QPoint& p : edgePixels(image))
        QCOMPARE(image.pixel(p), face);
}

void TestWidgets::optionButtonDrawsItsLabel()
{
    COptionButton button(QStringLiteral("鼻梁高挺"));
    button.resize(160, 30);
    const QImage image = button.grab().toImage();
    const QRgb text = COptionButton::textColor().rgb();

    // The label lies on the left half, on the middle rows, in its own colour.
    int left = image.width();
    // Bounds start past the image so the first matching pixel replaces them; bottom staying -1
    // means no text pixel was found.
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A tolerance of 60 per channel also accepts antialiased edge pixels that are close to
            // the text colour.
            if (qAbs(c.red() - qRed(text)) < 60 && qAbs(c.green() - qGreen(text)) < 60 &&
                qAbs(c.blue() - qBlue(text)) < 60) {
                left = qMin(left, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    QVERIFY2(bottom >= 0, "no text drawn");
    QVERIFY(left < 10);
    // The label's vertical centre must be within 3 pixels of the image's: for a height of 30, (top
    // + bottom) / 2 must fall in 12..18.
    QVERIFY(qAbs((top + bottom) / 2 - image.height() / 2) <= 3);
}

void TestWidgets::hintDialogShowsCaptionAndText()
{
    // Chinese text keeps its leading newline and indented lines exactly as given.
    const QString text = QStringLiteral("\n    眼大而有神，感情丰富。\n    第二段。");
    CHintDlg dialog(QStringLiteral("恋爱策略 — 眼大"), text);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("恋爱策略 — 眼大"));
    auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("textEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->toPlainText(), text);
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("closeButton"));
    QVERIFY(close);
    QCOMPARE(close->text(), QStringLiteral("关  闭"));

    // English paragraphs are not indented: an empty line sets them apart.
    CHintDlg english(QStringLiteral("Love Strategy — Large eyes"), QStringLiteral("\nFirst paragraph.\nSecond."));
    // Only the break between paragraphs is doubled; the leading newline stays single.
    QCOMPARE(english.findChild<QPlainTextEdit*>(QStringLiteral("textEdit"))->toPlainText(),
             QStringLiteral("\nFirst paragraph.\n\nSecond."));

    // Braces are needed: with parentheses this line would declare a function returning CHintDlg
    // rather than a dialog.
    CHintDlg empty{QString(), QString()};
    QCOMPARE(empty.windowTitle(), QString());
    QVERIFY(empty.findChild<QPlainTextEdit*>(QStringLiteral("textEdit"))->toPlainText().isEmpty());
}

void TestWidgets::hintDialogFitsALongText()
{
    // As long as the longest English interpretation texts: far more lines than the dialog's smallest height.
    const QString paragraph = QStringLiteral(
        "　　People with large, lively eyes are full of feeling, warm and romantic, soft-hearted, gentle and "
        "considerate with others, and have a natural charm that makes people want to be near them; they are "
        "well liked. Face reading holds that they value love and loyalty and show their joy and anger openly.");
    CHintDlg dialog(QStringLiteral("Meaning — Large eyes"),
                    QLatin1Char('\n') + paragraph + QLatin1Char('\n') + paragraph);
    dialog.show();
    // The dialog must be shown and exposed before its layout settles on a final size; a scroll bar
    // maximum of 0 then means all the text fits without scrolling.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("textEdit"));
    QVERIFY(edit);
    QCOMPARE(edit->verticalScrollBar()->maximum(), 0);
}

void TestWidgets::hintDialogCloses_data()
{
    QTest::addColumn<int>("key");
    // Key 0 stands for clicking the close button instead of pressing a key.
    QTest::newRow("close button") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestWidgets::hintDialogCloses()
{
    QFETCH(int, key);
    CHintDlg dialog(QStringLiteral("性情 — 步履轻快"), QStringLiteral("\n    text"));
    bool sawDialog = false;
    whenModalOpens([&] {
        QWidget* modal = QApplication::activeModalWidget();
        // Records whether the modal loop that started belongs to this dialog rather than some
        // other window.
        sawDialog = modal == &dialog;
        if (key == 0)
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
        else
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal, Qt::Key(key));
    });
    // The failsafe rejects the dialog after 5 seconds, so a dialog that ignores the input cannot
    // hang the run.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    connect(&failsafe, &QTimer::timeout, &dialog, &QDialog::reject);
    failsafe.start(5000);
    dialog.exec();
    QVERIFY(sawDialog);
    // A still-running failsafe proves the dialog closed before the timer had to close it.
    QVERIFY2(failsafe.isActive(), "the dialog did not close by itself");
    QVERIFY(!dialog.isVisible());
}

void TestWidgets::messageBoxIsWarningWithOneChineseOkButton()
{
    // Clearing the presenter hands back the one in use, and the message-box presenter is then
    // installed in its place.
    const Messages::Presenter previous = Messages::setPresenter({});
    installMessageBoxPresenter();

    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttonTexts;
    whenModalOpens([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no box open the captured values keep their defaults, so the comparisons below fail
        // instead of dereferencing null.
        if (!box)
            return;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            buttonTexts << button->text();
        // Clicking Ok ends the box's modal loop, which lets Messages::show return.
        box->button(QMessageBox::Ok)->click();
    });
    Messages::show(QStringLiteral("读取数据库失败!"));
    // The presenter is restored before any QCOMPARE, because a failing comparison returns from the
    // test at once.
    Messages::setPresenter(previous);

    QCOMPARE(title, QStringLiteral("corvala20"));
    QCOMPARE(text, QStringLiteral("读取数据库失败!"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(buttonTexts, QStringList{QStringLiteral("确定")});
}

void TestWidgets::messageBoxFollowsTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("news");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    // Failures always use a warning icon; news gets one only for zh_CN and is informational
    // otherwise, and the title depends only on the language.
    QTest::addRow("zh_CN failure") << "zh_CN" << false << "corvala20" << int(QMessageBox::Warning);
    QTest::addRow("zh_CN news") << "zh_CN" << true << "corvala20" << int(QMessageBox::Warning);
    QTest::addRow("zh_TW failure") << "zh_TW" << false << "Tessaly" << int(QMessageBox::Warning);
    QTest::addRow("zh_TW news") << "zh_TW" << true << "Tessaly" << int(QMessageBox::Information);
    QTest::addRow("en failure") << "en" << false << "Tessaly" << int(QMessageBox::Warning);
    QTest::addRow("en news") << "en" << true << "Tessaly" << int(QMessageBox::Information);
}

void TestWidgets::messageBoxFollowsTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(bool, news);
    QFETCH(QString, title);
    QFETCH(int, icon);
    Language::Id id;
    QVERIFY(Language::fromCode(language, &id));
    const Messages::Presenter previous = Messages::setPresenter({});
    // The informer is cleared too, and both hooks are put back by the guard below.
    const Messages::Presenter previousInformer = Messages::setInformer({});
    installMessageBoxPresenter();
    Language::apply(id);
    // The guard runs on every exit, including the early return of a failed QVERIFY, so later tests
    // see Simplified Chinese and the original hooks.
    const auto restore = qScopeGuard([&] {
        Language::apply(Language::Id::SimplifiedChinese);
        Messages::setPresenter(previous);
        Messages::setInformer(previousInformer);
    });

    QString shownTitle;
    int shownIcon = QMessageBox::NoIcon;
    whenModalOpens([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownTitle = box->windowTitle();
        shownIcon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    // News goes through inform and failures through show, matching the news column.
    if (news)
        Messages::inform(QStringLiteral("启动密码已修改。"));
    else
        Messages::show(QStringLiteral("启动密码已修改。"));
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownIcon, icon);
}

void TestWidgets::traditionalChineseUsesTheTaiwanFace()
{
    const QFont before = QApplication::font();
    const auto restore = qScopeGuard([&] {
        Language::apply(Language::Id::SimplifiedChinese);
        QApplication::setFont(before);
    });
    // Starting from a known family and size shows that the switch changes only the family: SC
    // becomes TC at the same 10 points, and English brings SC back.
    QApplication::setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
    Language::apply(Language::Id::TraditionalChinese);
    QCOMPARE(QApplication::font().family(), QStringLiteral("Noto Serif CJK TC"));
    QCOMPARE(QApplication::font().pointSize(), 10);
    Language::apply(Language::Id::English);
    QCOMPARE(QApplication::font().family(), QStringLiteral("Noto Serif CJK SC"));
}

void TestWidgets::helpFileCopiedBesideExecutable()
{
    // The build supplies the path of the help file's source as a macro.
    const QString source = QStringLiteral(TESSALY_HELP_SOURCE);
    QVERIFY2(QFile::exists(source), qPrintable(source));
    // The copy must match its source byte for byte; existence is checked first because readAll
    // returns empty for a missing file.
    QCOMPARE(readAll(helpFilePath()), readAll(source));
    QCOMPARE(QFileInfo(helpFilePath()).absolutePath(), QCoreApplication::applicationDirPath());
}

void TestWidgets::guidePicturesMatchTheirTags_data()
{
    QTest::addColumn<QString>("guide");
    QTest::addColumn<QString>("pictures"); // the folder the guide's pictures must come from

    // Each guide page and the folder its pictures must come from: the Simplified guide uses the
    // top folder, the others their own subfolder.
    QTest::newRow("Simplified") << "corvala20.html"
                                << "help-images/";
    QTest::newRow("Traditional") << "corvala20_zh_TW.html"
                                 << "help-images/zh_TW/";
    QTest::newRow("English") << "corvala20_en.html"
                             << "help-images/en/";
}

void TestWidgets::guidePicturesMatchTheirTags()
{
    QFETCH(QString, guide);
    QFETCH(QString, pictures);
    const QDir folder(QFileInfo(helpFilePath()).absolutePath());
    const QString html = QString::fromUtf8(readAll(folder.filePath(guide)));
    QVERIFY2(!html.isEmpty(), qPrintable(guide));

    // Each picture shows the windows in the guide's own language, lies where the guide names it, and is as
    // large as the guide says, so the help window neither scales nor cuts it.
    static const QRegularExpression tag(QStringLiteral("<img[^>]*>"));
    static const QRegularExpression source(QStringLiteral("\\ssrc=\"([^\"]+)\""));
    static const QRegularExpression width(QStringLiteral("\\swidth=\"(\\d+)\""));
    static const QRegularExpression height(QStringLiteral("\\sheight=\"(\\d+)\""));
    int seen = 0;
    // seen counts image tags through the loop increment; checking it below stops a page with no
    // pictures from passing trivially.
    for (auto it = tag.globalMatch(html); it.hasNext(); ++seen) {
        const QString img = it.next().captured(0);
        const QString path = source.match(img).captured(1);
        // The path must begin with the guide's folder and have no further slash: for English,
        // help-images/en/a.png passes, while help-images/a.png or help-images/en/sub/a.png fails.
        QVERIFY2(path.startsWith(pictures) && !path.mid(pictures.size()).contains(QLatin1Char('/')), qPrintable(img));
        QImageReader picture(folder.filePath(path));
        QVERIFY2(picture.canRead(), qPrintable(path));
        // A missing width or height attribute captures nothing, which converts to 0, so the size
        // comparison fails.
        const QSize stated(width.match(img).captured(1).toInt(), height.match(img).captured(1).toInt());
        QCOMPARE(picture.size(), stated);
    }
    QVERIFY(seen > 0);
}

void TestWidgets::helpFoundFromAnotherFolder()
{
    QVERIFY2(QFile::exists(helpFilePath()), qPrintable(helpFilePath()));
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    // A help file of the same name in the current folder must not be taken instead.
    QFile decoy(elsewhere.filePath(QStringLiteral("corvala20.html")));
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.write("<html><body>decoy</body></html>");
    decoy.close();
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));

    Messages::Recorder recorder;
    ShowHelp();
    // The current folder is restored straight after the call, before any check can return early
    // and leave it changed.
    QDir::setCurrent(previous);

    CHelpWindow* window = CHelpWindow::instance();
    QVERIFY(window->isVisible());
    // The browser must have loaded the file found through helpFilePath, as an absolute local URL,
    // not the decoy in the current folder.
    QCOMPARE(window->browser()->source(), QUrl::fromLocalFile(QFileInfo(helpFilePath()).absoluteFilePath()));
    QVERIFY(!window->browser()->toPlainText().contains(QStringLiteral("decoy")));
    QVERIFY(!window->browser()->toPlainText().trimmed().isEmpty());
    // An empty recorder shows that opening the help raised no message.
    QVERIFY(recorder.texts().isEmpty());

    // A second request reuses the same window.
    ShowHelp();
    QCOMPARE(CHelpWindow::instance(), window);
    int helpWindows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        helpWindows += qobject_cast<CHelpWindow*>(w) ? 1 : 0;
    // Counting top-level CHelpWindow widgets confirms that the second request created no extra
    // window.
    QCOMPARE(helpWindows, 1);
}

void TestWidgets::missingHelpShowsNothing()
{
    QTemporaryDir dir;
    Messages::Recorder recorder;
    CHelpWindow* window = CHelpWindow::instance();
    const QUrl before = window->browser()->source();
    // The temporary folder is empty, so the file is missing; showFile must report false, stay
    // hidden, keep its previous source and raise no message.
    QVERIFY(!window->showFile(dir.filePath(QStringLiteral("corvala20.html"))));
    QVERIFY(!window->isVisible());
    QCOMPARE(window->browser()->source(), before);
    QVERIFY(recorder.texts().isEmpty());
}

void TestWidgets::helpOpenedFromModalDialogOutlivesIt()
{
    QVERIFY2(QFile::exists(helpFilePath()), qPrintable(helpFilePath()));
    CHelpWindow* window = CHelpWindow::instance();
    BlockWatcher watcher;
    window->installEventFilter(&watcher);

    bool helpShownWithDialogOpen = false;
    // Starting as true makes the test fail if the step never runs.
    bool helpBlocked = true;
    {
        // A dialog like the ones with a 帮助 button: modal, and its help button leaves it open.
        QDialog dialog;
        auto* help = new QPushButton(QStringLiteral("帮助"), &dialog);
        // With autoDefault off the dialog does not treat this button as its default for Enter.
        help->setAutoDefault(false);
        (new QVBoxLayout(&dialog))->addWidget(help);
        connect(help, &QPushButton::clicked, &dialog, [] { ShowHelp(); });

        whenModalOpens([&] {
            QTest::mouseClick(help, Qt::LeftButton);
            // Processing events lets the help window show and its block or unblock events arrive
            // before they are read.
            QApplication::processEvents();
            helpShownWithDialogOpen = window->isVisible() && dialog.isVisible();
            helpBlocked = watcher.blocked;
            // Accepting ends the modal loop started by exec() below.
            dialog.accept();
        });
        dialog.exec();
    }
    // The dialog was destroyed at the closing brace; processing events delivers any pending
    // events, and the help window must still be visible afterwards.
    QApplication::processEvents();
    window->removeEventFilter(&watcher);

    QVERIFY(helpShownWithDialogOpen);
    QVERIFY2(!helpBlocked, "the modal dialog holds the help window");
    QVERIFY(window->isVisible());
}

void TestWidgets::applicationIconDrawsAtEverySize_data()
{
    QTest::addColumn<int>("size");
    // ratio is the device pixel ratio, so the drawn image is size times ratio pixels wide.
    QTest::addColumn<qreal>("ratio");
    // The sizes a window system asks for a window icon, and a screen at twice the density.
    for (int size : {16, 32, 48, 64, 128})
        QTest::addRow("%d", size) << size << 1.0;
    QTest::addRow("32 at 2x") << 32 << 2.0;
    // 24 at 1.5x must give a 36x36 image, a size with no integer scale from any listed size.
    QTest::addRow("24 at 1.5x") << 24 << 1.5;
}

void TestWidgets::applicationIconDrawsAtEverySize()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    const QIcon icon = Artwork::applicationIcon();
    QVERIFY(!icon.isNull());
    const QImage image = icon.pixmap(QSize(size, size), ratio).toImage();
    // Drawn at the screen's own pixels from the vector source, not scaled up from a smaller picture.
    QCOMPARE(image.size(), QSize(qRound(size * ratio), qRound(size * ratio)));
    int painted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    // The icon is a filled picture: most of its square is painted, and the corners are not all of it.
    QVERIFY2(painted > image.width() * image.height() / 3, qPrintable(QString::number(painted)));
    // The centre pixel is checked too, so a ring painted only near the edges does not pass.
    QVERIFY(qAlpha(image.pixel(image.width() / 2, image.height() / 2)) > 0);
}

// QTEST_MAIN creates the QApplication and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
