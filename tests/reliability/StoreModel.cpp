/*
 * Works out in memory what each store command should do to a database's content. Walks over
 * TableContent rows throw WalkFailed on a missing table or column or an unreadable cell. step
 * turns that into StepFailed with the step's message, and command runs the steps on a copy of the
 * content, keeping the copy only when no StepFailed escapes. Reads catch WalkFailed themselves and
 * add kReadFailed. Saves chain requireStored or addSubjectRows, then saveValues and removePhoto.
 * Deletes, weight rows and marks run through the same command wrapper.
 */
#include "StoreModel.h"

#include "FeatureCatalog.h"
#include "LifeIndexComputation.h"
#include "Schema.h"

#include <limits>

namespace {

// The crash harness compares these texts word for word with the messages the store reports, so
// each must match its counterpart exactly.
const QString kReadFailed = QStringLiteral("读取数据库失败!");
const QString kSaveFailed = QStringLiteral("保存数据失败!");
const QString kPersonFailed = QStringLiteral("保存数据到表person失败!");
const QString kSelectionFailed = QStringLiteral("保存数据到表selection失败!");
const QString kExponentFailed = QStringLiteral("保存数据到表exponent失败!");
const QString kAllPKFailed = QStringLiteral("保存数据到表allPK失败!");
const QString kDeleteFailed = QStringLiteral("删除失败！");
// Added by chooseNumber and addSubjectRows when freeNumber finds every number taken.
const QString kDatabaseFull = QStringLiteral("数据库已满！最多可保存49个分析对象，请先删除旧对象。");
const QString kSubjectChanged = QStringLiteral("保存失败：该对象已被删除或更改，请用“另存为对象”重新保存。");
const QString kDeleteChanged = QStringLiteral("删除失败：该对象已被删除或更改。");
const QString kPhotoUnreadable = QStringLiteral("无法读取这张图片。");
// The photo table may be absent. photoOf and removePhoto treat that the same as a number with no
// photo row.
const QString kPhotoTable = QStringLiteral("photo");
// 50 MiB. A photo blob larger than this makes loadSelections report kPhotoUnreadable.
constexpr qint64 kLargestPhoto = 50 * 1024 * 1024;

// A database error inside a walk.
struct WalkFailed
{};

// A step of a command failed; the command shows this message and undoes everything.
struct StepFailed
{
    QString message;
};

// An absent table is a walk failure, not an empty table.
const TableContent& tableOf(const Content& content, const QString& name)
{
    auto it = content.tables.constFind(name);
    if (it == content.tables.cend())
        throw WalkFailed{};
    return *it;
}

TableContent& tableOf(Content& content, const QString& name)
{
    auto it = content.tables.find(name);
    if (it == content.tables.end())
        throw WalkFailed{};
    return *it;
}

// column() gives a negative index for an unknown name, which is turned into WalkFailed here.
int columnOf(const TableContent& table, const QString& name)
{
    const int column = table.column(name);
    if (column < 0)
        throw WalkFailed{};
    return column;
}

// Whatever the cell's isInt16 rejects throws, so callers never see a number outside the 16-bit
// range.
int readInt16(const TableContent& table, const Row& row, const QString& name)
{
    const Cell& cell = row[columnOf(table, name)];
    if (!cell.isInt16())
        throw WalkFailed{};
    return static_cast<int>(cell.number);
}

// Integers and reals are turned into text. Any other kind, such as NULL or a blob, reaches the
// default case and throws.
QString readText(const TableContent& table, const Row& row, const QString& name)
{
    const Cell& cell = row[columnOf(table, name)];
    switch (cell.kind) {
    case Cell::Kind::Integer:
        return QString::number(cell.number);
    case Cell::Kind::Real:
        return QString::number(cell.fraction);
    case Cell::Kind::Text:
        return QString::fromUtf8(cell.bytes);
    default:
        throw WalkFailed{};
    }
}

// The bounds are -32768 to 32767. For example, 40000 fails.
bool fitsInt16(qint64 value)
{
    return value >= std::numeric_limits<qint16>::min() && value <= std::numeric_limits<qint16>::max();
}

// The column is looked up before the range check, so a missing column and an out-of-range value
// both throw with the row left as it was.
void setInt(TableContent& table, Row& row, const QString& name, int value)
{
    const int column = columnOf(table, name);
    if (!fitsInt16(value))
        throw WalkFailed{};
    row[column] = Cell::integer(value);
}

// Columns not named stay NULL, as a table's further columns do.
void insertRow(TableContent& table, const QList<QPair<QString, Cell>>& values)
{
    Row row(table.columns.size());
    for (const auto& [name, cell] : values) {
        // Only integer cells are range-checked. The row is appended only after every value is
        // placed, so a throw adds nothing to the table.
        if (cell.kind == Cell::Kind::Integer && !fitsInt16(cell.number))
            throw WalkFailed{};
        row[columnOf(table, name)] = cell;
    }
    table.rows << row;
}

// Only WalkFailed is converted. A StepFailed thrown inside work, as copyScores does, passes
// through with its own message.
template <typename Work> void step(const QString& message, Work&& work)
{
    try {
        work();
    } catch (const WalkFailed&) {
        throw StepFailed{message};
    }
}

// Face items run from 1 to kFaceItemCount. Manner items follow up to kItemCount, and any other
// item number is neither.
bool isFaceItem(int item)
{
    return item >= 1 && item <= Schema::kFaceItemCount;
}

bool isMannerItem(int item)
{
    return item > Schema::kFaceItemCount && item <= Schema::kItemCount;
}

// The value a save writes into column k of a selection row.
int storedValue(const Subject& subject, int item, int k)
{
    // Manner topics are numbered again from 1, so item kFaceItemCount + 1 is manner topic 1.
    return isFaceItem(item) ? subject.face.selection(item, k)
                            : subject.manner.selection(item - Schema::kFaceItemCount, k);
}

// The smallest number from 1 to 49 that no person row carries; 0 when all are taken. Throws when a key
// cannot be read.
int freeNumber(const Content& content)
{
    const TableContent& person = tableOf(content, Schema::kPerson);
    // Index 0 is unused. Keys outside 1 to kMaxSubjects must still be readable but mark nothing.
    // For example, rows keyed 1, 2 and 4 give 3.
    bool used[Schema::kMaxSubjects + 1] = {};
    for (const Row& row : person.rows) {
        const int number = readInt16(person, row, Schema::kOrder);
        if (number >= 1 && number <= Schema::kMaxSubjects)
            used[number] = true;
    }
    for (int number = 1; number <= Schema::kMaxSubjects; ++number)
        if (!used[number])
            return number;
    return 0;
}

// True when a person row, in table order up to the first match, carries number and name. The name is
// read only from rows of that number. Throws when a key or such a name cannot be read.
bool stillStored(const Content& content, int number, const QString& name)
{
    const TableContent& person = tableOf(content, Schema::kPerson);
    // Looking both columns up first makes a missing column fail even when the table has no rows.
    columnOf(person, Schema::kOrder);
    columnOf(person, Schema::kName);
    for (const Row& row : person.rows)
        if (readInt16(person, row, Schema::kOrder) == number && readText(person, row, Schema::kName) == name)
            return true;
    return false;
}

// A stored subject's save first finds its person row with its name.
void requireStored(const Content& content, int number, const QString& name)
{
    bool stored = false;
    // A read failure becomes kSaveFailed. A readable table without the row becomes
    // kSubjectChanged.
    step(kSaveFailed, [&] { stored = stillStored(content, number, name); });
    if (!stored)
        throw StepFailed{kSubjectChanged};
}

bool loadRow(const Content& content, const QString& table, const QStringList& columns, int number, QList<int>& values,
             QStringList& messages)
{
    // Pads with zeros up to the column count, but keeps values the caller already placed at the
    // front.
    while (values.size() < columns.size())
        values << 0;
    try {
        const TableContent& t = tableOf(content, table);
        // Every row's key is read. Each matching row overwrites values, so with duplicate keys the
        // last one wins, and with no match values stay as they were.
        for (const Row& row : t.rows) {
            if (readInt16(t, row, Schema::kNumber) != number)
                continue;
            QList<int> read;
            for (const QString& column : columns)
                read << readInt16(t, row, column);
            for (int i = 0; i < read.size(); ++i)
                values[i] = read[i];
        }
    } catch (const WalkFailed&) {
        messages << kReadFailed;
        return false;
    }
    return true;
}

// The number is chosen again inside the command, from the rows as they are then; returns it.
int addSubjectRows(Content& content, const QString& name, const QString& sex, int physiognomyIndex)
{
    int number = 0;
    step(kPersonFailed, [&] { number = freeNumber(content); });
    // A 0 here means every number from 1 to kMaxSubjects is already taken in the copy.
    if (number == 0)
        throw StepFailed{kDatabaseFull};
    step(kPersonFailed, [&] {
        insertRow(tableOf(content, Schema::kPerson), {{Schema::kOrder, Cell::integer(number)},
                                                      {Schema::kName, Cell::text(name)},
                                                      {Schema::kSex, Cell::text(sex)}});
    });
    step(kSelectionFailed, [&] {
        TableContent& t = tableOf(content, Schema::kSelection);
        // One selection row for each item from 1 to kItemCount, with every selection column set to
        // zero.
        for (int item = 1; item <= Schema::kItemCount; ++item) {
            QList<QPair<QString, Cell>> values = {{Schema::kOrder, Cell::integer(number)},
                                                  {Schema::kItem, Cell::integer(item)}};
            for (const QString& column : Schema::selectionColumns())
                values.append({column, Cell::integer(0)});
            insertRow(t, values);
        }
    });
    step(kExponentFailed, [&] {
        QList<QPair<QString, Cell>> values = {{Schema::kNumber, Cell::integer(number)}};
        for (const QString& column : Schema::indexColumns())
            values.append({column, Cell::integer(0)});
        insertRow(tableOf(content, Schema::kExponent), values);
    });
    step(kAllPKFailed, [&] {
        // The first overall column holds the physiognomy index, so the column list must not be
        // empty. The remaining columns start at zero.
        const QStringList& columns = Schema::overallColumns();
        QList<QPair<QString, Cell>> values = {{Schema::kNumber, Cell::integer(number)},
                                              {columns[0], Cell::integer(physiognomyIndex)}};
        for (int i = 1; i < columns.size(); ++i)
            values.append({columns[i], Cell::integer(0)});
        insertRow(tableOf(content, Schema::kAllPK), values);
    });
    return number;
}

// Each write of a subject's rows fails with its step's message when it finds none of them.
void writeSelections(Content& content, int number, const Subject& subject)
{
    // Counts only the subject's rows whose item is a face or manner item. Rows with other item
    // numbers are read but skipped and not counted.
    int written = 0;
    step(kSaveFailed, [&] {
        TableContent& t = tableOf(content, Schema::kSelection);
        for (Row& row : t.rows) {
            if (readInt16(t, row, Schema::kOrder) != number)
                continue;
            const int item = readInt16(t, row, Schema::kItem);
            if (!isFaceItem(item) && !isMannerItem(item))
                continue;
            for (int k = 1; k <= Schema::kSelectionColumnCount; ++k)
                setInt(t, row, Schema::selectionColumns()[k - 1], storedValue(subject, item, k));
            ++written;
        }
    });
    // Reached only when the walk succeeded but found no row of this subject.
    if (written == 0)
        throw StepFailed{kSaveFailed};
}

// Writes the exponent rows first and fails with kSaveFailed when there are none. Then it writes
// the first allPK column and fails with kAllPKFailed when there is none. Because command keeps the
// copy only on success, an allPK failure also discards the exponent writes.
void writeIndexRows(Content& content, int number, const LifeIndices& indices, int physiognomyIndex)
{
    int written = 0;
    step(kSaveFailed, [&] {
        TableContent& t = tableOf(content, Schema::kExponent);
        for (Row& row : t.rows) {
            if (readInt16(t, row, Schema::kNumber) != number)
                continue;
            for (int i = 0; i < kLifeIndexCount; ++i)
                setInt(t, row, Schema::indexColumns()[i], indices[i]);
            ++written;
        }
    });
    if (written == 0)
        throw StepFailed{kSaveFailed};
    // Reset so the allPK rows are counted on their own.
    written = 0;
    step(kAllPKFailed, [&] {
        TableContent& t = tableOf(content, Schema::kAllPK);
        for (Row& row : t.rows) {
            if (readInt16(t, row, Schema::kNumber) == number) {
                setInt(t, row, Schema::overallColumns().first(), physiognomyIndex);
                ++written;
            }
        }
    });
    if (written == 0)
        throw StepFailed{kAllPKFailed};
}

// Called only when the old subject's person row still holds its name.
void copyScores(Content& content, int oldNumber, int number)
{
    // The last allPK row of oldNumber supplies the scores. No such row means nothing is copied and
    // nothing fails. Column 0, the physiognomy index, is skipped, so the new subject keeps the
    // index writeIndexRows gave it.
    step(kAllPKFailed, [&] {
        TableContent& t = tableOf(content, Schema::kAllPK);
        const QStringList& columns = Schema::overallColumns();
        QList<int> scores;
        for (const Row& row : t.rows) {
            if (readInt16(t, row, Schema::kNumber) != oldNumber)
                continue;
            // Cleared for each matching row, so with duplicates only the last row's values remain.
            scores.clear();
            for (const QString& column : columns)
                scores << readInt16(t, row, column);
        }
        // An empty list means no row for oldNumber, which ends the step without an error.
        if (scores.isEmpty())
            return;
        int written = 0;
        for (Row& row : t.rows) {
            if (readInt16(t, row, Schema::kNumber) == number) {
                for (int i = 1; i < columns.size(); ++i)
                    setInt(t, row, columns[i], scores[i]);
                ++written;
            }
        }
        // This StepFailed carries its own message through step, because step catches only
        // WalkFailed.
        if (written == 0)
            throw StepFailed{kAllPKFailed};
    });
}

} // namespace

SubjectList StoreModel::readSubjectList(QStringList& messages) const
{
    return readSubjects(messages, true);
}

SubjectList StoreModel::readSubjectNames(QStringList& messages) const
{
    return readSubjects(messages, false);
}

// Stops after kMaxSubjects entries. On a failed read, the entries gathered before the bad row are
// still returned, alongside kReadFailed.
SubjectList StoreModel::readSubjects(QStringList& messages, bool withSex) const
{
    SubjectList list;
    try {
        const TableContent& person = tableOf(m_content, Schema::kPerson);
        for (const Row& row : person.rows) {
            if (list.size() == Schema::kMaxSubjects)
                break;
            SubjectListEntry entry;
            entry.sequenceNumber = readInt16(person, row, Schema::kOrder);
            entry.name = readText(person, row, Schema::kName);
            if (withSex)
                entry.sex = readText(person, row, Schema::kSex);
            list << entry;
        }
    } catch (const WalkFailed&) {
        messages << kReadFailed;
    }
    return list;
}

namespace {

// The photo row of a number, or null when the file has no photo table or the number no row.
const Cell* photoOf(const Content& content, int number)
{
    const auto table = content.tables.constFind(kPhotoTable);
    if (table == content.tables.constEnd())
        return nullptr;
    // A missing key or image column makes every row fail the test below, so the result is null, as
    // for no row.
    const int key = table->column(Schema::kNumber);
    const int image = table->column(QStringLiteral("image"));
    for (const Row& row : table->rows)
        if (key >= 0 && image >= 0 && row[key] == Cell::integer(number))
            return &row[image];
    return nullptr;
}

// A save stores the photo in memory, and the subjects these runs save have none: the number's row goes.
// A delete takes it with the subject's other rows.
void removePhoto(Content& content, int number)
{
    const auto table = content.tables.find(kPhotoTable);
    if (table == content.tables.end())
        return;
    // Every row whose key cell differs from the integer number is kept, including rows whose key
    // is not an integer.
    const int key = table->column(Schema::kNumber);
    QList<Row> kept;
    for (const Row& row : std::as_const(table->rows))
        if (row[key] != Cell::integer(number))
            kept << row;
    table->rows = kept;
}

} // namespace

bool StoreModel::loadSelections(int number, FaceSelections& face, MannerSelections& manner, QStringList& messages) const
{
    // The arrays are indexed from 1, so row 0 and column 0 stay unused. They are filled before
    // face and manner are touched, so a failed read leaves the caller's selections unchanged.
    int faceValues[Schema::kFaceItemCount + 1][Schema::kSelectionColumnCount + 1] = {};
    int mannerValues[Schema::kItemCount - Schema::kFaceItemCount + 1][Schema::kSelectionColumnCount + 1] = {};
    try {
        const TableContent& t = tableOf(m_content, Schema::kSelection);
        for (const Row& row : t.rows) {
            if (readInt16(t, row, Schema::kOrder) != number)
                continue;
            const int item = readInt16(t, row, Schema::kItem);
            // All columns are read before any is checked, so an unreadable cell fails the whole
            // load. This holds even in a row whose item is neither face nor manner.
            int values[Schema::kSelectionColumnCount + 1] = {};
            for (int k = 1; k <= Schema::kSelectionColumnCount; ++k)
                values[k] = readInt16(t, row, Schema::selectionColumns()[k - 1]);
            for (int k = 1; k <= Schema::kSelectionColumnCount; ++k) {
                if (isFaceItem(item)) {
                    // The item is taken as the catalog region and k as its topic. For example, a
                    // stored 5 where the topic offers 3 options reads as 0, nothing chosen.
                    const bool valid = values[k] >= 1 && values[k] <= FeatureCatalog::optionCount(item, k);
                    faceValues[item][k] = valid ? values[k] : 0;
                } else if (isMannerItem(item)) {
                    const int topic = item - Schema::kFaceItemCount;
                    // Only a stored 1 ticks an option, and only when k is within the topic's
                    // option count. A 2, for example, reads as unticked.
                    mannerValues[topic][k] = values[k] == 1 && k <= FeatureCatalog::mannerOptionCount(topic) ? 1 : 0;
                }
            }
        }
    } catch (const WalkFailed&) {
        messages << kReadFailed;
        return false;
    }
    // Reset first, so an item with no row shows nothing selected.
    face = FaceSelections();
    manner = MannerSelections();
    for (int r = 1; r <= Schema::kFaceItemCount; ++r)
        for (int k = 1; k <= Schema::kSelectionColumnCount; ++k)
            if (faceValues[r][k] != 0)
                face.choose(r, k, faceValues[r][k]);
    for (int t = 1; t <= Schema::kItemCount - Schema::kFaceItemCount; ++t)
        for (int k = 1; k <= Schema::kSelectionColumnCount; ++k)
            if (mannerValues[t][k] != 0)
                manner.toggle(t, k);
    // Only the photo is lost to a photo row that holds no bytes or too many.
    if (const Cell* photo = photoOf(m_content, number))
        if (photo->kind != Cell::Kind::Blob || photo->bytes.size() > kLargestPhoto)
            messages << kPhotoUnreadable;
    return true;
}

bool StoreModel::readWeightRow(const QString& table, const QStringList& columns, int row, QList<int>& weights,
                               QStringList& messages) const
{
    return loadRow(m_content, table, columns, row, weights, messages);
}

bool StoreModel::readNumberedRow(const QString& table, const QStringList& columns, int number, QList<int>& values,
                                 QStringList& messages) const
{
    // Unlike readWeightRow, this resets values to zeros of the column count, so an earlier call's
    // numbers never survive when no row matches.
    values = QList<int>(columns.size(), 0);
    return loadRow(m_content, table, columns, number, values, messages);
}

int StoreModel::physiognomyIndexFor(const Subject& subject) const
{
    // A failed weight read is ignored here. The weights stay zero, and so does their sum.
    QStringList ignored;
    QList<int> weights(kLifeIndexCount, 0);
    loadRow(m_content, Schema::kExponentImportant, Schema::indexColumns(), Schema::kCurrentWeightRow, weights, ignored);
    int sum = 0;
    for (int w : std::as_const(weights))
        sum += w;
    const LifeIndices indices = ComputeLifeIndices(subject.face, subject.manner);
    return WeightedComposite(indices.data(), weights.constData(), kLifeIndexCount, sum);
}

namespace {

// Runs a command on a copy of the content, which replaces the content only when every step succeeded.
template <typename Work> StoreModel::Outcome command(Content& content, QStringList messages, Work&& work)
{
    // On StepFailed the returned messages hold the earlier ones plus the failure, the number stays
    // 0, and the content is left unchanged.
    Content copy = content;
    StoreModel::Outcome outcome;
    try {
        outcome.number = work(copy, messages);
    } catch (const StepFailed& failed) {
        messages << failed.message;
        outcome.ok = false;
        outcome.messages = messages;
        return outcome;
    }
    content = copy;
    outcome.messages = messages;
    return outcome;
}

// The first save's choice of a number; 0 with the message when there is none.
int chooseNumber(const Content& content, QStringList& messages)
{
    // Runs on the committed content before any command starts. A read failure adds kReadFailed and
    // gives 0.
    int number = 0;
    try {
        number = freeNumber(content);
    } catch (const WalkFailed&) {
        messages << kReadFailed;
        return 0;
    }
    if (number == 0)
        messages << kDatabaseFull;
    return number;
}

// Selections, then the indices with the physiognomy index from the stored weights. The weight row is
// read with its own message and its failure does not stop the save.
void saveValues(Content& content, int number, const Subject& subject, QStringList& messages)
{
    // Weights are read from the copy being written. A failed read adds kReadFailed but the save
    // goes on with zero weights and a sum of 0.
    writeSelections(content, number, subject);
    const LifeIndices indices = ComputeLifeIndices(subject.face, subject.manner);
    QList<int> weights(kLifeIndexCount, 0);
    loadRow(content, Schema::kExponentImportant, Schema::indexColumns(), Schema::kCurrentWeightRow, weights, messages);
    int sum = 0;
    for (int w : std::as_const(weights))
        sum += w;
    writeIndexRows(content, number, indices,
                   WeightedComposite(indices.data(), weights.constData(), kLifeIndexCount, sum));
}

} // namespace

StoreModel::Outcome StoreModel::saveSubject(const Subject& subject, const QString& name, const QString& sex)
{
    Outcome outcome;
    // A nonzero number marks a stored subject. In that branch the name and sex arguments are not
    // used.
    if (subject.sequenceNumber != 0) {
        outcome = command(m_content, {}, [&](Content& content, QStringList& shown) {
            requireStored(content, subject.sequenceNumber, subject.name);
            saveValues(content, subject.sequenceNumber, subject, shown);
            removePhoto(content, subject.sequenceNumber);
            return subject.sequenceNumber;
        });
    } else {
        QStringList shown;
        // A full or unreadable database returns here before any copy is made. The messages from
        // this check are passed into the command, so they come before any later ones.
        const int number = chooseNumber(m_content, shown);
        if (number == 0)
            return {false, shown, 0};
        outcome = command(m_content, shown, [&](Content& content, QStringList& more) {
            const int added = addSubjectRows(content, name, sex, subject.physiognomyIndex);
            saveValues(content, added, subject, more);
            removePhoto(content, added);
            return added;
        });
    }
    // A failed save leaves the subject with the number it had.
    if (!outcome.ok)
        outcome.number = subject.sequenceNumber;
    return outcome;
}

// Always adds new rows under a fresh number. An unsaved subject, with number 0, skips the check
// and copies no scores.
StoreModel::Outcome StoreModel::saveSubjectAs(const Subject& subject, const QString& name, const QString& sex)
{
    QStringList shown;
    const int number = chooseNumber(m_content, shown);
    if (number == 0)
        return {false, shown, subject.sequenceNumber};
    Outcome outcome = command(m_content, shown, [&](Content& content, QStringList& more) {
        // Under a freed number the old scores would be another partner's.
        bool scoresAreTheOldSubjects = false;
        // A read failure here fails the whole command with kPersonFailed.
        if (subject.sequenceNumber >= 1)
            step(kPersonFailed,
                 [&] { scoresAreTheOldSubjects = stillStored(content, subject.sequenceNumber, subject.name); });
        const int added = addSubjectRows(content, name, sex, subject.physiognomyIndex);
        saveValues(content, added, subject, more);
        removePhoto(content, added);
        if (scoresAreTheOldSubjects)
            copyScores(content, subject.sequenceNumber, added);
        return added;
    });
    if (!outcome.ok)
        outcome.number = subject.sequenceNumber;
    return outcome;
}

StoreModel::Outcome StoreModel::deleteSubject(int number, const QString& name)
{
    // The outcome's number is 0 whether the delete succeeds or fails.
    return command(m_content, {}, [&](Content& content, QStringList&) {
        step(kDeleteFailed, [&] {
            // The first person row with the number and the name goes; every key is read.
            TableContent& person = tableOf(content, Schema::kPerson);
            columnOf(person, Schema::kOrder);
            columnOf(person, Schema::kName);
            int removed = -1;
            bool numberStillUsed = false;
            // Every row's key is read, even after a match. A second row with the number, including
            // one with the same name, marks the number as still in use, so the other tables keep
            // its rows.
            for (int i = 0; i < person.rows.size(); ++i) {
                if (readInt16(person, person.rows[i], Schema::kOrder) != number)
                    continue;
                if (removed < 0 && readText(person, person.rows[i], Schema::kName) == name)
                    removed = i;
                else
                    numberStillUsed = true;
            }
            if (removed < 0)
                throw StepFailed{kDeleteChanged};
            person.rows.removeAt(removed);
            // Rows under a number another person row still carries are that one's too.
            if (numberStillUsed)
                return;
            const std::pair<QString, QString> others[] = {
                {Schema::kSelection, Schema::kOrder},
                {Schema::kExponent, Schema::kNumber},
                {Schema::kAllPK, Schema::kNumber},
            };
            // Selection rows are keyed by the order column, the other tables by the number column.
            for (const auto& [table, key] : others) {
                TableContent& t = tableOf(content, table);
                QList<Row> kept;
                for (const Row& row : std::as_const(t.rows))
                    if (readInt16(t, row, key) != number)
                        kept << row;
                t.rows = kept;
            }
            removePhoto(content, number);
        });
        return 0;
    });
}

// Expects at least as many weights as columns. Every row keyed kCurrentWeightRow is written, and
// finding none becomes kSaveFailed.
StoreModel::Outcome StoreModel::saveCurrentWeightRow(const QString& table, const QStringList& columns,
                                                     const QList<int>& weights)
{
    return command(m_content, {}, [&](Content& content, QStringList&) {
        step(kSaveFailed, [&] {
            TableContent& t = tableOf(content, table);
            int written = 0;
            for (Row& row : t.rows) {
                if (readInt16(t, row, Schema::kNumber) == Schema::kCurrentWeightRow) {
                    for (int i = 0; i < columns.size(); ++i)
                        setInt(t, row, columns[i], weights[i]);
                    ++written;
                }
            }
            if (written == 0)
                throw WalkFailed{};
        });
        return 0;
    });
}

// marks[i - 1] goes into overall column i, which needs at least one mark per column after the
// first. The number comes back only on success; a failure gives 0.
StoreModel::Outcome StoreModel::storeMarks(int number, const QList<int>& marks)
{
    return command(m_content, {}, [&](Content& content, QStringList&) {
        step(kSaveFailed, [&] {
            TableContent& t = tableOf(content, Schema::kAllPK);
            const QStringList& columns = Schema::overallColumns();
            int written = 0;
            for (Row& row : t.rows) {
                if (readInt16(t, row, Schema::kNumber) == number) {
                    for (int i = 1; i < columns.size(); ++i)
                        setInt(t, row, columns[i], marks[i - 1]);
                    ++written;
                }
            }
            if (written == 0)
                throw WalkFailed{};
        });
        return number;
    });
}
