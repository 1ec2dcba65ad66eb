#include "SaveLocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A home with a documents folder and a data folder below it, the data folder current as the launcher makes
// it. The folder rule keeps the data folder of the program's start, so one run holds one home.
class TestSaveLocation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void offeredFolders();
    void printDialogSeesTheOfferedFolder();

private:
    QString path(const QString& relative) const { return QDir(m_home.path()).filePath(relative); }

    QTemporaryDir m_home;
};

void TestSaveLocation::initTestCase()
{
    QVERIFY(m_home.isValid());
    for (const char* folder : {"Documents", ".local/share/corvala20/backups", "Desktop/reports"})
        QVERIFY(QDir(m_home.path()).mkpath(QString::fromLatin1(folder)));
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral(".config"))));
    QVERIFY(QDir::setCurrent(path(QStringLiteral(".local/share/corvala20"))));
}

void TestSaveLocation::offeredFolders()
{
    const QString documents = path(QStringLiteral("Documents"));
    const QString reports = path(QStringLiteral("Desktop/reports"));
    QCOMPARE(SaveLocation::folder(), documents);
    QCOMPARE(SaveLocation::suggestedPath(QStringLiteral("a.pdf")), documents + QStringLiteral("/a.pdf"));

    // A file the user put in the data folder, or below it, does not make it the place to offer.
    SaveLocation::remember(path(QStringLiteral(".local/share/corvala20/print.pdf")));
    QCOMPARE(SaveLocation::folder(), documents);
    SaveLocation::remember(path(QStringLiteral(".local/share/corvala20/backups/x.csv")));
    QCOMPARE(SaveLocation::folder(), documents);

    SaveLocation::remember(reports + QStringLiteral("/ranking.csv"));
    QCOMPARE(SaveLocation::folder(), reports);
    QCOMPARE(SaveLocation::suggestedPath(QStringLiteral("b.png")), reports + QStringLiteral("/b.png"));

    // A folder gone since is not offered.
    QVERIFY(QDir(reports).removeRecursively());
    QCOMPARE(SaveLocation::folder(), documents);
}

void TestSaveLocation::printDialogSeesTheOfferedFolder()
{
    const QString data = path(QStringLiteral(".local/share/corvala20"));
    QCOMPARE(QDir::currentPath(), data);
    {
        const SaveLocation::CurrentFolder offered;
        QCOMPARE(QDir::currentPath(), path(QStringLiteral("Documents")));
    }
    // The data folder is current again: the program finds its database by a relative name.
    QCOMPARE(QDir::currentPath(), data);
}

QTEST_GUILESS_MAIN(TestSaveLocation)
#include "tst_savelocation.moc"
