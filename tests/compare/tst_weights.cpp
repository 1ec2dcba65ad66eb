/*
 * Drives the ten-field CIndexWeightsDlg and the eight-field CIndexWeightsDlg's sibling
 * COverallWeightsDlg as a user would. It checks how each dialog keeps its sum within its limit
 * (100 and 80), what the sum box shows, which messages are raised and what reaches the weight rows
 * of the fixture database. Row 2 of a weight table is what a dialog opens with and what saving
 * writes; row 1 is what defaultsButton loads. The helpers look widgets up by object name, so a
 * renamed widget gives them a null pointer.
 */
#include "CWeightsDlg.h"
#include "CompareFixture.h"
#include "Messages.h"
#include "Schema.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Every weight in a fresh fixture is 10: ten of them make the index limit 100, eight make the
// overall limit 80.
QList<int> tens(int count)
{
    return QList<int>(count, 10);
}

// Fields count from 0, so 9 is the index dialog's last field and 7 is the overall dialog's last;
// returns null if no child has that name.
QSpinBox* field(QWidget& dialog, int i)
{
    return dialog.findChild<QSpinBox*>(QStringLiteral("weightField%1").arg(i));
}

// The sum is read as text, so tests compare strings such as 100; the findChild result is used
// unchecked.
QString sumText(QWidget& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("sumEdit"))->text();
}

// No events are processed between press and release, so focus changes queued by the press have not
// yet run when the button reacts.
void click(QWidget& dialog, const char* button)
{
    QTest::mouseClick(dialog.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
}

// A click with the event loop run between press and release, as a user's click gets: whatever the press
// queued (the focus leaving a field) runs before the button acts.
void clickSlowly(QWidget& dialog, const char* button)
{
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
    QTest::mousePress(b, Qt::LeftButton);
    QCoreApplication::processEvents();
    QTest::mouseRelease(b, Qt::LeftButton);
}

QLineEdit* editOf(QSpinBox* box)
{
    return box->findChild<QLineEdit*>();
}

// Replaces a field's text the way a user does: select it all, then type.
void retype(QSpinBox* box, const QString& text)
{
    // Focus comes first, so keys go to this field and a later Tab or click takes focus away from
    // it; keyClicks then sends one key at a time, so typing 15 over a selected 10 gives 1 and then
    // 15, each checked against the limit.
    box->setFocus();
    editOf(box)->selectAll();
    QTest::keyClicks(editOf(box), text);
}

} // namespace

class TestWeights : public QObject
{
    Q_OBJECT

private slots:
    void typingPastTheLimitIsCutBack();
    void pastedValueIsCutToWhatTheOthersLeave();
    void reachingTheLimitExactlyIsAccepted();
    void spinArrowsAreCutLikeTyping();
    void zeroSumIsRefused();
    void defaultsCanBeStoredAsCurrent();
    void cancelStoresNothing();
    void missingCurrentRowStartsAtZeroAndCannotBeStored();
    void emptiedFieldIsPointedOutOnSave();
    void rowOverTheLimitIsCutWhenLoaded_data();
    void rowOverTheLimitIsCutWhenLoaded();
    void fieldWithoutANumberIsPointedOut_data();
    void fieldWithoutANumberIsPointedOut();
    void cancelWithAnEmptiedFieldSaysNothing();
    void enterInAFieldStores();
    void fieldsSayWhatTheyDo();
};

// A fresh fixture has sum 100. Typing 15 gives 1 (sum 91, allowed) and then 15 (sum 105), so one
// message is raised and the field returns to 10, which is 100 − 90.
void TestWeights::typingPastTheLimitIsCutBack()
{
    CompareFixture fx;
    QVERIFY(fx.isReady());
    Messages::Recorder messages;
    CIndexWeightsDlg dialog(fx.db());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设定十大指数重要值"));
    QCOMPARE(sumText(dialog), QStringLiteral("100"));
    dialog.show();
    retype(field(dialog, 0), QStringLiteral("15"));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("重要值之和不能超过100！")});
    QCOMPARE(field(dialog, 0)->value(), 10);
    QCOMPARE(sumText(dialog), QStringLiteral("100"));
}

// The other seven fields hold 10+5+5+0+0+5+5 = 30, so field 7 may hold at most 80 − 30 = 50. The
// insert is a single change, so there is one message and the sum reaches exactly 80.
void TestWeights::pastedValueIsCutToWhatTheOthersLeave()
{
    CompareFixture fx;
    fx.setWeightRow(Schema::kAllPKImportant, 2, {10, 5, 5, 0, 0, 5, 5, 10});
    Messages::Recorder messages;
    COverallWeightsDlg dialog(fx.db());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("设定全面ＰＫ重要值"));
    dialog.show();
    QLineEdit* edit = editOf(field(dialog, 7));
    edit->selectAll();
    edit->insert(QStringLiteral("999")); // one change, as a paste makes it
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("重要值之和不能超过80！")});
    QCOMPARE(field(dialog, 7)->value(), 50);
    QCOMPARE(sumText(dialog), QStringLiteral("80"));
}

// The other nine fields hold 90. Typing 10 passes through 1 (sum 91) and then 10 (sum 100); a sum
// equal to the limit is allowed.
void TestWeights::reachingTheLimitExactlyIsAccepted()
{
    CompareFixture fx;
    fx.setWeightRow(Schema::kExponentImportant, 2, {0, 10, 10, 10, 10, 10, 10, 10, 10, 10});
    Messages::Recorder messages;
    CIndexWeightsDlg dialog(fx.db());
    dialog.show();
    // The first edit after opening already runs the rule: nothing swallows it.
    retype(field(dialog, 0), QStringLiteral("10"));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(field(dialog, 0)->value(), 10);
    QCOMPARE(sumText(dialog), QStringLiteral("100"));
}

// At sum 100 any step up passes the limit, and the arrow path meets the same rule as typing.
void TestWeights::spinArrowsAreCutLikeTyping()
{
    CompareFixture fx;
    Messages::Recorder messages;
    CIndexWeightsDlg dialog(fx.db());
    dialog.show();
    field(dialog, 3)->stepUp();
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("重要值之和不能超过100！")});
    QCOMPARE(field(dialog, 3)->value(), 10);
    QCOMPARE(sumText(dialog), QStringLiteral("100"));
}

// Saving a zero sum must neither close the dialog nor write to row 2.
void TestWeights::zeroSumIsRefused()
{
    CompareFixture fx;
    Messages::Recorder messages;
    CIndexWeightsDlg dialog(fx.db());
    dialog.show();
    click(dialog, "zeroButton");
    QCOMPARE(sumText(dialog), QStringLiteral("0"));
    click(dialog, "saveButton");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("重要值之和不能为零！")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(fx.readRow(Schema::kExponentImportant, 2, Schema::indexColumns()), tens(10));
}

// The dialog opens on row 2 (sum 10), and defaultsButton copies row 1 (sum 90) into the fields.
// Saving overwrites row 2 with those values and leaves row 1 as it was.
void TestWeights::defaultsCanBeStoredAsCurrent()
{
    CompareFixture fx;
    const QList<int> defaults = {20, 0, 10, 10, 10, 10, 10, 10, 10, 0};
    fx.setWeightRow(Schema::kExponentImportant, 1, defaults);
    fx.setWeightRow(Schema::kExponentImportant, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    CIndexWeightsDlg dialog(fx.db());
    dialog.show();
    QCOMPARE(sumText(dialog), QStringLiteral("10"));
    click(dialog, "defaultsButton");
    QCOMPARE(sumText(dialog), QStringLiteral("90"));
    click(dialog, "saveButton");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.weights(), defaults);
    QCOMPARE(fx.readRow(Schema::kExponentImportant, 2, Schema::indexColumns()), defaults);
    QCOMPARE(fx.readRow(Schema::kExponentImportant, 1, Schema::indexColumns()), defaults);
}

void TestWeights::cancelStoresNothing()
{
    CompareFixture fx;
    fx.setWeightRow(Schema::kAllPKImportant, 1, {5, 5, 5, 5, 5, 5, 5, 5});
    COverallWeightsDlg dialog(fx.db());
    dialog.show();
    click(dialog, "defaultsButton");
    click(dialog, "cancelButton");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(fx.readRow(Schema::kAllPKImportant, 2, Schema::overallColumns()), tens(8));
}

// With row 2 gone, every field opens at 0. Saving 30 still accepts the dialog and weightSum()
// gives 30, but a save-failure message is raised and no row 2 is created.
void TestWeights::missingCurrentRowStartsAtZeroAndCannotBeStored()
{
    CompareFixture fx;
    fx.removeWeightRow(Schema::kAllPKImportant, 2);
    Messages::Recorder messages;
    COverallWeightsDlg dialog(fx.db());
    dialog.show();
    QCOMPARE(sumText(dialog), QStringLiteral("0"));
    retype(field(dialog, 2), QStringLiteral("30"));
    click(dialog, "saveButton");
    // Nothing to store into is a failure the user is told of; the weights still serve this session.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存数据失败!")});
    QCOMPARE(dialog.weightSum(), 30);
    QVERIFY(fx.readRow(Schema::kAllPKImportant, 2, Schema::overallColumns()).isEmpty());
}

// An emptied field raises nothing while it is being edited. Save raises the integer message, keeps
// the dialog open and shows the last value, 10, again.
void TestWeights::emptiedFieldIsPointedOutOnSave()
{
    CompareFixture fx;
    Messages::Recorder messages;
    CIndexWeightsDlg dialog(fx.db());
    dialog.show();
    QSpinBox* box = field(dialog, 4);
    editOf(box)->selectAll();
    QTest::keyClick(editOf(box), Qt::Key_Delete);
    QVERIFY(box->cleanText().isEmpty());
    QVERIFY(messages.texts().isEmpty()); // a number being retyped is no error yet
    click(dialog, "saveButton");
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请键入一个整数。")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(box->text(), QStringLiteral("10"));
}

void TestWeights::rowOverTheLimitIsCutWhenLoaded_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("current row") << 2;
    QTest::newRow("defaults row") << 1;
}

// The loaded values 30, 30, 30, 30, 30 sum to 150. The fields keep their values in order up to the
// limit: 30 + 30 = 60, so field 2 gets 80 − 60 = 20 and fields 3 and 4 get 0. Save writes these
// cut values to row 2.
void TestWeights::rowOverTheLimitIsCutWhenLoaded()
{
    QFETCH(int, row);
    CompareFixture fx;
    fx.setWeightRow(Schema::kAllPKImportant, row, {30, 30, 30, 30, 30, 0, 0, 0});
    COverallWeightsDlg dialog(fx.db());
    dialog.show();
    if (row == 1)
        click(dialog, "defaultsButton");
    QCOMPARE(sumText(dialog), QStringLiteral("80"));
    QCOMPARE(field(dialog, 2)->value(), 20);
    QCOMPARE(field(dialog, 3)->value(), 0);
    click(dialog, "saveButton");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(fx.readRow(Schema::kAllPKImportant, 2, Schema::overallColumns()), (QList<int>{30, 30, 20, 0, 0, 0, 0, 0}));
}

void TestWeights::fieldWithoutANumberIsPointedOut_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("leaving the field") << QStringLiteral("leave");
    QTest::newRow("保存并退出") << QStringLiteral("save");
}

// Whichever way the emptied field is left, exactly one message must appear. QTRY_COMPARE waits for
// the first one, and processEvents then gives a second copy queued by the same action the chance
// to show. Focus must come back to the field, and row 2 must stay untouched.
void TestWeights::fieldWithoutANumberIsPointedOut()
{
    QFETCH(QString, how);
    CompareFixture fx;
    Messages::Recorder messages;
    CIndexWeightsDlg dialog(fx.db());
    dialog.show();
    // Focus moves only in an active window; without it a click would never leave the field.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QSpinBox* box = field(dialog, 4);
    retype(box, QStringLiteral("7"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QVERIFY(box->cleanText().isEmpty());
    QVERIFY(messages.texts().isEmpty()); // a number being retyped is no error yet
    if (how == QStringLiteral("enter"))
        QTest::keyClick(box, Qt::Key_Return);
    else if (how == QStringLiteral("leave"))
        QTest::keyClick(box, Qt::Key_Tab);
    else
        clickSlowly(dialog, "saveButton");
    QTRY_COMPARE(messages.texts(), QStringList{QStringLiteral("请键入一个整数。")});
    QCoreApplication::processEvents(); // anything queued by the same action runs before the checks below
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请键入一个整数。")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(fx.readRow(Schema::kExponentImportant, 2, Schema::indexColumns()), tens(10));
}

// An emptied field must not block Cancel. The slow click lets the field lose focus first, yet no
// message is raised and the dialog closes rejected.
void TestWeights::cancelWithAnEmptiedFieldSaysNothing()
{
    CompareFixture fx;
    Messages::Recorder messages;
    CIndexWeightsDlg dialog(fx.db());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QSpinBox* box = field(dialog, 4);
    retype(box, QStringLiteral("7"));
    QTest::keyClick(box, Qt::Key_Backspace);
    clickSlowly(dialog, "cancelButton");
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(messages.texts().isEmpty());
}

// zeroButton and then defaultsButton leave every field at 10. Typing 4 into field 2 makes the sum
// 74, and Enter must save exactly those values and close the dialog without a message.
void TestWeights::enterInAFieldStores()
{
    CompareFixture fx;
    Messages::Recorder messages;
    COverallWeightsDlg dialog(fx.db());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Buttons used before do not take Enter over from 保存并退出.
    for (const char* name : {"zeroButton", "defaultsButton"}) {
        auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        button->setFocus();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    retype(field(dialog, 2), QStringLiteral("4"));
    QTest::keyClick(field(dialog, 2), Qt::Key_Return);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(fx.readRow(Schema::kAllPKImportant, 2, Schema::overallColumns()),
             (QList<int>{10, 10, 4, 10, 10, 10, 10, 10}));
}

// The tooltips are read without showing the dialogs; each one names its item and gives the range 0
// to that dialog's limit.
void TestWeights::fieldsSayWhatTheyDo()
{
    CompareFixture fx;
    CIndexWeightsDlg indexDialog(fx.db());
    QCOMPARE(
        field(indexDialog, 0)->toolTip(),
        QStringLiteral("健康指数的重要值，0到100：越大，这一项在综合得分中的分量越重。各项重要值之和不能超过100。"));
    QCOMPARE(
        field(indexDialog, 9)->toolTip(),
        QStringLiteral("性能力指数的重要值，0到100：越大，这一项在综合得分中的分量越重。各项重要值之和不能超过100。"));
    COverallWeightsDlg overallDialog(fx.db());
    QCOMPARE(field(overallDialog, 7)->toolTip(),
             QStringLiteral("性格相配的重要值，0到80：越大，这一项在综合得分中的分量越重。各项重要值之和不能超过80。"));
}

QTEST_MAIN(TestWeights)
#include "tst_weights.moc"
