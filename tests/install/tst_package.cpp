// The Debian package: cpack -G DEB of this build into a temporary folder, its file list and control data read
// back with dpkg-deb, its metadata validated, and the programs extracted from it started as a new user would.

#include "StoreTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Under Qt Test's own limit of five minutes for one test function, so a hung program fails with its output.
constexpr int kTimeoutMs = 240000;

// Paths are relative to the extracted root and have no leading slash, the same form as the keys of
// m_modes. This lets fileList, the desktop entry check and the metainfo launchable comparison all
// use the same string.
const QString kDesktopEntry = QStringLiteral("usr/share/applications/" TESSALY_APP_ID ".desktop");
const QString kMetainfo = QStringLiteral("usr/share/metainfo/" TESSALY_APP_ID ".metainfo.xml");
// True only when TESSALY_MAINTAINER ends in an angle-bracketed address with an @ and no blanks,
// such as a name followed by <user@host>. A bare name like "The Tessaly developers" gives false.
// The value decides which lintian tags are tolerated and whether lintian's exit status is checked
// at all.
const bool kMaintainerHasAddress =
    QStringLiteral(TESSALY_MAINTAINER).contains(QRegularExpression(QStringLiteral("<[^@> ]+@[^> ]+>$")));

// The outcome of one child process. If finished is false, the process hit kTimeoutMs and was
// killed.
struct Run
{
    bool finished = false;
    // Stays -1 for a crash or a kill, so only a normal exit can produce 0.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the program and feeds it the whole of input. Standard input is then closed, so readers
// such as groff see end of file. Both output channels are collected only after the child ends, and
// each stays buffered in QProcess until then.
Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {},
        const QByteArray& input = {})
{
    QProcess process;
    // An empty environment means "not given", and the child then inherits this process's
    // environment. A caller therefore cannot start a program with no variables at all.
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(program, args);
    if (!input.isEmpty())
        process.write(input);
    // QProcess closes the channel only after the pending input has been written, so writing first
    // and closing next keeps the whole input.
    process.closeWriteChannel();
    Run result;
    result.finished = process.waitForFinished(kTimeoutMs);
    if (!result.finished) {
        // Kill and then wait, so the child is gone before QProcess is destroyed and its partial
        // output can still be read for the failure message.
        process.kill();
        process.waitForFinished();
    }
    // A crash or kill counts as -1 instead of whatever exitCode() holds, so it can never pass as a
    // clean 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Returns the full path of name on PATH, or an empty string when it is not found. initTestCase and
// lintianReportsNoErrorOrWarning check for that empty string.
QString tool(const char* name)
{
    return QStandardPaths::findExecutable(QLatin1String(name));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Every slot tests the same package, built once in initTestCase. Qt Test runs initTestCase before
// any other slot and skips them all if it fails. The other slots only read the state it fills in:
// the control fields, the file list with modes and owners, and the tree extracted under m_root.
class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void controlFields_data();
    void controlFields();
    void dependsOnLibrariesFontAndTranslations_data();
    void dependsOnLibrariesFontAndTranslations();
    void noMaintainerScripts();
    void noPlaceholderAddress();
    void lintianReportsNoErrorOrWarning();
    void programsAreHardened_data();
    void programsAreHardened();
    void copyrightIsMachineReadable();
    void changelogNamesThisVersion();
    void programsAnswerVersion_data();
    void programsAnswerVersion();
    void fileList_data();
    void fileList();
    void everyFileUnderUsrOwnedByRoot();
    void desktopEntryNamesInstalledLauncherAndValidates();
    void metainfoValidatesAndNamesThisRelease();
    void manPagesRenderWithoutWarnings_data();
    void manPagesRenderWithoutWarnings();
    void extractedProgramFindsItsHelp();
    void extractedLauncherStartsWithEmptyEncryptedDatabase();

private:
    // Holds out/ for the cpack output, root/ for the extracted tree and control/ for the control
    // members. All of it is removed together with the test object.
    QTemporaryDir m_dir;
    // The path of the single .deb found in out/.
    QString m_deb;
    // The folder where the data archive is extracted; every key of m_modes and m_owners resolves
    // under it.
    QString m_root;
    // Maps a control field name to its value. Continuation lines are appended after a newline,
    // without their leading blank.
    QHash<QString, QString> m_control;
    // Path (without the leading "./") to "owner/group" and mode string, as dpkg-deb -c lists them.
    QHash<QString, QString> m_owners;
    // For example, "usr/bin/tessaly" maps to "-rwxr-xr-x" and "usr" maps to a mode starting with
    // "d". The archive root "./" becomes the empty key.
    QHash<QString, QString> m_modes;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // These are the tools later slots rely on. lintian is checked in its own slot, so a missing
    // lintian fails only that test.
    for (const char* name : {"dpkg-deb", "dpkg-shlibdeps", "appstreamcli", "desktop-file-validate", "groff"})
        QVERIFY2(!tool(name).isEmpty(), name);

    const QString out = m_dir.filePath(QStringLiteral("out"));
    // cpack reads the build tree's own configuration and writes the package into out/ under the
    // temporary folder.
    const Run cpack = run(QStringLiteral(TESSALY_CPACK_COMMAND),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           QStringLiteral(TESSALY_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
    QVERIFY2(cpack.finished && cpack.exitCode == 0, (cpack.out + cpack.err).constData());

    const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one package must be produced; with two, m_deb could name either.
    QCOMPARE(debs.size(), 1);
    m_deb = QDir(out).filePath(debs.first());
    const Run arch = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    // The expected name is tessaly_<version>-1_<arch>.deb, with the architecture taken from dpkg
    // and its newline trimmed. For version 1.2.0 on amd64 that gives "tessaly_1.2.0-1_amd64.deb".
    QCOMPARE(debs.first(), QStringLiteral("tessaly_" TESSALY_VERSION "-1_") + QString::fromUtf8(arch.out).trimmed() +
                               QStringLiteral(".deb"));

    // With only the package path, dpkg-deb -f prints every control field as "Name: value".
    const Run info = run(tool("dpkg-deb"), {QStringLiteral("-f"), m_deb});
    QVERIFY(info.finished && info.exitCode == 0);
    // Continuation lines of a field start with a blank and belong to the field before.
    QString field;
    for (const QString& line : QString::fromUtf8(info.out).split(QLatin1Char('\n'))) {
        // A blank-led line continues the last field seen, for example the extended lines of
        // Description. A blank-led line before any field is dropped.
        if (line.startsWith(QLatin1Char(' ')) && !field.isEmpty()) {
            m_control[field] += QLatin1Char('\n') + line.mid(1);
        } else if (const int colon = line.indexOf(QLatin1Char(':')); colon > 0) {
            field = line.left(colon);
            m_control.insert(field, line.mid(colon + 1).trimmed());
        }
    }

    const Run list = run(tool("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    QVERIFY(list.finished && list.exitCode == 0);
    // "-rwxr-xr-x root/root 12345 2026-12-14 05:00 ./usr/bin/tessaly"
    static const QRegularExpression entry(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+\\d+\\s+\\S+\\s+\\S+\\s+\\./(.*)$"));
    for (const QString& line : QString::fromUtf8(list.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const auto match = entry.match(line);
        // Any line of another shape fails the setup, so no entry can go missing from the maps
        // without notice.
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QString path = match.captured(3);
        // Directories are listed with a trailing slash, so "./usr/" becomes "usr" and "./" becomes
        // the empty key.
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        m_modes.insert(path, match.captured(1));
        m_owners.insert(path, match.captured(2));
    }

    m_root = m_dir.filePath(QStringLiteral("root"));
    // Only the data archive is extracted. The programs later run from this tree, not from an
    // installed copy.
    const Run extract = run(tool("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
    QVERIFY2(extract.finished && extract.exitCode == 0, extract.err.constData());
}

void TestPackage::controlFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Package") << QStringLiteral("Package") << QStringLiteral("tessaly");
    QTest::newRow("Version") << QStringLiteral("Version") << QStringLiteral(TESSALY_VERSION "-1");
    // The project's own name unless the build names another; never a made-up address.
    QTest::newRow("Maintainer") << QStringLiteral("Maintainer") << QStringLiteral(TESSALY_MAINTAINER);
    // Left out while the build names no homepage.
    QTest::newRow("Homepage") << QStringLiteral("Homepage") << QString();
    QTest::newRow("Section") << QStringLiteral("Section") << QStringLiteral("misc");
    QTest::newRow("Priority") << QStringLiteral("Priority") << QStringLiteral("optional");
}

void TestPackage::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QCOMPARE(m_control.value(field), expected);
}

void TestPackage::dependsOnLibrariesFontAndTranslations_data()
{
    QTest::addColumn<QString>("package");
    // Named by hand: the two loaded at run time, and the libraries the programs link, found by dpkg-shlibdeps.
    QTest::newRow("CJK font") << QStringLiteral("fonts-noto-cjk");
    QTest::newRow("Qt translations") << QStringLiteral("qt6-translations-l10n");
    // Qt only recommends its platform plugins; without them no window opens.
    QTest::newRow("Qt platform plugins") << QStringLiteral("qt6-qpa-plugins");
    QTest::newRow("Qt image plugins, for WebP photos") << QStringLiteral("qt6-image-formats-plugins");
    QTest::newRow("Qt Widgets") << QStringLiteral("libqt6widgets6");
    QTest::newRow("Qt SVG") << QStringLiteral("libqt6svg6");
    QTest::newRow("Qt Print Support") << QStringLiteral("libqt6printsupport6");
    QTest::newRow("SQLCipher") << QStringLiteral("libsqlcipher0");
    QTest::newRow("qpdf") << QStringLiteral("libqpdf29");
    QTest::newRow("C library") << QStringLiteral("libc6");
}

// Splits Depends on commas and then on "|", keeping the first word of each alternative. For
// example, "libc6 (>= 2.34), a | b" gives libc6, a and b. An empty Depends yields one empty name,
// so every row then fails.
void TestPackage::dependsOnLibrariesFontAndTranslations()
{
    QFETCH(QString, package);
    QStringList names;
    for (const QString& clause : m_control.value(QStringLiteral("Depends")).split(QLatin1Char(','))) {
        // "libc6 (>= 2.34)" or "a | b": every alternative names a package.
        for (const QString& alternative : clause.split(QLatin1Char('|')))
            names << alternative.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    QVERIFY2(names.contains(package), qPrintable(m_control.value(QStringLiteral("Depends"))));
}

void TestPackage::noMaintainerScripts()
{
    // Nothing runs on installation or removal, so nothing can touch a user's data folder.
    const QString control = m_dir.filePath(QStringLiteral("control"));
    // dpkg-deb -e unpacks the control archive, not the data archive, into its own folder.
    const Run extract = run(tool("dpkg-deb"), {QStringLiteral("-e"), m_deb, control});
    QVERIFY(extract.finished && extract.exitCode == 0);
    // Hidden entries are included and the list is sorted, so any additional member fails the exact
    // comparison with control and md5sums. That covers preinst, postinst, prerm, postrm, conffiles
    // and the like.
    QStringList members = QDir(control).entryList(QDir::Files | QDir::Hidden);
    members.sort();
    QCOMPARE(members, (QStringList{QStringLiteral("control"), QStringLiteral("md5sums")}));
}

void TestPackage::noPlaceholderAddress()
{
    // Reserved example hosts would send users and validators to nowhere.
    static const QRegularExpression placeholder(QStringLiteral("example\\.(org|com|net)|localhost"));
    // The values are joined only to search them all at once; QHash order is arbitrary, so the
    // failure message has no fixed order.
    QVERIFY2(!QStringList(m_control.values()).join(QLatin1Char('\n')).contains(placeholder),
             qPrintable(QStringList(m_control.values()).join(QLatin1Char('\n'))));
    for (auto it = m_modes.cbegin(); it != m_modes.cend(); ++it) {
        // Only regular files, whose mode starts with "-", are read. Directories and links are
        // skipped.
        if (!it.value().startsWith(QLatin1Char('-')))
            continue;
        // Latin-1 maps each byte to one character, so binaries and libraries are searched byte for
        // byte without decoding errors.
        QString text = QString::fromLatin1(readAll(QDir(m_root).filePath(it.key())));
        // Compressed files, such as the man pages and the changelog, are searched after
        // decompression. Their raw bytes would hide the text.
        if (it.key().endsWith(QLatin1String(".gz"))) {
            const Run unpack = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), QDir(m_root).filePath(it.key())});
            QVERIFY(unpack.finished && unpack.exitCode == 0);
            text = QString::fromLatin1(unpack.out);
        }
        const auto match = placeholder.match(text);
        QVERIFY2(!match.hasMatch(), qPrintable(it.key() + QLatin1String(": ") + match.captured()));
    }
}

void TestPackage::lintianReportsNoErrorOrWarning()
{
    // lintian is not required by initTestCase, so its absence fails here with the tool's name.
    const QString lintian = tool("lintian");
    QVERIFY2(!lintian.isEmpty(), "lintian");
    const Run check = run(lintian, {QStringLiteral("--no-tag-display-limit"), m_deb});
    // The exit status is not checked yet, because the tolerated error tag below can make it
    // non-zero.
    QVERIFY(check.finished);
    // Info tags (I:) are allowed; errors and warnings are not.
    static const QRegularExpression problem(QStringLiteral("^[EW]: .*$"), QRegularExpression::MultilineOption);
    const QString report = QString::fromUtf8(check.out + check.err);
    QStringList problems;
    // With MultilineOption each E: or W: line is matched on its own and collected whole.
    for (auto it = problem.globalMatch(report); it.hasNext();)
        problems << it.next().captured();
    // Until the build names a maintainer with an address, Debian's format is not met where the maintainer
    // is named: the control file and the changelog's signature. Those tags and nothing else.
    if (!kMaintainerHasAddress) {
        // Matches lintian's location suffix, such as "
        // [usr/share/doc/tessaly/changelog.Debian.gz:5]", where the number is a line in the
        // changelog.
        const QString changelog = QStringLiteral(" \\[usr/share/doc/tessaly/changelog\\.Debian\\.gz:\\d+\\]$");
        const QList<QRegularExpression> expected{
            // lintian quotes only the maintainer's first word.
            QRegularExpression(QStringLiteral("^E: tessaly: malformed-contact Maintainer \\S+$")),
            QRegularExpression(QStringLiteral("^W: tessaly: syntax-error-in-debian-changelog \"badly formatted "
                                              "trailer line\"") +
                               changelog),
            QRegularExpression(QStringLiteral("^W: tessaly: syntax-error-in-debian-changelog \"found eof where "
                                              "expected more change data or trailer\"") +
                               changelog)};
        for (const QRegularExpression& tag : expected) {
            // QStringList::indexOf with a regular expression looks for a line that matches in
            // full. Each expected tag must be present and is removed once, so a second copy of it
            // stays in problems and fails below.
            const qsizetype at = problems.indexOf(tag);
            QVERIFY2(at >= 0, qPrintable(tag.pattern() + QLatin1Char('\n') + report));
            problems.removeAt(at);
        }
    }
    // Whatever is left after the tolerated tags is an unexpected error or warning.
    QVERIFY2(problems.isEmpty(), qPrintable(report));
    // Only with a real maintainer address must lintian's own status also be clean.
    if (kMaintainerHasAddress)
        QVERIFY2(check.exitCode == 0, qPrintable(report));
}

void TestPackage::programsAreHardened_data()
{
    QTest::addColumn<QString>("path");
    // Only executables get the symbol checks; the module is a shared library and gets only the
    // header checks.
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << QStringLiteral("usr/bin/corvala20") << true;
    QTest::newRow("database tool") << QStringLiteral("usr/bin/corvala20-makedb") << true;
    QTest::newRow("PDF text module") << QStringLiteral("usr/" TESSALY_INSTALL_LIBDIR
                                                       "/tessaly/modules/libtessaly_pdftext.so")
                                     << false;
}

void TestPackage::programsAreHardened()
{
    // TESSALY_HARDENED is fixed when the test is compiled, so every row of a non-hardened build is
    // reported as skipped, not failed.
    if (!TESSALY_HARDENED)
        QSKIP("This tree is built without the hardening flags (a debug or sanitizer build).");
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QString file = QDir(m_root).filePath(path);
    // The options are -h for the file type, -l for program headers (GNU_RELRO) and -d for the
    // dynamic section (FLAGS). -W keeps each entry on one line, so "(FLAGS)" and "BIND_NOW" can be
    // matched together, since "." does not cross a newline.
    const Run headers = run(QStringLiteral("readelf"), {QStringLiteral("-W"), QStringLiteral("-h"),
                                                        QStringLiteral("-l"), QStringLiteral("-d"), file});
    QVERIFY(headers.finished && headers.exitCode == 0);
    const QString elf = QString::fromUtf8(headers.out);
    // Position independent (a shared object's type), relocations read-only after start-up, all of them
    // resolved at start (bindnow).
    QVERIFY2(elf.contains(QRegularExpression(QStringLiteral("Type:\\s+DYN"))), qPrintable(elf));
    QVERIFY2(elf.contains(QLatin1String("GNU_RELRO")), qPrintable(elf));
    // The escaped closing parenthesis means a NOW flag listed only under "(FLAGS_1)" does not
    // satisfy this check.
    QVERIFY2(elf.contains(QRegularExpression(QStringLiteral("\\(FLAGS\\).*\\bBIND_NOW\\b"))), qPrintable(elf));
    if (!executable)
        return;
    // The stack protector and the fortified C functions show as the checking functions they call.
    const Run symbols = run(QStringLiteral("readelf"), {QStringLiteral("-W"), QStringLiteral("--dyn-syms"), file});
    QVERIFY(symbols.finished && symbols.exitCode == 0);
    const QString dynamic = QString::fromUtf8(symbols.out);
    QVERIFY2(dynamic.contains(QLatin1String("__stack_chk_fail")), qPrintable(path));
    // Any fortified printf variant counts, for example __printf_chk, __fprintf_chk or
    // __snprintf_chk.
    QVERIFY2(dynamic.contains(QRegularExpression(QStringLiteral("__\\w*printf_chk"))), qPrintable(path));
}

void TestPackage::copyrightIsMachineReadable()
{
    const QString text =
        QString::fromUtf8(readAll(QDir(m_root).filePath(QStringLiteral("usr/share/doc/tessaly/copyright"))));
    // Paragraphs of fields, separated by one blank line; continuation lines start with a blank.
    const QStringList paragraphs = text.trimmed().split(QStringLiteral("\n\n"));
    QVERIFY2(paragraphs.size() >= 3, qPrintable(text));
    // A line is either "Field: value" or a continuation starting with a blank. Continuation text
    // is not stored, so "License: GPL-3+" followed by the licence text gives License = "GPL-3+".
    static const QRegularExpression fieldLine(QStringLiteral("^([A-Za-z-]+): ?(.*)$|^ "));
    QList<QHash<QString, QString>> fields;
    for (const QString& paragraph : paragraphs) {
        QHash<QString, QString> values;
        for (const QString& line : paragraph.split(QLatin1Char('\n'))) {
            const auto match = fieldLine.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            // For a continuation line the first capture is empty, so nothing is recorded.
            if (!match.captured(1).isEmpty())
                values.insert(match.captured(1), match.captured(2));
        }
        fields << values;
    }
    // The header paragraph comes first and the catch-all Files paragraph second; both are indexed
    // directly after the size check above.
    QCOMPARE(fields[0].value(QStringLiteral("Format")),
             QStringLiteral("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"));
    QCOMPARE(fields[0].value(QStringLiteral("Upstream-Name")), QStringLiteral("Tessaly"));
    QVERIFY(!fields[0].contains(QStringLiteral("Source")));
    QCOMPARE(fields[1].value(QStringLiteral("Files")), QStringLiteral("*"));
    QCOMPARE(fields[1].value(QStringLiteral("License")), QStringLiteral("GPL-3+"));
    // Every licence a Files paragraph names has its own paragraph with the text.
    for (const auto& paragraph : std::as_const(fields)) {
        if (!paragraph.contains(QStringLiteral("Files")))
            continue;
        const QString licence = paragraph.value(QStringLiteral("License"));
        // A paragraph without Files and with the same License value holds that licence's text. For
        // example, a Files paragraph with "GPL-3+" needs a separate "License: GPL-3+" paragraph.
        const bool stated = std::any_of(fields.cbegin(), fields.cend(), [&](const auto& other) {
            return !other.contains(QStringLiteral("Files")) && other.value(QStringLiteral("License")) == licence;
        });
        QVERIFY2(stated, qPrintable(licence));
    }
    // The full GPL text is referred to by its path on the system, not repeated.
    QVERIFY(text.contains(QLatin1String("/usr/share/common-licenses/GPL-3")));
}

void TestPackage::changelogNamesThisVersion()
{
    const Run unpack = run(
        QStringLiteral("gzip"),
        {QStringLiteral("-dc"), QDir(m_root).filePath(QStringLiteral("usr/share/doc/tessaly/changelog.Debian.gz"))});
    QVERIFY(unpack.finished && unpack.exitCode == 0);
    const QStringList lines = QString::fromUtf8(unpack.out).split(QLatin1Char('\n'));
    // For version 1.2.0 the first line must read exactly "tessaly (1.2.0-1) unstable;
    // urgency=medium".
    QCOMPARE(lines.first(), QStringLiteral("tessaly (" TESSALY_VERSION "-1) unstable; urgency=medium"));
    // The entry is signed by the package's maintainer, with the date in the form dpkg reads.
    static const QRegularExpression trailer(
        QStringLiteral("^ -- The Tessaly developers  \\w{3}, \\d{2} \\w{3} \\d{4} \\d{2}:\\d{2}:\\d{2} \\+0000$"));
    // The signature has two blanks between the name and the date, and the date is in UTC. An exact
    // match past index 1 means the trailer sits after the heading and the line that follows it.
    QVERIFY2(lines.indexOf(trailer) > 1, qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestPackage::programsAnswerVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("program") << QStringLiteral("corvala20") << QStringLiteral("corvala20 (Tessaly) " TESSALY_VERSION);
    QTest::newRow("database tool") << QStringLiteral("corvala20-makedb")
                                   << QStringLiteral("corvala20-makedb (Tessaly) " TESSALY_VERSION);
    // The tessaly launcher is expected to print the same first line as corvala20, not a line with
    // its own name.
    QTest::newRow("launcher") << QStringLiteral("tessaly") << QStringLiteral("corvala20 (Tessaly) " TESSALY_VERSION);
}

void TestPackage::programsAnswerVersion()
{
    QFETCH(QString, program);
    QFETCH(QString, firstLine);
    // No display, no data folder: the version is answered before either is needed.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    // With no display and no platform plugin chosen, a program that set up its window before
    // answering would fail or write to standard error.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Run answer =
        run(QDir(m_root).filePath(QStringLiteral("usr/bin/") + program), {QStringLiteral("--version")}, env);
    QVERIFY(answer.finished);
    QCOMPARE(answer.exitCode, 0);
    const QStringList lines = QString::fromUtf8(answer.out).split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), firstLine);
    // QStringList::value gives an empty string when there is no second line, so that case fails
    // the prefix check instead of reading out of range.
    QVERIFY2(lines.value(1).startsWith(QLatin1String("License GPLv3+")), answer.out.constData());
    QVERIFY2(answer.err.isEmpty(), answer.err.constData());
    // The empty home must still be empty afterwards, so answering the version created no settings
    // or data folder.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void TestPackage::fileList_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << QStringLiteral("usr/bin/corvala20") << true;
    QTest::newRow("database tool") << QStringLiteral("usr/bin/corvala20-makedb") << true;
    QTest::newRow("launcher") << QStringLiteral("usr/bin/tessaly") << true;
    QTest::newRow("help") << QStringLiteral("usr/share/corvala20/corvala20.html") << false;
    // The guide of each other language.
    for (const char* page : {"corvala20_zh_TW.html", "corvala20_en.html"})
        QTest::newRow(page) << QStringLiteral("usr/share/corvala20/") + QLatin1String(page) << false;
    // Loaded only when a report is written as PDF.
    QTest::newRow("PDF text module") << QStringLiteral("usr/" TESSALY_INSTALL_LIBDIR
                                                       "/tessaly/modules/libtessaly_pdftext.so")
                                     << false;
    QTest::newRow("desktop entry") << kDesktopEntry << false;
    QTest::newRow("icon") << QStringLiteral("usr/share/icons/hicolor/scalable/apps/tessaly.svg") << false;
    QTest::newRow("AppStream") << kMetainfo << false;
    QTest::newRow("man tessaly") << QStringLiteral("usr/share/man/man1/tessaly.1.gz") << false;
    QTest::newRow("man corvala20") << QStringLiteral("usr/share/man/man1/corvala20.1.gz") << false;
    QTest::newRow("man corvala20-makedb") << QStringLiteral("usr/share/man/man1/corvala20-makedb.1.gz") << false;
    QTest::newRow("copyright") << QStringLiteral("usr/share/doc/tessaly/copyright") << false;
    QTest::newRow("changelog") << QStringLiteral("usr/share/doc/tessaly/changelog.Debian.gz") << false;
}

void TestPackage::fileList()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    // Presence is checked first, so a missing path fails with the whole file list as its message.
    QVERIFY2(m_modes.contains(path), qPrintable(m_modes.keys().join(QLatin1Char('\n'))));
    const QString mode = m_modes.value(path);
    // A directory ("d") or link ("l") at the path fails here with its mode, before the exact
    // comparison.
    QVERIFY2(mode.startsWith(QLatin1Char('-')), qPrintable(mode));
    // Executables rwxr-xr-x; data rw-r--r--: nothing written by group or others, nothing hidden from them.
    QCOMPARE(mode, executable ? QStringLiteral("-rwxr-xr-x") : QStringLiteral("-rw-r--r--"));
}

void TestPackage::everyFileUnderUsrOwnedByRoot()
{
    // An empty map would let the loop pass without checking anything.
    QVERIFY(!m_owners.isEmpty());
    QStringList programs;
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it) {
        const QString& path = it.key();
        // The empty key is the archive root "./" itself; everything else must be "usr" or lie
        // beneath it.
        QVERIFY2(path.isEmpty() || path == QLatin1String("usr") || path.startsWith(QLatin1String("usr/")),
                 qPrintable(path));
        QVERIFY2(it.value() == QLatin1String("root/root"), qPrintable(path + QLatin1Char(' ') + it.value()));
        // "usr/bin" itself does not start with "usr/bin/", so only the entries inside it are
        // collected.
        if (path.startsWith(QLatin1String("usr/bin/")))
            programs << path;
    }
    // The test and benchmark programs of the build tree stay out.
    programs.sort();
    // Exactly these three, so any additional program in usr/bin fails.
    QCOMPARE(programs, (QStringList{QStringLiteral("usr/bin/corvala20"), QStringLiteral("usr/bin/corvala20-makedb"),
                                    QStringLiteral("usr/bin/tessaly")}));
}

void TestPackage::desktopEntryNamesInstalledLauncherAndValidates()
{
    const QString path = QDir(m_root).filePath(kDesktopEntry);
    const QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
    // The final place, never the folder the package was staged in.
    QVERIFY2(lines.contains(QStringLiteral("Exec=/usr/bin/tessaly")), qPrintable(lines.join(QLatin1Char('\n'))));
    // The menu finds it in each interface language.
    for (const char* line :
         {"Name[zh_TW]=Tessaly 戀愛相學", "Comment[zh_TW]=用相學特徵描述戀人，查看釋義與十大人生指數，比較兩位對象",
          "Keywords=face reading;physiognomy;relationship;partner;", "Keywords[zh_CN]=相学;面相;恋爱;恋人;",
          "Keywords[zh_TW]=相學;面相;戀愛;戀人;"})
        QVERIFY2(lines.contains(QString::fromUtf8(line)), line);

    const Run validate = run(tool("desktop-file-validate"), {path});
    QVERIFY(validate.finished);
    // Any output at all fails, including hints that would leave the exit status at 0.
    QVERIFY2(validate.exitCode == 0 && validate.out.isEmpty() && validate.err.isEmpty(),
             (validate.out + validate.err).constData());
}

void TestPackage::metainfoValidatesAndNamesThisRelease()
{
    const QString path = QDir(m_root).filePath(kMetainfo);
    // With the network the validator also fetches every address the data names.
    for (const QStringList& mode : {QStringList{QStringLiteral("--no-net")}, QStringList()}) {
        const Run validate =
            run(tool("appstreamcli"),
                QStringList{QStringLiteral("validate"), QStringLiteral("--no-color")} + mode + QStringList{path});
        QVERIFY(validate.finished);
        const QByteArray report = validate.out + validate.err;
        QVERIFY2(validate.exitCode == 0, report.constData());
        // Errors and warnings both fail; info and pedantic notes (I:, P:) are allowed.
        static const QRegularExpression problem(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption);
        QVERIFY2(!QString::fromUtf8(report).contains(problem), report.constData());
    }

    QXmlStreamReader xml(readAll(path));
    QString id;
    QString launchable;
    QString licence;
    QStringList names;
    QStringList releases;
    // Only start elements are looked at; text and end tags are skipped by the continue.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("project_license"))
            licence = xml.readElementText();
        else if (xml.name() == QLatin1String("url") || xml.name() == QLatin1String("screenshot"))
            QFAIL("a web address, though the build names no homepage");
        else if (xml.name() == QLatin1String("name")) {
            // Before the text: reading it moves the reader past the element and its attributes.
            const QString language = xml.attributes().value(QLatin1String("xml:lang")).toString();
            // The untranslated name has no xml:lang, so its entry is "=Tessaly". The list keeps
            // document order, and the comparison below depends on that order.
            names << language + QLatin1Char('=') + xml.readElementText();
        } else if (xml.name() == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (xml.name() == QLatin1String("release"))
            releases << xml.attributes().value(QLatin1String("version")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, QStringLiteral(TESSALY_APP_ID));
    QCOMPARE(licence, QStringLiteral("GPL-3.0-or-later"));
    QCOMPARE(names, (QStringList{QStringLiteral("=Tessaly"), QStringLiteral("zh-CN=Tessaly 恋爱相学"),
                                 QStringLiteral("zh-TW=Tessaly 戀愛相學")}));
    // The launchable is the desktop entry this package installs.
    QCOMPARE(QStringLiteral("usr/share/applications/") + launchable, kDesktopEntry);
    QCOMPARE(releases, QStringList{QStringLiteral(TESSALY_VERSION)});
}

void TestPackage::manPagesRenderWithoutWarnings_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("tessaly") << QStringLiteral("tessaly");
    QTest::newRow("corvala20") << QStringLiteral("corvala20");
    QTest::newRow("corvala20-makedb") << QStringLiteral("corvala20-makedb");
}

void TestPackage::manPagesRenderWithoutWarnings()
{
    QFETCH(QString, program);
    const QString page =
        QDir(m_root).filePath(QStringLiteral("usr/share/man/man1/") + program + QStringLiteral(".1.gz"));
    // groff reads the page from standard input, so it is decompressed here first.
    const Run unpack = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), page});
    QVERIFY(unpack.finished && unpack.exitCode == 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The locale is fixed so that the reading of the UTF-8 Chinese text does not depend on the
    // machine running the test.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // -ww: every warning; -Tutf8 as man renders on a terminal, with the Chinese names.
    const Run check = run(
        tool("groff"), {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"), QStringLiteral("-z")},
        env, unpack.out);
    QVERIFY(check.finished);
    // -z discards the formatted output, so anything on standard error is a warning and fails the
    // test.
    QVERIFY2(check.exitCode == 0 && check.err.isEmpty(), check.err.constData());

    // -P-cbou gives grotty options for plain text without overstrike, bold or underline sequences,
    // so the searches below match ordinary words.
    const Run render = run(tool("groff"), {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-P-cbou")},
                           env, unpack.out);
    QVERIFY(render.finished && render.exitCode == 0);
    const QString text = QString::fromUtf8(render.out);
    // The page is that program's: its name line, and the name as Chinese users know the program.
    const QRegularExpression nameLine(QStringLiteral("\\n\\s+") + QRegularExpression::escape(program) +
                                      QStringLiteral("\\s+-\\s"));
    QVERIFY2(text.contains(nameLine), qPrintable(text.left(400)));
    QVERIFY2(text.contains(QStringLiteral("恋爱相学")), qPrintable(text.left(400)));
    // The version is expected in the footer, which is why the message shows the end of the text.
    QVERIFY2(text.contains(QStringLiteral("Tessaly " TESSALY_VERSION)), qPrintable(text.right(200)));
    for (const char* section : {"SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "FILES", "EXIT STATUS"})
        QVERIFY2(text.contains(QLatin1String("\n") + QLatin1String(section) + QLatin1String("\n")), section);
}

void TestPackage::extractedProgramFindsItsHelp()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // With this variable the program prints the path of its help page and exits 0. The expected
    // path lies inside m_root, so the page must be located relative to the extracted program, not
    // a fixed /usr path.
    env.insert(QStringLiteral("TESSALY_PRINT_HELP_PATH"), QStringLiteral("1"));
    const Run program = run(QDir(m_root).filePath(QStringLiteral("usr/bin/corvala20")), {}, env);
    QVERIFY(program.finished);
    QCOMPARE(program.exitCode, 0);
    QCOMPARE(QString::fromUtf8(program.out).trimmed(),
             QDir(m_root).filePath(QStringLiteral("usr/share/corvala20/corvala20.html")));
}

void TestPackage::extractedLauncherStartsWithEmptyEncryptedDatabase()
{
    // A new user: a home of their own with nothing in it, no XDG_DATA_HOME, no password in the environment.
    QTemporaryDir user;
    QVERIFY(user.isValid());
    const QString home = user.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    // Without the password variable, the launcher has to open the database with the key from its
    // own settings file, as a new user's first start would.
    env.remove(QStringLiteral("CORVALA_DB_PASSWORD"));
    env.remove(QStringLiteral("TESSALY_PRINT_HELP_PATH"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The launcher quits on its own once idle, so run() returns well before kTimeoutMs. It prints
    // a one-line startup report on standard output.
    env.insert(QStringLiteral("TESSALY_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    // A message would wait for an answer in a box; on standard error the test reads it instead.
    env.insert(QStringLiteral("TESSALY_REPORT_MESSAGES"), QStringLiteral("1"));

    const Run launcher = run(QDir(m_root).filePath(QStringLiteral("usr/bin/tessaly")), {}, env);
    QVERIFY(launcher.finished);
    QVERIFY2(launcher.exitCode == 0, launcher.err.constData());
    const QString report = QString::fromUtf8(launcher.out);
    // The report is one line of "key=value" words after "startup-report", and each word is
    // searched with a leading blank.
    QVERIFY2(report.startsWith(QLatin1String("startup-report ")), qPrintable(report));
    QVERIFY2(report.contains(QLatin1String(" database=open")), qPrintable(report));
    QVERIFY2(report.contains(QLatin1String(" look=tessaly")), qPrintable(report));
    // A first start tells the new user nothing: no error, no warning about the files.
    QVERIFY2(!launcher.err.contains("message: "), launcher.err.constData());

    // Since XDG_DATA_HOME was removed, the data folder falls back to .local/share under the new
    // home.
    const QString data = home + QStringLiteral("/.local/share/corvala20");
    // Masking the permissions with the group and other bits must leave nothing: the folder is open
    // only to its owner.
    QCOMPARE(QFileInfo(data).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    // Encrypted: a plain SQLite file starts with its format line, an encrypted one with random bytes.
    const QByteArray head = readAll(data + QStringLiteral("/corvala.mdb")).left(16);
    // The size is checked first, so a missing or short file fails here and is never compared byte
    // for byte.
    QCOMPARE(head.size(), 16);
    // The comparison takes 16 bytes: the 15 characters of "SQLite format 3" plus their terminating
    // NUL, which is the full SQLite header.
    QVERIFY(head != QByteArray("SQLite format 3", 16));
    // Empty: the six tables, the default weights and no partner, opened with the key in its settings file.
    QCOMPARE(StoreTest::deliveredPairProblem(data), QString());
}

// QTEST_GUILESS_MAIN uses a QCoreApplication; every program with a window runs as a child process
// with its own platform setting.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
