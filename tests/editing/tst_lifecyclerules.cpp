/*
 * Checks the editing rules around a subject: the save prompt chosen by reason and subject number,
 * the window titles, lookup by name in a subject list, and the selection results made from face
 * and manner selections. The results tests fill FaceSelections and MannerSelections directly and
 * turn them into an ordered list with buildSelectionResults. removeSelectionResults then clears
 * marked entries in those same selection objects, so later builds and ComputeLifeIndices see the
 * removal. Each slot makes its own selections, so the slots do not depend on each other.
 */
#include "FeatureCatalog.h"
#include "LifeIndexComputation.h"
#include "Selections.h"
#include "SubjectLifecycle.h"

#include <QTest>

// Registered so that PromptReason can be a data column of promptText_data.
Q_DECLARE_METATYPE(PromptReason)

class TestLifecycleRules : public QObject
{
    Q_OBJECT

private slots:
    void promptText_data();
    void promptText();
    void titles();
    void findByName_data();
    void findByName();
    void resultsListFaceFirstInCatalogOrder();
    void resultsOfNothingSelected();
    void removingMarkedResults();
    void removalKeepsLifeIndicesConsistent();
};

void TestLifecycleRules::promptText_data()
{
    QTest::addColumn<PromptReason>("reason");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    // In these rows only the reason and whether the number is zero choose the text: General gives
    // one text for 0 and 7, and both PK reasons give the new-object text for 0 and the
    // stored-object text for 1 and 49.
    const QString general = QStringLiteral("    是否保存当前对象?");
    const QString newToPk = QStringLiteral("    是否保存当前对象,以便进入PK?");
    const QString storedToPk = QStringLiteral("    是否保存当前对象,使其以新修改的数据进入PK?");
    QTest::newRow("general, new") << PromptReason::General << 0 << general;
    QTest::newRow("general, stored") << PromptReason::General << 7 << general;
    QTest::newRow("physiognomy, new") << PromptReason::PhysiognomyPk << 0 << newToPk;
    QTest::newRow("physiognomy, stored") << PromptReason::PhysiognomyPk << 1 << storedToPk;
    QTest::newRow("overall, new") << PromptReason::OverallPk << 0 << newToPk;
    QTest::newRow("overall, stored") << PromptReason::OverallPk << 49 << storedToPk;
}

void TestLifecycleRules::promptText()
{
    QFETCH(PromptReason, reason);
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(savePromptText(reason, number), text);
}

void TestLifecycleRules::titles()
{
    QCOMPARE(programCaption(), QStringLiteral("TessalyV2.31"));
    // The new and stored titles both start with the program caption followed by a dash, so they
    // change together with programCaption.
    QCOMPARE(newSubjectTitle(), QStringLiteral("TessalyV2.31 — 新建对象"));
    QCOMPARE(storedSubjectTitle(QStringLiteral("王芳")), QStringLiteral("TessalyV2.31 — 当前人物：王芳"));
    // A name is shown as typed, blanks included.
    QCOMPARE(storedSubjectTitle(QStringLiteral(" 李 ")), QStringLiteral("TessalyV2.31 — 当前人物： 李 "));
    // The results title puts the subject name first and leaves out the program caption.
    QCOMPARE(selectionResultsTitle(QStringLiteral("王芳")), QStringLiteral("王芳 — 选择结果"));
}

void TestLifecycleRules::findByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    // The list holds the same name at indices 1 and 2, and the expected 1 shows that the first
    // match wins. A trailing blank or a different letter case misses, and a miss gives -1.
    QTest::newRow("first of two with the same name") << QStringLiteral("小明") << 1;
    QTest::newRow("unique") << QStringLiteral("阿珍") << 0;
    QTest::newRow("missing") << QStringLiteral("老王") << -1;
    QTest::newRow("no trimming") << QStringLiteral("阿珍 ") << -1;
    QTest::newRow("case matters") << QStringLiteral("amy") << -1;
    QTest::newRow("exact latin") << QStringLiteral("Amy") << 3;
}

void TestLifecycleRules::findByName()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    // The duplicate names differ in their other two fields, which play no part in the expected
    // index.
    const SubjectList list = {
        {QStringLiteral("阿珍"), QStringLiteral("小姐"), 4},
        {QStringLiteral("小明"), QStringLiteral("先生"), 9},
        {QStringLiteral("小明"), QStringLiteral("小姐"), 2},
        {QStringLiteral("Amy"), QStringLiteral("小姐"), 1},
    };
    QCOMPARE(findSubjectByName(list, name), index);
}

void TestLifecycleRules::resultsListFaceFirstInCatalogOrder()
{
    FaceSelections face;
    MannerSelections manner;
    // The selections are made out of order on purpose. The expected list sorts the face entries by
    // their first two arguments, (1,1), (1,11), (9,1), and places all manner entries after them.
    manner.toggle(1, 3);
    manner.toggle(5, 2);
    face.choose(9, 1, 1);
    face.choose(1, 1, 2);
    face.choose(1, 11, 1);
    // Guards the fixture: topic 11 of group 1 must exist in the catalog, or its expected entry
    // would mean nothing.
    QVERIFY(FeatureCatalog::isFaceTopic(1, 11));

    const QList<SelectionResult> results = buildSelectionResults(face, manner);
    const QList<SelectionResult> expected = {
        {SelectionResult::Page::Face, 1, 1, FeatureCatalog::optionLabel(1, 1, 2)},
        {SelectionResult::Page::Face, 1, 11, FeatureCatalog::optionLabel(1, 11, 1)},
        {SelectionResult::Page::Face, 9, 1, FeatureCatalog::optionLabel(9, 1, 1)},
        {SelectionResult::Page::Manner, 1, 3, FeatureCatalog::mannerOptionLabel(1, 3)},
        {SelectionResult::Page::Manner, 5, 2, FeatureCatalog::mannerOptionLabel(5, 2)},
    };
    QCOMPARE(results, expected);
    // Both sides take their labels from the same catalog calls, so equal lists alone would pass
    // with empty labels; this catches that case.
    for (const SelectionResult& result : results)
        QVERIFY(!result.label.isEmpty());
    QCOMPARE(selectionResultLabels(results).size(), 5);
    // The labels keep the order of the results, so index 3 is the first manner entry.
    QCOMPARE(selectionResultLabels(results).at(3), FeatureCatalog::mannerOptionLabel(1, 3));
}

void TestLifecycleRules::resultsOfNothingSelected()
{
    QVERIFY(buildSelectionResults(FaceSelections(), MannerSelections()).isEmpty());
}

void TestLifecycleRules::removingMarkedResults()
{
    FaceSelections face;
    MannerSelections manner;
    face.choose(1, 1, 2);
    face.choose(3, 2, 1);
    manner.toggle(1, 3);
    manner.toggle(4, 7);
    const QList<SelectionResult> results = buildSelectionResults(face, manner);
    QCOMPARE(results.size(), 4);

    // Marks pair with results by position: entry 0 (face 1,1) and entry 3 (manner 4,7) go, and 2
    // is the count removed. A removed face choice reads back as 0.
    QCOMPARE(removeSelectionResults(results, {true, false, false, true}, face, manner), 2);
    QCOMPARE(face.selection(1, 1), 0);
    QCOMPARE(face.selection(3, 2), 1);
    QVERIFY(manner.isTicked(1, 3));
    QVERIFY(!manner.isTicked(4, 7));
    // What is left is exactly the unmarked entries, in the same order.
    QCOMPARE(buildSelectionResults(face, manner), (QList<SelectionResult>{results.at(1), results.at(2)}));

    // Marks for entries already gone remove nothing more.
    QCOMPARE(removeSelectionResults(results, {true, false, false, true}, face, manner), 0);
    // With no marks, nothing is removed and 0 is returned.
    QCOMPARE(removeSelectionResults(results, {false, false, false, false}, face, manner), 0);
    QCOMPARE(buildSelectionResults(face, manner).size(), 2);
}

void TestLifecycleRules::removalKeepsLifeIndicesConsistent()
{
    // The removed face option's deltas must not keep counting: the indices equal those of a subject that
    // never had it.
    FaceSelections face;
    MannerSelections manner;
    // The results come out as face (1,1), face (2,3), manner (4,7), so marking only the first
    // removes face choice (1,1) and leaves the other two.
    face.choose(1, 1, 1);
    face.choose(2, 3, 3);
    manner.toggle(4, 7);
    const QList<SelectionResult> results = buildSelectionResults(face, manner);
    QCOMPARE(results.size(), 3);
    QCOMPARE(removeSelectionResults(results, {true, false, false}, face, manner), 1);

    // 倒八字眉 and 个小声音大 on the base of 50, added by hand.
    QCOMPARE(ComputeLifeIndices(face, manner), (LifeIndices{70, 65, 71, 75, 75, 52, 53, 77, 74, 68}));
}

QTEST_GUILESS_MAIN(TestLifecycleRules)
#include "tst_lifecyclerules.moc"
