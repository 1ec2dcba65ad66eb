/*
 * Opens two connections, A and B, on one freshly created database file and, for each data row,
 * lets B change the file either before A acts or from inside A's name dialog, then checks A's
 * result, the messages shown and what the file holds afterwards. interleavings first has A store
 * Xray as number 1, gives its allPK row fixed marks, changes Xray in memory and reads A's subject
 * list, so A holds a view of number 1 that B's step then makes stale. B's view of the file right
 * after its step is the reference A's outcome is compared with. The helpers persons, scoresOf and
 * verifyEverySubjectComplete all read through A's connection.
 */
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "StoreTestSupport.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace StoreTest;

// Two connections on one file, as two running programs would hold it: A works on a subject while B
// changes the file in between, and A must never write over what B stored.
namespace {

// Each is compared verbatim with the recorded texts: kDatabaseFull where B has filled the file,
// kSaveGone where A saves onto number 1 after B removed or replaced it, kDeleteGone where A
// deletes it then.
const QString kDatabaseFull = QStringLiteral("数据库已满！最多可保存49个分析对象，请先删除旧对象。");
const QString kSaveGone = QStringLiteral("保存失败：该对象已被删除或更改，请用“另存为对象”重新保存。");
const QString kDeleteGone = QStringLiteral("删除失败：该对象已被删除或更改。");

// What B does, and when: during A's name dialog (after A's fullness check), or before A acts.
enum class BStep
{
    // Beta takes the next free number, 2, before A's save reaches the file, so A's Alpha becomes
    // 3.
    CreateWhileANames,
    // B creates f2 to f49; together with Xray that makes 49 subjects, and A's new save is then
    // expected to be refused.
    FillWhileANames,
    DeleteXray,
    // Yankee gets number 1 again and B changes two of its marks, so number 1 exists but holds
    // another subject than the one A knows.
    ReplaceXrayByYankee,
};

// What A does with its subject Xray (number 1), or with a new subject.
enum class AStep
{
    // The fresh subject, saved as a new one under the name Alpha.
    SaveNew,
    // A's changed Xray, saved under the name Alpha as a further subject.
    SaveAs,
    // A's changed Xray, saved back over number 1.
    Save,
    // Uses the list entry A read before B acted.
    DeleteFromList,
};

// What A's outcome leaves of the file seen after B's step.
enum class FileAfter
{
    Unchanged, // byte for byte
    Grown,     // every row still there, A's rows added
};

// Runs a callback from inside the name dialog, then answers it.
class InterleavingNamer : public SubjectNamer
{
public:
    // An empty meanwhile makes the namer answer at once.
    InterleavingNamer(QString name, std::function<void()> meanwhile)
        : m_name(std::move(name)), m_meanwhile(std::move(meanwhile))
    {}
    // Runs meanwhile before answering, so B's step lands between what the caller checked before
    // asking and what it writes afterwards; always gives the stored name and a fixed sex, and
    // returns true, so the dialog is never cancelled.
    bool askNameAndSex(const QString&, QString& name, QString& sex) override
    {
        if (m_meanwhile)
            m_meanwhile();
        name = m_name;
        sex = QStringLiteral("小姐");
        return true;
    }

private:
    QString m_name;
    std::function<void()> m_meanwhile;
};

} // namespace

// Lets QTest data columns and QFETCH carry these enums.
Q_DECLARE_METATYPE(BStep)
Q_DECLARE_METATYPE(AStep)
Q_DECLARE_METATYPE(FileAfter)

class TestTwoConnections : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void interleavings_data();
    void interleavings();

private:
    bool create(SubjectStore& store, const QString& name);
    bool deleteListed(SubjectStore& store, const SubjectListEntry& entry);
    QStringList persons();
    QList<int> scoresOf(int number);
    void verifyEverySubjectComplete();

    // Holds the file's folder; reset only after both connections are closed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Two separate connections to the same file.
    Database m_a;
    Database m_b;
    // Built on m_a and m_b; reset in cleanup before those connections close.
    std::unique_ptr<SubjectStore> m_storeA;
    std::unique_ptr<SubjectStore> m_storeB;
};

void TestTwoConnections::init()
{
    // Each test function gets a new folder and a newly created file, so no rows carry over between
    // data rows.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(createDeliveredDatabase(m_dir->path(), kPassword, nullptr));
    QVERIFY(m_a.open(m_dir->filePath("corvala.mdb"), kPassword));
    QVERIFY(m_b.open(m_dir->filePath("corvala.mdb"), kPassword));
    m_storeA = std::make_unique<SubjectStore>(m_a);
    m_storeB = std::make_unique<SubjectStore>(m_b);
}

void TestTwoConnections::cleanup()
{
    // Stores first, then the connections, then the folder holding the file.
    m_storeA.reset();
    m_storeB.reset();
    m_a.close();
    m_b.close();
    m_dir.reset();
}

bool TestTwoConnections::create(SubjectStore& store, const QString& name)
{
    // One face choice is enough for a complete subject; the namer answers at once under the given
    // name.
    Subject subject;
    subject.face.choose(4, 1, 1);
    InterleavingNamer namer(name, {});
    return Messages::show(askAndSave(store, subject, namer));
}

bool TestTwoConnections::deleteListed(SubjectStore& store, const SubjectListEntry& entry)
{
    // Deletes by the entry's number and name, as a list view would.
    return Messages::show(store.DeleteSubject(entry.sequenceNumber, entry.name));
}

QStringList TestTwoConnections::persons()
{
    QStringList lines;
    // Each row as "order|name" in rowid order, e.g. "1|Xray".
    for (const QVariantList& row : query(m_a, "SELECT \"order\", name FROM person ORDER BY rowid"))
        lines << row[0].toString() + QLatin1Char('|') + row[1].toString();
    return lines;
}

QList<int> TestTwoConnections::scoresOf(int number)
{
    QList<int> scores;
    // The seven mark columns for that number, flattened row after row: no row gives an empty list,
    // two rows would give fourteen values.
    const QList<QVariantList> rows =
        query(m_a, QString("SELECT \"身体健康\", \"文化程度\", \"外形相貌\", \"品质性情\", \"经济状况\", \"职业状况\", "
                           "\"性格相配\" FROM allPK WHERE \"序号\" = %1")
                       .arg(number));
    for (const QVariantList& row : rows)
        for (const QVariant& v : row)
            scores << v.toInt();
    return scores;
}

void TestTwoConnections::verifyEverySubjectComplete()
{
    // For each subject number present, checks the rows a stored subject has: one person row, 14
    // selection rows, one exponent row and one allPK row, so a save that wrote some tables and not
    // others fails here.
    for (const QVariantList& row : query(m_a, "SELECT DISTINCT \"order\" FROM person")) {
        const QString n = row[0].toString();
        QCOMPARE(scalar(m_a, "SELECT count(*) FROM person WHERE \"order\" = " + n).toInt(), 1);
        QCOMPARE(scalar(m_a, "SELECT count(*) FROM selection WHERE \"order\" = " + n).toInt(), 14);
        QCOMPARE(scalar(m_a, "SELECT count(*) FROM exponent WHERE \"序号\" = " + n).toInt(), 1);
        QCOMPARE(scalar(m_a, "SELECT count(*) FROM allPK WHERE \"序号\" = " + n).toInt(), 1);
    }
}

void TestTwoConnections::interleavings_data()
{
    QTest::addColumn<BStep>("bStep");
    QTest::addColumn<AStep>("aStep");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("messages");
    // Empty where the person list is not compared.
    QTest::addColumn<QStringList>("expectedPersons");
    QTest::addColumn<FileAfter>("fileAfter");
    // The seven overall marks of A's new row after a save as; empty where A makes no row.
    QTest::addColumn<QList<int>>("copiedScores");

    // The marks set on Xray's row before B acts.
    const QList<int> xrayScores{1, 2, 3, 4, 5, 6, 7};
    // Where Xray is gone or replaced, the copy must get zero marks, neither Xray's nor Yankee's 9
    // and 8.
    const QList<int> none{0, 0, 0, 0, 0, 0, 0};

    QTest::addRow("B creates while A names a new subject")
        << BStep::CreateWhileANames << AStep::SaveNew << true << QStringList{}
        << QStringList{"1|Xray", "2|Beta", "3|Alpha"} << FileAfter::Grown << QList<int>{};
    QTest::addRow("B creates while A names a copy")
        << BStep::CreateWhileANames << AStep::SaveAs << true << QStringList{}
        << QStringList{"1|Xray", "2|Beta", "3|Alpha"} << FileAfter::Grown << xrayScores;
    // The file must stay byte for byte as B left it.
    QTest::addRow("B fills the file while A names a new subject")
        << BStep::FillWhileANames << AStep::SaveNew << false << QStringList{kDatabaseFull} << QStringList{}
        << FileAfter::Unchanged << QList<int>{};

    // A's save must not bring number 1 back.
    QTest::addRow("B deletes Xray, A saves") << BStep::DeleteXray << AStep::Save << false << QStringList{kSaveGone}
                                             << QStringList{} << FileAfter::Unchanged << QList<int>{};
    // Yankee stays at number 1, untouched by A's Xray.
    QTest::addRow("B puts Yankee under Xray's number, A saves")
        << BStep::ReplaceXrayByYankee << AStep::Save << false << QStringList{kSaveGone} << QStringList{"1|Yankee"}
        << FileAfter::Unchanged << QList<int>{};

    // Alpha takes the number 1 that B's delete freed.
    QTest::addRow("B deletes Xray, A saves as") << BStep::DeleteXray << AStep::SaveAs << true << QStringList{}
                                                << QStringList{"1|Alpha"} << FileAfter::Grown << none;
    QTest::addRow("B puts Yankee under Xray's number, A saves as")
        << BStep::ReplaceXrayByYankee << AStep::SaveAs << true << QStringList{} << QStringList{"1|Yankee", "2|Alpha"}
        << FileAfter::Grown << none;
    // A's list still names Xray, but its delete must be refused.
    QTest::addRow("B deletes Xray, A deletes it from its list")
        << BStep::DeleteXray << AStep::DeleteFromList << false << QStringList{kDeleteGone} << QStringList{}
        << FileAfter::Unchanged << QList<int>{};
    QTest::addRow("B puts Yankee under Xray's number, A deletes Xray from its list")
        << BStep::ReplaceXrayByYankee << AStep::DeleteFromList << false << QStringList{kDeleteGone}
        << QStringList{"1|Yankee"} << FileAfter::Unchanged << QList<int>{};
}

void TestTwoConnections::interleavings()
{
    QFETCH(BStep, bStep);
    QFETCH(AStep, aStep);
    QFETCH(bool, ok);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, expectedPersons);
    QFETCH(FileAfter, fileAfter);
    QFETCH(QList<int>, copiedScores);

    // A stored Xray (number 1) with marks from a comparison, and holds it open with a further change.
    Subject xray;
    xray.face.choose(2, 3, 3);
    {
        InterleavingNamer namer(QStringLiteral("Xray"), {});
        QVERIFY(Messages::show(askAndSave(*m_storeA, xray, namer)));
    }
    QCOMPARE(xray.sequenceNumber, 1);
    // No WHERE is needed: Xray's row is the only allPK row at this point.
    exec(m_a, "UPDATE allPK SET \"身体健康\" = 1, \"文化程度\" = 2, \"外形相貌\" = 3, \"品质性情\" = 4, "
              "\"经济状况\" = 5, \"职业状况\" = 6, \"性格相配\" = 7");
    // Changed after saving, so A's copy now differs from what the file holds for number 1.
    xray.face.choose(5, 1, 2);
    xray.indices = {60, 60, 60, 60, 60, 60, 60, 60, 60, 60};
    SubjectList listOfA;
    // Read before B acts, so the list still names Xray as number 1 after B deletes or replaces it.
    Messages::show(m_storeA->ReadSubjectList(listOfA));
    QCOMPARE(listOfA.size(), 1);

    QStringList before;
    bool bDone = false;
    // Runs B's step, then records B's dump as the reference and sets bDone.
    auto actOfB = [&] {
        switch (bStep) {
        case BStep::CreateWhileANames:
            QVERIFY(create(*m_storeB, QStringLiteral("Beta")));
            break;
        case BStep::FillWhileANames:
            for (int n = 2; n <= 49; ++n)
                QVERIFY(create(*m_storeB, QStringLiteral("f%1").arg(n)));
            break;
        case BStep::DeleteXray:
            QVERIFY(deleteListed(*m_storeB, {QStringLiteral("Xray"), QStringLiteral("小姐"), 1}));
            break;
        case BStep::ReplaceXrayByYankee: {
            QVERIFY(deleteListed(*m_storeB, {QStringLiteral("Xray"), QStringLiteral("小姐"), 1}));
            Subject yankee;
            yankee.face.choose(7, 1, 1);
            yankee.manner.toggle(3, 2);
            InterleavingNamer namer(QStringLiteral("Yankee"), {});
            QVERIFY(Messages::show(askAndSave(*m_storeB, yankee, namer)));
            QCOMPARE(yankee.sequenceNumber, 1);
            exec(m_b, "UPDATE allPK SET \"身体健康\" = 9, \"性格相配\" = 8 WHERE \"序号\" = 1");
            break;
        }
        }
        before = dump(m_b);
        bDone = true;
    };
    // The create steps run inside A's dialog; the others run before A starts.
    const bool whileNaming = bStep == BStep::CreateWhileANames || bStep == BStep::FillWhileANames;
    if (!whileNaming)
        actOfB();

    InterleavingNamer namerOfA(QStringLiteral("Alpha"), whileNaming ? std::function<void()>(actOfB) : nullptr);
    Subject fresh;
    fresh.face.choose(1, 1, 1);
    // Created only now, so the texts compared are those recorded from A's action onward.
    Messages::Recorder recorder;
    bool result = false;
    switch (aStep) {
    case AStep::SaveNew:
        result = Messages::show(askAndSave(*m_storeA, fresh, namerOfA));
        break;
    case AStep::SaveAs:
        // Works on xray itself; afterwards xray carries the new subject's name and number, which
        // the final checks read.
        result = Messages::show(askAndSaveAs(*m_storeA, xray, namerOfA));
        break;
    case AStep::Save:
        result = Messages::show(askAndSave(*m_storeA, xray, namerOfA));
        break;
    case AStep::DeleteFromList:
        // A deletes what its older list shows.
        result = deleteListed(*m_storeA, listOfA.first());
        break;
    }
    // Fails when B's step never ran, or stopped at a failed check inside the lambda, which returns
    // only from the lambda.
    QVERIFY(bDone);
    QCOMPARE(result, ok);
    QCOMPARE(recorder.texts(), messages);

    const QStringList after = dump(m_a);
    // Unchanged compares every line of the dump; Grown only requires each line of B's dump to be
    // present, allowing A's new lines anywhere.
    if (fileAfter == FileAfter::Unchanged) {
        QCOMPARE(after, before);
    } else {
        for (const QString& line : std::as_const(before))
            QVERIFY2(after.contains(line), qPrintable(line));
    }
    if (!expectedPersons.isEmpty())
        QCOMPARE(persons(), expectedPersons);
    verifyEverySubjectComplete();
    // Only the save-as rows give marks; the copy must be named Alpha and carry them.
    if (!copiedScores.isEmpty()) {
        const Subject& copy = aStep == AStep::SaveNew ? fresh : xray;
        QCOMPARE(copy.name, QStringLiteral("Alpha"));
        QCOMPARE(scoresOf(copy.sequenceNumber), copiedScores);
    }
}

QTEST_GUILESS_MAIN(TestTwoConnections)
#include "tst_twoconnections.moc"
