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

namespace {

// Under Qt Test's own limit of five minutes for one test function, so a hung program fails with its output.
constexpr int kTimeoutMs = 240000;

const QString kDesktopEntry = QStringLiteral("usr/share/applications/" TESSALY_APP_ID ".desktop");
const QString kMetainfo = QStringLiteral("usr/share/metainfo/" TESSALY_APP_ID ".metainfo.xml");

struct Run
{
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env = {},
        const QByteArray& input = {})
{
    QProcess process;
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(program, args);
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    Run result;
    result.finished = process.waitForFinished(kTimeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished();
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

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
    QTemporaryDir m_dir;
    QString m_deb;
    QString m_root;
    QHash<QString, QString> m_control;
    // Path (without the leading "./") to "owner/group" and mode string, as dpkg-deb -c lists them.
    QHash<QString, QString> m_owners;
    QHash<QString, QString> m_modes;
};

void TestPackage::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char* name : {"dpkg-deb", "dpkg-shlibdeps", "appstreamcli", "desktop-file-validate", "groff"})
        QVERIFY2(!tool(name).isEmpty(), name);

    const QString out = m_dir.filePath(QStringLiteral("out"));
    const Run cpack = run(QStringLiteral(TESSALY_CPACK_COMMAND),
                          {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                           QStringLiteral(TESSALY_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out});
    QVERIFY2(cpack.finished && cpack.exitCode == 0, (cpack.out + cpack.err).constData());

    const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = QDir(out).filePath(debs.first());
    const Run arch = run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(debs.first(), QStringLiteral("tessaly_" TESSALY_VERSION "_") + QString::fromUtf8(arch.out).trimmed() +
                               QStringLiteral(".deb"));

    const Run info = run(tool("dpkg-deb"), {QStringLiteral("-f"), m_deb});
    QVERIFY(info.finished && info.exitCode == 0);
    // Continuation lines of a field start with a blank and belong to the field before.
    QString field;
    for (const QString& line : QString::fromUtf8(info.out).split(QLatin1Char('\n'))) {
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
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QString path = match.captured(3);
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        m_modes.insert(path, match.captured(1));
        m_owners.insert(path, match.captured(2));
    }

    m_root = m_dir.filePath(QStringLiteral("root"));
    const Run extract = run(tool("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
    QVERIFY2(extract.finished && extract.exitCode == 0, extract.err.constData());
}

void TestPackage::controlFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Package") << QStringLiteral("Package") << QStringLiteral("tessaly");
    QTest::newRow("Version") << QStringLiteral("Version") << QStringLiteral(TESSALY_VERSION);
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
    QTest::newRow("Qt Widgets") << QStringLiteral("libqt6widgets6");
    QTest::newRow("Qt SVG") << QStringLiteral("libqt6svg6");
    QTest::newRow("Qt Print Support") << QStringLiteral("libqt6printsupport6");
    QTest::newRow("SQLCipher") << QStringLiteral("libsqlcipher0");
    QTest::newRow("qpdf") << QStringLiteral("libqpdf29");
    QTest::newRow("C library") << QStringLiteral("libc6");
}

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
    const Run extract = run(tool("dpkg-deb"), {QStringLiteral("-e"), m_deb, control});
    QVERIFY(extract.finished && extract.exitCode == 0);
    QStringList members = QDir(control).entryList(QDir::Files | QDir::Hidden);
    members.sort();
    QCOMPARE(members, (QStringList{QStringLiteral("control"), QStringLiteral("md5sums")}));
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
}

void TestPackage::fileList()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    QVERIFY2(m_modes.contains(path), qPrintable(m_modes.keys().join(QLatin1Char('\n'))));
    const QString mode = m_modes.value(path);
    QVERIFY2(mode.startsWith(QLatin1Char('-')), qPrintable(mode));
    // Executables rwxr-xr-x; data rw-r--r--: nothing written by group or others, nothing hidden from them.
    QCOMPARE(mode, executable ? QStringLiteral("-rwxr-xr-x") : QStringLiteral("-rw-r--r--"));
}

void TestPackage::everyFileUnderUsrOwnedByRoot()
{
    QVERIFY(!m_owners.isEmpty());
    QStringList programs;
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it) {
        const QString& path = it.key();
        QVERIFY2(path.isEmpty() || path == QLatin1String("usr") || path.startsWith(QLatin1String("usr/")),
                 qPrintable(path));
        QVERIFY2(it.value() == QLatin1String("root/root"), qPrintable(path + QLatin1Char(' ') + it.value()));
        if (path.startsWith(QLatin1String("usr/bin/")))
            programs << path;
    }
    // The test and benchmark programs of the build tree stay out.
    programs.sort();
    QCOMPARE(programs, (QStringList{QStringLiteral("usr/bin/corvala20"), QStringLiteral("usr/bin/corvala20-makedb"),
                                    QStringLiteral("usr/bin/tessaly")}));
}

void TestPackage::desktopEntryNamesInstalledLauncherAndValidates()
{
    const QString path = QDir(m_root).filePath(kDesktopEntry);
    const QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));
    // The final place, never the folder the package was staged in.
    QVERIFY2(lines.contains(QStringLiteral("Exec=/usr/bin/tessaly")), qPrintable(lines.join(QLatin1Char('\n'))));

    const Run validate = run(tool("desktop-file-validate"), {path});
    QVERIFY(validate.finished);
    QVERIFY2(validate.exitCode == 0 && validate.out.isEmpty() && validate.err.isEmpty(),
             (validate.out + validate.err).constData());
}

void TestPackage::metainfoValidatesAndNamesThisRelease()
{
    const QString path = QDir(m_root).filePath(kMetainfo);
    const Run validate = run(tool("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                                    QStringLiteral("--no-color"), path});
    QVERIFY(validate.finished);
    const QByteArray report = validate.out + validate.err;
    QVERIFY2(validate.exitCode == 0, report.constData());
    // Errors and warnings both fail; info and pedantic notes (I:, P:) are allowed.
    static const QRegularExpression problem(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption);
    QVERIFY2(!QString::fromUtf8(report).contains(problem), report.constData());

    QXmlStreamReader xml(readAll(path));
    QString id;
    QString launchable;
    QStringList releases;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (xml.name() == QLatin1String("release"))
            releases << xml.attributes().value(QLatin1String("version")).toString();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, QStringLiteral(TESSALY_APP_ID));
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
    const Run unpack = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), page});
    QVERIFY(unpack.finished && unpack.exitCode == 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // -ww: every warning; -Tutf8 as man renders on a terminal, with the Chinese names.
    const Run check = run(
        tool("groff"), {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"), QStringLiteral("-z")},
        env, unpack.out);
    QVERIFY(check.finished);
    QVERIFY2(check.exitCode == 0 && check.err.isEmpty(), check.err.constData());

    const Run render = run(tool("groff"), {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-P-cbou")},
                           env, unpack.out);
    QVERIFY(render.finished && render.exitCode == 0);
    const QString text = QString::fromUtf8(render.out);
    // The page is that program's: its name line, and the name as Chinese users know the program.
    const QRegularExpression nameLine(QStringLiteral("\\n\\s+") + QRegularExpression::escape(program) +
                                      QStringLiteral("\\s+-\\s"));
    QVERIFY2(text.contains(nameLine), qPrintable(text.left(400)));
    QVERIFY2(text.contains(QStringLiteral("恋爱相学")), qPrintable(text.left(400)));
    QVERIFY2(text.contains(QStringLiteral("Tessaly " TESSALY_VERSION)), qPrintable(text.right(200)));
    for (const char* section : {"SYNOPSIS", "DESCRIPTION", "ENVIRONMENT", "FILES", "EXIT STATUS"})
        QVERIFY2(text.contains(QLatin1String("\n") + QLatin1String(section) + QLatin1String("\n")), section);
}

void TestPackage::extractedProgramFindsItsHelp()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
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
    env.remove(QStringLiteral("CORVALA_DB_PASSWORD"));
    env.remove(QStringLiteral("TESSALY_PRINT_HELP_PATH"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TESSALY_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    // A message would wait for an answer in a box; on standard error the test reads it instead.
    env.insert(QStringLiteral("TESSALY_REPORT_MESSAGES"), QStringLiteral("1"));

    const Run launcher = run(QDir(m_root).filePath(QStringLiteral("usr/bin/tessaly")), {}, env);
    QVERIFY(launcher.finished);
    QVERIFY2(launcher.exitCode == 0, launcher.err.constData());
    const QString report = QString::fromUtf8(launcher.out);
    QVERIFY2(report.startsWith(QLatin1String("startup-report ")), qPrintable(report));
    QVERIFY2(report.contains(QLatin1String(" database=open")), qPrintable(report));
    QVERIFY2(report.contains(QLatin1String(" look=tessaly")), qPrintable(report));
    // A first start tells the new user nothing: no error, no warning about the files.
    QVERIFY2(!launcher.err.contains("message: "), launcher.err.constData());

    const QString data = home + QStringLiteral("/.local/share/corvala20");
    QCOMPARE(QFileInfo(data).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
             QFile::Permissions());
    // Encrypted: a plain SQLite file starts with its format line, an encrypted one with random bytes.
    const QByteArray head = readAll(data + QStringLiteral("/corvala.mdb")).left(16);
    QCOMPARE(head.size(), 16);
    QVERIFY(head != QByteArray("SQLite format 3", 16));
    // Empty: the six tables, the default weights and no partner, opened with the key in its settings file.
    QCOMPARE(StoreTest::deliveredPairProblem(data), QString());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
