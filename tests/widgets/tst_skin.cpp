/*
 * Tests how the program's look is chosen and drawn: Skin loads skin folders that hold a skin.qss
 * and its images, tells a missing folder from a damaged one, tries folders in order and applies
 * either the standard look, the built-in Tessaly style or a user's sheet. Choices are stored
 * through Preferences under Skin::kLookKey and Skin::kFolderKey. init and cleanup reset both the
 * look and these keys, so each test starts as a new installation. Further tests check the Tessaly
 * palette's light and dark variants against Legibility's contrast ratio, and check that
 * COptionButton paints the same whatever the style sheet or palette. Messages the code writes to
 * standard error are captured by StderrCapture and counted.
 */
#include "CHintDlg.h"
#include "COptionButton.h"
#include "Legibility.h"
#include "LegibilityProbe.h"
#include "Preferences.h"
#include "Skin.h"
#include "TessalyStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// What the code under test writes to standard error while it runs, read back from a file put in its place.
class StderrCapture
{
public:
    // Captures writes to file descriptor 2 itself, so output from both C stdio and Qt's messages
    // ends up in the file, not only output that goes through std::cerr.
    StderrCapture()
    {
        // Flushed first, so text buffered before the capture goes to the real standard error and
        // not into the file.
        std::fflush(stderr);
        // Keeps a duplicate of the original descriptor so that restore can put it back.
        m_saved = ::dup(STDERR_FILENO);
        m_path = m_dir.filePath(QStringLiteral("stderr"));
        // O_TRUNC starts each capture with an empty file. Once dup2 has copied it onto descriptor
        // 2, the descriptor from open is no longer needed and is closed.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    // The destructor body runs before m_dir is destroyed, so standard error is restored before the
    // folder holding the file is removed.
    ~StderrCapture() { restore(); }

    // Restores first, which flushes anything still buffered into the file before it is read. It
    // returns an empty list when the file cannot be opened, and drops empty lines, so a trailing
    // newline adds no line.
    QStringList lines()
    {
        restore();
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // Guarded by m_saved, so calling it from lines() and again from the destructor restores only
    // once.
    void restore()
    {
        if (m_saved < 0)
            return;
        // Flushed before the swap, so buffered text lands in the file and not on the restored
        // stream.
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        // Marks the descriptor as restored. It was closed on the line above.
        m_saved = -1;
    }

    // Declared before m_path, and in any case the constructor uses both only in its body, after
    // all members are constructed.
    QTemporaryDir m_dir;
    QString m_path;
    // -1 means standard error is currently the real one.
    int m_saved = -1;
};

// Creates the parent folders first, so a path such as img/a.png can be written into an empty
// temporary folder. The file is closed when it goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // QVERIFY in this void helper ends only the helper on failure. The calling test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A 2×2 PNG, made here so that a skin's image is a real one.
void writeImage(const QString& path)
{
    // A real image is needed because load tells a readable picture from a file that is not one.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "PNG"));
}

// A skin whose sheet carries a marker, so a test can tell which one was applied.
QString makeSkin(const QString& folder, const QString& marker)
{
    // The marker becomes the object name in the rule, so comparing qApp->styleSheet() with the
    // same text shows which folder was applied. The folder is returned so the call can be passed
    // on directly.
    writeFile(folder + QStringLiteral("/skin.qss"),
              QStringLiteral("QLabel#%1 { color: #102030; }\n").arg(marker).toUtf8());
    return folder;
}

// A skin that names an image that is not there.
QString makeDamagedSkin(const QString& folder)
{
    // Nothing named gone.png is ever written, so loading this folder reports the missing image.
    writeFile(folder + QStringLiteral("/skin.qss"), "QPushButton { image: url(gone.png); }\n");
    return folder;
}

QColor color(const char* hex)
{
    return QColor(QLatin1String(hex));
}

// True only while the application's style is a TessalyStyle. It is false under the standard style,
// including when a user's sheet draws over it.
bool tessalyStyleShown()
{
    return qobject_cast<TessalyStyle*>(QApplication::style()) != nullptr;
}

} // namespace

class TestSkin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadTellsMissingFromDamaged_data();
    void loadTellsMissingFromDamaged();
    void loadMakesImagePathsAbsolute();
    void foldersAreTriedInOrder_data();
    void foldersAreTriedInOrder();
    void startUpFollowsTheChosenLook_data();
    void startUpFollowsTheChosenLook();
    void choosingAppliesAndRemembers();
    void userSheetTakesTheBuiltInLooksPlace();
    void damagedUserSkinFallsBackToTheBuiltInLook();
    void switchingRestylesAnOpenModalDialog();
    void desktopPaletteChoosesTheVariant();
    void facesThePaletteCannotName_data();
    void facesThePaletteCannotName();
    void indicatorsShowTheirState_data();
    void indicatorsShowTheirState();

    void optionButtonIgnoresStyleSheets_data();
    void optionButtonIgnoresStyleSheets();

    void contrastRatioOfKnownPairs_data();
    void contrastRatioOfKnownPairs();
    void tessalyTextsRead_data();
    void tessalyTextsRead();
    void optionLabelReadsUnderAnyPalette();

private:
    QTemporaryDir m_dir;
};

// As a new installation: neither key is there at all.
void TestSkin::init()
{
    // The standard look is applied before the keys are removed, so a look left over from an
    // earlier test is gone too.
    Skin::apply(Skin::Look::Standard);
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tessaly"),
                       QStringLiteral("Tessaly"));
    // Preferences is expected to read this same native store under the organisation and
    // application name Tessaly. The check after sync confirms it sees the removal.
    settings.remove(QLatin1String(Skin::kLookKey));
    settings.remove(QLatin1String(Skin::kFolderKey));
    settings.sync();
    QVERIFY(!Preferences::value(QLatin1String(Skin::kLookKey)).isValid());
}

void TestSkin::cleanup()
{
    Skin::apply(Skin::Look::Standard);
}

void TestSkin::loadTellsMissingFromDamaged_data()
{
    QTest::addColumn<QString>("sheet"); // written as skin.qss; "-" for none, "dir" for a folder in its place
    QTest::addColumn<QString>("image"); // a file beside it: "png" a real image, "text" a file that is not one
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("problem");

    using S = Skin::Loaded::Status;
    // The status is compared as an int so that QCOMPARE can print it. The problem text is empty
    // whenever there is nothing to report.
    QTest::addRow("no skin.qss") << "-"
                                 << "" << int(S::Missing) << "";
    QTest::addRow("skin.qss a folder") << "dir"
                                       << "" << int(S::Damaged) << "无法读取 skin.qss";
    // An empty sheet, like one that holds only a comment, counts as damaged and not as missing.
    QTest::addRow("empty") << ""
                           << "" << int(S::Damaged) << "skin.qss 是空的";
    QTest::addRow("only a comment") << "/* 空 */\n"
                                    << "" << int(S::Damaged) << "skin.qss 是空的";
    QTest::addRow("cut off") << "QLabel { color: #000000;"
                             << "" << int(S::Damaged) << "skin.qss 的花括号不成对";
    QTest::addRow("closed too often") << "QLabel { } }"
                                      << "" << int(S::Damaged) << "skin.qss 的花括号不成对";
    // No image file is written for this row, so the url names a file that is not there.
    QTest::addRow("image missing") << "QLabel { image: url(img/a.png); }"
                                   << "" << int(S::Damaged) << "找不到图片 img/a.png";
    // The same path in double quotes, this time with a text file in its place, gives a different
    // message from the missing case.
    QTest::addRow("image not an image") << "QLabel { image: url(\"img/a.png\"); }"
                                        << "text" << int(S::Damaged) << "无法读取图片 img/a.png";
    QTest::addRow("empty image name") << "QLabel { image: url(); }"
                                      << "" << int(S::Damaged) << "有一个空的图片名";
    // Single quotes, double quotes and bare names are all read as the same image path.
    QTest::addRow("image present") << "QLabel { image: url('img/a.png'); }"
                                   << "png" << int(S::Loaded) << "";
    QTest::addRow("no images") << "QLabel { color: #000000; }"
                               << "" << int(S::Loaded) << "";
}

void TestSkin::loadTellsMissingFromDamaged()
{
    QFETCH(QString, sheet);
    QFETCH(QString, image);
    QFETCH(int, status);
    QFETCH(QString, problem);

    QTemporaryDir dir;
    // A folder named skin.qss exists, but it cannot be read as a file.
    if (sheet == QLatin1String("dir"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("skin.qss")));
    else if (sheet != QLatin1String("-"))
        writeFile(dir.filePath(QStringLiteral("skin.qss")), sheet.toUtf8());
    if (image == QLatin1String("png"))
        writeImage(dir.filePath(QStringLiteral("img/a.png")));
    else if (image == QLatin1String("text"))
        writeFile(dir.filePath(QStringLiteral("img/a.png")), "not a picture");

    // Whatever the case, the sheet text is empty exactly when the status is not Loaded.
    const Skin::Loaded loaded = Skin::load(dir.path());
    QCOMPARE(int(loaded.status), status);
    QCOMPARE(loaded.problem, problem);
    QCOMPARE(loaded.styleSheet.isEmpty(), status != int(Skin::Loaded::Status::Loaded));
}

void TestSkin::loadMakesImagePathsAbsolute()
{
    QTemporaryDir dir;
    writeImage(dir.filePath(QStringLiteral("a.png")));
    writeImage(dir.filePath(QStringLiteral("sub/b.png")));
    writeFile(dir.filePath(QStringLiteral("skin.qss")),
              "QLabel { image: url(a.png); }\nQPushButton { border-image: url( \"sub/b.png\" ) 1; }\n");

    // Load rewrites each url to a double-quoted absolute path and drops the spaces inside the
    // brackets. For example, url( "sub/b.png" ) becomes url("<root>/sub/b.png"), and the 1 after
    // it is kept.
    const Skin::Loaded loaded = Skin::load(dir.path());
    QCOMPARE(int(loaded.status), int(Skin::Loaded::Status::Loaded));
    // The folder is made absolute in the same way the expected text needs, so the comparison does
    // not depend on how the temporary path is spelt.
    const QString root = QFileInfo(dir.path()).absoluteFilePath();
    QCOMPARE(loaded.styleSheet, QStringLiteral("QLabel { image: url(\"%1/a.png\"); }\n"
                                               "QPushButton { border-image: url(\"%1/sub/b.png\") 1; }\n")
                                    .arg(root));

    // A folder that does not exist, or none at all, is no skin and nothing to report.
    QCOMPARE(int(Skin::load(dir.filePath(QStringLiteral("nowhere"))).status), int(Skin::Loaded::Status::Missing));
    // An empty path is treated like a folder that does not exist: it is Missing, with no problem
    // to report.
    QCOMPARE(int(Skin::load(QString()).status), int(Skin::Loaded::Status::Missing));
}

void TestSkin::foldersAreTriedInOrder_data()
{
    QTest::addColumn<QString>("user");    // "", "missing", "damaged" or "good"
    QTest::addColumn<QString>("shipped"); // "missing", "damaged" or "good"
    QTest::addColumn<QString>("applied"); // "user", "shipped" or "" for the standard look
    QTest::addColumn<int>("errorLines");

    QTest::addRow("user's first") << "good"
                                  << "good"
                                  << "user" << 0;
    QTest::addRow("none chosen") << ""
                                 << "good"
                                 << "shipped" << 0;
    QTest::addRow("chosen folder empty") << "missing"
                                         << "good"
                                         << "shipped" << 0;
    QTest::addRow("user's damaged") << "damaged"
                                    << "good"
                                    << "shipped" << 1;
    QTest::addRow("shipped damaged, user's good") << "good"
                                                  << "damaged"
                                                  << "user" << 0;
    QTest::addRow("nothing anywhere") << ""
                                      << "missing"
                                      << "" << 0;
    QTest::addRow("only a damaged one") << ""
                                        << "damaged"
                                        << "" << 1;
    QTest::addRow("both damaged") << "damaged"
                                  << "damaged"
                                  << "" << 2;
}

void TestSkin::foldersAreTriedInOrder()
{
    QFETCH(QString, user);
    QFETCH(QString, shipped);
    QFETCH(QString, applied);
    QFETCH(int, errorLines);

    QTemporaryDir dir;
    // "good" writes a skin whose marker is the folder's own name, "damaged" writes one naming
    // gone.png, "missing" makes an empty folder and "" passes an empty path, so nothing was chosen
    // at all.
    const auto make = [&](const QString& kind, const QString& name) -> QString {
        const QString folder = dir.filePath(name);
        if (kind == QLatin1String("good"))
            return makeSkin(folder, name);
        if (kind == QLatin1String("damaged"))
            return makeDamagedSkin(folder);
        if (kind == QLatin1String("missing"))
            QDir().mkpath(folder);
        // A missing kind still returns its folder path, so applyFirst is given a real but empty
        // folder.
        return kind.isEmpty() ? QString() : folder;
    };
    const QString userFolder = make(user, QStringLiteral("user"));
    const QString shippedFolder = make(shipped, QStringLiteral("shipped"));

    // The capture surrounds only applyFirst, so lines counts just the messages that this call
    // writes.
    StderrCapture errors;
    // The user's folder comes first. For example, in "shipped damaged, user's good" the user's
    // skin is applied and the shipped folder is never reported.
    const QString result = Skin::applyFirst({userFolder, shippedFolder});
    const QStringList lines = errors.lines();

    // applyFirst returns the folder it applied, or an empty string when none could be applied.
    QCOMPARE(result, applied.isEmpty() ? QString() : dir.filePath(applied));
    if (applied.isEmpty()) {
        QCOMPARE(qApp->styleSheet(), QString());
        QCOMPARE(Skin::currentLook(), Skin::Look::Standard);
    } else {
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel#%1 { color: #102030; }\n").arg(applied));
    }
    // One line for each damaged folder tried. A missing folder or an empty path is skipped
    // silently. "Both damaged" tries both, so it gives 2 lines.
    QCOMPARE(lines.size(), errorLines);
    // Each message begins with the program's prefix and ends with the reason, so the missing
    // gone.png is named.
    for (const QString& line : lines) {
        QVERIFY2(line.startsWith(QStringLiteral("corvala20: 外观“")), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("已跳过：找不到图片 gone.png。")), qPrintable(line));
    }
}

void TestSkin::startUpFollowsTheChosenLook_data()
{
    QTest::addColumn<QVariant>("look");
    QTest::addColumn<bool>("userSkin");
    QTest::addColumn<QString>("expected"); // "built-in", "user" or "" for none

    // With no stored look the built-in Tessaly look is used. A stored "standard" wins even over a
    // user's folder.
    QTest::addRow("new installation") << QVariant() << false << "built-in";
    QTest::addRow("tessaly chosen") << QVariant(QStringLiteral("tessaly")) << false << "built-in";
    QTest::addRow("standard chosen") << QVariant(QStringLiteral("standard")) << false << "";
    QTest::addRow("standard chosen, own skin") << QVariant(QStringLiteral("standard")) << true << "";
    // An own skin with no stored look replaces the built-in style with the user's sheet, and
    // currentLook still reports Tessaly.
    QTest::addRow("own skin") << QVariant() << true << "user";
}

void TestSkin::startUpFollowsTheChosenLook()
{
    QFETCH(QVariant, look);
    QFETCH(bool, userSkin);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    // An invalid QVariant leaves the key absent, as init left it.
    if (look.isValid())
        Preferences::setValue(QLatin1String(Skin::kLookKey), look);
    if (userSkin)
        Preferences::setValue(QLatin1String(Skin::kFolderKey), makeSkin(dir.filePath(QStringLiteral("mine")), "mine"));

    // Reads only the two preference keys set above.
    Skin::applyAtStartup();

    if (expected == QLatin1String("user"))
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel#mine { color: #102030; }\n"));
    else
        QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(tessalyStyleShown(), expected == QLatin1String("built-in"));
    // The standard look is reported only when nothing is applied. Both the built-in style and a
    // user's sheet count as Tessaly.
    QCOMPARE(Skin::currentLook(), expected.isEmpty() ? Skin::Look::Standard : Skin::Look::Tessaly);
}

void TestSkin::choosingAppliesAndRemembers()
{
    // The style's name and the palette are recorded before the change, so choosing the standard
    // look again can be compared with them exactly.
    const QString standardStyle = QApplication::style()->name();
    const QPalette desktop = QApplication::palette();

    // choose applies the look and also stores it, unlike apply, which only applies it.
    QVERIFY(Skin::choose(Skin::Look::Tessaly));
    QVERIFY(tessalyStyleShown());
    QCOMPARE(qApp->styleSheet(), QString());
    QCOMPARE(QApplication::palette().color(QPalette::Window), color("#fdf6ee"));
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), color("#7d1128"));
    QCOMPARE(Preferences::value(QLatin1String(Skin::kLookKey)).toString(), QStringLiteral("tessaly"));
    QCOMPARE(Skin::chosenLook(), Skin::Look::Tessaly);
    QCOMPARE(Skin::currentLook(), Skin::Look::Tessaly);

    QVERIFY(Skin::choose(Skin::Look::Standard));
    QVERIFY(!tessalyStyleShown());
    QCOMPARE(QApplication::style()->name(), standardStyle);
    // The whole palette must come back unchanged, not only the two roles checked above.
    QCOMPARE(QApplication::palette(), desktop);
    QCOMPARE(Preferences::value(QLatin1String(Skin::kLookKey)).toString(), QStringLiteral("standard"));
    QCOMPARE(Skin::chosenLook(), Skin::Look::Standard);
    QCOMPARE(Skin::currentLook(), Skin::Look::Standard);
}

void TestSkin::userSheetTakesTheBuiltInLooksPlace()
{
    QTemporaryDir dir;
    Preferences::setValue(QLatin1String(Skin::kFolderKey), makeSkin(dir.filePath(QStringLiteral("mine")), "mine"));
    const QPalette desktop = QApplication::palette();
    // From the built-in look straight to the user's sheet: the style and palette go, the sheet comes.
    Skin::apply(Skin::Look::Tessaly);
    // Tessaly is applied first without a folder in use, so the change from the built-in style to
    // the user's sheet is tested without passing through the standard look.
    QVERIFY(Skin::choose(Skin::Look::Tessaly));
    QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel#mine { color: #102030; }\n"));
    // The desktop palette was recorded before apply, so this shows the Tessaly palette being
    // removed.
    QCOMPARE(QApplication::palette(), desktop);
    QCOMPARE(Skin::currentLook(), Skin::Look::Tessaly);
    // The sheet draws over the standard style, not the Tessaly one.
    QVERIFY(!QApplication::style()->inherits("TessalyStyle"));

    QVERIFY(Skin::choose(Skin::Look::Standard));
    QCOMPARE(qApp->styleSheet(), QString());
}

void TestSkin::damagedUserSkinFallsBackToTheBuiltInLook()
{
    QTemporaryDir dir;
    Preferences::setValue(QLatin1String(Skin::kFolderKey), makeDamagedSkin(dir.filePath(QStringLiteral("bad"))));
    {
        // Scoped so the capture ends before the checks below, which then print to the real
        // standard error.
        StderrCapture errors;
        QVERIFY(Skin::choose(Skin::Look::Tessaly));
        const QStringList lines = errors.lines();
        // The damaged user folder gives exactly one message, and the built-in look is used in its
        // place.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().endsWith(QStringLiteral("已跳过：找不到图片 gone.png。")), qPrintable(lines.first()));
    }
    QCOMPARE(qApp->styleSheet(), QString());
    QVERIFY(tessalyStyleShown());
    QCOMPARE(Skin::currentLook(), Skin::Look::Tessaly);
}

void TestSkin::switchingRestylesAnOpenModalDialog()
{
    QVERIFY(Skin::choose(Skin::Look::Standard));
    CHintDlg dialog(QStringLiteral("相理意义"), QStringLiteral("\n    眉清目秀。"));
    auto* close = dialog.findChild<QPushButton*>(QStringLiteral("closeButton"));
    QVERIFY(close);

    // A corner of the dialog shows its face; the button's face is painted from its palette's button colour.
    const auto look = [&dialog, close] {
        // The pixel at 2,2 is taken from a grab of the whole dialog, and the button colour is read
        // from its palette as it stands at that moment.
        return std::pair(dialog.grab().toImage().pixelColor(2, 2), close->palette().color(QPalette::Button));
    };
    std::pair<QColor, QColor> before;
    std::pair<QColor, QColor> after;
    std::pair<QColor, QColor> back;
    bool done = false;
    // exec blocks until the dialog closes, so the switching runs from a zero timer inside the
    // dialog's own event loop while it is the active modal widget.
    QTimer::singleShot(0, qApp, [&] {
        // If this times out, QTRY_VERIFY returns from the lambda, so done stays false and the
        // check after exec fails.
        QTRY_VERIFY(QApplication::activeModalWidget() == &dialog);
        before = look();
        Skin::choose(Skin::Look::Tessaly);
        after = look();
        Skin::choose(Skin::Look::Standard);
        back = look();
        done = true;
        dialog.accept();
    });
    // accept in the timer's lambda ends this loop. Without it the test would wait here.
    dialog.exec();
    QVERIFY(done);
    // The Tessaly sheet's paper cream for dialogs and the emblem's #f2ddd1 for buttons.
    QCOMPARE(after.first, color("#fdf6ee"));
    QCOMPARE(after.second, color("#f2ddd1"));
    QVERIFY(before.first != after.first);
    QVERIFY(before.second != after.second);
    // Switching back restores both the dialog's corner and the button colour exactly.
    QCOMPARE(back, before);
}

void TestSkin::desktopPaletteChoosesTheVariant()
{
    const QPalette light = QApplication::palette();
    // The guard restores the standard look and the light palette even when a check returns early,
    // so later tests start light.
    const auto restore = qScopeGuard([&light] {
        Skin::apply(Skin::Look::Standard);
        QApplication::setPalette(light);
    });

    // Chosen at start: a dark desktop gets the dark paper.
    QApplication::setPalette(LegibilityProbe::darkPalette());
    // The dark palette is set before the look is applied, so the look picks the dark variant from
    // the start.
    Skin::apply(Skin::Look::Tessaly);
    QVERIFY(Skin::isDark());
    QCOMPARE(QApplication::palette().color(QPalette::Window), color("#221614"));
    QCOMPARE(QApplication::palette().color(QPalette::WindowText), color("#f3e6dc"));

    // The desktop turns light while the window is open, and dark again.
    QWidget window;
    // The window is shown so the palette changes below are checked on pixels it actually paints,
    // not only on the palette.
    window.resize(40, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Setting the application palette while Tessaly is applied switches the variant without
    // calling apply again.
    QApplication::setPalette(light);
    QVERIFY(!Skin::isDark());
    QCOMPARE(QApplication::palette().color(QPalette::Window), color("#fdf6ee"));
    // Pixel 5,5 lies inside the 40x40 window and shows the paper colour of the variant in use.
    QCOMPARE(window.grab().toImage().pixelColor(5, 5), color("#fdf6ee"));
    QApplication::setPalette(LegibilityProbe::darkPalette());
    QVERIFY(Skin::isDark());
    QCOMPARE(window.grab().toImage().pixelColor(5, 5), color("#221614"));

    // The standard look gets the desktop's last palette back.
    Skin::apply(Skin::Look::Standard);
    // #2b2b2b is expected here as the dark palette's window colour: the palette set last comes
    // back, not the light one recorded at the start of the test.
    QCOMPARE(QApplication::palette().color(QPalette::Window), color("#2b2b2b"));
    QVERIFY(!Skin::isDark());
}

void TestSkin::facesThePaletteCannotName_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QColor>("expected");

    // Colours the style paints itself on faces with no palette role. The dark rows have no field
    // or pointed-at button case.
    QTest::addRow("menu bar") << false << "menu bar" << color("#7d1128");
    QTest::addRow("menu") << false << "menu" << color("#fffdf8");
    QTest::addRow("read-only field") << false << "read-only" << color("#f8eee6");
    QTest::addRow("field") << false << "field" << color("#fffdf8");
    QTest::addRow("button") << false << "button" << color("#f2ddd1");
    QTest::addRow("pressed button") << false << "pressed" << color("#7d1128");
    QTest::addRow("pointed-at button") << false << "hover" << color("#f8e8de");
    // The menu bar and the pressed button keep #7d1128 in both variants.
    QTest::addRow("dark menu bar") << true << "menu bar" << color("#7d1128");
    QTest::addRow("dark menu") << true << "menu" << color("#1a100e");
    QTest::addRow("dark read-only field") << true << "read-only" << color("#2c1d1a");
    QTest::addRow("dark button") << true << "button" << color("#3b2622");
    QTest::addRow("dark pressed button") << true << "pressed" << color("#7d1128");
}

void TestSkin::facesThePaletteCannotName()
{
    QFETCH(bool, dark);
    QFETCH(QString, face);
    QFETCH(QColor, expected);

    const QPalette desktop = QApplication::palette();
    // The same guard as in desktopPaletteChoosesTheVariant, so a dark case does not leak into the
    // next row.
    const auto restore = qScopeGuard([&desktop] {
        Skin::apply(Skin::Look::Standard);
        QApplication::setPalette(desktop);
    });
    // The palette goes first, then the look, as at start-up. isDark then shows which variant was
    // picked.
    if (dark)
        QApplication::setPalette(LegibilityProbe::darkPalette());
    Skin::apply(Skin::Look::Tessaly);
    QCOMPARE(Skin::isDark(), dark);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* shown = nullptr;
    QPoint at;
    // The face string chooses the widget: a menu bar with one menu, a two-entry menu, a line edit,
    // or an 80x30 button for "button", "pressed" and "hover".
    if (face == QLatin1String("menu bar")) {
        auto* bar = new QMenuBar(&window);
        bar->addMenu(QStringLiteral("文件"));
        layout->setMenuBar(bar);
        shown = bar;
    } else if (face == QLatin1String("menu")) {
        auto* menu = new QMenu(&window);
        menu->addAction(QStringLiteral("打开"));
        menu->addAction(QStringLiteral("保存"));
        shown = menu;
    } else if (face == QLatin1String("read-only") || face == QLatin1String("field")) {
        auto* field = new QLineEdit(&window);
        field->setReadOnly(face == QLatin1String("read-only"));
        layout->addWidget(field);
        shown = field;
    } else {
        auto* button = new QPushButton(QStringLiteral("确定"), &window);
        button->setFixedSize(80, 30);
        layout->addWidget(button);
        button->setDown(face == QLatin1String("pressed"));
        shown = button;
    }
    // Away from where an earlier case left the pointer, unless this one points at the button.
    if (face != QLatin1String("hover"))
        window.move(600, 400);
    // 300x120 leaves room beside each widget's text for the sampled pixel.
    window.resize(300, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (face == QLatin1String("hover")) {
        // Fusion asks for hover events on buttons, and so the style learns that the pointer is there.
        QVERIFY(shown->testAttribute(Qt::WA_Hover));
        // The mouse move, the enter event and the hover event are all sent. The check then waits
        // until the button reports the pointer over it.
        QTest::mouseMove(shown, QPoint(70, 15));
        // 70,15 lies inside the 80x30 button.
        QEnterEvent enter(QPointF(70, 15), QPointF(70, 15), shown->mapToGlobal(QPointF(70, 15)));
        QApplication::sendEvent(shown, &enter);
        // -1,-1 as the old position means the pointer came from outside.
        QHoverEvent hover(QEvent::HoverEnter, QPointF(70, 15), QPointF(70, 15), QPointF(-1, -1));
        QApplication::sendEvent(shown, &hover);
        // Waited on with QTRY_VERIFY, since the state may only change once events are processed.
        QTRY_VERIFY(shown->underMouse());
    }
    if (face == QLatin1String("menu")) {
        auto* menu = static_cast<QMenu*>(shown);
        // The menu is a popup, so it is opened and waited for before grabbing. It is sampled 4
        // pixels in from its bottom-right corner.
        menu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        // The corner of the menu is used, away from the text of its entries.
        at = QPoint(menu->width() - 4, menu->height() - 4);
    } else {
        // Beside the text: the bar's empty part, a field's or button's face.
        at = QPoint(shown->width() - 6, shown->height() / 2);
    }
    // grab paints the widget afresh, so the pixel shows the current look and state.
    const QColor painted = shown->grab().toImage().pixelColor(at);
    QVERIFY2(painted == expected,
             qPrintable(QStringLiteral("%1 painted %2, expected %3").arg(face, painted.name(), expected.name())));
}

void TestSkin::indicatorsShowTheirState_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("radio");
    QTest::addRow("check box") << false << false;
    QTest::addRow("radio button") << false << true;
    QTest::addRow("dark check box") << true << false;
    QTest::addRow("dark radio button") << true << true;
}

// A choice's box and its tick are drawn in both variants: checked and unchecked differ, and the unchecked
// box stands out from the paper.
void TestSkin::indicatorsShowTheirState()
{
    QFETCH(bool, dark);
    QFETCH(bool, radio);
    const QPalette desktop = QApplication::palette();
    const auto restore = qScopeGuard([&desktop] {
        Skin::apply(Skin::Look::Standard);
        QApplication::setPalette(desktop);
    });
    if (dark)
        QApplication::setPalette(LegibilityProbe::darkPalette());
    Skin::apply(Skin::Look::Tessaly);

    // The base class pointer lets one code path grab either a radio button or a check box. The
    // widget is never shown and is only grabbed.
    std::unique_ptr<QAbstractButton> choice;
    if (radio)
        choice = std::make_unique<QRadioButton>();
    else
        choice = std::make_unique<QCheckBox>();
    // Sized to its hint, so the grab holds just the indicator and its empty label.
    choice->resize(choice->sizeHint());
    const QImage unchecked = choice->grab().toImage();
    choice->setChecked(true);
    const QImage checked = choice->grab().toImage();
    // Any difference at all between the checked and unchecked images counts as showing the state.
    QVERIFY(checked != unchecked);
    const QColor paper = QApplication::palette().color(QPalette::Window);
    int differentFromPaper = 0;
    // Every pixel of the unchecked grab is compared with the window colour, and each one that
    // differs is counted.
    for (int y = 0; y < unchecked.height(); ++y)
        for (int x = 0; x < unchecked.width(); ++x)
            differentFromPaper += unchecked.pixelColor(x, y) != paper;
    // More than 10 pixels must differ, so an empty box is still visible against the paper.
    QVERIFY2(differentFromPaper > 10, qPrintable(QString::number(differentFromPaper)));
}

void TestSkin::optionButtonIgnoresStyleSheets_data()
{
    QTest::addColumn<QString>("sheet");

    QTest::addRow("push buttons") << "QPushButton { color: #ff0000; background-color: #0000ff; font-size: 22pt;"
                                     " border: 4px solid #00ff00; padding: 6px; }";
    QTest::addRow("abstract buttons") << "QAbstractButton { color: #00ff00; background: #000000; font: bold 18pt; }";
    QTest::addRow("everything") << "* { color: #ffffff; background-color: #202020; font-family: \"DejaVu Sans\";"
                                   " font-size: 14pt; border: 2px dashed #ff00ff; }";
    QTest::addRow("parents") << "QWidget { color: #ff0000; background-color: #00ffff; font-size: 16pt; }";
    QTest::addRow("by its own name") << "COptionButton { color: #ff0000; background: #ffff00; font-size: 20pt; }"
                                        " QPushButton:hover { background: #ff00ff; }";
    // Not a sheet: the built-in look, light and on a dark desktop.
    QTest::addRow("tessaly") << "tessaly";
    QTest::addRow("tessaly, dark desktop") << "tessaly dark";
}

void TestSkin::optionButtonIgnoresStyleSheets()
{
    QFETCH(QString, sheet);
    // An empty sheet would take the style-sheet branch but test nothing, so each row must name
    // either a sheet or a look.
    QVERIFY(!sheet.isEmpty());

    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    auto* plain = new COptionButton(QStringLiteral("眉毛浓密"), &page);
    auto* highlighted = new COptionButton(QStringLiteral("眼大有神"), &page);
    // A highlighted button sits beside a plain one, so both of the button's states are checked
    // under each sheet.
    highlighted->SetHighlight();
    for (COptionButton* button : {plain, highlighted}) {
        button->setFixedSize(140, 22);
        layout->addWidget(button);
    }
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // The reference font, palette and images are taken before any sheet or look is applied.
    const QFont font = plain->font();
    const QPalette palette = plain->palette();
    const QImage plainBefore = plain->grab().toImage();
    const QImage highlightedBefore = highlighted->grab().toImage();

    const QPalette desktop = QApplication::palette();
    // Rows starting with "tessaly" apply the built-in look, and a trailing "dark" sets the dark
    // palette first. Other rows set the row's text as the application sheet.
    if (sheet.startsWith(QLatin1String("tessaly"))) {
        if (sheet.endsWith(QLatin1String("dark")))
            QApplication::setPalette(LegibilityProbe::darkPalette());
        Skin::apply(Skin::Look::Tessaly);
        QVERIFY(tessalyStyleShown());
        QCOMPARE(Skin::isDark(), sheet.endsWith(QLatin1String("dark")));
    } else {
        qApp->setStyleSheet(sheet);
    }
    // Events are processed so the restyling reaches the widgets before they are grabbed.
    QApplication::processEvents();

    QCOMPARE(plain->font(), font);
    // Pixel-for-pixel equality: neither colours, border, padding nor font size from the sheet may
    // reach either button.
    QCOMPARE(plain->grab().toImage(), plainBefore);
    QCOMPARE(highlighted->grab().toImage(), highlightedBefore);

    // Pointed at and focused, as the sheet's states would pick it.
    plain->setFocus();
    // Focus and the pointer would pick the sheet's :hover and :focus rules, yet the grab must stay
    // the same.
    QTest::mouseMove(plain);
    QApplication::processEvents();
    QCOMPARE(plain->grab().toImage(), plainBefore);

    // The standard look and the palette recorded before the row are put back, and the button must
    // still paint as at first.
    Skin::apply(Skin::Look::Standard);
    QApplication::setPalette(desktop);
    QApplication::processEvents();
    QCOMPARE(plain->font(), font);
    QCOMPARE(plain->grab().toImage(), plainBefore);
}

void TestSkin::contrastRatioOfKnownPairs_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");

    // Worked by hand from the guidelines' formula.
    QTest::addRow("black on white") << color("#000000") << color("#ffffff") << 21.0;
    // The ratio does not depend on the order of the two colours.
    QTest::addRow("white on black") << color("#ffffff") << color("#000000") << 21.0;
    // Any colour against itself gives 1:1, the lowest ratio possible.
    QTest::addRow("equal") << color("#7d1128") << color("#7d1128") << 1.0;
    // #777777: channel 0.4667 → linear 0.1845; (1.05) / (0.2345) = 4.478
    QTest::addRow("mid grey on white") << color("#777777") << color("#ffffff") << 4.478;
    // #808080: linear 0.2159; (1.05) / (0.2659) = 3.949
    QTest::addRow("grey on white") << color("#808080") << color("#ffffff") << 3.949;
    // pure red: luminance 0.2126; (1.05) / (0.2626) = 3.998
    QTest::addRow("red on white") << color("#ff0000") << color("#ffffff") << 3.998;
}

void TestSkin::contrastRatioOfKnownPairs()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The tolerance of 0.005 covers the rounding of the expected values worked to three decimals.
    // Black on white is (1+0.05)/(0+0.05)=21.
    QVERIFY2(qAbs(Legibility::contrastRatio(a, b) - ratio) < 0.005,
             qPrintable(QString::number(Legibility::contrastRatio(a, b))));
}

void TestSkin::tessalyTextsRead_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addRow("light") << false;
    QTest::addRow("dark") << true;
}

void TestSkin::tessalyTextsRead()
{
    QFETCH(bool, dark);
    // The palette and the colours are taken directly from TessalyStyle for each variant, without
    // applying the look to the application.
    const QPalette palette = TessalyStyle::palette(dark);
    const TessalyStyle::Colours& c = TessalyStyle::colours(dark);
    // The Active group is read, as that is the one drawn in a focused window.
    const auto role = [&palette](QPalette::ColorRole r) { return palette.color(QPalette::Active, r); };
    // Every text and what it stands on, in the palette and on the faces the style paints itself. Disabled texts
    // are exempt, as in the guidelines: they are meant to read as not available.
    const QList<std::tuple<const char*, QColor, QColor>> pairs{
        {"window text", role(QPalette::WindowText), role(QPalette::Window)},
        {"field text", role(QPalette::Text), role(QPalette::Base)},
        {"other rows", role(QPalette::Text), role(QPalette::AlternateBase)},
        {"button", role(QPalette::ButtonText), role(QPalette::Button)},
        {"header", role(QPalette::ButtonText), role(QPalette::Button)},
        {"selection", role(QPalette::HighlightedText), role(QPalette::Highlight)},
        {"tool tip", role(QPalette::ToolTipText), role(QPalette::ToolTipBase)},
        {"link", role(QPalette::Link), role(QPalette::Base)},
        {"pointed-at button", c.ink, c.buttonHover},
        {"pressed button", c.onAccent, c.accent},
        {"menu bar", c.onAccent, c.accent},
        {"menu bar title pointed at", c.onAccent, c.accentHover},
        {"menu", c.ink, c.base},
        {"menu entry pointed at", c.onAccent, c.accent},
        {"read-only field", c.ink, c.alternateBase},
        {"group title, pointed-at choice", c.accentInk, c.window},
    };
    // Every pair is checked even after one fails, since QVERIFY2 stops at the first failure and
    // its message names the pair, its two colours and the ratio to two decimals.
    for (const auto& [where, text, background] : pairs) {
        const double ratio = Legibility::contrastRatio(text, background);
        // kMinimumContrast is the threshold shared with the COptionButton check at the end of this
        // file.
        QVERIFY2(ratio >= Legibility::kMinimumContrast,
                 qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                .arg(QLatin1String(where), text.name(), background.name())
                                .arg(ratio, 0, 'f', 2)));
    }
    // The variant is what it says: dark paper under light ink, or the other way round.
    QCOMPARE(TessalyStyle::isDarkPalette(palette), dark);
}

void TestSkin::optionLabelReadsUnderAnyPalette()
{
    // The label's face and ink are the design's own and do not follow the palette; what it paints under a
    // dark palette is what it paints under a light one.
    const auto paint = [] {
        // A fresh button is made for each call, so it takes the palette in force at that moment.
        // It is never shown, only grabbed.
        COptionButton button(QStringLiteral("眉毛浓密"));
        button.resize(140, 22);
        return button.grab().toImage();
    };
    // Painted under the palette the application started with.
    const QImage light = paint();
    const QPalette saved = QApplication::palette();
    // A palette built from #2b2b2b, with light text and a darker base, stands for a dark desktop.
    QPalette dark(color("#2b2b2b"));
    dark.setColor(QPalette::WindowText, color("#e8e8e8"));
    dark.setColor(QPalette::ButtonText, color("#e8e8e8"));
    dark.setColor(QPalette::Text, color("#e8e8e8"));
    dark.setColor(QPalette::Base, color("#1e1e1e"));
    // The application palette is changed and then restored before the comparison, so a failing
    // comparison leaves no dark palette behind.
    QApplication::setPalette(dark);
    const QImage underDark = paint();
    QApplication::setPalette(saved);
    QCOMPARE(underDark, light);
    // Pixel 1,1 lies on the face, away from the text.
    QCOMPARE(light.pixelColor(1, 1), COptionButton::faceColor());
    // The button's own text colour on its own face must reach the same threshold as the Tessaly
    // pairs.
    QVERIFY(Legibility::contrastRatio(COptionButton::textColor(), COptionButton::faceColor()) >=
            Legibility::kMinimumContrast);
}

int main(int argc, char* argv[])
{
    // The preferences live in a configuration folder of the test's own, never the person's.
    QTemporaryDir config;
    // Set before QApplication is made, so QSettings and Preferences in every test read and write
    // under the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // config is declared before app, so the folder outlives the application and is removed only
    // after it is gone.
    QApplication app(argc, argv);
    TestSkin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_skin.moc"
