// Runs scripts/translate-zh_TW.sh (OpenCC, then the corrections table) on a small translation file written here
// and reads back what it wrote.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// On timeout run() returns a Run still at exitCode -1 with empty text.
constexpr int kScriptTimeoutMs = 60000;

const QString kXml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n");
const QString kNote = QStringLiteral(
    "<!-- Generated file. scripts/translate-zh_TW.sh fills every message from its source with OpenCC and "
    "src/res/translations/zh_TW-interface-corrections.tsv. To change a translation, add a correction to that "
    "table and run the script again; an edit made here is undone by its next run. -->\n");
// The source language is zh_CN and the target zh_TW, as the script expects.
const QString kTs = QStringLiteral("<TS version=\"2.1\" language=\"zh_TW\" sourcelanguage=\"zh_CN\">\n");

QString context(const QString& name, const QString& messages)
{
    return QStringLiteral("<context>\n    <name>%1</name>\n%2</context>\n").arg(name, messages);
}

QString message(const QString& source, const QString& translation)
{
    return QStringLiteral("    <message>\n        <source>%1</source>\n        %2\n    </message>\n")
        .arg(source, translation);
}

QString done(const QString& text)
{
    return QStringLiteral("<translation>%1</translation>").arg(text);
}

const QString kUnfinished = QStringLiteral("<translation type=\"unfinished\"></translation>");

struct Run
{
    int exitCode = -1;
    QString errors;
    QString ts;
};

// Keeps one temporary folder for its whole life, so files written once stay for several run()
// calls; rerunGivesTheSameFile relies on this.
class Workspace
{
public:
    bool write(const QString& name, const QString& text)
    {
        QFile file(m_dir.filePath(name));
        // The test is >= 0 rather than > 0, so writing empty text, as for an empty table, counts
        // as success.
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
    }

    Run run()
    {
        QProcess script;
        // The script gets the translation file first and the corrections table second. The names
        // are fixed, so write() must use app_zh_TW.ts and fixes.tsv.
        script.start(QStringLiteral(TESSALY_TRANSLATE_SCRIPT),
                     {m_dir.filePath(QStringLiteral("app_zh_TW.ts")), m_dir.filePath(QStringLiteral("fixes.tsv"))});
        Run result;
        if (!script.waitForFinished(kScriptTimeoutMs))
            return result;
        result.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
        result.errors = QString::fromUtf8(script.readAllStandardError());
        QFile written(m_dir.filePath(QStringLiteral("app_zh_TW.ts")));
        if (written.open(QIODevice::ReadOnly))
            result.ts = QString::fromUtf8(written.readAll());
        return result;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

class TestTranslateZhTw : public QObject
{
    Q_OBJECT

private slots:
    void convertsThenCorrects();
    void rerunGivesTheSameFile();
    void refusesABrokenTable();
};

// Expected trace: 打开对象 only goes through OpenCC. The finished 舊的 is overwritten because every
// message is filled from its source. 退出 becomes 結束 only in CMainFrame, through the context line.
// In 数据库, OpenCC's 資料庫 is then corrected to 資料檔 inside the text, so the first line stays as it is.
void TestTranslateZhTw::convertsThenCorrects()
{
    Workspace files;
    // The pair is written in Traditional: it applies to what OpenCC gave. The line with a context replaces the
    // whole message there alone.
    QVERIFY(files.write(QStringLiteral("fixes.tsv"),
                        QStringLiteral("# notes are skipped\n資料庫\t資料檔\n退出(&X)\t結束(&X)\tCMainFrame\n")));
    QVERIFY(files.write(
        QStringLiteral("app_zh_TW.ts"),
        kXml + kTs +
            context(QStringLiteral("CMainFrame"), message(QStringLiteral("打开对象"), kUnfinished) +
                                                      message(QStringLiteral("退出(&amp;X)"), done("舊的"))) +
            context(QStringLiteral("CExitConfirmDlg"), message(QStringLiteral("退出(&amp;X)"), kUnfinished) +
                                                           message(QStringLiteral("第一行\n数据库"), kUnfinished)) +
            QStringLiteral("</TS>\n")));

    const Run run = files.run();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.ts, kXml + kNote + kTs +
                         context(QStringLiteral("CMainFrame"),
                                 message(QStringLiteral("打开对象"), done("開啟物件")) +
                                     message(QStringLiteral("退出(&amp;X)"), done("結束(&amp;X)"))) +
                         context(QStringLiteral("CExitConfirmDlg"),
                                 message(QStringLiteral("退出(&amp;X)"), done("退出(&amp;X)")) +
                                     message(QStringLiteral("第一行\n数据库"), done("第一行\n資料檔"))) +
                         QStringLiteral("</TS>\n"));
}

// An empty table is accepted. Running again over the script's own output must give the identical
// file.
void TestTranslateZhTw::rerunGivesTheSameFile()
{
    Workspace files;
    QVERIFY(files.write(QStringLiteral("fixes.tsv"), QString()));
    QVERIFY(files.write(QStringLiteral("app_zh_TW.ts"),
                        kXml + kTs + context(QStringLiteral("C"), message(QStringLiteral("数据库"), kUnfinished)) +
                            QStringLiteral("</TS>\n")));
    const Run first = files.run();
    QCOMPARE(first.exitCode, 0);
    const Run second = files.run();
    QCOMPARE(second.exitCode, 0);
    // The note is there once, however often the script ran.
    QCOMPARE(second.ts, kXml + kNote + kTs +
                            context(QStringLiteral("C"), message(QStringLiteral("数据库"), done("資料庫"))) +
                            QStringLiteral("</TS>\n"));
}

// A line with one column makes the script exit non-zero. stderr names the file and line and the
// expected columns, and the translation file is left byte for byte as written.
void TestTranslateZhTw::refusesABrokenTable()
{
    Workspace files;
    const QString ts = kXml + kTs + context(QStringLiteral("C"), message(QStringLiteral("数据库"), kUnfinished)) +
                       QStringLiteral("</TS>\n");
    QVERIFY(files.write(QStringLiteral("fixes.tsv"), QStringLiteral("only one column\n")));
    QVERIFY(files.write(QStringLiteral("app_zh_TW.ts"), ts));
    const Run run = files.run();
    QVERIFY(run.exitCode != 0);
    QVERIFY2(run.errors.contains(QStringLiteral("fixes.tsv:1: expected wrong<TAB>right[<TAB>context]")),
             qPrintable(run.errors));
    QCOMPARE(run.ts, ts);
}

QTEST_GUILESS_MAIN(TestTranslateZhTw)
#include "tst_translatezhtw.moc"
