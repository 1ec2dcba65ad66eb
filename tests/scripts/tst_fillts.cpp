// Runs scripts/fill-ts-from-tsv.sh on small translation files written here and reads back what it wrote.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// On timeout runScript returns a default Run with exitCode -1 and empty text, so every later
// comparison fails.
constexpr int kScriptTimeoutMs = 60000;

const QString kXml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n");
const QString kTs = QStringLiteral("<TS version=\"2.1\" language=\"en\">\n");
// What a translator reads first: the file is made, and where to change it instead.
const QString kNote = QStringLiteral(
    "<!-- Generated file. lupdate writes the messages and scripts/fill-ts-from-tsv.sh fills their translations from "
    "src/res/translations/en-strings.tsv. To change a translation, change that table and run the script again; an "
    "edit made here is undone by its next run. -->\n");
// A file as the script leaves it, and one as lupdate leaves it.
const QString kHead = kXml + kNote + kTs;
// fillsFromTheTable feeds kBareHead and expects kHead back. The script must therefore insert the
// note once, between the DOCTYPE line and the TS element.
const QString kBareHead = kXml + kTs;
const QString kTail = QStringLiteral("</TS>\n");

// The indentation matches what the script writes, since outputs are compared byte for byte.
QString context(const QString& name, const QString& messages)
{
    return QStringLiteral("<context>\n    <name>%1</name>\n%2</context>\n").arg(name, messages);
}

// attributes must begin with a space, for example " numerus=\"yes\"", because it is pasted right
// after "<message". translation is a whole element. The multi-argument arg fills all markers in
// one pass, so a %1 or %n inside source is not replaced again.
QString message(const QString& source, const QString& translation, const QString& attributes = QString())
{
    return QStringLiteral("    <message%1>\n        <source>%2</source>\n        %3\n    </message>\n")
        .arg(attributes, source, translation);
}

// An empty translation flagged unfinished, the form the script fills.
const QString kUnfinished = QStringLiteral("<translation type=\"unfinished\"></translation>");

QString done(const QString& text)
{
    return QStringLiteral("<translation>%1</translation>").arg(text);
}

// exitCode stays -1 when the files could not be written, the run timed out or the script crashed.
// ts is the translation file as read back after the run, and errors is everything written to
// stderr.
struct Run
{
    int exitCode = -1;
    QString ts;
    QString errors;
};

// Writes both files as UTF-8 into a fresh temporary folder, runs the script, and reads the
// translation file back. The folder is deleted on return, so each call starts clean.
Run runScript(const QString& table, const QString& ts, const QStringList& options)
{
    QTemporaryDir dir;
    const QString tablePath = dir.filePath(QStringLiteral("strings.tsv"));
    const QString tsPath = dir.filePath(QStringLiteral("app_en.ts"));
    for (const auto& [path, text] : {std::pair{tablePath, table}, std::pair{tsPath, ts}}) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(text.toUtf8());
    }
    QProcess script;
    // The options come first, then the table path, then the translation file path.
    script.start(QStringLiteral(TESSALY_FILL_SCRIPT), QStringList(options) << tablePath << tsPath);
    if (!script.waitForFinished(kScriptTimeoutMs))
        return {};
    Run run;
    // A crash maps to -1 so it cannot pass as exit status 0 or 1.
    run.exitCode = script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    run.errors = QString::fromUtf8(script.readAllStandardError());
    QFile written(tsPath);
    if (written.open(QIODevice::ReadOnly))
        run.ts = QString::fromUtf8(written.readAll());
    return run;
}

} // namespace

class TestFillTs : public QObject
{
    Q_OBJECT

private slots:
    void fillsFromTheTable_data();
    void fillsFromTheTable();
    void reportsWhatTheTableLacksOrBreaks_data();
    void reportsWhatTheTableLacksOrBreaks();
    void checkLeavesTheFileAsItIs();
};

void TestFillTs::fillsFromTheTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("after");

    const QString open = QStringLiteral("打开对象");
    QTest::addRow("unfinished message filled")
        << QStringLiteral("打开对象\tOpen Partner\n") << context(QStringLiteral("C"), message(open, kUnfinished))
        << QStringList() << context(QStringLiteral("C"), message(open, done("Open Partner")));
    // A third column limits a table line to that context, and other contexts take the two-column
    // line. Here CMainFrame gets "Open Partner..." and COpenSubjectDlg gets "Open Partner".
    QTest::addRow("line of the context wins, others take the plain line")
        << QStringLiteral("打开对象\tOpen Partner\n打开对象\tOpen Partner...\tCMainFrame\n")
        << context(QStringLiteral("CMainFrame"), message(open, kUnfinished)) +
               context(QStringLiteral("COpenSubjectDlg"), message(open, kUnfinished))
        << QStringList()
        << context(QStringLiteral("CMainFrame"), message(open, done("Open Partner..."))) +
               context(QStringLiteral("COpenSubjectDlg"), message(open, done("Open Partner")));
    QTest::addRow("escapes of the table, escapes of the file")
        << QStringLiteral("甲\\n乙\\t丙\\\\\tA & B\\n<C> \"D\" it's\\tE\\\\\n")
        << context(QStringLiteral("C"), message(QStringLiteral("甲\n乙\t丙\\"), kUnfinished)) << QStringList()
        << context(QStringLiteral("C"),
                   message(QStringLiteral("甲\n乙\t丙\\"), done("A &amp; B\n&lt;C&gt; &quot;D&quot; it&apos;s\tE\\")));
    // The file's &amp; in the source matches the table key's plain &. The & of the accelerator is
    // written back as &amp;.
    QTest::addRow("source with an entity, accelerator kept")
        << QStringLiteral("帮助(&H)\t&Help\n")
        << context(QStringLiteral("C"), message(QStringLiteral("帮助(&amp;H)"), kUnfinished)) << QStringList()
        << context(QStringLiteral("C"), message(QStringLiteral("帮助(&amp;H)"), done("&amp;Help")));
    // Without --refresh, a finished translation is kept even when the table says otherwise.
    QTest::addRow("finished translation kept without refresh")
        << QStringLiteral("关闭\tClose\n")
        << context(QStringLiteral("C"), message(QStringLiteral("关闭"), done("Shut"))) << QStringList()
        << context(QStringLiteral("C"), message(QStringLiteral("关闭"), done("Shut")));
    QTest::addRow("finished translation replaced with refresh")
        << QStringLiteral("关闭\tClose\n")
        << context(QStringLiteral("C"), message(QStringLiteral("关闭"), done("Shut")))
        << QStringList{QStringLiteral("--refresh")}
        << context(QStringLiteral("C"), message(QStringLiteral("关闭"), done("Close")));
    // Messages marked vanished are not touched, even with --refresh.
    QTest::addRow("vanished message left alone")
        << QStringLiteral("关闭\tClose\n")
        << context(QStringLiteral("C"), message(QStringLiteral("关闭"), QStringLiteral("<translation type=\"vanished\">"
                                                                                       "Shut</translation>")))
        << QStringList{QStringLiteral("--refresh")}
        << context(QStringLiteral("C"), message(QStringLiteral("关闭"), QStringLiteral("<translation type=\"vanished\">"
                                                                                       "Shut</translation>")));
    // The translation column is split at | into one numerusform each. The unfinished flag is
    // removed, and the nesting is indented as shown.
    QTest::addRow("plural forms")
        << QStringLiteral("%n 个备份\t%n backup|%n backups\n")
        << context(QStringLiteral("C"),
                   message(QStringLiteral("%n 个备份"),
                           QStringLiteral("<translation type=\"unfinished\">\n            <numerusform></numerusform>\n"
                                          "        </translation>"),
                           QStringLiteral(" numerus=\"yes\"")))
        << QStringList()
        << context(QStringLiteral("C"),
                   message(QStringLiteral("%n 个备份"),
                           QStringLiteral("<translation>\n            <numerusform>%n backup</numerusform>\n"
                                          "            <numerusform>%n backups</numerusform>\n        </translation>"),
                           QStringLiteral(" numerus=\"yes\"")));
}

void TestFillTs::fillsFromTheTable()
{
    QFETCH(QString, table);
    QFETCH(QString, before);
    QFETCH(QStringList, options);
    QFETCH(QString, after);

    const Run run = runScript(table, kBareHead + before + kTail, options);
    // stderr is compared first, so a failing row shows what the script reported.
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.ts, kHead + after + kTail);
}

// Each row expects exactly one stderr line. The line holds the script prefix, the problem, the
// context in brackets and the decoded source in quotes; the accelerator row shows &amp; as &.
void TestFillTs::reportsWhatTheTableLacksOrBreaks_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("report");

    QTest::addRow("source not in the table") << QStringLiteral("关闭\tClose\n") << QStringLiteral("打开")
                                             << QStringLiteral("fill-ts-from-tsv: not in the table: [C] '打开'\n");
    QTest::addRow("placeholder lost") << QStringLiteral("共 %1 页\tPages\n") << QStringLiteral("共 %1 页")
                                      << QStringLiteral("fill-ts-from-tsv: placeholders differ: [C] '共 %1 页'\n");
    // The placeholder numbers must match as well as their count: %2 in the source against %3 in
    // the translation is reported.
    QTest::addRow("placeholder renumbered")
        << QStringLiteral("%1 和 %2\t%1 and %3\n") << QStringLiteral("%1 和 %2")
        << QStringLiteral("fill-ts-from-tsv: placeholders differ: [C] '%1 和 %2'\n");
    QTest::addRow("accelerator lost") << QStringLiteral("退出(&X)\tExit\n") << QStringLiteral("退出(&amp;X)")
                                      << QStringLiteral("fill-ts-from-tsv: accelerator missing: [C] '退出(&X)'\n");
}

void TestFillTs::reportsWhatTheTableLacksOrBreaks()
{
    QFETCH(QString, table);
    QFETCH(QString, source);
    QFETCH(QString, report);

    // The input carries the note, so the only fault left to report is the message's own.
    const Run run = runScript(table, kHead + context(QStringLiteral("C"), message(source, kUnfinished)) + kTail,
                              {QStringLiteral("--check")});
    QCOMPARE(run.errors, report);
    QCOMPARE(run.exitCode, 1);
}

// Three --check runs. An unfinished message gives exit 1 with the file unchanged. A fully filled
// file gives exit 0 and no stderr. The filled file without its note gives exit 1, again unchanged.
void TestFillTs::checkLeavesTheFileAsItIs()
{
    const QString table = QStringLiteral("关闭\tClose\n打开\tOpen\n");
    const QString unfinished = kHead +
                               context(QStringLiteral("C"), message(QStringLiteral("关闭"), done("Close")) +
                                                                message(QStringLiteral("打开"), kUnfinished)) +
                               kTail;
    const Run stale = runScript(table, unfinished, {QStringLiteral("--check")});
    QCOMPARE(stale.exitCode, 1);
    QCOMPARE(stale.ts, unfinished);

    const QString filled = kHead +
                           context(QStringLiteral("C"), message(QStringLiteral("关闭"), done("Close")) +
                                                            message(QStringLiteral("打开"), done("Open"))) +
                           kTail;
    const Run current = runScript(table, filled, {QStringLiteral("--check")});
    QCOMPARE(current.errors, QString());
    QCOMPARE(current.exitCode, 0);

    // lupdate drops the note; the check sees the file as one the script has still to finish.
    QString withoutNote = filled;
    withoutNote.replace(kNote, QString());
    const Run bare = runScript(table, withoutNote, {QStringLiteral("--check")});
    QCOMPARE(bare.exitCode, 1);
    QCOMPARE(bare.ts, withoutNote);
}

QTEST_GUILESS_MAIN(TestFillTs)
#include "tst_fillts.moc"
