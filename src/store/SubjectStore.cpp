#include "SubjectStore.h"

#include "Database.h"
#include "LifeIndexComputation.h"
#include "Schema.h"
#include "SubjectPhotos.h"
#include "TableWalk.h"
#include "WeightRules.h"
#include "Weights.h"

#include <array>
#include <functional>
#include <optional>

namespace {

using StoreText::kReadFailed;
using StoreText::kSaveFailed;
const QString kPersonFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "保存数据到表person失败!"));
const QString kSelectionFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "保存数据到表selection失败!"));
const QString kExponentFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "保存数据到表exponent失败!"));
const QString kAllPKFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "保存数据到表allPK失败!"));
const QString kDeleteFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "删除失败！"));
const QString kDatabaseFull =
    QStringLiteral(QT_TRANSLATE_NOOP("Messages", "数据库已满！最多可保存49个分析对象，请先删除旧对象。"));
const QString kSubjectChanged =
    QStringLiteral(QT_TRANSLATE_NOOP("Messages", "保存失败：该对象已被删除或更改，请用“另存为对象”重新保存。"));
const QString kDeleteChanged = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "删除失败：该对象已被删除或更改。"));

// A step of a write that failed; it carries the message of that step. Only the first one is told.
struct StepFailed
{
    QString message;
};

// Runs the table walks of `walk` and turns a database error into the step's failure.
template <typename Walk> void runStep(const QString& message, Walk&& walk)
{
    try {
        walk();
    } catch (const DbError&) {
        throw StepFailed{message};
    }
}

// Runs `work` as one transaction. The first failing step's message is the answer and everything is rolled
// back. When the transaction cannot begin, the first step could not have run: its message is the answer;
// a failed commit answers `commitFailure`.
StoreResult inTransaction(Database& db, const QString& firstStepFailure, const QString& commitFailure,
                          const std::function<void()>& work)
{
    std::optional<Transaction> transaction;
    bool committing = false;
    try {
        transaction.emplace(db);
        work();
        committing = true;
        transaction->commit();
    } catch (const StepFailed& failed) {
        transaction.reset();
        return StoreResult::failure(failed.message);
    } catch (const DbError&) {
        transaction.reset();
        return StoreResult::failure(committing ? commitFailure : firstStepFailure);
    }
    return {};
}

// What a failed write must give back to the subject.
struct SubjectKey
{
    explicit SubjectKey(const Subject& s)
        : number(s.sequenceNumber), name(s.name), sex(s.sex), physiognomyIndex(s.physiognomyIndex)
    {}
    void restore(Subject& s) const
    {
        s.sequenceNumber = number;
        s.name = name;
        s.sex = sex;
        s.physiognomyIndex = physiognomyIndex;
    }

    int number;
    QString name;
    QString sex;
    int physiognomyIndex;
};

bool isFaceItem(int item)
{
    return item >= 1 && item <= Schema::kFaceItemCount;
}

bool isMannerItem(int item)
{
    return item > Schema::kFaceItemCount && item <= Schema::kItemCount;
}

// The smallest number from 1 to 49 that no person row carries, 0 when there is none. Every row is looked
// at, not only the first 49: a number carried by a later row is not free either. Throws DbError.
int smallestFreeNumber(Database& db)
{
    bool used[Schema::kMaxSubjects + 1] = {};
    for (TableWalk walk(db, Schema::kPerson, {Schema::kOrder}); !walk.atEnd(); walk.next()) {
        const int number = walk.readInt16(Schema::kOrder);
        if (number >= 1 && number <= Schema::kMaxSubjects)
            used[number] = true;
    }
    for (int number = 1; number <= Schema::kMaxSubjects; ++number)
        if (!used[number])
            return number;
    return 0;
}

// True when a person row still carries this number and this name: the subject read earlier is still the
// one stored there, not deleted, and not replaced by another one under its freed number. Throws DbError.
bool stillStored(Database& db, int number, const QString& name)
{
    for (TableWalk walk(db, Schema::kPerson, {Schema::kOrder, Schema::kName}); !walk.atEnd(); walk.next())
        if (walk.readInt16(Schema::kOrder) == number && walk.readText(Schema::kName) == name)
            return true;
    return false;
}

} // namespace

SubjectStore::SubjectStore(Database& db) : m_db(db) {}

StoreResult SubjectStore::ReadSubjectList(SubjectList& list)
{
    return readSubjects(list, true);
}

StoreResult SubjectStore::readSubjectNames(SubjectList& list)
{
    return readSubjects(list, false);
}

StoreResult SubjectStore::readSubjects(SubjectList& list, bool withSex)
{
    list.clear();
    QStringList columns = {Schema::kOrder, Schema::kName};
    if (withSex)
        columns << Schema::kSex;
    try {
        for (TableWalk walk(m_db, Schema::kPerson, columns); !walk.atEnd() && list.size() < Schema::kMaxSubjects;
             walk.next()) {
            SubjectListEntry entry;
            entry.sequenceNumber = walk.readInt16(Schema::kOrder);
            entry.name = walk.readText(Schema::kName);
            if (withSex)
                entry.sex = walk.readText(Schema::kSex);
            list.append(entry);
        }
    } catch (const DbError&) {
        return StoreResult::failure(kReadFailed);
    }
    return {};
}

StoreResult SubjectStore::LoadSelections(int number, Subject& subject)
{
    FaceSelections face = subject.face;
    MannerSelections manner = subject.manner;
    // A damaged subject with missing rows opens with nothing selected there, never with the previous
    // subject's choices.
    for (int r = 1; r <= FaceSelections::kRegionSlots; ++r)
        for (int t = 1; t <= FaceSelections::kTopicSlots; ++t)
            face.setStoredSelection(r, t, 0);
    for (int t = 1; t <= MannerSelections::kTopicSlots; ++t)
        for (int k = 1; k <= MannerSelections::kOptionSlots; ++k)
            manner.setStoredSelection(t, k, 0);

    const QStringList& columns = Schema::selectionColumns();
    try {
        for (TableWalk walk(m_db, Schema::kSelection); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kOrder) != number)
                continue;
            const int item = walk.readInt16(Schema::kItem);
            int values[Schema::kSelectionColumnCount];
            for (int k = 0; k < Schema::kSelectionColumnCount; ++k)
                values[k] = walk.readInt16(columns[k]);
            // Out-of-range values and unknown items read as nothing selected (the setters check).
            for (int k = 1; k <= Schema::kSelectionColumnCount; ++k) {
                if (isFaceItem(item))
                    face.setStoredSelection(item, k, values[k - 1]);
                else if (isMannerItem(item))
                    manner.setStoredSelection(item - Schema::kFaceItemCount, k, values[k - 1]);
            }
        }
    } catch (const DbError&) {
        return StoreResult::failure(kReadFailed);
    }
    // A damaged photo costs the partner only the photo: the choices are what the user came for.
    StoreResult result;
    QByteArray photo;
    try {
        photo = SubjectPhotos::read(m_db, number);
    } catch (const DbError&) {
        result.tell(SubjectPhotos::kPhotoUnreadable);
    }
    RebuildFaceDeltas(face);
    subject.face = face;
    subject.manner = manner;
    subject.photo = photo;
    return result;
}

StoreResult SubjectStore::roomForNewSubject()
{
    int number = 0;
    try {
        number = smallestFreeNumber(m_db);
    } catch (const DbError&) {
        return StoreResult::failure(kReadFailed);
    }
    return number == 0 ? StoreResult::failure(kDatabaseFull) : StoreResult();
}

void SubjectStore::CreateSubject(Subject& subject, const SubjectIdentity& created)
{
    // Inside the write transaction nobody else can take a number between this choice and the insert.
    int number = 0;
    runStep(kPersonFailed, [&] { number = smallestFreeNumber(m_db); });
    if (number == 0)
        throw StepFailed{kDatabaseFull};
    runStep(kPersonFailed, [&] {
        TableWalk walk(m_db, Schema::kPerson);
        walk.addNew();
        walk.setValue(Schema::kOrder, number);
        walk.setValue(Schema::kName, created.name);
        walk.setValue(Schema::kSex, created.sex);
        walk.update();
    });
    subject.sequenceNumber = number;
    subject.name = created.name;
    subject.sex = created.sex;

    runStep(kSelectionFailed, [&] {
        TableWalk walk(m_db, Schema::kSelection);
        for (int item = 1; item <= Schema::kItemCount; ++item) {
            walk.addNew();
            walk.setValue(Schema::kOrder, number);
            walk.setValue(Schema::kItem, item);
            for (const QString& column : Schema::selectionColumns())
                walk.setValue(column, 0);
            walk.update();
        }
    });
    runStep(kExponentFailed, [&] {
        TableWalk walk(m_db, Schema::kExponent);
        walk.addNew();
        walk.setValue(Schema::kNumber, number);
        for (const QString& column : Schema::indexColumns())
            walk.setValue(column, 0);
        walk.update();
    });
    runStep(kAllPKFailed, [&] {
        TableWalk walk(m_db, Schema::kAllPK);
        walk.addNew();
        walk.setValue(Schema::kNumber, number);
        const QStringList& columns = Schema::overallColumns();
        walk.setValue(columns[0], subject.physiognomyIndex);
        for (int i = 1; i < columns.size(); ++i)
            walk.setValue(columns[i], 0);
        walk.update();
    });
}

void SubjectStore::requireStored(const Subject& subject)
{
    bool stored = false;
    runStep(kSaveFailed, [&] { stored = stillStored(m_db, subject.sequenceNumber, subject.name); });
    if (!stored)
        throw StepFailed{kSubjectChanged};
}

void SubjectStore::SaveSelections(const Subject& subject)
{
    int written = 0;
    runStep(kSaveFailed, [&] {
        const QStringList& columns = Schema::selectionColumns();
        for (TableWalk walk(m_db, Schema::kSelection, {Schema::kOrder, Schema::kItem}); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kOrder) != subject.sequenceNumber)
                continue;
            const int item = walk.readInt16(Schema::kItem);
            if (!isFaceItem(item) && !isMannerItem(item))
                continue;
            for (int k = 1; k <= Schema::kSelectionColumnCount; ++k) {
                const int value = isFaceItem(item) ? subject.face.selection(item, k)
                                                   : subject.manner.selection(item - Schema::kFaceItemCount, k);
                walk.setValue(columns[k - 1], value);
            }
            walk.update();
            ++written;
        }
    });
    // A stored subject always has its rows: none means they are not the rows of this subject.
    if (written == 0)
        throw StepFailed{kSaveFailed};
}

int SubjectStore::physiognomyIndex(const Subject& subject, StoreResult& told)
{
    // A missing or unreadable weight row leaves the weights at 0, and the composite of a zero sum is 0.
    QList<int> weights(kLifeIndexCount, 0);
    told.tell(loadCurrentWeights(m_db, WeightSetKind::IndexWeights, weights));
    return WeightedComposite(subject.indices.data(), weights.constData(), kLifeIndexCount, weightSum(weights));
}

void SubjectStore::RecordIndices(Subject& subject, StoreResult& told)
{
    subject.physiognomyIndex = physiognomyIndex(subject, told);
    int written = 0;
    runStep(kSaveFailed, [&] {
        const QStringList& columns = Schema::indexColumns();
        for (TableWalk walk(m_db, Schema::kExponent, {Schema::kNumber}); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != subject.sequenceNumber)
                continue;
            for (int i = 0; i < kLifeIndexCount; ++i)
                walk.setValue(columns[i], subject.indices[i]);
            walk.update();
            ++written;
        }
    });
    if (written == 0)
        throw StepFailed{kSaveFailed};
    written = 0;
    runStep(kAllPKFailed, [&] {
        const QString& column = Schema::overallColumns().first();
        for (TableWalk walk(m_db, Schema::kAllPK, {Schema::kNumber}); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != subject.sequenceNumber)
                continue;
            walk.setValue(column, subject.physiognomyIndex);
            walk.update();
            ++written;
        }
    });
    if (written == 0)
        throw StepFailed{kAllPKFailed};
}

bool SubjectStore::oldSubjectStillStored(int oldNumber, const QString& oldName, const QString& message)
{
    // A subject never saved has no scores to give.
    if (oldNumber < 1)
        return false;
    bool stored = false;
    runStep(message, [&] { stored = stillStored(m_db, oldNumber, oldName); });
    return stored;
}

void SubjectStore::CopyOverallScores(int oldNumber, const Subject& subject)
{
    int written = 0;
    runStep(kAllPKFailed, [&] {
        const QStringList& columns = Schema::overallColumns();
        TableWalk walk(m_db, Schema::kAllPK);
        bool found = false;
        std::array<int, Schema::kOverallCount> scores{};
        for (; !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != oldNumber)
                continue;
            std::array<int, Schema::kOverallCount> row{};
            for (int i = 0; i < Schema::kOverallCount; ++i)
                row[i] = walk.readInt16(columns[i]);
            scores = row;
            found = true;
        }
        if (!found)
            return;
        // The physiognomy index (column 0) is the copy's own, written with its indices.
        for (walk.first(); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kNumber) != subject.sequenceNumber)
                continue;
            for (int i = 1; i < Schema::kOverallCount; ++i)
                walk.setValue(columns[i], scores[i]);
            walk.update();
            ++written;
        }
        if (written == 0)
            throw StepFailed{kAllPKFailed};
    });
}

void SubjectStore::deleteRows(int number, const QString& name)
{
    runStep(kDeleteFailed, [&] {
        bool removed = false;
        bool numberStillUsed = false;
        for (TableWalk walk(m_db, Schema::kPerson, {Schema::kOrder, Schema::kName}); !walk.atEnd(); walk.next()) {
            if (walk.readInt16(Schema::kOrder) != number)
                continue;
            if (!removed && walk.readText(Schema::kName) == name) {
                walk.remove();
                removed = true;
            } else {
                numberStillUsed = true;
            }
        }
        if (!removed)
            throw StepFailed{kDeleteChanged};
        // Another person row under the same number (a file from before numbers were kept unique) shares
        // these rows: they stay with it rather than leave it without its selections.
        if (numberStillUsed)
            return;
        const std::pair<QString, QString> others[] = {
            {Schema::kSelection, Schema::kOrder},
            {Schema::kExponent, Schema::kNumber},
            {Schema::kAllPK, Schema::kNumber},
        };
        for (const auto& [table, key] : others) {
            for (TableWalk walk(m_db, table, {key}); !walk.atEnd(); walk.next())
                if (walk.readInt16(key) == number)
                    walk.remove();
        }
        SubjectPhotos::remove(m_db, number);
    });
}

void SubjectStore::savePhoto(const Subject& subject)
{
    // Written even when empty: a number freed in an earlier version, which knows no photos, may still carry
    // another partner's.
    runStep(kSaveFailed, [&] { SubjectPhotos::write(m_db, subject.sequenceNumber, subject.photo); });
}

StoreResult SubjectStore::DeleteSubject(int number, const QString& name)
{
    return inTransaction(m_db, kDeleteFailed, kDeleteFailed, [&] { deleteRows(number, name); });
}

StoreResult SubjectStore::saveSubject(Subject& subject, const SubjectIdentity& identity)
{
    const bool creating = subject.sequenceNumber == 0;
    const SubjectKey before(subject);
    StoreResult told;
    StoreResult saved = inTransaction(m_db, creating ? kPersonFailed : kSaveFailed, kSaveFailed, [&] {
        if (creating)
            CreateSubject(subject, identity);
        else
            requireStored(subject);
        SaveSelections(subject);
        subject.indices = ComputeLifeIndices(subject.face, subject.manner);
        RecordIndices(subject, told);
        savePhoto(subject);
    });
    if (!saved)
        before.restore(subject);
    return saved.include(told);
}

StoreResult SubjectStore::saveSubjectAs(Subject& subject, const SubjectIdentity& identity)
{
    const int oldNumber = subject.sequenceNumber;
    const QString oldName = subject.name;
    const SubjectKey before(subject);
    StoreResult told;
    StoreResult saved = inTransaction(m_db, kPersonFailed, kSaveFailed, [&] {
        // Asked before the copy is added: under a freed number the scores would be another partner's.
        const bool scoresAreTheOldSubjects = oldSubjectStillStored(oldNumber, oldName, kPersonFailed);
        CreateSubject(subject, identity);
        SaveSelections(subject);
        subject.indices = ComputeLifeIndices(subject.face, subject.manner);
        RecordIndices(subject, told);
        savePhoto(subject);
        if (scoresAreTheOldSubjects)
            CopyOverallScores(oldNumber, subject);
    });
    if (!saved)
        before.restore(subject);
    return saved.include(told);
}
