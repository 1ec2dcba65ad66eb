// The installed tree: cmake --install of this build into temporary folders, once into a prefix of its own
// (holding a blank, as a user's folder may) and once staged with DESTDIR, then the installed programs run
// from there.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Two minutes, for cmake --install and for each run of an installed program.
constexpr int kTimeoutMs = 120000;

// Where an installation's files lie on disk, and the prefix the installed files name.
struct Layout
{
    // Folder the files were written to; for DESTDIR it is the stage folder joined with the final
    // prefix.
    QString root;
    // Prefix the installed files name, such as in Exec; the same as root for a plain install.
    QString prefix;
};

// A missing or unreadable file reads as an empty array.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The Exec value as a launcher reads it: the file format's escapes first, then the quoting of arguments.
QStringList execArguments(const QString& value)
{
    QString unescaped;
    // First pass: the desktop file escapes \s, \n and \t become their characters, any other
    // escaped character stands for itself, and a lone backslash at the end is kept.
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            unescaped += next == QLatin1Char('s')   ? QStringLiteral(" ")
                         : next == QLatin1Char('n') ? QStringLiteral("\n")
                         : next == QLatin1Char('t') ? QStringLiteral("\t")
                                                    : QString(next);
        } else {
            unescaped += value[i];
        }
    }
    // Second pass splits on spaces; inside double quotes a backslash takes the next character
    // literally and spaces are kept, so "/opt/a b/bin/tessaly" %U gives the two arguments /opt/a
    // b/bin/tessaly and %U.
    QStringList args;
    QString current;
    bool quoted = false;
    bool inArgument = false;
    for (int i = 0; i < unescaped.size(); ++i) {
        const QChar c = unescaped[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < unescaped.size())
                current += unescaped[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            // An opening quote starts an argument even if it stays empty, so "" yields one empty
            // argument.
            quoted = inArgument = true;
        } else if (c == QLatin1Char(' ')) {
            // A run of spaces between arguments yields no empty arguments.
            if (inArgument)
                args << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        args << current;
    return args;
}

// The desktop entry's keys as written, without QSettings' own escape and list rules.
QHash<QString, QString> readDesktopEntry(const QString& path)
{
    // Only keys inside [Desktop Entry] are kept, and any later group header ends it; lines with no
    // '=', or with '=' first, are skipped, and a later duplicate key replaces the earlier one.
    QHash<QString, QString> keys;
    bool inEntry = false;
    for (const QString& line : QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (inEntry && eq > 0)
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

} // namespace

// Both installations are made once in initTestCase and shared; each data-driven test reads one of
// them by its layout name.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void installedFiles_data();
    void installedFiles();
    void desktopEntry_data();
    void desktopEntry();
    void desktopEntryValidates();
    void installedProgramFindsHelp_data();
    void installedProgramFindsHelp();
    void launcherPreparesDataFolderAndStarts_data();
    void launcherPreparesDataFolderAndStarts();
    void damagedSkinLeavesTheBuiltInLook();

private:
    // Installs this build into prefix; for a plain install DESTDIR is taken out so one set in the
    // caller's environment cannot redirect the files.
    bool install(const QString& prefix, const QString& destDir);
    void addLayoutRows();
    Layout layout(const QString& name) const { return m_layouts.value(name); }
    static QProcessEnvironment programEnvironment();

    QTemporaryDir m_dir;
    QHash<QString, Layout> m_layouts;
};

bool TestInstall::install(const QString& prefix, const QString& destDir)
{
    QProcess cmake;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (destDir.isEmpty())
        env.remove(QStringLiteral("DESTDIR"));
    else
        env.insert(QStringLiteral("DESTDIR"), destDir);
    cmake.setProcessEnvironment(env);
    // Merged channels, so the failure warning shows errors and normal output together.
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(TESSALY_CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(TESSALY_BUILD_DIR), QStringLiteral("--prefix"), prefix});
    // A timeout, a crash or a non-zero exit code all count as failure.
    if (!cmake.waitForFinished(kTimeoutMs) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0) {
        qWarning("cmake --install failed:\n%s", cmake.readAll().constData());
        return false;
    }
    return true;
}

void TestInstall::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The blank in the folder name exercises quoting in the installed Exec line and in the paths
    // the programs use.
    const QString prefix = m_dir.filePath(QStringLiteral("prefix with blank"));
    QVERIFY(install(prefix, QString()));
    m_layouts.insert(QStringLiteral("prefix"), {prefix, prefix});

    // A staged install for a package: the files land under DESTDIR, but name the final prefix.
    const QString stage = m_dir.filePath(QStringLiteral("stage"));
    const QString finalPrefix = QStringLiteral("/opt/tessaly-install-test");
    QVERIFY(install(finalPrefix, stage));
    // The files lie at the stage folder followed by /opt/tessaly-install-test, while the recorded
    // prefix stays /opt/tessaly-install-test.
    m_layouts.insert(QStringLiteral("DESTDIR"), {stage + finalPrefix, finalPrefix});
}

void TestInstall::addLayoutRows()
{
    // Shared data rows: each data function that calls this runs its test once per installation.
    QTest::addColumn<QString>("layoutName");
    QTest::newRow("prefix") << QStringLiteral("prefix");
    QTest::newRow("DESTDIR") << QStringLiteral("DESTDIR");
}

QProcessEnvironment TestInstall::programEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the installed programs start without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // These variables are dropped so the caller's environment cannot reach the program; each test
    // adds back the ones it wants.
    env.remove(QStringLiteral("CORVALA_DB_PASSWORD"));
    env.remove(QStringLiteral("TESSALY_PRINT_HELP_PATH"));
    env.remove(QStringLiteral("TESSALY_EXIT_WHEN_IDLE"));
    // The person's choices are read from the home each test makes, never the caller's.
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    return env;
}

void TestInstall::installedFiles_data()
{
    addLayoutRows();
}

void TestInstall::installedFiles()
{
    QFETCH(QString, layoutName);
    const QDir root(layout(layoutName).root);

    // Each of the three programs must be a regular, executable file.
    for (const char* program : {"bin/corvala20", "bin/corvala20-makedb", "bin/tessaly"}) {
        const QFileInfo info(root.filePath(QLatin1String(program)));
        QVERIFY2(info.isFile() && info.isExecutable(), program);
    }
    const QString help = root.filePath(QStringLiteral("share/corvala20/corvala20.html"));
    QVERIFY(QFileInfo::exists(help));
    // The installed guide must be byte for byte the source guide.
    QCOMPARE(readAll(help), readAll(QStringLiteral(TESSALY_RES_DIR "/help/corvala20.html")));
    // Every picture a guide shows lies where the guide names it, relative to the installed file; the other
    // languages' guides show pictures of their own, in folders below the Simplified guide's.
    const QDir helpDir = QFileInfo(help).absoluteDir();
    // Captures the double-quoted src of each img tag; single-quoted or unquoted ones are not
    // matched.
    static const QRegularExpression picture(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""));
    // All three guides lie in one folder, and each picture is resolved relative to it.
    for (const char* page : {"corvala20.html", "corvala20_zh_TW.html", "corvala20_en.html"}) {
        for (auto match = picture.globalMatch(QString::fromUtf8(readAll(helpDir.filePath(QLatin1String(page)))));
             match.hasNext();) {
            const QString source = match.next().captured(1);
            QVERIFY2(QFileInfo(helpDir.filePath(source)).isFile(), qPrintable(QLatin1String(page) + u' ' + source));
        }
    }
    // The Tessaly look is built in: no sheet is installed that every start would have to parse.
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("share/corvala20/skins/Tessaly/skin.qss"))));
    // The guide of each other language beside the Simplified one.
    for (const char* page : {"corvala20_zh_TW.html", "corvala20_en.html"}) {
        const QString source = QStringLiteral(TESSALY_RES_DIR "/help/") + QLatin1String(page);
        const QString installed = helpDir.filePath(QLatin1String(page));
        QVERIFY2(QFileInfo::exists(installed), page);
        QCOMPARE(readAll(installed), readAll(source));
    }
    // The icon's file name matches the Icon key the desktop entry is checked for.
    const QString icon = root.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/tessaly.svg"));
    QVERIFY(QFileInfo::exists(icon));
    QCOMPARE(readAll(icon), readAll(QStringLiteral(TESSALY_RES_DIR "/images/tessaly-icon.svg")));
    QVERIFY(QFileInfo::exists(root.filePath(QStringLiteral("share/applications/" TESSALY_APP_ID ".desktop"))));
}

void TestInstall::desktopEntry_data()
{
    addLayoutRows();
}

void TestInstall::desktopEntry()
{
    QFETCH(QString, layoutName);
    const Layout installed = layout(layoutName);
    const auto keys = readDesktopEntry(
        QDir(installed.root).filePath(QStringLiteral("share/applications/" TESSALY_APP_ID ".desktop")));

    // Keys are compared as written in the file, including the localized Name.
    QCOMPARE(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(keys.value(QStringLiteral("Name")), QStringLiteral("Tessaly"));
    QCOMPARE(keys.value(QStringLiteral("Name[zh_CN]")), QStringLiteral("Tessaly 恋爱相学"));
    QCOMPARE(keys.value(QStringLiteral("Icon")), QStringLiteral("tessaly"));
    QCOMPARE(keys.value(QStringLiteral("Terminal")), QStringLiteral("false"));

    // Exec names the installed launcher by the final prefix, never by the staging folder.
    const QStringList exec = execArguments(keys.value(QStringLiteral("Exec")));
    // For the DESTDIR layout this expects /opt/tessaly-install-test/bin/tessaly, not a path inside
    // the stage; for the plain prefix the path with its blank must parse as one argument.
    QCOMPARE(exec, QStringList{installed.prefix + QStringLiteral("/bin/tessaly")});
}

void TestInstall::desktopEntryValidates()
{
    // Skipped, not failed, where the validator is not installed.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        QSKIP("desktop-file-validate (desktop-file-utils) is not installed");
    // The prefix holding a blank gives the quoted form of Exec.
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {QDir(layout(QStringLiteral("prefix")).root)
                                   .filePath(QStringLiteral("share/applications/" TESSALY_APP_ID ".desktop"))});
    QVERIFY(validate.waitForFinished(kTimeoutMs));
    const QByteArray output = validate.readAll();
    // Passes only when the validator exits with 0 and prints nothing, so warnings fail too.
    QVERIFY2(validate.exitCode() == 0 && output.isEmpty(), output.constData());
}

void TestInstall::installedProgramFindsHelp_data()
{
    addLayoutRows();
}

void TestInstall::installedProgramFindsHelp()
{
    QFETCH(QString, layoutName);
    const QDir root(layout(layoutName).root);

    QProcess program;
    QProcessEnvironment env = programEnvironment();
    // With this variable set, corvala20 prints the help path it found and exits; it must be the
    // installed guide.
    env.insert(QStringLiteral("TESSALY_PRINT_HELP_PATH"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    // A working directory elsewhere shows that the guide is found from the program's own location.
    program.setWorkingDirectory(m_dir.path()); // not the program's folder
    program.start(root.filePath(QStringLiteral("bin/corvala20")), {});
    QVERIFY(program.waitForFinished(kTimeoutMs));
    QCOMPARE(program.exitCode(), 0);

    const QString printed = QString::fromUtf8(program.readAllStandardOutput()).trimmed();
    QCOMPARE(printed, root.filePath(QStringLiteral("share/corvala20/corvala20.html")));
}

void TestInstall::launcherPreparesDataFolderAndStarts_data()
{
    QTest::addColumn<bool>("xdgDataHomeSet");
    QTest::addColumn<bool>("throughSymlink");
    QTest::newRow("XDG_DATA_HOME set") << true << false;
    QTest::newRow("XDG_DATA_HOME unset") << false << false;
    QTest::newRow("launcher through a symlink") << true << true;
}

void TestInstall::launcherPreparesDataFolderAndStarts()
{
    QFETCH(bool, xdgDataHomeSet);
    QFETCH(bool, throughSymlink);
    QTemporaryDir user;
    QVERIFY(user.isValid());
    const QString home = user.filePath(QStringLiteral("home"));
    const QString xdg = user.filePath(QStringLiteral("xdg"));
    // Only home is made; the xdg folder is left for the launcher to create.
    QVERIFY(QDir().mkpath(home));

    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("TESSALY_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    if (xdgDataHomeSet)
        env.insert(QStringLiteral("XDG_DATA_HOME"), xdg);
    else
        env.remove(QStringLiteral("XDG_DATA_HOME"));
    // The expected data folder: $XDG_DATA_HOME/corvala20 when set, else ~/.local/share/corvala20
    // under the new home.
    const QDir data((xdgDataHomeSet ? xdg : home + QStringLiteral("/.local/share")) + QStringLiteral("/corvala20"));

    QString launcher = QDir(layout(QStringLiteral("prefix")).root).filePath(QStringLiteral("bin/tessaly"));
    // The third row starts the launcher through a symlink in the user's folder, outside the
    // installation.
    if (throughSymlink) {
        const QString link = user.filePath(QStringLiteral("tessaly-link"));
        QVERIFY(QFile::link(launcher, link));
        launcher = link;
    }

    // Yields the program's standard output only when it finished in time with exit code 0, else an
    // empty string that the checks below then fail on; a hung process is killed and reaped.
    auto start = [&] {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(user.path()); // the launcher, not the caller, picks the folder
        process.start(launcher, {});
        const bool finished = process.waitForFinished(kTimeoutMs);
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        return finished && process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
    };

    // First start: the delivered database and its settings appear in the data folder and the program
    // connects to them there.
    const QString first = start();
    QVERIFY2(first.contains(QLatin1String("startup-report ")), qPrintable(first));
    QVERIFY2(first.contains(QLatin1String(" database=open")), qPrintable(first));
    // A new user starts with the Tessaly skin, found where it was installed.
    QVERIFY2(first.contains(QLatin1String(" look=tessaly")), qPrintable(first));
    const QString database = data.filePath(QStringLiteral("corvala.mdb"));
    const QString settings = data.filePath(QStringLiteral("corvala.ini"));
    QVERIFY(QFileInfo(database).isFile());
    QVERIFY(QFileInfo(settings).isFile());
    // The settings file must be neither readable nor writable by group or others.
    QCOMPARE(QFileInfo(settings).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    // The data folder must be neither listable nor enterable by group or others.
    QCOMPARE(QFileInfo(data.path()).permissions() &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
             QFile::Permissions());

    // Second start: the existing files are used as they are, never made anew.
    const QByteArray databaseBytes = readAll(database);
    const QByteArray settingsBytes = readAll(settings);
    const QString second = start();
    QVERIFY2(second.contains(QLatin1String(" database=open")), qPrintable(second));
    // Byte comparison shows the second start neither rewrote nor replaced either file.
    QCOMPARE(readAll(settings), settingsBytes);
    QCOMPARE(readAll(database), databaseBytes);
}

// Generates main without a GUI application; these tests only start processes.
QTEST_GUILESS_MAIN(TestInstall)
void TestInstall::damagedSkinLeavesTheBuiltInLook()
{
    // Runs against the plain prefix install, writing into it for the length of this test.
    const QDir root(layout(QStringLiteral("prefix")).root);
    // A sheet put where the installation looks for one, damaged.
    const QString folder = root.filePath(QStringLiteral("share/corvala20/skins/Tessaly"));
    QVERIFY(QDir().mkpath(folder));
    // The guard removes the folder on every exit, failed checks included, so the installed tree
    // holds no sheet afterwards.
    const auto takeAway = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    {
        QFile file(QDir(folder).filePath(QStringLiteral("skin.qss")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The sheet names a picture that does not exist.
        file.write("QPushButton { image: url(gone.png); }\n");
    }

    QTemporaryDir user;
    QVERIFY(user.isValid());
    const QString home = user.filePath(QStringLiteral("home"));
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment env = programEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // With XDG_DATA_HOME unset, the data folder goes under the new home.
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    env.insert(QStringLiteral("TESSALY_EXIT_WHEN_IDLE"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(user.path());
    process.start(root.filePath(QStringLiteral("bin/tessaly")), {});
    QVERIFY(process.waitForFinished(kTimeoutMs));
    QCOMPARE(process.exitCode(), 0);

    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(out.contains(QLatin1String(" database=open")), qPrintable(out));
    // The look still reports tessaly although its sheet was skipped.
    QVERIFY2(out.contains(QLatin1String(" look=tessaly")), qPrintable(out));
    // One line says which skin was skipped and why; the program says nothing else of its own.
    QStringList ownLines;
    // Only lines starting with the program's name are its own; other standard error lines are
    // ignored.
    for (const QString& line : QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("corvala20:")))
            ownLines << line;
    }
    // Exactly one such line, naming the skipped skin and the missing picture.
    QCOMPARE(ownLines.size(), 1);
    QVERIFY2(ownLines.first().contains(QStringLiteral("外观")), qPrintable(ownLines.first()));
    QVERIFY2(ownLines.first().endsWith(QStringLiteral("已跳过：找不到图片 gone.png。")), qPrintable(ownLines.first()));
}

#include "tst_install.moc"
