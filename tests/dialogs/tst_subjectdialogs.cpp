/*
 * Qt Test suite that drives the subject dialogs (open, save, stored list, rename, selection
 * results and save prompt) with simulated mouse and keyboard events, then checks their titles,
 * list contents, results and reported messages. Helpers in the anonymous namespace find named
 * child widgets, type Unicode text one character at a time, click list rows and read list contents
 * back. init() gives every test a fresh Messages::Recorder, so each message check sees only what
 * that test's own actions produced. Tests that click or type first show the dialog and wait for it
 * to be exposed; tests that only inspect the initial state skip showing it.
 */
#include "CHelpWindow.h"
#include "COpenSubjectDlg.h"
#include "CRenameSubjectDlg.h"
#include "CSavePromptDlg.h"
#include "CSaveSubjectDlg.h"
#include "CSelectionResultsDlg.h"
#include "CStoredSubjectsDlg.h"
#include "Messages.h"
#include "SaveDialogNamer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <optional>

namespace {

// Looks a widget up by object name and type; qFatal aborts the whole test run rather than failing
// one test, so a renamed or retyped widget stops every later test too.
template <typename T> T* child(QWidget* dialog, const char* name)
{
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// QTest::keyClicks takes Latin-1 only; names are Chinese.
void typeText(QWidget* widget, const QString& text)
{
    // Each QChar becomes its own press and release carrying the character as event text with
    // Key_unknown, so the widget inserts the text without any key mapping.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void clickItem(QListWidget* list, int row)
{
    // The row must be in range; the click lands at the centre of the item's rectangle in viewport
    // coordinates, which only holds real geometry once the dialog is shown.
    QListWidgetItem* item = list->item(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

QStringList selectedTexts(QListWidget* list)
{
    // Texts come back in row order, not in the order the rows were clicked.
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            texts << list->item(row)->text();
    }
    return texts;
}

QStringList itemTexts(QListWidget* list)
{
    // Includes rows the filter has hidden, so it checks what was loaded rather than what is
    // visible.
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QStringList shownTexts(QListWidget* list)
{
    // Skips hidden rows, which is how the tests read the result of a filter.
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden())
            texts << list->item(row)->text();
    }
    return texts;
}

void showAndWait(QDialog& dialog)
{
    dialog.show();
    // QVERIFY returns only from this helper, so a caller keeps going after a failed wait while the
    // test is already marked failed.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
}

// Clicks a help button and checks that the help window came up while the dialog stayed open.
void checkHelpKeepsDialogOpen(QDialog& dialog, QPushButton* help)
{
    // Hiding first means the visibility check below can only pass if the click itself showed the
    // help window.
    CHelpWindow::instance()->hide();
    QTest::mouseClick(help, Qt::LeftButton);
    // QTRY_VERIFY polls for a while, so the window may come up through queued events.
    QTRY_VERIFY(CHelpWindow::instance()->isVisible());
    QVERIFY(dialog.isVisible());
    // Rejected is also 0, so this only shows the dialog was not accepted; the visibility check
    // above is what proves it was not closed.
    QCOMPARE(dialog.result(), 0);
    CHelpWindow::instance()->hide();
}

} // namespace

// One private slot per behaviour; each slot ending in _data supplies rows to the slot of the same
// name without the suffix.
class TestSubjectDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void openListsNamesAndNothingChosen();
    void openTakesAPickedName();
    void openTakesADoubleClickedName();
    void openTakesATypedName();
    void openRefusesAnEmptyName();
    void openTypingFollowsTheList();
    void openFiltersAsYouType_data();
    void openFiltersAsYouType();
    void openArrowKeysWalkTheFilteredList();
    void openEscapeAndHelp();

    void saveStartsEmpty_data();
    void saveStartsEmpty();
    void saveChecksNameThenSex_data();
    void saveChecksNameThenSex();
    void saveSexFollowsTheLastChoice();
    void saveNamerAsksAndReportsCancel();

    void storedDeleteFollowsTheSelection();
    void storedMarksExactlyTheSelected();
    void storedEnterAndEscapeClose();
    void storedHelp();
    void storedFilterAndRename();
    void renameRules_data();
    void renameRules();

    void resultsShowTitleAndLabels();
    void resultsDeleteMarksAndRemoves();
    void resultsEnterAcceptsWithoutMarks();
    void resultsCloseAndEmptyList();

    void promptShowsTextAndAnswers();

private:
    // Kept in an optional so init() can destroy the previous recorder and build a new one before
    // each test.
    std::optional<Messages::Recorder> m_messages;
};

void TestSubjectDialogs::init()
{
    // Qt Test calls init() before every test function and before each data row, so recorded
    // messages never carry over between rows.
    m_messages.emplace();
}

void TestSubjectDialogs::openListsNamesAndNothingChosen()
{
    // The duplicate name is deliberate: both copies must stay as separate rows, in the order
    // given.
    const QStringList names = {QStringLiteral("王芳"), QStringLiteral("李雷"), QStringLiteral("王芳")};
    COpenSubjectDlg dialog(names);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("打开对象"));
    auto* list = child<QListWidget>(&dialog, "nameList");
    QCOMPARE(itemTexts(list), names);
    // The dialog is never shown here; this checks only the state straight after construction,
    // where nothing is selected and chosenName() is empty.
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(child<QLineEdit>(&dialog, "nameEdit")->text().isEmpty());
    QVERIFY(child<QPushButton>(&dialog, "okButton")->isDefault());
    QCOMPARE(dialog.chosenName(), QString());
}

void TestSubjectDialogs::openTakesAPickedName()
{
    COpenSubjectDlg dialog({QStringLiteral("王芳"), QStringLiteral("李雷")});
    showAndWait(dialog);
    auto* edit = child<QLineEdit>(&dialog, "nameEdit");
    // Clicking a row copies its text into the edit, and a later click replaces it rather than
    // appending.
    clickItem(child<QListWidget>(&dialog, "nameList"), 1);
    QCOMPARE(edit->text(), QStringLiteral("李雷"));
    clickItem(child<QListWidget>(&dialog, "nameList"), 0);
    QCOMPARE(edit->text(), QStringLiteral("王芳"));

    QTest::mouseClick(child<QPushButton>(&dialog, "okButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenName(), QStringLiteral("王芳"));
    // A picked name needs no warning, so the recorder must stay empty.
    QVERIFY(m_messages->texts().isEmpty());
}

void TestSubjectDialogs::openTakesADoubleClickedName()
{
    COpenSubjectDlg dialog({QStringLiteral("王芳"), QStringLiteral("李雷")});
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "nameList");
    const QRect row = list->visualItemRect(list->item(1));
    // A real double click starts with a press and release, then the double-click press.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // The double click alone accepts; no OK click is needed, and the name comes from the row under
    // the pointer, row 1.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenName(), QStringLiteral("李雷"));
}

void TestSubjectDialogs::openTakesATypedName()
{
    // Nothing is stored; a typed name still closes the dialog: looking it up is the caller's business.
    COpenSubjectDlg dialog({});
    showAndWait(dialog);
    auto* edit = child<QLineEdit>(&dialog, "nameEdit");
    // Focus has to be in the edit, since typeText and keyClick send events straight to the widget,
    // and Return there must reach the dialog's accept path.
    edit->setFocus();
    typeText(edit, QStringLiteral("赵六"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenName(), QStringLiteral("赵六"));
}

void TestSubjectDialogs::openRefusesAnEmptyName()
{
    COpenSubjectDlg dialog({QStringLiteral("王芳")});
    showAndWait(dialog);
    // OK with an empty edit reports the missing-name message and leaves the dialog open and
    // unaccepted.
    QTest::mouseClick(child<QPushButton>(&dialog, "okButton"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("未选择一个名字！")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);

    // A blank is a name.
    typeText(child<QLineEdit>(&dialog, "nameEdit"), QStringLiteral(" "));
    QTest::mouseClick(child<QPushButton>(&dialog, "okButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenName(), QStringLiteral(" "));
    // The count stays at one, which proves the second OK, with a single blank, raised no new
    // message; the check is for emptiness, not trimmed emptiness.
    QCOMPARE(m_messages->texts().size(), 1);
}

void TestSubjectDialogs::openTypingFollowsTheList()
{
    COpenSubjectDlg dialog({QStringLiteral("李雷"), QStringLiteral("王芳"), QStringLiteral("王芳")});
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "nameList");
    auto* edit = child<QLineEdit>(&dialog, "nameEdit");
    clickItem(list, 0);
    edit->setFocus();
    // selectAll makes the typed name replace the text the row click copied in.
    edit->selectAll();
    typeText(edit, QStringLiteral("王芳"));
    // The first of two equal names is the one pointed at, as the caller opens the first.
    QCOMPARE(list->currentRow(), 1);
    typeText(edit, QStringLiteral("x"));
    // One extra character matches no row, so the selection clears while the edit keeps exactly
    // what was typed.
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(edit->text(), QStringLiteral("王芳x"));
}

void TestSubjectDialogs::openFiltersAsYouType_data()
{
    // Columns: the text typed, the rows left visible in stored order, and the name chosenName()
    // reports after Return.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("opened");
    // Stored: Bobby, 王芳, Anna Bo, Bo, 李雷.
    QTest::addRow("start of a name") << "Bo" << QStringList{"Bobby", "Anna Bo", "Bo"} << "Bo";
    QTest::addRow("part, first match opens") << "ob" << QStringList{"Bobby"} << "Bobby";
    // Matching ignores case and looks for the text anywhere in the name, as the ob and bOB rows
    // show.
    QTest::addRow("other case") << "bOB" << QStringList{"Bobby"} << "Bobby";
    QTest::addRow("full-width letters") << QString::fromUtf8("ＡＮＮ") << QStringList{"Anna Bo"} << "Anna Bo";
    // The full-width space folds to an ordinary one, so a then space then b finds a B inside Anna
    // Bo.
    QTest::addRow("full-width space") << QString::fromUtf8("a　b") << QStringList{"Anna Bo"} << "Anna Bo";
    QTest::addRow("part of a Chinese name") << "芳" << QStringList{"王芳"} << "王芳";
    QTest::addRow("middle, first in table order") << "n" << QStringList{"Anna Bo"} << "Anna Bo";
    // Found nowhere: the text goes to the caller as typed, which reports "找不到此人的信息！".
    QTest::addRow("matches none") << "Zoe" << QStringList() << "Zoe";
}

void TestSubjectDialogs::openFiltersAsYouType()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    QFETCH(QString, opened);
    COpenSubjectDlg dialog({"Bobby", "王芳", "Anna Bo", "Bo", "李雷"});
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "nameList");
    auto* edit = child<QLineEdit>(&dialog, "nameEdit");
    edit->setFocus();
    typeText(edit, typed);
    // shownTexts compares only the rows the filter left visible, in table order.
    QCOMPARE(shownTexts(list), listed);
    // The typed text stays as typed; the list points at what Enter opens.
    QCOMPARE(edit->text(), typed);
    // A current item counts only while it is also selected, so a stale current row left over after
    // every row is hidden reads as no choice.
    QCOMPARE(list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text() : QString(),
             listed.isEmpty() ? QString() : opened);
    // Return accepts even when nothing matched, and chosenName() is then the raw typed text.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosenName(), opened);
    QVERIFY(m_messages->texts().isEmpty());
}

void TestSubjectDialogs::openArrowKeysWalkTheFilteredList()
{
    COpenSubjectDlg dialog({"Bobby", "王芳", "Anna Bo", "Bo"});
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "nameList");
    auto* edit = child<QLineEdit>(&dialog, "nameEdit");
    edit->setFocus();
    typeText(edit, QStringLiteral("b"));
    // Typing b leaves row 0 current, the first visible match.
    QCOMPARE(list->currentRow(), 0);
    // Down skips 王芳, which the filter hides.
    QTest::keyClick(edit, Qt::Key_Down);
    // Down moves from row 0 to row 2 because row 1 is hidden, and the edit takes the new row's
    // text while keeping focus.
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(edit->text(), QStringLiteral("Anna Bo"));
    QVERIFY(edit->hasFocus());
    // Writing a row's text into the edit does not re-run the filter: all three matches for b stay
    // visible although the edit now shows a single name.
    QCOMPARE(shownTexts(list), (QStringList{"Bobby", "Anna Bo", "Bo"}));
    // Clearing the text shows every name again and points at none, so 确  定 asks for a name.
    edit->clear();
    typeText(edit, QStringLiteral("x"));
    // Typing x and then Backspace brings the text to empty through key events, after which every
    // row shows and nothing is selected.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(shownTexts(list), (QStringList{"Bobby", "王芳", "Anna Bo", "Bo"}));
    QVERIFY(list->selectedItems().isEmpty());
    QTest::keyClick(edit, Qt::Key_Return);
    // Return with nothing chosen gives the same message as an empty OK click, and the dialog stays
    // open.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("未选择一个名字！")});
    QVERIFY(dialog.isVisible());
}

void TestSubjectDialogs::openEscapeAndHelp()
{
    COpenSubjectDlg dialog({QStringLiteral("王芳")});
    showAndWait(dialog);
    checkHelpKeepsDialogOpen(dialog, child<QPushButton>(&dialog, "helpButton"));
    // Escape goes through QDialog's reject path, which both hides the dialog and sets Rejected.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());

    COpenSubjectDlg cancelled({QStringLiteral("王芳")});
    showAndWait(cancelled);
    clickItem(child<QListWidget>(&cancelled, "nameList"), 0);
    QTest::mouseClick(child<QPushButton>(&cancelled, "cancelButton"), Qt::LeftButton);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
    // Picking a row and then cancelling leaves chosenName() empty, so the name is only taken on
    // accept.
    QCOMPARE(cancelled.chosenName(), QString());
}

void TestSubjectDialogs::saveStartsEmpty_data()
{
    QTest::addColumn<QString>("caption");
    // The caption is whatever the caller passes; the dialog uses it as its window title unchanged.
    QTest::newRow("first save") << QStringLiteral("保存对象");
    QTest::newRow("copy of a stored subject") << QStringLiteral("另存为对象");
}

void TestSubjectDialogs::saveStartsEmpty()
{
    QFETCH(QString, caption);
    CSaveSubjectDlg dialog(caption);
    QCOMPARE(dialog.windowTitle(), caption);
    QVERIFY(child<QLineEdit>(&dialog, "nameEdit")->text().isEmpty());
    QCOMPARE(child<QRadioButton>(&dialog, "maleRadio")->text(), QStringLiteral("先生"));
    QCOMPARE(child<QRadioButton>(&dialog, "femaleRadio")->text(), QStringLiteral("小姐"));
    // Neither radio starts checked, so a sex must always be chosen explicitly and sexIndex()
    // reports kNoSex until then.
    QVERIFY(!child<QRadioButton>(&dialog, "maleRadio")->isChecked());
    QVERIFY(!child<QRadioButton>(&dialog, "femaleRadio")->isChecked());
    QCOMPARE(dialog.sexIndex(), int(CSaveSubjectDlg::kNoSex));
}

void TestSubjectDialogs::saveChecksNameThenSex_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("radio"); // empty: no sex chosen
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("sex"); // empty: the dialog stays open

    // The rows show the order of checks: the sex without name row gives the same message as
    // neither, so the name is checked first.
    QTest::newRow("neither") << QString() << QString() << QStringLiteral("未输入姓名！") << QString();
    QTest::newRow("sex without name") << QString() << QStringLiteral("femaleRadio") << QStringLiteral("未输入姓名！")
                                      << QString();
    QTest::newRow("name without sex") << QStringLiteral("王芳") << QString() << QStringLiteral("未选择性别！")
                                      << QString();
    QTest::newRow("miss") << QStringLiteral("王芳") << QStringLiteral("femaleRadio") << QString()
                          << QStringLiteral("小姐");
    QTest::newRow("mister") << QStringLiteral("李雷") << QStringLiteral("maleRadio") << QString()
                            << QStringLiteral("先生");
    // A name of blanks passes the check and is returned untrimmed.
    QTest::newRow("blanks only, kept as typed")
        << QStringLiteral("   ") << QStringLiteral("maleRadio") << QString() << QStringLiteral("先生");
}

void TestSubjectDialogs::saveChecksNameThenSex()
{
    QFETCH(QString, name);
    QFETCH(QString, radio);
    QFETCH(QString, message);
    QFETCH(QString, sex);

    CSaveSubjectDlg dialog;
    showAndWait(dialog);
    typeText(child<QLineEdit>(&dialog, "nameEdit"), name);
    if (!radio.isEmpty())
        QTest::mouseClick(dialog.findChild<QRadioButton*>(radio), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(&dialog, "okButton"), Qt::LeftButton);

    // Each OK click gives at most one message, and an accepted save gives none.
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (sex.isEmpty()) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.result(), 0);
    } else {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.name(), name);
        // sex() returns the label text of the checked radio, not its index.
        QCOMPARE(dialog.sex(), sex);
    }
}

void TestSubjectDialogs::saveSexFollowsTheLastChoice()
{
    CSaveSubjectDlg dialog;
    showAndWait(dialog);
    auto* male = child<QRadioButton>(&dialog, "maleRadio");
    auto* female = child<QRadioButton>(&dialog, "femaleRadio");
    typeText(child<QLineEdit>(&dialog, "nameEdit"), QStringLiteral("王芳"));
    QTest::mouseClick(male, Qt::LeftButton);
    // The radios are exclusive, so the second click unchecks the first and sexIndex() follows the
    // last click.
    QTest::mouseClick(female, Qt::LeftButton);
    QVERIFY(!male->isChecked());
    QCOMPARE(dialog.sexIndex(), int(CSaveSubjectDlg::kFemale));
    // The keyboard moves the choice too.
    female->setFocus();
    // Left on the focused female radio moves the check to male, and the accepted sex follows it.
    QTest::keyClick(female, Qt::Key_Left);
    QVERIFY(male->isChecked());
    // Return in the name edit accepts the whole dialog when both fields are set.
    QTest::keyClick(child<QLineEdit>(&dialog, "nameEdit"), Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.sex(), QStringLiteral("先生"));
}

void TestSubjectDialogs::saveNamerAsksAndReportsCancel()
{
    // askNameAndSex runs the save dialog modally, so the test has to act on it from inside the
    // modal event loop.
    SaveDialogNamer namer(nullptr);
    QString seenCaption;
    // A zero timer fires once the modal loop is running; activeModalWidget() then finds the
    // dialog, and seenCaption is captured by reference, which holds because the lambda finishes
    // before askNameAndSex returns.
    QTimer::singleShot(0, this, [&seenCaption] {
        QWidget* modal = QApplication::activeModalWidget();
        // QVERIFY here returns only from the lambda, so the outer call would stay blocked if no
        // modal widget were found.
        QVERIFY(modal);
        seenCaption = modal->windowTitle();
        typeText(modal->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("韩梅梅"));
        QTest::mouseClick(modal->findChild<QRadioButton*>(QStringLiteral("femaleRadio")), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    QString name;
    QString sex;
    // On accept the call returns true and writes the typed name and the chosen sex label into the
    // out-parameters.
    QVERIFY(namer.askNameAndSex(QStringLiteral("另存为对象"), name, sex));
    QCOMPARE(seenCaption, QStringLiteral("另存为对象"));
    QCOMPARE(name, QStringLiteral("韩梅梅"));
    QCOMPARE(sex, QStringLiteral("小姐"));

    QTimer::singleShot(0, this, [] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        typeText(modal->findChild<QLineEdit*>(QStringLiteral("nameEdit")), QStringLiteral("李雷"));
        // Closing the window with a name typed but no sex chosen counts as a cancel.
        modal->close();
    });
    QString cancelledName;
    QString cancelledSex;
    QVERIFY(!namer.askNameAndSex(QStringLiteral("保存对象"), cancelledName, cancelledSex));
    // The out-parameters started empty and are still empty, so nothing reaches the caller after a
    // cancel.
    QVERIFY(cancelledName.isEmpty());
    QVERIFY(cancelledSex.isEmpty());
}

void TestSubjectDialogs::storedDeleteFollowsTheSelection()
{
    CStoredSubjectsDlg dialog({QStringLiteral("王芳"), QStringLiteral("李雷")});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("所有储存的对象"));
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "subjectList");
    auto* remove = child<QPushButton>(&dialog, "deleteButton");
    // Delete is disabled until at least one row is selected.
    QVERIFY(!remove->isEnabled());
    clickItem(list, 1);
    QVERIFY(remove->isEnabled());
    clickItem(list, 0);
    // A click adds to the selection instead of replacing it, so both rows end up selected.
    QCOMPARE(selectedTexts(list), (QStringList{QStringLiteral("王芳"), QStringLiteral("李雷")}));
    // A click takes an item back out of the selection.
    clickItem(list, 1);
    clickItem(list, 0);
    QVERIFY(list->selectedItems().isEmpty());
    // Once the last row is taken back out, Delete is disabled again.
    QVERIFY(!remove->isEnabled());
}

void TestSubjectDialogs::storedMarksExactlyTheSelected()
{
    const QStringList names = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"),
                               QStringLiteral("戊")};
    CStoredSubjectsDlg dialog(names);
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "subjectList");
    QCOMPARE(itemTexts(list), names);
    // marks() has one flag per stored name, indexed by row, and all are false before any delete.
    QCOMPARE(dialog.marks(), QList<bool>(5, false));
    for (int row : {4, 0, 2})
        clickItem(list, row);
    QTest::mouseClick(child<QPushButton>(&dialog, "deleteButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The flags follow the rows, 0, 2 and 4, not the click order 4, 0, 2.
    QCOMPARE(dialog.marks(), (QList<bool>{true, false, true, false, true}));
}

void TestSubjectDialogs::storedEnterAndEscapeClose()
{
    // 关 闭 is the default button: Enter in the list closes, it does not delete.
    CStoredSubjectsDlg dialog({QStringLiteral("王芳")});
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "subjectList");
    QVERIFY(child<QPushButton>(&dialog, "closeButton")->isDefault());
    clickItem(list, 0);
    list->setFocus();
    // Return in the list goes to the default close button, so the dialog is rejected and the
    // selected row stays unmarked.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.marks(), QList<bool>{false});

    CStoredSubjectsDlg escaped({QStringLiteral("王芳")});
    showAndWait(escaped);
    clickItem(child<QListWidget>(&escaped, "subjectList"), 0);
    QTest::keyClick(&escaped, Qt::Key_Escape);
    QCOMPARE(escaped.result(), int(QDialog::Rejected));
    QCOMPARE(escaped.marks(), QList<bool>{false});

    CStoredSubjectsDlg empty({});
    showAndWait(empty);
    // With no names stored there is nothing to select, so Delete stays disabled, while Close still
    // rejects.
    QVERIFY(!child<QPushButton>(&empty, "deleteButton")->isEnabled());
    QTest::mouseClick(child<QPushButton>(&empty, "closeButton"), Qt::LeftButton);
    QCOMPARE(empty.result(), int(QDialog::Rejected));
}

void TestSubjectDialogs::storedHelp()
{
    CStoredSubjectsDlg dialog({QStringLiteral("王芳")});
    showAndWait(dialog);
    // The stored-subjects dialog shares the rule that help leaves the dialog open.
    checkHelpKeepsDialogOpen(dialog, child<QPushButton>(&dialog, "helpButton"));
}

void TestSubjectDialogs::storedFilterAndRename()
{
    CStoredSubjectsDlg dialog({"Bob", "王芳", "Bobby"});
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "subjectList");
    auto* rename = child<QPushButton>(&dialog, "renameButton");
    auto* remove = child<QPushButton>(&dialog, "deleteButton");
    clickItem(list, 1);
    QVERIFY(rename->isEnabled());
    // A partner the filter hides is let go, so 删 除 never takes one the user cannot see.
    auto* filter = child<QLineEdit>(&dialog, "filterEdit");
    filter->setFocus();
    // The filter also folds full-width letters and ignores case, so ＢＯ keeps Bob and Bobby and
    // hides row 1.
    typeText(filter, QString::fromUtf8("ＢＯ"));
    QCOMPARE(shownTexts(list), (QStringList{"Bob", "Bobby"}));
    // Row 1 was selected; hiding it deselects it, which disables both Rename and Delete.
    QVERIFY(selectedTexts(list).isEmpty());
    QVERIFY(!remove->isEnabled());
    QVERIFY(!rename->isEnabled());
    clickItem(list, 0);
    QVERIFY(rename->isEnabled());
    // Rows 0 and 2 are now both selected: Rename needs exactly one, while Delete works on any
    // number.
    clickItem(list, 2);
    // Renaming is for one partner at a time.
    QVERIFY(!rename->isEnabled());
    QVERIFY(remove->isEnabled());
    // This click takes row 0 back out, leaving only row 2 selected, so Rename is enabled again.
    clickItem(list, 0);
    QTest::mouseClick(rename, Qt::LeftButton);
    // Rename closes with its own result code rather than Accepted, and renameRow() names the row
    // to rename.
    QCOMPARE(dialog.result(), int(CStoredSubjectsDlg::RenameRequested));
    QCOMPARE(dialog.renameRow(), 2);
    // A rename request marks nothing for deletion.
    QCOMPARE(dialog.marks(), (QList<bool>{false, false, false}));
}

void TestSubjectDialogs::renameRules_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted
    // Rob, Bob, a blank and anna are accepted; only the empty text and Anna are refused.
    QTest::addRow("free name") << "Rob"
                               << "";
    QTest::addRow("own name kept") << "Bob"
                                   << "";
    QTest::addRow("blank is a name, as when saving") << " "
                                                     << "";
    // The clash check is case-sensitive: anna differs from the stored Anna, so it passes.
    QTest::addRow("other case is another name") << "anna"
                                                << "";
    QTest::addRow("empty") << ""
                           << "未输入姓名！";
    // The clash message quotes the name that was typed.
    QTest::addRow("another partner's") << "Anna"
                                       << "已有一个名为“Anna”的对象，请换一个名字。";
}

void TestSubjectDialogs::renameRules()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // Takes the subject's current name plus the other stored names; the current name may be kept,
    // and the others may not be reused.
    CRenameSubjectDlg dialog("Bob", {"Anna", "王芳"});
    showAndWait(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("重命名对象"));
    auto* edit = child<QLineEdit>(&dialog, "nameEdit");
    QCOMPARE(edit->text(), QStringLiteral("Bob"));
    // The edit starts with the current name fully selected, so the first typed character replaces
    // it.
    QCOMPARE(edit->selectedText(), QStringLiteral("Bob"));
    // Typing replaces the name, which starts selected.
    if (typed.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        typeText(edit, typed);
    QCOMPARE(edit->text(), typed);
    QTest::keyClick(edit, Qt::Key_Return);
    if (message.isEmpty()) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.name(), typed);
        QVERIFY(m_messages->texts().isEmpty());
    } else {
        // A refused name leaves the dialog open with exactly one message recorded.
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_messages->texts(), QStringList{message});
    }
}

void TestSubjectDialogs::resultsShowTitleAndLabels()
{
    const QStringList labels = {QStringLiteral("眼大"), QStringLiteral("步伐稳健")};
    // Both the title and the labels are passed in and shown unchanged, with labels in the given
    // order.
    CSelectionResultsDlg dialog(QStringLiteral("王芳 — 选择结果"), labels);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("王芳 — 选择结果"));
    auto* list = child<QListWidget>(&dialog, "resultList");
    QCOMPARE(itemTexts(list), labels);
    QVERIFY(!child<QPushButton>(&dialog, "deleteButton")->isEnabled());
    // removed() is false until a delete takes place.
    QVERIFY(!dialog.removed());
    showAndWait(dialog);
    checkHelpKeepsDialogOpen(dialog, child<QPushButton>(&dialog, "helpButton"));
}

void TestSubjectDialogs::resultsDeleteMarksAndRemoves()
{
    CSelectionResultsDlg dialog(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "resultList");
    auto* remove = child<QPushButton>(&dialog, "deleteButton");
    clickItem(list, 1);
    QVERIFY(remove->isEnabled());
    // Clicking the same row again deselects it, and Delete is disabled once more.
    clickItem(list, 1);
    QVERIFY(!remove->isEnabled());
    clickItem(list, 2);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.removed());
    // Delete accepts, sets removed(), and marks only the row that was selected, row 2.
    QCOMPARE(dialog.marks(), (QList<bool>{false, false, true}));
}

void TestSubjectDialogs::resultsEnterAcceptsWithoutMarks()
{
    CSelectionResultsDlg dialog(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")});
    showAndWait(dialog);
    auto* list = child<QListWidget>(&dialog, "resultList");
    clickItem(list, 0);
    list->setFocus();
    // Here Return accepts, unlike the stored list where it rejects, but it still marks nothing and
    // removed() stays false.
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.removed());
    QCOMPARE(dialog.marks(), (QList<bool>{false, false}));
}

void TestSubjectDialogs::resultsCloseAndEmptyList()
{
    CSelectionResultsDlg dialog(QStringLiteral("新建对象 — 选择结果"), {});
    showAndWait(dialog);
    // An empty result list is allowed: the list shows no rows and Delete stays disabled.
    QCOMPARE(child<QListWidget>(&dialog, "resultList")->count(), 0);
    QVERIFY(!child<QPushButton>(&dialog, "deleteButton")->isEnabled());
    QTest::mouseClick(child<QPushButton>(&dialog, "closeButton"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.removed());

    CSelectionResultsDlg escaped(QStringLiteral("t"), {QStringLiteral("a")});
    showAndWait(escaped);
    clickItem(child<QListWidget>(&escaped, "resultList"), 0);
    QTest::keyClick(&escaped, Qt::Key_Escape);
    QCOMPARE(escaped.result(), int(QDialog::Rejected));
    // Escape rejects even with a row selected, and that row stays unmarked.
    QCOMPARE(escaped.marks(), QList<bool>{false});
}

void TestSubjectDialogs::promptShowsTextAndAnswers()
{
    const QString text = QStringLiteral("    是否保存当前对象,使其以新修改的数据进入PK?");
    CSavePromptDlg yes;
    QCOMPARE(yes.windowTitle(), QStringLiteral("保存对象"));
    // The default prompt text differs from the one set below, so the label check shows
    // setPromptText replaced it.
    QCOMPARE(yes.promptText(), QStringLiteral("    是否保存当前对象"));
    yes.setPromptText(text);
    QCOMPARE(child<QLabel>(&yes, "promptLabel")->text(), text);
    showAndWait(yes);
    QTest::mouseClick(child<QPushButton>(&yes, "yesButton"), Qt::LeftButton);
    QCOMPARE(yes.result(), int(QDialog::Accepted));

    CSavePromptDlg no;
    showAndWait(no);
    QTest::mouseClick(child<QPushButton>(&no, "noButton"), Qt::LeftButton);
    QCOMPARE(no.result(), int(QDialog::Rejected));

    CSavePromptDlg entered;
    showAndWait(entered);
    // Return gives Accepted, the same result as the yes button.
    QTest::keyClick(&entered, Qt::Key_Return);
    QCOMPARE(entered.result(), int(QDialog::Accepted));

    CSavePromptDlg escaped;
    showAndWait(escaped);
    QTest::keyClick(&escaped, Qt::Key_Escape);
    QCOMPARE(escaped.result(), int(QDialog::Rejected));

    CSavePromptDlg closed;
    showAndWait(closed);
    // close() on a visible QDialog goes through its close handling, which rejects, so closing
    // counts as a no.
    closed.close();
    QCOMPARE(closed.result(), int(QDialog::Rejected));
}

// QTEST_MAIN builds the QApplication the widgets need and runs every private slot; the moc include
// is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestSubjectDialogs)
#include "tst_subjectdialogs.moc"
