/*
 * Renames one stored subject inside a single transaction. A first walk over person confirms that a
 * row with this number and old name exists and that no other row holds the new name, then a second
 * walk rewrites only the first matching row. Any DbError before the commit answers WriteFailed.
 */
#include "SubjectRename.h"

#include "Database.h"
#include "Schema.h"
#include "TableWalk.h"

RenameOutcome renameSubject(Database& db, int number, const QString& oldName, const QString& newName)
{
    if (newName.isEmpty())
        return RenameOutcome::EmptyName;
    try {
        Transaction transaction(db);
        // The name is checked inside the write, so a partner another program stored meanwhile counts.
        bool taken = false;
        bool found = false;
        for (TableWalk walk(db, Schema::kPerson, {Schema::kOrder, Schema::kName}); !walk.atEnd(); walk.next()) {
            // Only the first row with this number and old name is the subject. Every other row,
            // including a later duplicate of it, counts toward `taken`.
            const bool isSubject = !found && walk.readInt16(Schema::kOrder) == number;
            const QString name = walk.readText(Schema::kName);
            if (isSubject && name == oldName)
                found = true;
            else if (name == newName)
                taken = true;
        }
        if (!found)
            return RenameOutcome::SubjectGone;
        if (taken)
            return RenameOutcome::NameTaken;
        // An unchanged name returns before any write.
        if (newName == oldName)
            return RenameOutcome::Renamed;
        bool renamed = false;
        for (TableWalk walk(db, Schema::kPerson, {Schema::kOrder, Schema::kName}); !walk.atEnd() && !renamed;
             walk.next()) {
            if (walk.readInt16(Schema::kOrder) == number && walk.readText(Schema::kName) == oldName) {
                walk.setValue(Schema::kName, newName);
                walk.update();
                renamed = true;
            }
        }
        transaction.commit();
    } catch (const DbError&) {
        return RenameOutcome::WriteFailed;
    }
    return RenameOutcome::Renamed;
}
