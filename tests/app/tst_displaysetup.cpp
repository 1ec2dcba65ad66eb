/*
 * Starts the built program as a separate process in a temporary folder that holds a delivered
 * database, then checks the single report line it prints once it is shown and idle. Each test
 * writes a screen or font configuration into that folder and passes it to runProgram through
 * environment variables. The report is then read with reportedRect or by matching substrings. init
 * builds a fresh folder and database before every test function row, so no run sees another's
 * files. The scaling tests compare the reported available area and window frame with expected
 * rectangles, and the font test expects exit code 1 and one fixed message when only Latin fonts
 * are visible.
 */
#include "DeliveredDatabase.h"

#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two minutes: a program that never goes idle is killed after this, so the test fails instead of
// hanging.
constexpr int kProgramTimeoutMs = 120000;
// Used only when init builds the delivered database.
const QString kPassword = QStringLiteral("tarn_quill_804");

// finished is false when the wait timed out or the program never started; in that case the process
// was killed and exitCode says nothing useful.
struct Run
{
    bool finished = false;
    int exitCode = -1;
    QString output;
    QString errors;
};

// The real program in a folder holding a delivered database, with the start-up report on: once shown and
// idle it prints one line about itself and ends.
Run runProgram(const QString& folder, const QMap<QString, QString>& settings)
{
    // Starts from the test's own environment, then adds the switches that make the program report
    // and exit.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Needs no display; a row can replace it with "offscreen:configfile=..." through settings,
    // which are applied after this.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TESSALY_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    env.insert(QStringLiteral("TESSALY_REPORT_MESSAGES"), QStringLiteral("1"));
    // Gives each run the per-test temporary folder as its runtime folder.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    // Drops inherited scaling, font and password variables so that only values a row passes in
    // settings take effect.
    for (const char* name : {"CORVALA_DB_PASSWORD", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "FONTCONFIG_PATH"})
        env.remove(QLatin1String(name));
    // Inserted last, so a setting overrides any key set above, such as QT_QPA_PLATFORM.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        env.insert(it.key(), it.value());

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    // TESSALY_PROGRAM must expand to a string literal naming the program, because QStringLiteral
    // takes only a literal.
    process.start(QStringLiteral(TESSALY_PROGRAM), {});
    Run run;
    // Also returns false if the program failed to start.
    run.finished = process.waitForFinished(kProgramTimeoutMs);
    if (!run.finished) {
        // Waits after the kill so the child has ended before QProcess goes out of scope; output
        // gathered so far is still read below.
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    // Both streams are read only after the process has ended, so they hold everything it printed.
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString describe(const Run& run)
{
    // Failure text for QVERIFY2, for example "exit 1\nstdout: \nstderr: ..." so both streams show
    // in the log.
    return QStringLiteral("exit %1\nstdout: %2\nstderr: %3").arg(run.exitCode).arg(run.output, run.errors);
}

// "x,y,w,h" after "<key>=" in the report line.
QRect reportedRect(const QString& output, const QString& key)
{
    // The \b stops a key from matching the tail of a longer key; only x and y may be negative. For
    // example "frame=1,7,639,505" gives QRect(1,7,639,505).
    const QRegularExpression pattern(QStringLiteral("\\b%1=(-?\\d+),(-?\\d+),(\\d+),(\\d+)").arg(key));
    const QRegularExpressionMatch match = pattern.match(output);
    // A missing key gives a null rect, which equals no expected rect and which contains() rejects,
    // so the test fails cleanly.
    if (!match.hasMatch())
        return QRect();
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                 match.captured(4).toInt());
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // True only if the file opened and every byte was written; WriteOnly truncates an existing
    // file.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class TestDisplaySetup : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void mainWindowInsideScreenAtEveryScale_data();
    void mainWindowInsideScreenAtEveryScale();

    void everyButtonWithinReachOnSmallScreens_data();
    void everyButtonWithinReachOnSmallScreens();

    void startWithAndWithoutChineseFont_data();
    void startWithAndWithoutChineseFont();

private:
    // Replaced in init for each run; the old folder is removed with its contents when reset drops
    // it.
    QScopedPointer<QTemporaryDir> m_dir;
};

void TestDisplaySetup::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    QString error;
    // The program needs the database present before it starts; on failure the message from
    // createDeliveredDatabase is shown.
    QVERIFY2(createDeliveredDatabase(m_dir->path(), kPassword, &error), qPrintable(error));
}

void TestDisplaySetup::mainWindowInsideScreenAtEveryScale_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expectedTopLeft");
    // A 1280x1024 screen in logical pixels at each scale. Up to 1.5 the window fits where it asks to be,
    // 60,20; at 2 its frame (1274x1006 and a 2-pixel border, 639x505 logical) would run off the right
    // and the bottom, and moves the least to touch both edges.
    QTest::addRow("1") << "1" << QRect(0, 0, 1280, 1024) << QPoint(60, 20);
    // 1280/1.25 = 1024 and 1024/1.25 = 819.2, reported as 819.
    QTest::addRow("1.25") << "1.25" << QRect(0, 0, 1024, 819) << QPoint(60, 20);
    // 1280/1.5 = 853.3 and 1024/1.5 = 682.7, reported as 853 and 683.
    QTest::addRow("1.5") << "1.5" << QRect(0, 0, 853, 683) << QPoint(60, 20);
    // At 1,7 the 639x505 frame ends exactly at 640,512, the right and bottom edges of the 640x512
    // area.
    QTest::addRow("2") << "2" << QRect(0, 0, 640, 512) << QPoint(1, 7);
}

void TestDisplaySetup::mainWindowInsideScreenAtEveryScale()
{
    QFETCH(QString, scale);
    QFETCH(QRect, available);
    QFETCH(QPoint, expectedTopLeft);
    const QString config = m_dir->filePath(QStringLiteral("screen.json"));
    // Width and height are device pixels; QT_SCALE_FACTOR then divides them into the logical area
    // the report gives.
    QVERIFY(writeFile(config, R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280, "height": 1024,
        "logicalDpiX": 96, "logicalDpiY": 96}]})"));
    const Run run = runProgram(m_dir->path(), {{QStringLiteral("QT_QPA_PLATFORM"), "offscreen:configfile=" + config},
                                               {QStringLiteral("QT_SCALE_FACTOR"), scale}});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(describe(run)));
    // The newline makes the scale the last field and an exact value, so "1" cannot match "1.25".
    QVERIFY2(run.output.contains(QStringLiteral(" scale=") + scale + QLatin1Char('\n')), qPrintable(describe(run)));

    const QRect frame = reportedRect(run.output, QStringLiteral("frame"));
    QCOMPARE(reportedRect(run.output, QStringLiteral("available")), available);
    // The frame includes the title bar and border, so this checks the whole window and not just
    // its client area.
    QVERIFY2(available.contains(frame), qPrintable(describe(run)));
    QCOMPARE(frame.topLeft(), expectedTopLeft);
}

void TestDisplaySetup::everyButtonWithinReachOnSmallScreens_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QRect>("available");
    // Kept as the report's own word, "yes" or "no", so it can be matched as text.
    QTest::addColumn<QString>("scrolls");
    // The window is 635x501 logical pixels in a 2-pixel frame. At 1366x768 and 150 % it fits (911x512), at
    // 1280x800 and 200 % (640x400) it is taller than the screen and scrolls.
    QTest::addRow("1366x768 at 150 %%") << QSize(1366, 768) << "1.5" << QRect(0, 0, 911, 512) << "no";
    // 800/2 = 400 logical pixels of height, less than the window's 501, so it must scroll.
    QTest::addRow("1280x800 at 200 %%") << QSize(1280, 800) << "2" << QRect(0, 0, 640, 400) << "yes";
    QTest::addRow("1024x600 at 100 %%") << QSize(1024, 600) << "1" << QRect(0, 0, 1024, 600) << "no";
    // 480 pixels of height is under 501 at scale 1, so it scrolls.
    QTest::addRow("800x480 at 100 %%") << QSize(800, 480) << "1" << QRect(0, 0, 800, 480) << "yes";
    // 1280/3 = 426.7 and 800/3 = 266.7, reported as 427 and 267.
    QTest::addRow("1280x800 at 300 %%") << QSize(1280, 800) << "3" << QRect(0, 0, 427, 267) << "yes";
}

void TestDisplaySetup::everyButtonWithinReachOnSmallScreens()
{
    QFETCH(QSize, screen);
    QFETCH(QString, scale);
    QFETCH(QRect, available);
    QFETCH(QString, scrolls);
    const QString config = m_dir->filePath(QStringLiteral("screen.json"));
    // The screen size fills %1 and %2 and is written as UTF-8 JSON.
    QVERIFY(writeFile(config, QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1,
        "height": %2, "logicalDpiX": 96, "logicalDpiY": 96}]})")
                                  .arg(screen.width())
                                  .arg(screen.height())
                                  .toUtf8()));
    const Run run = runProgram(m_dir->path(), {{QStringLiteral("QT_QPA_PLATFORM"), "offscreen:configfile=" + config},
                                               {QStringLiteral("QT_SCALE_FACTOR"), scale}});
    QVERIFY2(run.finished && run.exitCode == 0, qPrintable(describe(run)));
    QCOMPARE(reportedRect(run.output, QStringLiteral("available")), available);
    // The whole window, title bar included, lies on the screen, and every push button can be scrolled to.
    const QRect frame = reportedRect(run.output, QStringLiteral("frame"));
    QVERIFY2(available.contains(frame), qPrintable(describe(run)));
    // The trailing space marks the end of the value, because scrolls is followed by more fields on
    // the line.
    QVERIFY2(run.output.contains(QStringLiteral(" scrolls=") + scrolls + QLatin1Char(' ')), qPrintable(describe(run)));
    // Spaces on both sides make "none" the whole value, not the start of a list.
    QVERIFY2(run.output.contains(QStringLiteral(" unreachable=none ")), qPrintable(describe(run)));
}

void TestDisplaySetup::startWithAndWithoutChineseFont_data()
{
    QTest::addColumn<QStringList>("fontFolders");
    QTest::addColumn<bool>("starts");
    // DejaVu covers Latin only; the Noto CJK faces cover Chinese.
    QTest::addRow("Latin font only") << QStringList{QStringLiteral("/usr/share/fonts/truetype/dejavu")} << false;
    QTest::addRow("with the CJK font") << QStringList{QStringLiteral("/usr/share/fonts/truetype/dejavu"),
                                                      QStringLiteral("/usr/share/fonts/opentype/noto")}
                                       << true;
}

void TestDisplaySetup::startWithAndWithoutChineseFont()
{
    QFETCH(QStringList, fontFolders);
    QFETCH(bool, starts);
    for (const QString& folder : fontFolders) {
        // A missing folder would leave the font set-up empty and prove nothing, so the row is
        // skipped instead.
        if (!QFile::exists(folder))
            QSKIP(qPrintable(folder + QStringLiteral(" is not installed")));
    }
    // A font set-up that sees only the given folders, with a cache of its own so nothing else leaks in.
    QByteArray conf = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
    // Each folder becomes one dir entry; the cache sits in the test folder so an existing system
    // cache cannot add fonts.
    for (const QString& folder : fontFolders)
        conf += "  <dir>" + folder.toUtf8() + "</dir>\n";
    conf += "  <cachedir>" + m_dir->filePath(QStringLiteral("fontcache")).toUtf8() + "</cachedir>\n</fontconfig>\n";
    const QString confPath = m_dir->filePath(QStringLiteral("fonts.conf"));
    QVERIFY(writeFile(confPath, conf));

    // FONTCONFIG_FILE points at the file written above; runProgram has already removed
    // FONTCONFIG_PATH.
    const Run run = runProgram(m_dir->path(), {{QStringLiteral("FONTCONFIG_FILE"), confPath}});
    QVERIFY2(run.finished, qPrintable(describe(run)));
    if (starts) {
        QVERIFY2(run.exitCode == 0 && run.output.contains(QLatin1String("startup-report ")), qPrintable(describe(run)));
        // The package name appears only in the missing-font message, so its absence shows that no
        // such warning was printed.
        QVERIFY2(!run.errors.contains(QLatin1String("fonts-noto-cjk")), qPrintable(describe(run)));
        return;
    }
    // One line that says what is missing and which package brings it, and no window.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(!run.output.contains(QLatin1String("startup-report")), qPrintable(describe(run)));
    // All of stderr must equal this one line, in Chinese and then English, so any extra warning
    // also fails.
    QCOMPARE(run.errors, QStringLiteral("corvala20: 找不到显示简体中文的字体，请安装 fonts-noto-cjk。"
                                        " (no font for Simplified Chinese: install fonts-noto-cjk)\n"));
}

// The test itself needs no GUI; the program under test runs in its own process.
QTEST_GUILESS_MAIN(TestDisplaySetup)
#include "tst_displaysetup.moc"
