/*
 * Tests the backup and restore commands of the main window's subject menu. Each test gets a fresh
 * data folder holding Alpha and Beta, an open Database, a shown CMainFrame and a
 * Messages::Recorder that captures the messages shown and the questions asked. ScriptedLocations
 * takes the place of the folder and password dialogs, so the test supplies the chosen folders and
 * passwords. Backups are made from separate source folders holding Xray and Yankee, optionally
 * behind a start-up password or with the allPK table dropped. A restore is judged by file hashes
 * of the data folder, the person rows, the subject on screen, the window title and the messages.
 */
#include "Backup.h"
#include "BackupCommands.h"
#include "CCorvala20View.h"
#include "CFacePage.h"
#include "CMainFrame.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "MessageBoxPresenter.h"
#include "Messages.h"
#include "StartupPassword.h"
#include "StoreTestSupport.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <optional>

namespace {

// File name of the database inside a data folder; backup folders use the same name.
const QString kDb = QStringLiteral("corvala.mdb");

// Answers the two file dialogs with chosen folders and records what the backup dialog suggested.
class ScriptedLocations : public BackupLocations
{
public:
    // The suggested pointer must outlive this object; each call to newBackupFolder overwrites what
    // it points to.
    ScriptedLocations(QString newFolder, QString restoreFolder, QString* suggested)
        : m_newFolder(std::move(newFolder)), m_restoreFolder(std::move(restoreFolder)), m_suggested(suggested)
    {}
    // Records the dialog's proposal before answering, so a test can check the proposal even when
    // it answers with an empty folder.
    QString newBackupFolder(QWidget*, const QString& suggested) override
    {
        *m_suggested = suggested;
        return m_newFolder;
    }
    QString backupToRestore(QWidget*) override { return m_restoreFolder; }
    // Appends each attempt number before answering, so attempts shows how often the question was
    // asked even when no password is given; the Nth attempt gets passwords[N-1].
    QString backupPassword(QWidget*, int attempt) override
    {
        attempts << attempt;
        return attempts.size() <= passwords.size() ? passwords.at(attempts.size() - 1) : QString();
    }

    // The answers to the backup's password question, in turn; then it is cancelled.
    QStringList passwords;
    // Attempt numbers in the order they were asked, e.g. {1, 2} after a wrong answer followed by a
    // right one.
    QList<int> attempts;

private:
    QString m_newFolder;
    QString m_restoreFolder;
    QString* m_suggested;
};

// Maps each file's path relative to the folder to the SHA-256 of its contents, or to "unreadable".
// Hidden files and subfolders are included, so comparing two states catches any file that was
// added, removed or rewritten.
QMap<QString, QByteArray> folderState(const QString& folder)
{
    QMap<QString, QByteArray> state;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        state[QDir(folder).relativeFilePath(path)] =
            file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray("unreadable");
    }
    return state;
}

// One "order|name|sex" string per person, sorted by the quoted "order" column, e.g. "1|Alpha|小姐".
QStringList personRows(Database& db)
{
    QStringList rows;
    for (const QVariantList& row : StoreTest::query(db, QStringLiteral("SELECT \"order\", name, sex FROM person "
                                                                       "ORDER BY \"order\"")))
        rows << row[0].toString() + QLatin1Char('|') + row[1].toString() + QLatin1Char('|') + row[2].toString();
    return rows;
}

// A data folder whose database holds the named subjects, each with face option 2 of region 1, topic 1.
void makeFolder(const QString& folder, const QStringList& names)
{
    // The QVERIFY macros return from this void function on failure, which leaves the folder only
    // partly filled.
    QString error;
    QVERIFY2(createDeliveredDatabase(folder, StoreTest::kPassword, &error), qPrintable(error));
    Database db;
    QVERIFY(db.open(QDir(folder).filePath(kDb), StoreTest::kPassword));
    SubjectStore store(db);
    for (const QString& name : names) {
        Subject subject;
        subject.face.choose(1, 1, 2);
        // Answers the save's naming question, so every person stored here has 小姐 as their sex and
        // gets the next order number.
        StoreTest::ScriptedNamer namer(name, QStringLiteral("小姐"));
        QVERIFY(Messages::show(askAndSave(store, subject, namer)));
    }
}

} // namespace

class TestBackupCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuEntriesInTheirPlace();
    void questionBox();
    void backupThroughTheMenu();
    void badBackupChangesNothing();
    void answeringNoChangesNothing();
    void restoreKeepsTheTicks_data();
    void restoreKeepsTheTicks();
    void restoreSaysTheStartupPasswordIsGone();
    void restoreAsksForTheBackupsPassword();

private:
    // The frame's view, which owns the subject on screen, its face page and the subject list.
    CCorvala20View* view() const { return m_frame->view(); }
    void trigger(const char* action);
    ScriptedLocations* useLocations(const QString& newFolder, const QString& restoreFolder);
    // A backup of a database holding Xray and Yankee, behind the start-up password when one is given.
    QString makeBackup(bool dropTable = false, const QString& startupPassword = {});
    // Opens a stored subject by name through the menu's open dialog and checks that it is now on
    // screen.
    void openStored(const QString& name);
    void chooseFace(int region, int topic, int option);

    // Lives for the whole test case and holds every source and backup folder that makeBackup
    // creates.
    QTemporaryDir m_work;
    // Optional so that init and cleanup can create a new data folder and remove it for each test
    // function.
    std::optional<QTemporaryDir> m_data;
    Database m_db;
    std::unique_ptr<CMainFrame> m_frame;
    // Emplaced before the frame is built and reset after it is destroyed, so it spans the frame's
    // whole life.
    std::optional<Messages::Recorder> m_messages;
    // Written by ScriptedLocations with the folder the backup dialog proposed.
    QString m_suggested;
};

void TestBackupCommands::initTestCase()
{
    // Removed so that a value set in the environment cannot reach any database opened here.
    qunsetenv("CORVALA_DB_PASSWORD");
    QVERIFY(m_work.isValid());
}

void TestBackupCommands::init()
{
    // A new temporary folder, with its database holding Alpha and Beta as orders 1 and 2.
    m_data.emplace();
    makeFolder(m_data->path(), {QStringLiteral("Alpha"), QStringLiteral("Beta")});
    QVERIFY(m_db.open(m_data->filePath(kDb), StoreTest::kPassword));
    m_messages.emplace();
    m_frame = std::make_unique<CMainFrame>(m_db);
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void TestBackupCommands::cleanup()
{
    // Undoes init in reverse order, so the frame is gone before the Database it was built on is
    // closed. The database file is closed before its temporary folder is deleted.
    m_frame.reset();
    m_messages.reset();
    m_db.close();
    m_data.reset();
}

void TestBackupCommands::trigger(const char* action)
{
    // Looks the action up by object name, so any action of the frame can be run without opening a
    // menu.
    QAction* command = m_frame->findChild<QAction*>(QString::fromLatin1(action));
    QVERIFY2(command, action);
    command->trigger();
}

ScriptedLocations* TestBackupCommands::useLocations(const QString& newFolder, const QString& restoreFolder)
{
    auto locations = std::make_unique<ScriptedLocations>(newFolder, restoreFolder, &m_suggested);
    ScriptedLocations* scripted = locations.get();
    // The backup commands take ownership. The returned pointer is only for setting passwords or
    // reading attempts while the commands still hold that object.
    m_frame->backupCommands()->setLocations(std::move(locations));
    return scripted;
}

QString TestBackupCommands::makeBackup(bool dropTable, const QString& startupPassword)
{
    // The counter gives every call its own folders: the first call uses source1 and backup1, the
    // second source2 and backup2, and so on. Folders from earlier tests in m_work are therefore
    // never reused.
    static int made = 0;
    const QString source = m_work.filePath(QStringLiteral("source%1").arg(++made));
    const QString folder = m_work.filePath(QStringLiteral("backup%1").arg(made));
    QDir().mkdir(source);
    makeFolder(source, {QStringLiteral("Xray"), QStringLiteral("Yankee")});
    Database db;
    QString reason;
    // qFatal stops the run here because the QVERIFY macros cannot return from a function that
    // returns a QString. The leading :: calls the free makeBackup, not this member.
    if (!db.open(QDir(source).filePath(kDb), StoreTest::kPassword) ||
        (!startupPassword.isEmpty() && setStartupPassword(db, source, startupPassword) != KeyChange::Done) ||
        !StoreTest::answered(::makeBackup(db, folder), &reason))
        qFatal("cannot make the backup: %s", qPrintable(reason));
    // The backup's database is opened with the password stored in the backup's own corvala.ini.
    // Dropping allPK then gives a backup that the restore must refuse.
    if (dropTable) {
        QSettings settings(QDir(folder).filePath(QStringLiteral("corvala.ini")), QSettings::IniFormat);
        Database backup;
        if (!backup.open(QDir(folder).filePath(kDb), settings.value(QStringLiteral("Database/Password")).toString()))
            qFatal("cannot open the backup");
        StoreTest::exec(backup, QStringLiteral("DROP TABLE allPK"));
    }
    return folder;
}

void TestBackupCommands::openStored(const QString& name)
{
    // Queued before the trigger because the open dialog is modal and blocks; the timer fires
    // inside the dialog's event loop and fills in the name and presses OK.
    QTimer::singleShot(0, this, [name] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->setText(name);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    trigger("openSubjectAction");
    QCOMPARE(view()->subject().name, name);
}

void TestBackupCommands::chooseFace(int region, int topic, int option)
{
    view()->OnShowFacePage();
    CFacePage* page = view()->facePage();
    auto* regions = page->findChild<QTreeWidget*>(QStringLiteral("regionTree"));
    auto* topics = page->findChild<QTreeWidget*>(QStringLiteral("topicTree"));
    // Regions and topics are numbered from 1 and the tree rows from 0, so chooseFace(2, 1, 3)
    // selects row 1 of the region tree, row 0 of the topic tree and clicks optionRadio3.
    regions->setCurrentItem(regions->topLevelItem(region - 1));
    topics->setCurrentItem(topics->topLevelItem(topic - 1));
    QTest::mouseClick(page->findChild<QRadioButton*>(QStringLiteral("optionRadio%1").arg(option)), Qt::LeftButton);
    QCOMPARE(view()->subject().face.selection(region, topic), option);
}

void TestBackupCommands::menuEntriesInTheirPlace()
{
    QMenu* menu = m_frame->menuBar()->findChild<QMenu*>(QStringLiteral("subjectMenu"));
    QVERIFY(menu);
    QStringList entries;
    // Separators appear as "-" and other actions as "objectName text", so both the order and the
    // wording of the menu are checked.
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-")
                                          : action->objectName() + QLatin1Char(' ') + action->text());
    QCOMPARE(entries, (QStringList{
                          QStringLiteral("openSubjectAction 打开对象"),
                          QStringLiteral("saveSubjectAction 保存对象"),
                          QStringLiteral("saveSubjectAsAction 另存为对象"),
                          QStringLiteral("newSubjectAction 新建对象"),
                          QStringLiteral("printReportAction 打印报告..."),
                          QStringLiteral("exportPdfReportAction 导出PDF报告..."),
                          QStringLiteral("-"),
                          QStringLiteral("photoAction 照片..."),
                          QStringLiteral("-"),
                          QStringLiteral("backupDatabaseAction 备份数据库..."),
                          QStringLiteral("restoreDatabaseAction 恢复数据库..."),
                          QStringLiteral("startupPasswordAction 设置启动密码..."),
                          QStringLiteral("-"),
                          QStringLiteral("exitAction 退出(&X)"),
                      }));
}

void TestBackupCommands::questionBox()
{
    for (const bool yes : {true, false}) {
        QString caption;
        QStringList buttons;
        // Reads the box's caption and button texts from inside its event loop, then clicks the
        // button for this round.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            for (QAbstractButton* button : box->buttons())
                buttons << button->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        QCOMPARE(askYesNo(QStringLiteral("确定要恢复吗？")), yes);
        QCOMPARE(caption, QStringLiteral("corvala20"));
        // Sorted so the check does not depend on the order the platform lays the buttons out in.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("否"), QStringLiteral("是")}));
    }
}

void TestBackupCommands::backupThroughTheMenu()
{
    const QString folder = m_work.filePath(QStringLiteral("through the menu"));
    useLocations(folder, {});
    trigger("backupDatabaseAction");
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("数据库已备份到：%1").arg(folder)});
    // The proposal must be a folder in the home directory named Tessaly备份- followed by an 8-digit
    // and a 6-digit number; the home path is escaped because it may hold regex characters.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^%1/Tessaly备份-\\d{8}-\\d{6}$").arg(QRegularExpression::escape(QDir::homePath())))
                 .match(m_suggested)
                 .hasMatch(),
             qPrintable(m_suggested));
    QString reason;
    QVERIFY2(StoreTest::answered(checkBackup(folder), &reason), qPrintable(reason));

    // Cancelling the dialog makes nothing and says nothing.
    m_messages->clear();
    // An empty folder answer stands for a cancelled dialog.
    useLocations({}, {});
    trigger("backupDatabaseAction");
    QVERIFY(m_messages->texts().isEmpty());
}

void TestBackupCommands::badBackupChangesNothing()
{
    const QString folder = makeBackup(true);
    // Alpha is put on screen first so the test can show that the refused restore leaves the
    // subject and the window title alone.
    openStored(QStringLiteral("Alpha"));
    const QMap<QString, QByteArray> before = folderState(m_data->path());
    m_messages->setAnswer(true);
    useLocations({}, folder);
    trigger("restoreDatabaseAction");

    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("备份数据库缺少数据表 allPK，不是本程序的数据库。")});
    // No question was asked: the backup is refused before the restore asks for confirmation.
    QVERIFY(m_messages->questions().isEmpty());
    QCOMPARE(folderState(m_data->path()), before);
    QCOMPARE(view()->subject().sequenceNumber, 1);
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 当前人物：Alpha"));
    QCOMPARE(personRows(m_db), (QStringList{QStringLiteral("1|Alpha|小姐"), QStringLiteral("2|Beta|小姐")}));
}

void TestBackupCommands::answeringNoChangesNothing()
{
    // setAnswer is not called here, so the single question asked gets the recorder's default
    // answer, which this test treats as No.
    const QString folder = makeBackup();
    const QMap<QString, QByteArray> before = folderState(m_data->path());
    useLocations({}, folder);
    trigger("restoreDatabaseAction");

    QCOMPARE(m_messages->questions().size(), 1);
    QVERIFY(m_messages->texts().isEmpty());
    QCOMPARE(folderState(m_data->path()), before);
    QCOMPARE(personRows(m_db), (QStringList{QStringLiteral("1|Alpha|小姐"), QStringLiteral("2|Beta|小姐")}));
}

void TestBackupCommands::restoreKeepsTheTicks_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addRow("stored subject with a new tick") << true;
    QTest::addRow("new subject, nothing ticked") << false;
}

void TestBackupCommands::restoreKeepsTheTicks()
{
    QFETCH(bool, ticked);
    const QString folder = makeBackup();
    // Alpha already has option 2 of region 1, topic 1 from makeFolder; choosing option 3 of region
    // 2 adds an unsaved tick, so the subject is marked modified.
    if (ticked) {
        openStored(QStringLiteral("Alpha"));
        chooseFace(2, 1, 3);
    }
    m_messages->setAnswer(true);
    useLocations({}, folder);
    trigger("restoreDatabaseAction");

    QCOMPARE(m_messages->texts().size(), 1);
    // The old database must be kept next to the new one as corvala.mdb.bak- followed by an 8-digit
    // and a 6-digit number.
    QVERIFY2(QRegularExpression(QStringLiteral("^数据库已从备份恢复。原来的数据库保存为 %1/corvala\\.mdb\\.bak-\\d{8}-"
                                               "\\d{6}。$")
                                    .arg(QRegularExpression::escape(m_data->path())))
                 .match(m_messages->texts().first())
                 .hasMatch(),
             qPrintable(m_messages->texts().first()));

    // The restored file holds the backup's subjects and nothing of the subject on screen.
    QVERIFY(m_db.isOpen());
    QCOMPARE(personRows(m_db), (QStringList{QStringLiteral("1|Xray|小姐"), QStringLiteral("2|Yankee|小姐")}));

    const Subject& subject = view()->subject();
    // After the restore a new, unnamed subject is on screen. Its ticks are kept: 2 and 3 when they
    // were ticked, 0 otherwise, and it stays modified only when it had ticks.
    QCOMPARE(subject.sequenceNumber, 0);
    QCOMPARE(subject.name, QString());
    QCOMPARE(subject.sex, QString());
    QCOMPARE(m_frame->findChild<QLineEdit*>(QStringLiteral("nameEdit"))->text(), QString());
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
    QCOMPARE(view()->isSubjectModified(), ticked);
    QCOMPARE(subject.face.selection(1, 1), ticked ? 2 : 0);
    QCOMPARE(subject.face.selection(2, 1), ticked ? 3 : 0);

    QStringList listed;
    for (const SubjectListEntry& entry : view()->subjectList())
        listed << entry.name;
    QCOMPARE(listed, (QStringList{QStringLiteral("Xray"), QStringLiteral("Yankee")}));

    // The stored-subject dialog shows the backup's partners.
    QStringList shown;
    // Reads the stored-subject list inside the modal dialog and rejects it, so that the trigger
    // below returns.
    QTimer::singleShot(0, this, [&shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("subjectList"));
        for (int row = 0; row < list->count(); ++row)
            shown << list->item(row)->text();
        dialog->reject();
    });
    trigger("allSubjectsAction");
    QCOMPARE(shown, (QStringList{QStringLiteral("Xray"), QStringLiteral("Yankee")}));
}

QTEST_MAIN(TestBackupCommands)

void TestBackupCommands::restoreSaysTheStartupPasswordIsGone()
{
    const QString password = QStringLiteral("only-I-know-it");
    // The data folder gets a start-up password while the backup is made without one, so the
    // restore has to drop the start-up password.
    QCOMPARE(setStartupPassword(m_db, m_data->path(), password), KeyChange::Done);
    const QString folder = makeBackup();
    m_messages->setAnswer(true);
    useLocations({}, folder);
    trigger("restoreDatabaseAction");

    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY2(m_messages->texts().first().endsWith(QStringLiteral(
                 "\n恢复的数据库使用备份自带的密钥，启动密码已不再生效；如有需要，请重新设置启动密码。")),
             qPrintable(m_messages->texts().first()));
    // The restored data folder no longer counts as protected, yet the open database keeps working
    // with the backup's subjects.
    QVERIFY(!hasStartupPassword(m_data->path()));
    QVERIFY(m_db.isOpen());
    QCOMPARE(personRows(m_db), (QStringList{QStringLiteral("1|Xray|小姐"), QStringLiteral("2|Yankee|小姐")}));
}

void TestBackupCommands::restoreAsksForTheBackupsPassword()
{
    const QString password = QStringLiteral("only-I-know-it");
    const QString backupPassword = QStringLiteral("the-backup-one");
    QCOMPARE(setStartupPassword(m_db, m_data->path(), password), KeyChange::Done);
    const QString folder = makeBackup(false, backupPassword);
    m_messages->setAnswer(true);

    // Cancelled: not a word, nothing changed.
    const auto before = folderState(m_data->path());
    // No passwords are scripted, so the first question gets an empty answer; exactly one attempt
    // is made and the data folder stays the same.
    ScriptedLocations* locations = useLocations({}, folder);
    trigger("restoreDatabaseAction");
    QCOMPARE(locations->attempts, QList<int>{1});
    QCOMPARE(m_messages->texts(), QStringList());
    QCOMPARE(folderState(m_data->path()), before);

    // A wrong password first, then the right one, typed once for the check and the restore together.
    locations = useLocations({}, folder);
    // The first answer is the data folder's own start-up password, which does not open this
    // backup; the second is the backup's.
    locations->passwords = {password, backupPassword};
    trigger("restoreDatabaseAction");
    QCOMPARE(locations->attempts, (QList<int>{1, 2}));
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY2(m_messages->texts().last().endsWith(
                 QStringLiteral("\n恢复的数据库使用这个备份的启动密码，以后启动时请输入它。")),
             qPrintable(m_messages->texts().last()));
    QVERIFY(hasStartupPassword(m_data->path()));
    QVERIFY(m_db.isOpen());
    QCOMPARE(personRows(m_db), (QStringList{QStringLiteral("1|Xray|小姐"), QStringLiteral("2|Yankee|小姐")}));
    // The probe opens the file with each password in turn: only the backup's password opens the
    // restored database, and the old start-up password no longer does.
    m_db.close();
    Database probe;
    QVERIFY(!probe.open(m_data->filePath(kDb), password));
    QVERIFY(probe.open(m_data->filePath(kDb), backupPassword));
}

#include "tst_backupcommands.moc"
