/*
 * Reads back, from a database content snapshot, the subjects one writer owns and reduces them to a
 * digest. A person row whose name starts with the tag and a dash is joined by its order number to
 * its selection rows and its allPK row, giving one OwnSubject per name. Any row of the wrong shape
 * fails the whole read.
 */
#include "OwnSubjects.h"

#include "Schema.h"

#include <QCryptographicHash>

#include <optional>

namespace {

// Empty when the column is missing, the row is too short or the cell is not an integer.
std::optional<int> numberIn(const TableContent& table, const Row& row, const QString& column)
{
    const int i = table.column(column);
    if (i < 0 || i >= row.size() || row[i].kind != Cell::Kind::Integer)
        return std::nullopt;
    return int(row[i].number);
}

} // namespace

bool ReadOwnSubjects(const Content& content, const QString& tag, OwnSubjects& subjects)
{
    // Cleared first, so after a false return the map may still hold the subjects read before the
    // failing one.
    subjects.clear();
    for (const QString& table : {Schema::kPerson, Schema::kSelection, Schema::kAllPK})
        if (!content.tables.contains(table))
            return false;
    const TableContent& person = content.tables[Schema::kPerson];
    const TableContent& selection = content.tables[Schema::kSelection];
    const TableContent& allPK = content.tables[Schema::kAllPK];
    const QString prefix = tag + QLatin1Char('-');
    const int nameColumn = person.column(Schema::kName);
    const int sexColumn = person.column(Schema::kSex);
    if (nameColumn < 0 || sexColumn < 0)
        return false;

    for (const Row& row : person.rows) {
        const QString name = QString::fromUtf8(row[nameColumn].bytes);
        if (row[nameColumn].kind != Cell::Kind::Text || !name.startsWith(prefix))
            continue;
        // The order number links a person to its other rows; a person without one, or a name seen
        // twice, fails the read.
        const std::optional<int> number = numberIn(person, row, Schema::kOrder);
        if (!number || subjects.contains(name))
            return false;
        OwnSubject subject;
        subject.sex = QString::fromUtf8(row[sexColumn].bytes);
        subject.selections = QList<int>(Schema::kItemCount * Schema::kSelectionColumnCount, -1);
        for (const Row& s : selection.rows) {
            if (numberIn(selection, s, Schema::kOrder) != number)
                continue;
            const std::optional<int> item = numberIn(selection, s, Schema::kItem);
            if (!item || *item < 1 || *item > Schema::kItemCount)
                return false;
            for (int k = 0; k < Schema::kSelectionColumnCount; ++k) {
                const std::optional<int> value = numberIn(selection, s, Schema::selectionColumns()[k]);
                if (!value)
                    return false;
                // Item i, column k goes to slot (i - 1) * column count + k, so item 1 fills the
                // first block.
                subject.selections[(*item - 1) * Schema::kSelectionColumnCount + k] = *value;
            }
        }
        if (subject.selections.contains(-1))
            return false;
        for (const Row& a : allPK.rows) {
            if (numberIn(allPK, a, Schema::kNumber) != number)
                continue;
            for (int i = 1; i < Schema::kOverallCount; ++i) {
                const std::optional<int> value = numberIn(allPK, a, Schema::overallColumns()[i]);
                if (!value)
                    return false;
                subject.marks << *value;
            }
        }
        // Only one matching allPK row passes: none leaves marks empty and two double their count.
        if (subject.marks.size() != Schema::kOverallCount - 1)
            return false;
        subjects.insert(name, subject);
    }
    return true;
}

QByteArray OwnDigest(const OwnSubjects& subjects)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (auto it = subjects.cbegin(); it != subjects.cend(); ++it) {
        QByteArray line = it.key().toUtf8() + '|' + it->sex.toUtf8() + '|';
        for (int v : it->selections)
            line += QByteArray::number(v) + ',';
        line += '|';
        for (int v : it->marks)
            line += QByteArray::number(v) + ',';
        // Prefixing each line with its byte length keeps separators inside the fields from making
        // two maps hash alike. QMap's key order makes the digest independent of insertion order.
        hash.addData(QByteArray::number(line.size()) + ':' + line);
    }
    return hash.result().toHex();
}
