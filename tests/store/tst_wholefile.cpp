/*
 * Tests writeWholeFile, which writes a byte array as a file's entire content and, on failure,
 * gives a reason text. One test writes twice to one path and checks that only the second content
 * remains and no other file is left in the folder. The other builds a plain file, a subfolder, a
 * folder without write permission and a read-only file, then for each failing target compares the
 * reason with the expected text and checks that the earlier file and the locked folder stay
 * untouched.
 */
#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void writesTheBytesAndNothingElse();
    void failureSaysWhyAndKeepsTheEarlierFile_data();
    void failureSaysWhyAndKeepsTheEarlierFile();
};

void TestWholeFile::writesTheBytesAndNothingElse()
{
    QTemporaryDir dir;
    // A non-ASCII file name.
    const QString path = dir.filePath(QStringLiteral("表.csv"));
    QString reason;
    QVERIFY(writeWholeFile(path, QByteArray("first"), &reason));
    // The second write must replace the first content, not add to it.
    QVERIFY(writeWholeFile(path, QByteArray("second, longer"), &reason));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("second, longer"));
    // Hidden is listed too, so no temporary or hidden file may remain beside the target.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("表.csv")});
}

void TestWholeFile::failureSaysWhyAndKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason");
    // Marks the rows that depend on permission bits, skipped when run as superuser.
    QTest::addColumn<bool>("needsPermissions");
    // %1 stands for the test's folder.
    QTest::addRow("folder missing") << QStringLiteral("missing/a.png") << QStringLiteral("文件夹 %1/missing 不存在。")
                                    << false;
    QTest::addRow("folder is a file") << QStringLiteral("plain/a.png") << QStringLiteral("%1/plain 不是文件夹。")
                                      << false;
    QTest::addRow("target is a folder") << QStringLiteral("folder") << QStringLiteral("%1/folder 是一个文件夹。")
                                        << false;
    QTest::addRow("folder not writable") << QStringLiteral("locked/a.png")
                                         << QStringLiteral("没有在文件夹 %1/locked 中写入的权限。") << true;
    QTest::addRow("file not writable") << QStringLiteral("readonly.png")
                                       << QStringLiteral("文件 %1/readonly.png 不允许写入。") << true;
}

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
    // 0500 lets the owner read and enter the folder but not create files in it.
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0500), 0);
    QFile readOnly(dir.filePath(QStringLiteral("readonly.png")));
    QVERIFY(readOnly.open(QIODevice::WriteOnly));
    readOnly.write("earlier");
    readOnly.close();
    // 0400 leaves the file readable only.
    QCOMPARE(::chmod(QFile::encodeName(readOnly.fileName()).constData(), 0400), 0);

    QString why;
    QVERIFY(!writeWholeFile(dir.filePath(relativePath), QByteArray("new bytes"), &why));
    // The expected reason holds the folder's path in place of %1.
    QCOMPARE(why, reason.arg(dir.path()));
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    QCOMPARE(readOnly.readAll(), QByteArray("earlier"));
    // No partial or temporary file may be left in the locked folder.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("locked"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("locked"))).constData(), 0700);
}

// A test main without a GUI application.
QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
