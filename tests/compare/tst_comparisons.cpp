/*
 * Drives the physiognomy and overall comparison dialogs, and the weights dialog they open, against
 * a fixture database. The checks cover composite and overall figures, the winner, loser and gap
 * labels, saving, resetting and restoring scores, the name filter, layout, focus, PDF reports and
 * legibility. Widgets are found by object name, and a missing one aborts the run. The modal
 * weights dialog is handled by queuing a step with onNextModal before the click that opens it.
 * Messages::Recorder captures any message box text a step produces, and ReportOutput::setPathAsker
 * stands in for the file dialog, reset after each use.
 */
#include "COverallPkDlg.h"
#include "CPhysiognomyPkDlg.h"
#include "CWeightsDlg.h"
#include "CompareFixture.h"
#include "LegibilityProbe.h"
#include "Messages.h"
#include "PdfText.h"
#include "ReportOutput.h"
#include "Schema.h"
#include "Skin.h"
#include "TableWalk.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Sum 460; with each of the ten weights 10 this is 4600 / 100 = 46.
const QList<int> kIndicesA = {80, 70, 60, 50, 40, 30, 20, 10, 0, 100}; // composite 46 with even weights
// Ten 45s give composite 45, one below A, so A wins the physiognomy comparison by 1.
const QList<int> kIndicesB = QList<int>(10, 45);
// Sum 511; 5110 / 80 = 63.875, truncated to 63.
const QList<int> kScoresA = {46, 80, 70, 60, 90, 50, 40, 75}; // overall 63 with even weights
// Eight 64s give overall 64, so A loses the overall comparison by 1: each side wins one of the
// two.
const QList<int> kScoresB = QList<int>(8, 64);

// qFatal ends the whole run rather than returning null, so callers can dereference the result
// directly. QVERIFY cannot be used in a function that returns a value.
template <typename T> T* child(QWidget& w, const QString& name)
{
    T* found = w.findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

// A field may be a line edit or a label; the line edit is tried first.
QString text(QWidget& w, const QString& name)
{
    if (auto* edit = w.findChild<QLineEdit*>(name))
        return edit->text();
    return child<QLabel>(w, name)->text();
}

// A programmatic setCurrentIndex changes nothing when that index is already chosen, so picking the
// same entry again needs pickFromList.
void choose(QWidget& w, const char* combo, int position)
{
    child<QComboBox>(w, QString::fromLatin1(combo))->setCurrentIndex(position);
}

// Title, winner, loser and gap, in that order, so one comparison checks the whole outcome.
QStringList outcome(QWidget& w)
{
    return {w.windowTitle(), text(w, QStringLiteral("winnerLabel")), text(w, QStringLiteral("loserLabel")),
            text(w, QStringLiteral("gapLabel"))};
}

// Number 3 goes in before number 1, so the table order differs from the number order and 阿芳 sits
// at list position 0.
void fillTwoSubjects(CompareFixture& fx)
{
    fx.addSubject(3, QStringLiteral("阿芳"), kIndicesA, kScoresA);
    fx.addSubject(1, QStringLiteral("小雯"), kIndicesB, kScoresB);
}

// Carried through test data as int, where -1 stands for the weights dialog in the palette test.
enum DialogKind
{
    Physiognomy,
    Overall
};

std::unique_ptr<QDialog> makeDialog(int kind, Database& db)
{
    if (kind == Physiognomy)
        return std::make_unique<CPhysiognomyPkDlg>(db);
    return std::make_unique<COverallPkDlg>(db);
}

// Picks an entry through the open list, as a user does; unlike setCurrentIndex this also picks the entry
// already shown.
void pickFromList(QWidget& w, const char* combo, int position)
{
    auto* box = child<QComboBox>(w, QString::fromLatin1(combo));
    // The popup must be visible before the view accepts the Return that activates the entry; the
    // second wait ensures the popup has closed before the caller reads the fields.
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    view->setCurrentIndex(view->model()->index(position, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(!view->isVisible());
}

// QTest::keyClicks takes Latin-1 only; names are Chinese or full-width.
void typeText(QWidget* widget, const QString& text)
{
    // Each character goes in as the event text of an unknown key, which a line edit inserts as
    // typed input.
    for (const QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Every row with the given number gets the value, written straight to the table behind the open
// dialog.
void setStoredFirstValue(CompareFixture& fx, const QString& table, const QString& column, int number, int value)
{
    for (TableWalk walk(fx.db(), table); !walk.atEnd(); walk.next())
        if (walk.readInt16(Schema::kNumber) == number) {
            walk.setValue(column, value);
            walk.update();
        }
}

} // namespace

class TestComparisons : public QObject
{
    Q_OBJECT

private slots:
    void physiognomyNamesTheWinner();
    void reportButtonNeedsBothSides_data();
    void reportButtonNeedsBothSides();
    void reportShowsTheComparison_data();
    void reportShowsTheComparison();
    void overallReportWithAnEmptyField();
    void physiognomySameSubjectAndOneSide();
    void physiognomyWeightsChangeRecomputesBothSides();
    void physiognomyEmptyStore();
    void overallNamesTheWinner();
    void overallEditRecomputesAndEnablesSave();
    void overallEmptiedFieldChangesNothing();
    void overallSaveResetRestore();
    void overallWeightsEnableBothSaves();
    void overallSideWithoutPartnerSavesNothing();
    void overallWeightsChangeRecomputesBothSides();
    void overallSaveOfARowGoneMeanwhile();
    void longNamesKeepTheDialogSize_data();
    void longNamesKeepTheDialogSize();
    void choosingTheSameNameAgainReloads_data();
    void choosingTheSameNameAgainReloads();
    void listsReadOnlyNames_data();
    void listsReadOnlyNames();
    void weightsButtonOpensTheComparisonsOwnSet_data();
    void weightsButtonOpensTheComparisonsOwnSet();
    void enterPressesCloseWhateverHadFocus_data();
    void enterPressesCloseWhateverHadFocus();
    void textsReadUnderAnyPalette_data();
    void textsReadUnderAnyPalette();
    void filterNarrowsTheListAndEnterChooses_data();
    void filterNarrowsTheListAndEnterChooses();
};

// The lists start with nothing chosen and the composite field empty, and the title gains the two
// names only once both sides are chosen.
void TestComparisons::physiognomyNamesTheWinner()
{
    CompareFixture fx;
    fillTwoSubjects(fx);
    CPhysiognomyPkDlg dialog(fx.db());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("相理ＰＫ"));
    // The list keeps table order, not number order.
    QCOMPARE(child<QComboBox>(dialog, QStringLiteral("aSubjectCombo"))->itemText(0), QStringLiteral("阿芳"));
    QCOMPARE(child<QComboBox>(dialog, QStringLiteral("aSubjectCombo"))->currentIndex(), -1);
    QVERIFY(text(dialog, QStringLiteral("aCompositeField")).isEmpty());
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    QCOMPARE(text(dialog, QStringLiteral("aIndexField9")), QStringLiteral("100"));
    QCOMPARE(text(dialog, QStringLiteral("aCompositeField")), QStringLiteral("46"));
    QCOMPARE(text(dialog, QStringLiteral("bCompositeField")), QStringLiteral("45"));
    QCOMPARE(::outcome(dialog), (QStringList{QStringLiteral("相理ＰＫ — 阿芳 VS 小雯"), QStringLiteral("阿芳"),
                                             QStringLiteral("小雯"), QStringLiteral("1 分")}));
}

void TestComparisons::physiognomySameSubjectAndOneSide()
{
    CompareFixture fx;
    fillTwoSubjects(fx);
    CPhysiognomyPkDlg dialog(fx.db());
    // Position 1 is 小雯. The outcome labels hold a single space, not an empty string, while no
    // result is shown.
    choose(dialog, "aSubjectCombo", 1);
    // Only one side: the other shows zeros, and there is no result.
    QCOMPARE(text(dialog, QStringLiteral("bIndexField0")), QStringLiteral("0"));
    QCOMPARE(::outcome(dialog),
             (QStringList{QStringLiteral("相理ＰＫ"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
    // Both sides on the same subject still give no result, though side b now shows 小雯's figures.
    choose(dialog, "bSubjectCombo", 1);
    QCOMPARE(text(dialog, QStringLiteral("bCompositeField")), QStringLiteral("45"));
    QCOMPARE(::outcome(dialog),
             (QStringList{QStringLiteral("相理ＰＫ"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
}

void TestComparisons::physiognomyWeightsChangeRecomputesBothSides()
{
    CompareFixture fx;
    // Only the first two indices weigh, 10 and 20, so the starting composites come from those two
    // columns alone.
    fx.setWeightRow(Schema::kExponentImportant, 2, {10, 20, 0, 0, 0, 0, 0, 0, 0, 0});
    fx.addSubject(1, QStringLiteral("甲"), {56, 70, 20, 0, 0, 0, 35, 0, 0, 0}, {});
    // Uneven values, so that a side left with the old weights shows a different figure.
    fx.addSubject(2, QStringLiteral("乙"), {30, 75, 45, 10, 20, 60, 70, 80, 5, 15}, {});
    CPhysiognomyPkDlg dialog(fx.db());
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    QCOMPARE(text(dialog, QStringLiteral("aCompositeField")), QStringLiteral("65")); // 1960 / 30, truncated
    QCOMPARE(text(dialog, QStringLiteral("bCompositeField")), QStringLiteral("60")); // 1800 / 30
    QCOMPARE(text(dialog, QStringLiteral("winnerLabel")), QStringLiteral("甲"));
    QCOMPARE(text(dialog, QStringLiteral("gapLabel")), QStringLiteral("5 分"));

    // Weigh intelligence 10 and gentleness 30 only.
    onNextModal([](QWidget* weights) {
        auto* zero = weights->findChild<QPushButton*>(QStringLiteral("zeroButton"));
        QTest::mouseClick(zero, Qt::LeftButton);
        weights->findChild<QSpinBox*>(QStringLiteral("weightField2"))->setValue(10);
        weights->findChild<QSpinBox*>(QStringLiteral("weightField6"))->setValue(30);
        QTest::mouseClick(weights->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("weightsButton")), Qt::LeftButton);
    QCOMPARE(text(dialog, QStringLiteral("aCompositeField")), QStringLiteral("31")); // 1250 / 40, truncated
    QCOMPARE(text(dialog, QStringLiteral("bCompositeField")), QStringLiteral("63")); // 2550 / 40, truncated
    QCOMPARE(text(dialog, QStringLiteral("winnerLabel")), QStringLiteral("乙"));
    QCOMPARE(text(dialog, QStringLiteral("gapLabel")), QStringLiteral("32 分"));

    // Cancel in the weights dialog leaves everything as it was.
    onNextModal([](QWidget* weights) {
        QTest::mouseClick(weights->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("weightsButton")), Qt::LeftButton);
    QCOMPARE(text(dialog, QStringLiteral("aCompositeField")), QStringLiteral("31"));
    QCOMPARE(text(dialog, QStringLiteral("bCompositeField")), QStringLiteral("63"));
}

void TestComparisons::physiognomyEmptyStore()
{
    CompareFixture fx;
    Messages::Recorder messages;
    // The fixture holds no subjects here: both lists are empty, and building the dialog raises no
    // message.
    CPhysiognomyPkDlg dialog(fx.db());
    QCOMPARE(child<QComboBox>(dialog, QStringLiteral("aSubjectCombo"))->count(), 0);
    QCOMPARE(child<QComboBox>(dialog, QStringLiteral("bSubjectCombo"))->count(), 0);
    QVERIFY(messages.texts().isEmpty());
}

void TestComparisons::overallNamesTheWinner()
{
    CompareFixture fx;
    fillTwoSubjects(fx);
    COverallPkDlg dialog(fx.db());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("全面ＰＫ"));
    // Before any choice the score fields show 0 and save is off; merely choosing subjects leaves
    // it off too.
    QCOMPARE(text(dialog, QStringLiteral("aScoreField0")), QStringLiteral("0"));
    QVERIFY(!child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    QCOMPARE(text(dialog, QStringLiteral("aOverallField")), QStringLiteral("63"));
    QCOMPARE(text(dialog, QStringLiteral("bOverallField")), QStringLiteral("64"));
    QCOMPARE(::outcome(dialog), (QStringList{QStringLiteral("全面ＰＫ — 阿芳 VS 小雯"), QStringLiteral("小雯"),
                                             QStringLiteral("阿芳"), QStringLiteral("1 分")}));
    QVERIFY(!child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
}

void TestComparisons::overallEditRecomputesAndEnablesSave()
{
    CompareFixture fx;
    fillTwoSubjects(fx);
    COverallPkDlg dialog(fx.db());
    // Shown, so the typed keys reach the field.
    dialog.show();
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    auto* health = child<QLineEdit>(dialog, QStringLiteral("aScoreField1"));
    health->selectAll();
    // Health goes from 80 to 100, which lifts A to 66 against B's 64, so A becomes the winner.
    QTest::keyClicks(health, QStringLiteral("100"));
    // (46 + 100 + 70 + 60 + 90 + 50 + 40 + 75) * 10 / 80 = 66
    QCOMPARE(text(dialog, QStringLiteral("aOverallField")), QStringLiteral("66"));
    QCOMPARE(text(dialog, QStringLiteral("winnerLabel")), QStringLiteral("阿芳"));
    QVERIFY(child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    QVERIFY(!child<QPushButton>(dialog, QStringLiteral("bSaveButton"))->isEnabled());
    // Choosing a subject again drops the edit and disables the button.
    choose(dialog, "aSubjectCombo", 1);
    choose(dialog, "aSubjectCombo", 0);
    QCOMPARE(text(dialog, QStringLiteral("aScoreField1")), QStringLiteral("80"));
    QVERIFY(!child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    // Digits only, and nothing a 16-bit column cannot hold.
    health->selectAll();
    // The x is refused, and after 4000 a further 0 would make 40000, above the 32767 a signed
    // 16-bit column holds, so that key is refused too.
    QTest::keyClicks(health, QStringLiteral("4x0000"));
    QCOMPARE(health->text(), QStringLiteral("4000"));
}

void TestComparisons::overallEmptiedFieldChangesNothing()
{
    CompareFixture fx;
    fillTwoSubjects(fx);
    Messages::Recorder messages;
    COverallPkDlg dialog(fx.db());
    dialog.show();
    choose(dialog, "aSubjectCombo", 0);
    auto* field = child<QLineEdit>(dialog, QStringLiteral("aScoreField3"));
    field->selectAll();
    // The field is emptied by a key press, as a user would do it.
    QTest::keyClick(field, Qt::Key_Delete);
    QVERIFY(field->text().isEmpty());
    // An empty field counts as no edit: the overall stays 63 and save stays off, with no message
    // yet.
    QCOMPARE(text(dialog, QStringLiteral("aOverallField")), QStringLiteral("63"));
    QVERIFY(!child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    QVERIFY(messages.texts().isEmpty());
    // Closing with the field still empty points it out and keeps the dialog open.
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("closeButton")), Qt::LeftButton);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请键入一个整数。")});
    QVERIFY(dialog.isVisible());
}

void TestComparisons::overallSaveResetRestore()
{
    CompareFixture fx;
    fillTwoSubjects(fx);
    COverallPkDlg dialog(fx.db());
    dialog.show();
    choose(dialog, "aSubjectCombo", 0);
    auto* physiognomy = child<QLineEdit>(dialog, QStringLiteral("aScoreField0"));
    physiognomy->selectAll();
    QTest::keyClicks(physiognomy, QStringLiteral("99"));
    // Saving stores the 99 in row 3 only and turns the button off again; row 1 is untouched.
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("aSaveButton")), Qt::LeftButton);
    QVERIFY(!child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    QList<int> stored = kScoresA;
    stored[0] = 99;
    QCOMPARE(fx.readRow(Schema::kAllPK, 3, Schema::overallColumns()), stored);
    QCOMPARE(fx.readRow(Schema::kAllPK, 1, Schema::overallColumns()), kScoresB);

    // Reset clears the shown fields and the overall to 0 but leaves the stored row as saved.
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("aResetButton")), Qt::LeftButton);
    QCOMPARE(text(dialog, QStringLiteral("aScoreField5")), QStringLiteral("0"));
    QCOMPARE(text(dialog, QStringLiteral("aOverallField")), QStringLiteral("0"));
    QCOMPARE(fx.readRow(Schema::kAllPK, 3, Schema::overallColumns()), stored);

    // Restore reads the stored row back, so the saved 99 returns along with the untouched 75.
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("aRestoreButton")), Qt::LeftButton);
    QCOMPARE(text(dialog, QStringLiteral("aScoreField0")), QStringLiteral("99"));
    QCOMPARE(text(dialog, QStringLiteral("aScoreField7")), QStringLiteral("75"));
}

void TestComparisons::overallWeightsEnableBothSaves()
{
    CompareFixture fx;
    fillTwoSubjects(fx);
    COverallPkDlg dialog(fx.db());
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    // The weights are saved unchanged; this alone enables both save buttons, with no score edited.
    onNextModal([](QWidget* weights) {
        QTest::mouseClick(weights->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("weightsButton")), Qt::LeftButton);
    QVERIFY(child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    QVERIFY(child<QPushButton>(dialog, QStringLiteral("bSaveButton"))->isEnabled());
}

void TestComparisons::overallSideWithoutPartnerSavesNothing()
{
    CompareFixture fx;
    fillTwoSubjects(fx);
    Messages::Recorder messages;
    COverallPkDlg dialog(fx.db());
    dialog.show();
    // Only side a has a subject; side b has none.
    choose(dialog, "aSubjectCombo", 0);
    onNextModal([](QWidget* weights) {
        QTest::mouseClick(weights->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("weightsButton")), Qt::LeftButton);
    auto* saveB = child<QPushButton>(dialog, QStringLiteral("bSaveButton"));
    QVERIFY(child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    QVERIFY(!saveB->isEnabled());
    // A mark typed on the empty side has nowhere to go either.
    auto* health = child<QLineEdit>(dialog, QStringLiteral("bScoreField1"));
    health->selectAll();
    QTest::keyClicks(health, QStringLiteral("7"));
    QVERIFY(!saveB->isEnabled());
    // Pressed, it stores nothing and says nothing.
    saveB->click();
    QCOMPARE(messages.texts(), QStringList());
    QVERIFY(!saveB->isEnabled());
    QCOMPARE(fx.readRow(QStringLiteral("allPK"), 1, {Schema::overallColumns()[1]}), QList<int>{64});
    QCOMPARE(fx.readRow(QStringLiteral("allPK"), 3, {Schema::overallColumns()[1]}), QList<int>{80});
}

void TestComparisons::overallWeightsChangeRecomputesBothSides()
{
    CompareFixture fx;
    // Empty indices: no exponent row is written, only the person and allPK rows.
    fx.addSubject(3, QStringLiteral("阿芳"), {}, kScoresA);
    // Uneven values, so that a side left with the old weights shows a different figure.
    fx.addSubject(1, QStringLiteral("小雯"), {}, {30, 55, 90, 20, 65, 10, 85, 40});
    COverallPkDlg dialog(fx.db());
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    QCOMPARE(text(dialog, QStringLiteral("aOverallField")), QStringLiteral("63")); // 5110 / 80, truncated
    QCOMPARE(text(dialog, QStringLiteral("bOverallField")), QStringLiteral("49")); // 3950 / 80, truncated
    QCOMPARE(text(dialog, QStringLiteral("gapLabel")), QStringLiteral("14 分"));

    // Weigh health 20, looks 30 and character match 10 only.
    onNextModal([](QWidget* weights) {
        // Zeroed first, so only health, looks and character match weigh, giving 60 in all.
        QTest::mouseClick(weights->findChild<QPushButton*>(QStringLiteral("zeroButton")), Qt::LeftButton);
        weights->findChild<QSpinBox*>(QStringLiteral("weightField1"))->setValue(20);
        weights->findChild<QSpinBox*>(QStringLiteral("weightField3"))->setValue(30);
        weights->findChild<QSpinBox*>(QStringLiteral("weightField7"))->setValue(10);
        QTest::mouseClick(weights->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("weightsButton")), Qt::LeftButton);
    QCOMPARE(text(dialog, QStringLiteral("aOverallField")), QStringLiteral("69")); // 4150 / 60, truncated
    QCOMPARE(text(dialog, QStringLiteral("bOverallField")), QStringLiteral("35")); // 2100 / 60
    QCOMPARE(::outcome(dialog), (QStringList{QStringLiteral("全面ＰＫ — 阿芳 VS 小雯"), QStringLiteral("阿芳"),
                                             QStringLiteral("小雯"), QStringLiteral("34 分")}));
    // The scores themselves are not touched by a weight change.
    QCOMPARE(text(dialog, QStringLiteral("bScoreField2")), QStringLiteral("90"));
}

void TestComparisons::overallSaveOfARowGoneMeanwhile()
{
    CompareFixture fx;
    fillTwoSubjects(fx);
    Messages::Recorder messages;
    COverallPkDlg dialog(fx.db());
    dialog.show();
    choose(dialog, "aSubjectCombo", 0);
    auto* health = child<QLineEdit>(dialog, QStringLiteral("aScoreField1"));
    health->selectAll();
    QTest::keyClicks(health, QStringLiteral("100"));
    // Another program deletes the subject while the comparison is open.
    fx.db().execute("DELETE FROM allPK WHERE \"序号\" = 3");
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("aSaveButton")), Qt::LeftButton);
    // The failed save shows exactly one message.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存数据失败!")});
    // Not stored: the button stays for another try.
    QVERIFY(child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    QCOMPARE(text(dialog, QStringLiteral("aScoreField1")), QStringLiteral("100"));
}

void TestComparisons::longNamesKeepTheDialogSize_data()
{
    QTest::addColumn<int>("kind");
    QTest::addRow("physiognomy") << int(Physiognomy);
    QTest::addRow("overall") << int(Overall);
}

void TestComparisons::longNamesKeepTheDialogSize()
{
    QFETCH(int, kind);
    // 500 characters, far wider than the dialog may become.
    const QString longName(500, QChar(0x540D)); // 名 × 500
    // Builds its own fixture and dialog for one name for side A, and returns the dialog's width
    // once the layout is settled.
    auto widthWith = [kind](const QString& nameA) {
        CompareFixture fx;
        fx.addSubject(3, nameA, kIndicesA, kScoresA);
        fx.addSubject(1, QStringLiteral("小雯"), kIndicesB, kScoresB);
        std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
        dialog->show();
        choose(*dialog, "aSubjectCombo", 0);
        choose(*dialog, "bSubjectCombo", 1);
        // Activating the layout now makes the width reflect both chosen names before it is read.
        dialog->layout()->activate();
        // Side A wins the physiognomy comparison (46 to 45) and loses the overall one (63 to 64); its
        // result label shows the name in full in the tooltip where it does not fit.
        auto* result =
            child<QLabel>(*dialog, kind == Physiognomy ? QStringLiteral("winnerLabel") : QStringLiteral("loserLabel"));
        auto* combo = child<QComboBox>(*dialog, QStringLiteral("aSubjectCombo"));
        // Only the long name is expected to be cut down in the label and carried whole in the
        // tooltips.
        if (nameA.size() > 100) {
            // QCOMPARE and QVERIFY return from the enclosing function on failure, which a lambda
            // returning int cannot do, so the checks sit in a void lambda called on the spot.
            [&] {
                QCOMPARE(combo->itemData(0, Qt::ToolTipRole).toString(), nameA);
                QCOMPARE(combo->toolTip(), nameA); // the chosen name, on the closed list
                QCOMPARE(result->toolTip(), nameA);
                QVERIFY(result->text().size() < 100);
            }();
        }
        return dialog->width();
    };
    const int shortWidth = widthWith(QStringLiteral("阿芳"));
    const int longWidth = widthWith(longName);
    // The long name must not widen the dialog at all, and the result must also fit a 1280-pixel
    // screen.
    QCOMPARE(longWidth, shortWidth);
    QVERIFY2(longWidth <= 1280, qPrintable(QString::number(longWidth)));
}

void TestComparisons::choosingTheSameNameAgainReloads_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("field");
    // Each row names the table, the first column and the field showing it, for the physiognomy and
    // overall sides.
    QTest::addRow("physiognomy") << int(Physiognomy) << Schema::kExponent << Schema::indexColumns().first()
                                 << QStringLiteral("aIndexField0");
    QTest::addRow("overall") << int(Overall) << Schema::kAllPK << Schema::overallColumns().first()
                             << QStringLiteral("aScoreField0");
}

void TestComparisons::choosingTheSameNameAgainReloads()
{
    QFETCH(int, kind);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, field);
    CompareFixture fx;
    fillTwoSubjects(fx);
    std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
    dialog->show();
    // The popup needs the window exposed before it can be shown.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    pickFromList(*dialog, "aSubjectCombo", 0);
    // Position 0 is subject 3, 阿芳, whose first stored value is 80 in both lists.
    QCOMPARE(text(*dialog, field), QString::number(kind == Physiognomy ? kIndicesA[0] : kScoresA[0]));
    // Another program (or the main form) changed the stored row meanwhile.
    setStoredFirstValue(fx, table, column, 3, 33);
    // The same entry is picked again; the field must show the 33 written to the table, not the
    // figure loaded before.
    pickFromList(*dialog, "aSubjectCombo", 0);
    QCOMPARE(text(*dialog, field), QStringLiteral("33"));
}

void TestComparisons::listsReadOnlyNames_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("sex");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const QString index = QStringLiteral("bIndexField0");
    const QString score = QStringLiteral("bScoreField0");
    // Each row gives the sex column either NULL or a one-byte blob, and names the side b field
    // with 小雯's expected first value.
    QTest::addRow("physiognomy, NULL") << int(Physiognomy) << QByteArray("NULL") << index << QStringLiteral("45");
    QTest::addRow("physiognomy, blob") << int(Physiognomy) << QByteArray("x'00'") << index << QStringLiteral("45");
    QTest::addRow("overall, NULL") << int(Overall) << QByteArray("NULL") << score << QStringLiteral("64");
    QTest::addRow("overall, blob") << int(Overall) << QByteArray("x'00'") << score << QStringLiteral("64");
}

void TestComparisons::listsReadOnlyNames()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, sex);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    CompareFixture fx;
    fillTwoSubjects(fx);
    // Every person row gets the odd value, so both subjects are affected.
    fx.db().execute("UPDATE " + quotedIdentifier(Schema::kPerson) + " SET " + quotedIdentifier(Schema::kSex) + " = " +
                    sex);
    Messages::Recorder messages;
    std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
    // Building the dialog must not complain about the odd value, and both names must still be
    // listed.
    QVERIFY(messages.texts().isEmpty());
    auto* combo = child<QComboBox>(*dialog, QStringLiteral("bSubjectCombo"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("小雯"));
    choose(*dialog, "bSubjectCombo", 1);
    QCOMPARE(text(*dialog, field), expected);
}

void TestComparisons::weightsButtonOpensTheComparisonsOwnSet_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("fieldCount");
    // Physiognomy weighs ten indices and overall eight scores, hence the two spin box counts.
    QTest::addRow("physiognomy") << int(Physiognomy) << QStringLiteral("设定十大指数重要值") << 10;
    QTest::addRow("overall") << int(Overall) << QStringLiteral("设定全面ＰＫ重要值") << 8;
}

void TestComparisons::weightsButtonOpensTheComparisonsOwnSet()
{
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(int, fieldCount);
    CompareFixture fx;
    fillTwoSubjects(fx);
    std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
    QString seenTitle;
    int seenFields = -1;
    bool seenParent = false;
    QWidget* comparison = dialog.get();
    // Captured by reference: the step runs inside the click's modal loop, while these locals are
    // still alive.
    onNextModal([&](QWidget* weights) {
        seenTitle = weights->windowTitle();
        seenFields = weights->findChildren<QSpinBox*>().size();
        // The weights dialog must be a child of the comparison that opened it.
        seenParent = weights->parentWidget() == comparison;
        QTest::mouseClick(weights->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(*dialog, QStringLiteral("weightsButton")), Qt::LeftButton);
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenFields, fieldCount);
    QVERIFY(seenParent);
}

void TestComparisons::enterPressesCloseWhateverHadFocus_data()
{
    QTest::addColumn<int>("kind");
    QTest::addRow("physiognomy") << int(Physiognomy);
    QTest::addRow("overall") << int(Overall);
}

void TestComparisons::enterPressesCloseWhateverHadFocus()
{
    QFETCH(int, kind);
    CompareFixture fx;
    fillTwoSubjects(fx);
    Messages::Recorder messages;
    std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
    dialog->show();
    // The window must be active for the key press below to reach it.
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    choose(*dialog, "aSubjectCombo", 0);
    // Whichever button had the focus last, Enter presses 关  闭 and nothing else.
    auto* closeButton = child<QPushButton>(*dialog, QStringLiteral("closeButton"));
    // Focus moves to each enabled button in turn, and after every move the close button must still
    // be the default one.
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button == closeButton || !button->isEnabled())
            continue;
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QVERIFY2(!button->isDefault(), qPrintable(button->objectName()));
        QVERIFY2(closeButton->isDefault(), qPrintable(button->objectName()));
    }
    // Return pressed in the subject list closes the dialog as accepted.
    QTest::keyClick(child<QComboBox>(*dialog, QStringLiteral("aSubjectCombo")), Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(messages.texts().isEmpty());
}

void TestComparisons::reportButtonNeedsBothSides_data()
{
    QTest::addColumn<int>("kind");
    QTest::addRow("相理ＰＫ") << int(Physiognomy);
    QTest::addRow("全面ＰＫ") << int(Overall);
}

void TestComparisons::reportButtonNeedsBothSides()
{
    QFETCH(int, kind);
    CompareFixture fx;
    fillTwoSubjects(fx);
    const std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
    dialog->show();
    auto* report = child<QPushButton>(*dialog, QStringLiteral("reportButton"));
    QCOMPARE(report->text(), QStringLiteral("导出报告"));
    QVERIFY(!report->isEnabled());
    // Side b alone does not enable the report; side a completes the pair.
    choose(*dialog, "bSubjectCombo", 1);
    QVERIFY(!report->isEnabled());
    choose(*dialog, "aSubjectCombo", 0);
    QVERIFY(report->isEnabled());

    // The panel's buttons keep their texts and order; the new one sits above them, in the same column.
    const QStringList names{QStringLiteral("reportButton"), QStringLiteral("weightsButton"),
                            QStringLiteral("helpButton"), QStringLiteral("closeButton")};
    const QStringList texts{QStringLiteral("导出报告"), QStringLiteral("重要值设定"), QStringLiteral("帮  助"),
                            QStringLiteral("关  闭")};
    // Each button must sit lower than the one listed before it, at the same x.
    for (int i = 0; i < names.size(); ++i) {
        auto* button = child<QPushButton>(*dialog, names[i]);
        QCOMPARE(button->text(), texts[i]);
        if (i > 0) {
            auto* above = child<QPushButton>(*dialog, names[i - 1]);
            QVERIFY(button->y() > above->y());
            QCOMPARE(button->x(), above->x());
        }
    }
}

void TestComparisons::reportShowsTheComparison_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fileStart");
    QTest::addColumn<QStringList>("expected");
    // Each expected line holds a label followed by side A, side B and the weight, and the report
    // ends with winner, loser and gap.
    QTest::addRow("相理ＰＫ") << int(Physiognomy) << QStringLiteral("阿芳-VS-小雯-")
                              << QStringList{QStringLiteral("阿芳VS小雯"),   QStringLiteral("健康指数804510"),
                                             QStringLiteral("综合指数4645"), QStringLiteral("赢家：阿芳"),
                                             QStringLiteral("输家：小雯"),   QStringLiteral("差距：1分")};
    // A mark typed in the form counts: 身体健康 99 lifts 阿芳 to (46+99+70+60+90+50+40+75)/8 = 66.
    QTest::addRow("全面ＰＫ, edited") << int(Overall) << QStringLiteral("阿芳-VS-小雯-")
                                      << QStringList{QStringLiteral("阿芳VS小雯"),   QStringLiteral("身体健康996410"),
                                                     QStringLiteral("综合得分6664"), QStringLiteral("赢家：阿芳"),
                                                     QStringLiteral("输家：小雯"),   QStringLiteral("差距：2分")};
}

void TestComparisons::reportShowsTheComparison()
{
    QFETCH(int, kind);
    QFETCH(QString, fileStart);
    QFETCH(QStringList, expected);
    CompareFixture fx;
    fillTwoSubjects(fx);
    const std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
    dialog->show();
    choose(*dialog, "aSubjectCombo", 0);
    choose(*dialog, "bSubjectCombo", 1);
    // The 99 is set directly on the field, not typed, and the report must still use it.
    if (kind == Overall)
        child<QLineEdit>(*dialog, QStringLiteral("aScoreField1"))->setText(QStringLiteral("99"));

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("pk.pdf"));
    QString suggested;
    // The asker records the suggested path and answers with a file in a temporary folder, so no
    // file dialog opens.
    ReportOutput::setPathAsker([&](QWidget*, const QString& path) {
        suggested = path;
        return target;
    });
    Messages::Recorder messages;
    QTest::mouseClick(child<QPushButton>(*dialog, QStringLiteral("reportButton")), Qt::LeftButton);
    // Reset straight away, so later tests get the default asker again.
    ReportOutput::setPathAsker({});
    QVERIFY(messages.texts().isEmpty());
    // The suggested name starts with both names joined by -VS- and ends in .pdf.
    QVERIFY2(QFileInfo(suggested).fileName().startsWith(fileStart), qPrintable(suggested));
    QVERIFY(suggested.endsWith(QStringLiteral(".pdf")));
    const QString text = PdfText::text(target);
    for (const QString& line : expected)
        QVERIFY2(PdfText::holds(text, line), qPrintable(line + QStringLiteral(" in ") + text.left(300)));
}

void TestComparisons::overallReportWithAnEmptyField()
{
    // As closing does, the report points out a field without a number and asks for no file.
    CompareFixture fx;
    fillTwoSubjects(fx);
    COverallPkDlg dialog(fx.db());
    dialog.show();
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    // Side b's third field is left empty before the report is asked for.
    child<QLineEdit>(dialog, QStringLiteral("bScoreField2"))->clear();
    int asked = 0;
    ReportOutput::setPathAsker([&](QWidget*, const QString&) {
        ++asked;
        return QString();
    });
    Messages::Recorder messages;
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("reportButton")), Qt::LeftButton);
    ReportOutput::setPathAsker({});
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("请键入一个整数。")});
    // The counter stays 0: the asker was never called, so no file name was requested.
    QCOMPARE(asked, 0);
}

void TestComparisons::textsReadUnderAnyPalette_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("skin");
    // Three looks for each of the two comparisons and the weights dialog, nine rows in all.
    for (const auto& [name, kind] :
         {std::pair("相理ＰＫ", int(Physiognomy)), std::pair("全面ＰＫ", int(Overall)), std::pair("重要值", -1)}) {
        QTest::addRow("%s, light", name) << kind << false << false;
        QTest::addRow("%s, dark", name) << kind << true << false;
        QTest::addRow("%s, Tessaly on a dark desktop", name) << kind << true << true;
    }
}

void TestComparisons::textsReadUnderAnyPalette()
{
    QFETCH(int, kind);
    QFETCH(bool, dark);
    QFETCH(bool, skin);
    // The look applies for the whole test body and is undone when the scope ends.
    const LegibilityProbe::LookScope look(dark, skin);
    QVERIFY(look.applied());

    CompareFixture fx;
    fillTwoSubjects(fx);
    std::unique_ptr<QDialog> dialog;
    // A negative kind selects the weights dialog, which has no subject lists to fill.
    if (kind < 0)
        dialog = std::make_unique<CIndexWeightsDlg>(fx.db());
    else
        dialog = makeDialog(kind, fx.db());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    if (kind >= 0) {
        choose(*dialog, "aSubjectCombo", 0);
        choose(*dialog, "bSubjectCombo", 1);
        // Both panels and the outcome are filled, so their figures and names are among the texts read.
        QVERIFY(!text(*dialog, QStringLiteral("winnerLabel")).isEmpty());
    }
    // Any text the probe finds hard to read is listed in the failure message.
    const QStringList bad = LegibilityProbe::illegibleTexts(dialog.get());
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(QStringLiteral("; "))));
}

void TestComparisons::filterNarrowsTheListAndEnterChooses_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("chosen"); // empty: Enter chooses nothing and the dialog stays open
    QTest::addColumn<QString>("composite");

    // Case is ignored: "bo" matches Bobby, Bo and ＢＯＢ, and Enter takes Bobby, the first in table
    // order.
    QTest::addRow("physiognomy, first name holding the text") << int(Physiognomy) << "a"
                                                              << "bo" << QStringList{"Bobby", "Bo", "ＢＯＢ"} << "Bobby"
                                                              << "46";
    // An exact name is preferred over an earlier, longer one that also holds the text.
    QTest::addRow("physiognomy, the exact name before a longer one")
        << int(Physiognomy) << "b"
        << "Bo" << QStringList{"Bobby", "Bo", "ＢＯＢ"} << "Bo"
        << "45";
    // Full-width typed letters match both narrow and full-width names, but not Bo, which is
    // shorter than the text.
    QTest::addRow("physiognomy, full-width typed") << int(Physiognomy) << "a"
                                                   << "ｂｏｂ" << QStringList{"Bobby", "ＢＯＢ"} << "Bobby"
                                                   << "46";
    QTest::addRow("overall, part of a Chinese name") << int(Overall) << "b"
                                                     << "小明" << QStringList{"王小明"} << "王小明"
                                                     << "64";
    QTest::addRow("overall, narrow typed finds the full-width name")
        << int(Overall) << "a"
        << "OB" << QStringList{"Bobby", "ＢＯＢ"} << "Bobby"
        << "63";
    // The overall comparison shows 0 on a side without a partner, the other an empty field.
    QTest::addRow("overall, no name holds it") << int(Overall) << "a"
                                               << "Zoe" << QStringList{} << ""
                                               << "0";
    QTest::addRow("physiognomy, no name holds it") << int(Physiognomy) << "b"
                                                   << "Zoe" << QStringList{} << ""
                                                   << "";
}

void TestComparisons::filterNarrowsTheListAndEnterChooses()
{
    QFETCH(int, kind);
    QFETCH(QString, side);
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    QFETCH(QString, chosen);
    QFETCH(QString, composite);

    // Numbers 1 to 5 are added in list order, so table order and number order agree here.
    CompareFixture fx;
    // Bobby and 王小明 carry the first figures (composite 46, overall 63), the others the second (45, 64).
    fx.addSubject(1, QStringLiteral("Bobby"), kIndicesA, kScoresA);
    fx.addSubject(2, QStringLiteral("Anna"), kIndicesB, kScoresB);
    fx.addSubject(3, QStringLiteral("Bo"), kIndicesB, kScoresB);
    fx.addSubject(4, QStringLiteral("王小明"), kIndicesB, kScoresB);
    fx.addSubject(5, QStringLiteral("ＢＯＢ"), kIndicesB, kScoresB);
    Messages::Recorder messages;
    std::unique_ptr<QDialog> dialog = makeDialog(kind, fx.db());
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));

    auto* edit = child<QLineEdit>(*dialog, side + QStringLiteral("FilterEdit"));
    auto* combo = child<QComboBox>(*dialog, side + QStringLiteral("SubjectCombo"));
    auto* other = child<QComboBox>(*dialog, (side == "a" ? QStringLiteral("b") : QStringLiteral("a")) +
                                                QStringLiteral("SubjectCombo"));
    // The filter edit needs the focus so the typed keys and the Return below go to it.
    edit->setFocus();
    typeText(edit, typed);
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    auto* view = qobject_cast<QListView*>(combo->view());
    QVERIFY(view);
    QStringList shown;
    // The list keeps every entry; the filter only hides rows, so the visible rows are read from
    // the view.
    for (int row = 0; row < combo->count(); ++row) {
        if (!view->isRowHidden(row))
            shown << combo->itemText(row);
    }
    QCOMPARE(shown, listed);
    // The other side's list is not narrowed.
    for (int row = 0; row < other->count(); ++row)
        QVERIFY(!qobject_cast<QListView*>(other->view())->isRowHidden(row));
    combo->hidePopup();
    QTRY_VERIFY(!combo->view()->isVisible());

    edit->setFocus();
    // With a name chosen, Return in the filter picks it and leaves the dialog open; with nothing
    // matching it chooses nothing.
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(dialog->isVisible());
    QCOMPARE(combo->currentIndex() >= 0 ? combo->currentText() : QString(), chosen);
    const QString compositeField =
        side + (kind == Physiognomy ? QStringLiteral("CompositeField") : QStringLiteral("OverallField"));
    QCOMPARE(text(*dialog, compositeField), composite);
    // Only the filtered side chose anything; the other list stays unchosen.
    QCOMPARE(other->currentIndex(), -1);
    // A name shown whole leaves the list's tip saying what the list is for.
    QCOMPARE(combo->toolTip(), QStringLiteral("选择这一边要比较的对象"));
    QCOMPARE(other->toolTip(), QStringLiteral("选择这一边要比较的对象"));
    QCOMPARE(edit->toolTip(),
             QStringLiteral("输入名字的一部分：下面的列表只列出含有它的名字，按回车选中最相符的一个。"));

    // Emptied, the filter lists every name again, and Enter closes the dialog as it does from any field.
    edit->clear();
    // After clear(), a character is typed and erased so that the emptying reaches the filter as
    // key input, as a user's would.
    typeText(edit, QStringLiteral("x"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (int row = 0; row < combo->count(); ++row)
        QVERIFY(!view->isRowHidden(row));
    // Filtering never removes entries: all five names are still in the list.
    QCOMPARE(combo->count(), 5);
    // With the filter empty, Return closes the dialog as from any other field, and no message
    // appears on the way.
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
    QVERIFY(messages.texts().isEmpty());
}

QTEST_MAIN(TestComparisons)
#include "tst_comparisons.moc"
