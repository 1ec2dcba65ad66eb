/*
 * Checks writeWholeFile and removeSettingsLeftovers against real files in throwaway folders. Each
 * writeWholeFile case looks at what is left on disk afterwards: the bytes, the mode and the folder
 * listing. A successful write must leave only the new bytes under the target name, with mode 0600
 * whatever the earlier mode or umask. A failing write must return a false StoreResult with exactly
 * one message naming the cause, and must leave any earlier file as it was. removeSettingsLeftovers
 * must delete only plain files named like leftovers, without following links, and return what it
 * removed.
 */
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void writesTheBytesAndNothingElse();
    void fileIsTheOwnersAlone_data();
    void fileIsTheOwnersAlone();
    void failureSaysWhyAndKeepsTheEarlierFile_data();
    void settingsLeftoversAreRemoved();
    void failureSaysWhyAndKeepsTheEarlierFile();
};

// Writes twice to the same path and expects only the second content, so the file is replaced whole
// and not merged with the earlier bytes. The non-ASCII name checks that the path survives
// encoding.
void TestWholeFile::writesTheBytesAndNothingElse()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("表.csv"));
    QVERIFY(writeWholeFile(path, QByteArray("first")));
    QVERIFY(writeWholeFile(path, QByteArray("second, longer")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second, longer"));
    // Hidden is included so that a dot-named side file left beside the target would also show up;
    // the listing must hold the target alone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("表.csv")});
}

void TestWholeFile::fileIsTheOwnersAlone_data()
{
    // Modes are octal. 0666 checks that group and other write bits are dropped rather than kept
    // from the file being replaced.
    QTest::addColumn<int>("earlierMode"); // -1: no earlier file
    QTest::addRow("new file") << -1;
    QTest::addRow("replaces a file readable by all") << 0644;
    QTest::addRow("replaces a file writable by all") << 0666;
    QTest::addRow("replaces a private file") << 0600;
}

void TestWholeFile::fileIsTheOwnersAlone()
{
    QFETCH(int, earlierMode);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("排行.csv"));
    const QByteArray encoded = QFile::encodeName(path);
    // The earlier file is chmod-ed after creation, so its mode is exactly the row's value and not
    // what the umask made of it.
    if (earlierMode >= 0) {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.close();
        QCOMPARE(::chmod(encoded.constData(), mode_t(earlierMode)), 0);
    }
    // The laxest umask there is: the mode must come from the writer, not from the user's settings.
    const mode_t previousMask = ::umask(0);
    // The mask is put back right after the call, before any check can return early, so later rows
    // run with the user's mask again.
    const StoreResult written = writeWholeFile(path, QByteArray("=1"));
    ::umask(previousMask);
    QVERIFY2(written, qPrintable(written.messages().join(QLatin1Char('\n'))));
    struct stat info
    {};
    QCOMPARE(::stat(encoded.constData(), &info), 0);
    // Masking with 07777 drops the file-type bits and keeps permission, setuid, setgid and sticky
    // bits, so a regular file written 0600 compares equal to 0600.
    QCOMPARE(int(info.st_mode & 07777), 0600);
}

void TestWholeFile::failureSaysWhyAndKeepsTheEarlierFile_data()
{
    // reason holds %1, which the test replaces with the temporary folder's path before comparing.
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("needsPermissions");
    // %1 stands for the test's folder.
    QTest::addRow("folder missing") << QStringLiteral("missing/a.png") << QStringLiteral("文件夹 %1/missing 不存在。")
                                    << false;
    QTest::addRow("folder is a file") << QStringLiteral("plain/a.png") << QStringLiteral("%1/plain 不是文件夹。")
                                      << false;
    QTest::addRow("target is a folder") << QStringLiteral("folder") << QStringLiteral("%1/folder 是一个文件夹。")
                                        << false;
    // locked is set to 0500 in the test: it can be listed and entered but not written.
    QTest::addRow("folder not writable") << QStringLiteral("locked/a.png")
                                         << QStringLiteral("没有在文件夹 %1/locked 中写入的权限。") << true;
    QTest::addRow("file not writable") << QStringLiteral("readonly.png")
                                       << QStringLiteral("文件 %1/readonly.png 不允许写入。") << true;
}

// Every row builds the same fixtures: plain as a file, folder, locked at 0500, and readonly.png at
// 0400 holding "earlier". Each row therefore also checks that readonly.png keeps its bytes and
// that locked stays empty. locked is set back to 0700 at the end so the temporary folder can be
// deleted.
void TestWholeFile::failureSaysWhyAndKeepsTheEarlierFile()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);
    QFETCH(bool, needsPermissions);
    // The superuser writes whatever the permissions say.
    if (needsPermissions && ::geteuid() == 0)
        QSKIP("permissions do not bind the superuser, who runs this test");

    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0500), 0);
    QFile readOnly(dir.filePath(QStringLiteral("readonly.png")));
    QVERIFY(readOnly.open(QIODevice::WriteOnly));
    readOnly.write("earlier");
    readOnly.close();
    QCOMPARE(::chmod(QFile::encodeName(readOnly.fileName()).constData(), 0400), 0);

    const StoreResult written = writeWholeFile(dir.filePath(relativePath), QByteArray("new bytes"));
    QVERIFY(!written);
    // Exactly one message is allowed. For example "%1/plain 不是文件夹。" becomes "<tmp>/plain 不是文件夹。".
    QCOMPARE(written.messages(), QStringList{reason.arg(dir.path())});
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    QCOMPARE(readOnly.readAll(), QByteArray("earlier"));
    // Hidden files count too, so a partial or side file left in the unwritable folder would fail
    // the row.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("locked"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0700);
}

void TestWholeFile::settingsLeftoversAreRemoved()
{
    QTemporaryDir data;
    QTemporaryDir outside;
    const QDir dir(data.path());
    QVERIFY(dir.mkpath(QStringLiteral("backups/20261214-101010")));
    // A folder named like a leftover must survive; only files are removed.
    QVERIFY(dir.mkpath(QStringLiteral("corvala.ini.Dir123")));
    const auto make = [](const QString& path) {
        QFile file(path);
        // Returns true only if the file opened and at least one byte was written, so each fixture
        // is a non-empty file.
        return file.open(QIODevice::WriteOnly) && file.write("[Database]\nPassword=\"x'00'\"\n") > 0;
    };
    // Leftovers are the settings name plus a dot and six letters or digits, either in the data
    // folder or directly in a folder under backups.
    const QStringList leftovers = {QStringLiteral("corvala.ini.Ab3xQz"), QStringLiteral("corvala.ini.zzzzzz"),
                                   QStringLiteral("backups/20261214-101010/corvala.ini.K9pLmN")};
    const QStringList kept = {
        QStringLiteral("corvala.ini"),
        QStringLiteral("corvala.ini.restore"),        // seven letters
        QStringLiteral("corvala.ini.bak"),            // three
        QStringLiteral("corvala.ini.Ab-3xQ"),         // not a letter or digit
        QStringLiteral("corvala.mdb.Ab3xQz"),         // another file's
        QStringLiteral("xcorvala.ini.Ab3xQz"),        // another name
        QStringLiteral("backups/corvala.ini.Ab3xQz"), // not a backup's folder
        QStringLiteral("backups/20261214-101010/corvala.ini"),
    };
    for (const QString& name : leftovers + kept)
        QVERIFY2(make(dir.filePath(name)), qPrintable(name));
    // A link named like a leftover, to a file outside; a link named like a backup, to a folder outside.
    const QString target = QDir(outside.path()).filePath(QStringLiteral("corvala.ini.Qw12Er"));
    QVERIFY(make(target));
    // The link is named like a leftover. Both the link and its target outside must still exist
    // after the call.
    QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("corvala.ini.Ln4k12"))));
    // The link is named like a backup folder and points outside. The outside file Qw12Er would be
    // removed if the link were followed.
    QVERIFY(QFile::link(outside.path(), dir.filePath(QStringLiteral("backups/20261215-101010"))));

    QStringList removed = removeSettingsLeftovers(data.path());
    // The returned order is not checked; only the set is.
    removed.sort();
    // Names in the data folder come back bare. Those in a backup folder come back as that folder's
    // name, a slash, and the file name.
    QCOMPARE(removed, (QStringList{QStringLiteral("20261214-101010/corvala.ini.K9pLmN"),
                                   QStringLiteral("corvala.ini.Ab3xQz"), QStringLiteral("corvala.ini.zzzzzz")}));
    for (const QString& name : leftovers)
        QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    for (const QString& name : kept)
        QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("corvala.ini.Dir123"))).isDir());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("corvala.ini.Ln4k12"))).isSymLink());
    QVERIFY(QFileInfo::exists(target));
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
