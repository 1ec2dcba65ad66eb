#include "COverallPkDlg.h"
#include "CPhysiognomyPkDlg.h"
#include "CompareFixture.h"
#include "Messages.h"
#include "Schema.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

const QList<int> kIndicesA = {80, 70, 60, 50, 40, 30, 20, 10, 0, 100}; // composite 46 with even weights
const QList<int> kIndicesB = QList<int>(10, 45);
const QList<int> kScoresA = {46, 80, 70, 60, 90, 50, 40, 75}; // overall 63 with even weights
const QList<int> kScoresB = QList<int>(8, 64);

template <typename T> T* child(QWidget& w, const QString& name)
{
    T* found = w.findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}

QString text(QWidget& w, const QString& name)
{
    if (auto* edit = w.findChild<QLineEdit*>(name))
        return edit->text();
    return child<QLabel>(w, name)->text();
}

void choose(QWidget& w, const char* combo, int position)
{
    child<QComboBox>(w, QString::fromLatin1(combo))->setCurrentIndex(position);
}

QStringList outcome(QWidget& w)
{
    return {w.windowTitle(), text(w, QStringLiteral("winnerLabel")), text(w, QStringLiteral("loserLabel")),
            text(w, QStringLiteral("gapLabel"))};
}

void fillTwoSubjects(CompareFixture& fx)
{
    fx.addSubject(3, QStringLiteral("阿芳"), kIndicesA, kScoresA);
    fx.addSubject(1, QStringLiteral("小雯"), kIndicesB, kScoresB);
}

} // namespace

class TestComparisons : public QObject
{
    Q_OBJECT

private slots:
    void physiognomyNamesTheWinner();
    void physiognomySameSubjectAndOneSide();
    void physiognomyWeightsChangeRecomputesBothSides();
    void physiognomyEmptyStore();
    void overallNamesTheWinner();
    void overallEditRecomputesAndEnablesSave();
    void overallEmptiedFieldChangesNothing();
    void overallSaveResetRestore();
    void overallWeightsEnableBothSaves();
    void overallWeightsChangeRecomputesBothSides();
    void overallSaveOfARowGoneMeanwhile();
};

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
    choose(dialog, "aSubjectCombo", 1);
    // Only one side: the other shows zeros, and there is no result.
    QCOMPARE(text(dialog, QStringLiteral("bIndexField0")), QStringLiteral("0"));
    QCOMPARE(::outcome(dialog),
             (QStringList{QStringLiteral("相理ＰＫ"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
    choose(dialog, "bSubjectCombo", 1);
    QCOMPARE(text(dialog, QStringLiteral("bCompositeField")), QStringLiteral("45"));
    QCOMPARE(::outcome(dialog),
             (QStringList{QStringLiteral("相理ＰＫ"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
}

void TestComparisons::physiognomyWeightsChangeRecomputesBothSides()
{
    CompareFixture fx;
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
    dialog.show();
    choose(dialog, "aSubjectCombo", 0);
    choose(dialog, "bSubjectCombo", 1);
    auto* health = child<QLineEdit>(dialog, QStringLiteral("aScoreField1"));
    health->selectAll();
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
    QTest::keyClick(field, Qt::Key_Delete);
    QVERIFY(field->text().isEmpty());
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
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("aSaveButton")), Qt::LeftButton);
    QVERIFY(!child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    QList<int> stored = kScoresA;
    stored[0] = 99;
    QCOMPARE(fx.readRow(Schema::kAllPK, 3, Schema::overallColumns()), stored);
    QCOMPARE(fx.readRow(Schema::kAllPK, 1, Schema::overallColumns()), kScoresB);

    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("aResetButton")), Qt::LeftButton);
    QCOMPARE(text(dialog, QStringLiteral("aScoreField5")), QStringLiteral("0"));
    QCOMPARE(text(dialog, QStringLiteral("aOverallField")), QStringLiteral("0"));
    QCOMPARE(fx.readRow(Schema::kAllPK, 3, Schema::overallColumns()), stored);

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
    onNextModal([](QWidget* weights) {
        QTest::mouseClick(weights->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("weightsButton")), Qt::LeftButton);
    QVERIFY(child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    QVERIFY(child<QPushButton>(dialog, QStringLiteral("bSaveButton"))->isEnabled());
}

void TestComparisons::overallWeightsChangeRecomputesBothSides()
{
    CompareFixture fx;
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
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("保存数据失败!")});
    // Not stored: the button stays for another try.
    QVERIFY(child<QPushButton>(dialog, QStringLiteral("aSaveButton"))->isEnabled());
    QCOMPARE(text(dialog, QStringLiteral("aScoreField1")), QStringLiteral("100"));
}

QTEST_MAIN(TestComparisons)
#include "tst_comparisons.moc"
