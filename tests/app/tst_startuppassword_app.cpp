/*
 * Drives the application's start and its start-up password command end to end, through the real
 * dialogs. Each test gets a delivered database in a fresh temporary folder, makes that folder
 * current, and then runs CCorvala20App::InitInstance or the menu command while a DialogDriver
 * polls for the modal dialog and fills it in. The checks read the messages caught by
 * Messages::Recorder, the raw bytes of the settings and database files, and which keys still open
 * the database. cleanup must run ExitInstance and restore the old working folder before the
 * temporary folder is deleted.
 */
#include "Backup.h"
#include "CCorvala20App.h"
#include "CMainFrame.h"
#include "CSetStartupPasswordDlg.h"
#include "CStartupPasswordDlg.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "SettingsFile.h"
#include "StartupPassword.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Key the delivered database is created and opened with. The "three wrong" row also types this
// same text as a start-up password, and the start is still refused.
const QString kKey = QStringLiteral("x'0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef'");
// Mixes ideographs with ASCII, so the text can only reach the field through type(), which inserts
// it instead of sending key clicks.
const QString kPassword = QStringLiteral("相面 password 1");
// Long enough to pass the length rule. It serves as the wrong answer at start and as the new
// password in the change step.
const QString kSecond = QStringLiteral("another-one-22");

// Acts on every modal dialog of type T that appears, one step per dialog, until the steps run out: a
// timer instead of one queued step, because each wrong password brings a new dialog.
template <typename T> class DialogDriver
{
public:
    using Step = std::function<void(T*)>;
    // Polling starts in the constructor, so the driver must exist before the blocking call
    // (InitInstance or an action's trigger). The timer fires inside the nested event loop that the
    // modal dialog runs.
    explicit DialogDriver(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        // While a dialog stays active across several ticks, m_last stops a step from running on it
        // twice. As a QPointer it turns null once that dialog is destroyed, so a later dialog that
        // reuses the same address is still treated as new.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            // When the steps are used up, further dialogs are left alone rather than rejected. The
            // tests therefore compare seen() with the number of steps they expected to run.
            if (!dialog || dialog == m_last || m_steps.isEmpty())
                return;
            m_last = dialog;
            ++m_seen;
            m_steps.takeFirst()(dialog);
        });
        m_timer.start();
    }
    // Counts the dialogs a step acted on. With one rejecting step, 0 means no dialog of type T
    // came up during the call, and 1 means exactly the one expected.
    int seen() const { return m_seen; }

private:
    QList<Step> m_steps;
    QTimer m_timer;
    QPointer<T> m_last;
    int m_seen = 0;
};

// qFatal ends the whole run instead of failing one test, because every later use of the widget
// would dereference null.
template <typename T> T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no %s in the dialog", name);
    return widget;
}

void clickOk(QDialog* dialog)
{
    child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// The field is cleared first, so typing again into the same field replaces its text instead of
// appending. The change step relies on this after a refused current password.
void type(QDialog* dialog, const char* field, const QString& text)
{
    QLineEdit* edit = child<QLineEdit>(dialog, field);
    edit->clear();
    // As typed through an input method: QTest::keyClicks knows only Latin-1 keys.
    edit->insert(text);
}

// The "<missing>" marker lets before-and-after comparisons work when the file does not exist yet.
// For example, a refused password leaves an absent settings file absent, and both reads give the
// marker.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestStartupPasswordApp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startAsksForThePassword_data();
    void startAsksForThePassword();
    void startWithoutStartupPasswordShowsNoDialog();
    void menuEntryInTheBackupGroup();
    void passwordLengthCountsCharacters_data();
    void passwordLengthCountsCharacters();
    void setDialogRefusesBadNewPasswords_data();
    void setDialogRefusesBadNewPasswords();
    void setChangeAndRemoveFromTheMenu();
    void commandRefusedWithoutConnection();

private:
    // The settings file of the test folder, under the name settingsFileName() gives.
    QString settingsPath() const { return QDir(m_dir->path()).filePath(settingsFileName()); }
    // Gives the folder a start-up password of kPassword before any start, using the same
    // setStartupPassword the command uses.
    void setPasswordInFolder();

    // Comes from CCorvala20App::instance(), the application object built in main. The test does
    // not own it.
    CCorvala20App* m_app = nullptr;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Working folder from before init. cleanup puts it back before the temporary folder is
    // removed.
    QString m_previous;
};

void TestStartupPasswordApp::init()
{
    // A value left by commandRefusedWithoutConnection or by the outer environment would otherwise
    // decide where the key comes from.
    qunsetenv("CORVALA_DB_PASSWORD");
    m_app = CCorvala20App::instance();
    QVERIFY(m_app);
    m_dir = std::make_unique<QTemporaryDir>();
    QString error;
    QVERIFY2(createDeliveredDatabase(m_dir->path(), kKey, &error), qPrintable(error));
    m_previous = QDir::currentPath();
    // InitInstance is given no folder, so the temporary folder is made current before any start.
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestStartupPasswordApp::cleanup()
{
    // Ends whatever the test started, before the working folder is restored and the temporary
    // folder is deleted.
    m_app->ExitInstance(0);
    QDir::setCurrent(m_previous);
    m_dir.reset();
}

void TestStartupPasswordApp::setPasswordInFolder()
{
    Database db;
    QVERIFY(db.open(QDir(m_dir->path()).filePath(databaseFileName()), kKey));
    // The test expects KeyChange::Done here; any other result fails the setup before a start is
    // tried.
    QCOMPARE(setStartupPassword(db, m_dir->path(), kPassword), KeyChange::Done);
}

void TestStartupPasswordApp::startAsksForThePassword_data()
{
    // An empty answer presses Cancel instead of typing. The exitCode column is only checked for
    // the rows where the start fails.
    QTest::addColumn<QStringList>("answers"); // typed and OK; an empty one is 取消
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("messages");

    QTest::addRow("right") << QStringList{kPassword} << true << 1 << QStringList{};
    QTest::addRow("wrong, then right") << QStringList{kSecond, kPassword} << true << 1 << QStringList{};
    // After three refused answers the start gives up with 密码错误。 and exit code 1. A cancel gives
    // exit code 0 and shows no message.
    QTest::addRow("three wrong") << QStringList{kSecond, kKey, QStringLiteral("x")} << false << 1
                                 << QStringList{QStringLiteral("密码错误。")};
    QTest::addRow("cancelled") << QStringList{QString()} << false << 0 << QStringList{};
    QTest::addRow("wrong, then cancelled") << QStringList{kSecond, QString()} << false << 0 << QStringList{};
}

void TestStartupPasswordApp::startAsksForThePassword()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, started);
    QFETCH(int, exitCode);
    QFETCH(QStringList, messages);

    setPasswordInFolder();
    // Raw bytes of the database file before the start. A refused or cancelled start must leave
    // them unchanged.
    const QByteArray databaseBefore = fileText(QDir(m_dir->path()).filePath(databaseFileName()));

    QStringList prompts;
    QList<bool> retryShown;
    QList<DialogDriver<CStartupPasswordDlg>::Step> steps;
    for (const QString& answer : answers)
        steps << [&, answer](CStartupPasswordDlg* dialog) {
            prompts << child<QLabel>(dialog, "promptLabel")->text();
            // Recorded per dialog and checked below: hidden on the first dialog, shown on every
            // dialog after a refusal.
            retryShown << child<QLabel>(dialog, "retryLabel")->isVisibleTo(dialog);
            QCOMPARE(child<QLineEdit>(dialog, "passwordEdit")->echoMode(), QLineEdit::Password);
            if (answer.isEmpty()) {
                child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            // OK waits for a password: an empty one would read as a cancel.
            QVERIFY(!child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->isEnabled());
            type(dialog, "passwordEdit", answer);
            clickOk(dialog);
        };
    DialogDriver<CStartupPasswordDlg> driver(steps);
    Messages::Recorder recorder;
    // Returns only after the driver has answered every dialog, or after the start has given up.
    QCOMPARE(m_app->InitInstance(), started);

    // As many dialogs as answers: each refused password brought exactly one new dialog.
    QCOMPARE(driver.seen(), answers.size());
    QCOMPARE(prompts, QStringList(answers.size(), QStringLiteral("请输入启动密码：")));
    for (int i = 0; i < retryShown.size(); ++i)
        QCOMPARE(retryShown[i], i > 0);
    QCOMPARE(recorder.texts(), messages);
    // The database is opened and the main frame created only when the password was accepted.
    QCOMPARE(m_app->database().isOpen(), started);
    QCOMPARE(m_app->mainFrame() != nullptr, started);
    if (!started) {
        QCOMPARE(m_app->startExitCode(), exitCode);
        QCOMPARE(fileText(QDir(m_dir->path()).filePath(databaseFileName())), databaseBefore);
    }
}

void TestStartupPasswordApp::startWithoutStartupPasswordShowsNoDialog()
{
    // The single step rejects any dialog, so a dialog that came up by mistake could not block the
    // test; seen() of 0 proves none came.
    DialogDriver<QDialog> driver({[](QDialog* dialog) { dialog->reject(); }});
    Messages::Recorder recorder;
    QVERIFY(m_app->InitInstance());
    QVERIFY(m_app->database().isOpen());
    QCOMPARE(driver.seen(), 0);
    QVERIFY(recorder.texts().isEmpty());
}

void TestStartupPasswordApp::menuEntryInTheBackupGroup()
{
    QVERIFY(m_app->InitInstance());
    QStringList entries;
    // Separators are written as "-", so the check covers the order of the entries and where the
    // groups break.
    for (QAction* action : m_app->mainFrame()->findChild<QMenu*>(QStringLiteral("subjectMenu"))->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(entries,
             (QStringList{QStringLiteral("打开对象"), QStringLiteral("保存对象"), QStringLiteral("另存为对象"),
                          QStringLiteral("新建对象"), QStringLiteral("打印报告..."), QStringLiteral("导出PDF报告..."),
                          QStringLiteral("-"), QStringLiteral("照片..."), QStringLiteral("-"),
                          QStringLiteral("备份数据库..."), QStringLiteral("恢复数据库..."),
                          QStringLiteral("设置启动密码..."), QStringLiteral("-"), QStringLiteral("退出(&X)")}));
}

void TestStartupPasswordApp::passwordLengthCountsCharacters_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("longEnough");
    // The length rule counts characters, not UTF-16 units. Four emoji are eight units but four
    // characters, so they are too short. Seven ideographs and one emoji make eight characters,
    // which is enough.
    QTest::addRow("seven letters") << QStringLiteral("abcdefg") << false;
    QTest::addRow("eight letters") << QStringLiteral("abcdefgh") << true;
    QTest::addRow("four emoji, eight UTF-16 units") << QStringLiteral("😀🔑🐉🌙") << false;
    QTest::addRow("seven emoji") << QStringLiteral("😀🔑🐉🌙😀🔑🐉") << false;
    QTest::addRow("eight emoji") << QStringLiteral("😀🔑🐉🌙😀🔑🐉🌙") << true;
    QTest::addRow("seven ideographs and an emoji") << QStringLiteral("面相学启动密码😀") << true;
    // Six letters plus one unpaired high surrogate is seven units, so the password is refused
    // however the surrogate is counted.
    QTest::addRow("six letters and a lone surrogate") << (QStringLiteral("abcdef") + QChar(0xD83D)) << false;
}

void TestStartupPasswordApp::passwordLengthCountsCharacters()
{
    QFETCH(QString, password);
    QFETCH(bool, longEnough);
    // The check in isLongEnoughStartupPassword and the one in setStartupPassword must agree on
    // every row.
    QCOMPARE(isLongEnoughStartupPassword(password), longEnough);
    // The store keeps the rule too, whatever the dialog lets through.
    Database db;
    QVERIFY(db.open(QDir(m_dir->path()).filePath(databaseFileName()), kKey));
    // This may be the "<missing>" marker when the folder has no settings file yet.
    const QByteArray settingsBefore = fileText(settingsPath());
    const KeyChange result = setStartupPassword(db, m_dir->path(), password);
    QCOMPARE(result == KeyChange::Refused, !longEnough);
    if (!longEnough)
        QCOMPARE(fileText(settingsPath()), settingsBefore);
}

void TestStartupPasswordApp::setDialogRefusesBadNewPasswords_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<QString>("message");

    // Each row must be refused with its message while the dialog stays open. An empty password is
    // measured by the same length rule.
    QTest::addRow("seven characters") << QStringLiteral("1234567") << QStringLiteral("1234567")
                                      << QStringLiteral("新密码至少要有 8 个字符。");
    QTest::addRow("empty") << QString() << QString() << QStringLiteral("新密码至少要有 8 个字符。");
    // Eight UTF-16 units, but four characters.
    const QString fourEmoji = QStringLiteral("😀🔑🐉🌙");
    QTest::addRow("four emoji") << fourEmoji << fourEmoji << QStringLiteral("新密码至少要有 8 个字符。");
    // Both fields are long enough but differ, so the mismatch message is the one expected.
    QTest::addRow("typed differently") << kPassword << kSecond << QStringLiteral("两次输入的新密码不一致。");
}

void TestStartupPasswordApp::setDialogRefusesBadNewPasswords()
{
    QFETCH(QString, next);
    QFETCH(QString, confirmed);
    QFETCH(QString, message);

    QVERIFY(m_app->InitInstance());
    const QByteArray settingsBefore = fileText(settingsPath());
    bool stayedOpen = false;
    // Runs against a folder without a start-up password. After OK, the step records whether the
    // dialog is still shown and then rejects it so the command can return.
    DialogDriver<CSetStartupPasswordDlg> driver({[&](CSetStartupPasswordDlg* dialog) {
        // Without a start-up password there is no current one to ask for, nor a choice.
        QVERIFY(!child<QLineEdit>(dialog, "currentEdit")->isVisibleTo(dialog));
        QVERIFY(!child<QRadioButton>(dialog, "removeRadio")->isVisibleTo(dialog));
        for (const char* field : {"currentEdit", "newEdit", "confirmEdit"})
            QCOMPARE(child<QLineEdit>(dialog, field)->echoMode(), QLineEdit::Password);
        type(dialog, "newEdit", next);
        type(dialog, "confirmEdit", confirmed);
        clickOk(dialog);
        // Read straight after the click: a refused OK leaves the dialog visible, while an accepted
        // one would have closed it.
        stayedOpen = dialog->isVisible();
        dialog->reject();
    }});
    Messages::Recorder recorder;
    m_app->mainFrame()->findChild<QAction*>(QStringLiteral("startupPasswordAction"))->trigger();
    QCOMPARE(driver.seen(), 1);
    QVERIFY(stayedOpen);
    QCOMPARE(recorder.texts(), QStringList{message});
    // A refused new password must not write the settings file.
    QCOMPARE(fileText(settingsPath()), settingsBefore);
}

void TestStartupPasswordApp::setChangeAndRemoveFromTheMenu()
{
    QVERIFY(m_app->InitInstance());
    QAction* command = m_app->mainFrame()->findChild<QAction*>(QStringLiteral("startupPasswordAction"));
    const QString databasePath = QDir(m_dir->path()).filePath(databaseFileName());
    // Opens a separate connection on the same file, to tell which key the file takes at this
    // point.
    auto opensWith = [&](const QString& key) {
        Database probe;
        return probe.open(databasePath, key);
    };
    Messages::Recorder recorder;
    // An automatic backup follows every change, so no old key is left to open it.
    AutomaticBackup made = AutomaticBackup::Failed;
    // A backup made before any change. Later checks show that each change rewrites this backup
    // too, with its settings and key.
    QVERIFY(makeAutomaticBackup(m_app->database(), m_dir->path(), made));
    QCOMPARE(made, AutomaticBackup::Made);
    const QDir backups(QDir(m_dir->path()).filePath(QStringLiteral("backups")));
    // The first backup folder listed, the one just made in a fresh temporary folder.
    const QString backup = backups.filePath(backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot).first());
    auto backupOpensWith = [&](const QString& key) {
        Database probe;
        return probe.open(QDir(backup).filePath(databaseFileName()), key);
    };

    {
        DialogDriver<CSetStartupPasswordDlg> driver({[&](CSetStartupPasswordDlg* dialog) {
            QVERIFY(child<QLabel>(dialog, "warningLabel")->text().contains(QStringLiteral("无法找回")));
            type(dialog, "newEdit", kPassword);
            type(dialog, "confirmEdit", kPassword);
            clickOk(dialog);
        }});
        command->trigger();
        QCOMPARE(driver.seen(), 1);
    }
    QCOMPARE(recorder.texts(),
             QStringList{QStringLiteral("启动密码已设置。以后每次启动都要输入它；忘记它，数据将无法找回。")});
    // After the set step, the settings file holds only the flag, and the file opens with the
    // password itself.
    QCOMPARE(fileText(settingsPath()), QByteArray("[Database]\nStartupPassword=true\n"));
    QVERIFY(opensWith(kPassword));
    QVERIFY(m_app->database().isOpen());
    // The backup's settings and key follow the same change.
    QCOMPARE(fileText(QDir(backup).filePath(settingsFileName())), QByteArray("[Database]\nStartupPassword=true\n"));
    QVERIFY(backupOpensWith(kPassword));

    // Change: a wrong current password keeps the dialog open and changes nothing; the right one changes it.
    recorder.clear();
    {
        bool stayedOpen = false;
        DialogDriver<CSetStartupPasswordDlg> driver({[&](CSetStartupPasswordDlg* dialog) {
            QVERIFY(child<QLineEdit>(dialog, "currentEdit")->isVisibleTo(dialog));
            QVERIFY(child<QRadioButton>(dialog, "changeRadio")->isChecked());
            // First try with a wrong current password. The refusal must clear the current field
            // and keep the dialog open.
            type(dialog, "currentEdit", kSecond);
            type(dialog, "newEdit", kSecond);
            type(dialog, "confirmEdit", kSecond);
            clickOk(dialog);
            stayedOpen = dialog->isVisible();
            QVERIFY(child<QLineEdit>(dialog, "currentEdit")->text().isEmpty());
            // Second try in the same dialog: newEdit still holds kSecond from the first try, so
            // only the current and confirm fields are typed again.
            type(dialog, "currentEdit", kPassword);
            type(dialog, "confirmEdit", kSecond);
            clickOk(dialog);
        }});
        command->trigger();
        // One dialog saw both tries: the refusal did not close it.
        QCOMPARE(driver.seen(), 1);
        QVERIFY(stayedOpen);
    }
    QCOMPARE(recorder.texts(), (QStringList{QStringLiteral("当前密码不正确。"), QStringLiteral("启动密码已修改。")}));
    QVERIFY(opensWith(kSecond));
    QVERIFY(!opensWith(kPassword));
    QVERIFY(backupOpensWith(kSecond));

    // Remove: the new password fields have no say.
    recorder.clear();
    {
        DialogDriver<CSetStartupPasswordDlg> driver({[&](CSetStartupPasswordDlg* dialog) {
            // Choosing remove disables the new-password fields, so only the current password is
            // typed.
            child<QRadioButton>(dialog, "removeRadio")->click();
            QVERIFY(!child<QLineEdit>(dialog, "newEdit")->isEnabled());
            type(dialog, "currentEdit", kSecond);
            clickOk(dialog);
        }});
        command->trigger();
        QCOMPARE(driver.seen(), 1);
    }
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("启动密码已删除。")});
    QVERIFY(!hasStartupPassword(m_dir->path()));
    const KeySettings settings = readKeySettings(m_dir->path());
    // After removal, the settings hold a key again in the same x'…' form as kKey, and the file
    // opens with that key instead of the password.
    QVERIFY(settings.key.startsWith(QStringLiteral("x'")));
    QVERIFY(opensWith(settings.key));
    QVERIFY(!opensWith(kSecond));
    // The backup carries its own key file after removal, and that key opens the backup copy.
    QVERIFY(backupOpensWith(readKeySettings(backup).key));
    QVERIFY(!backupOpensWith(kSecond));

    // The next start opens with the key file again, without a question.
    m_app->ExitInstance(0);
    DialogDriver<QDialog> noDialog({[](QDialog* dialog) { dialog->reject(); }});
    QVERIFY(m_app->InitInstance());
    QVERIFY(m_app->database().isOpen());
    QCOMPARE(noDialog.seen(), 0);
}

void TestStartupPasswordApp::commandRefusedWithoutConnection()
{
    Messages::Recorder recorder;
    Database closed;
    // With a Database that was never opened, the command refuses at once with the first message;
    // no parent widget is needed.
    QVERIFY(!CSetStartupPasswordDlg::run(closed, nullptr));
    // With the key taken from CORVALA_DB_PASSWORD, the start succeeds, but the command refuses
    // with the second message.
    qputenv("CORVALA_DB_PASSWORD", kKey.toUtf8());
    QVERIFY(m_app->InitInstance());
    QVERIFY(!CSetStartupPasswordDlg::run(m_app->database(), m_app->mainFrame()));
    QCOMPARE(recorder.texts(),
             (QStringList{QStringLiteral("没有连接数据库，无法设置启动密码。"),
                          QStringLiteral("数据库的密码来自环境变量 CORVALA_DB_PASSWORD，无法在这里设置启动密码。")}));
    // Cleared here as well as in init, and the folder must still have no start-up password
    // afterwards.
    qunsetenv("CORVALA_DB_PASSWORD");
    QVERIFY(!hasStartupPassword(m_dir->path()));
}

int main(int argc, char* argv[])
{
    // One application object serves every test. Its instance() is what init picks up.
    CCorvala20App app(argc, argv);
    // Lets main windows and dialogs close between tests without ending the event loop that
    // QTest::qExec runs.
    app.setQuitOnLastWindowClosed(false);
    TestStartupPasswordApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startuppassword_app.moc"
