#pragma once

#include "StoreResult.h"
#include "Subject.h"

#include <QList>
#include <QString>

class Database;

struct SubjectListEntry
{
    QString name;
    QString sex;
    int sequenceNumber = 0;
};

// The stored subjects as table person hands them out: at most 49 entries, in table order.
using SubjectList = QList<SubjectListEntry>;

// The name and sex a never-saved subject is stored under, asked for before the save is called.
struct SubjectIdentity
{
    QString name;
    QString sex;
};

// Moves subjects between memory and the subject database. Every operation answers with a StoreResult and
// shows nothing itself. Every operation that writes is one transaction: when it fails, the file
// is left as it was and the subject's number, name, sex and physiognomy index are restored.
class SubjectStore
{
public:
    explicit SubjectStore(Database& db);

    // At most 49 entries in table order; on a failure ("读取数据库失败!") the entries read completely before it.
    StoreResult ReadSubjectList(SubjectList& list);
    // The same list with numbers and names only (sex left empty), for lists that show names: a damaged
    // column they do not show cannot stop them.
    StoreResult readSubjectNames(SubjectList& list);

    // All or nothing: on success every selection of the subject is replaced by the stored rows (values
    // without a row become "nothing selected") and the face deltas are rebuilt; on any failure the
    // subject is untouched and the answer is "读取数据库失败!". The photo comes with the selections; a
    // photo row that cannot be read leaves the subject without a photo and tells "无法读取这张图片。".
    StoreResult LoadSelections(int number, Subject& subject);

    // Deletes the subject the user saw in the list, in one transaction: the person row with this number and
    // name, and the subject's other rows (its photo among them) unless another person row still carries the number.
    // When no such person row is left, nothing is deleted and the answer is "删除失败：该对象已被删除或更改。".
    StoreResult DeleteSubject(int number, const QString& name);

    // Whether a new subject would find a free number now ("数据库已满！..." when not): asked before the
    // name and sex are, only to spare the user a dialog that cannot lead anywhere. The number itself is
    // chosen inside the write, since another program may take or free numbers meanwhile.
    StoreResult roomForNewSubject();

    // The two save commands, each one transaction. A failure stored nothing: the database is full by the
    // time of the write, or a write failed; the subject then keeps its number, name, sex and physiognomy index.
    //
    // A never-saved subject gets the name and sex given, then in the write the smallest number
    // free at that moment and its person row, 14 selection rows, exponent row and allPK row. A stored one
    // is written only while its person row (number and name) is still there: another program may have
    // deleted it or given its number to someone else; otherwise "保存失败：该对象已被删除或更改，请用“另存为
    // 对象”重新保存。" is shown. Then the selections are written into the subject's selection rows, the life
    // indices computed from them, the physiognomy index taken from the stored current index weights, and
    // both written into its exponent and allPK rows, and its photo stored (or removed when it has none). A write
    // that finds none of the subject's rows fails.
    StoreResult saveSubject(Subject& subject, const SubjectIdentity& identity = {});
    // Always a new subject, written as saveSubject writes a never-saved one. The overall scores (all but the
    // physiognomy index) of the subject it was copied from go with it, as does the photo in memory, when that subject's
    // person row still holds its number and name at the start of the write: under a freed number they would be another
    // partner's.
    StoreResult saveSubjectAs(Subject& subject, const SubjectIdentity& identity);

private:
    StoreResult readSubjects(SubjectList& list, bool withSex);

    // The steps of the two save commands. They run inside the command's transaction and throw on a
    // failure, so the command rolls back as a whole. The number is chosen only inside the write.
    void CreateSubject(Subject& subject, const SubjectIdentity& created);
    void requireStored(const Subject& subject);
    bool oldSubjectStillStored(int oldNumber, const QString& oldName, const QString& message);
    void SaveSelections(const Subject& subject);
    // Unreadable weights count as 0; what the user is told about them goes into `told`.
    int physiognomyIndex(const Subject& subject, StoreResult& told);
    // Takes the physiognomy index from the stored current index weights and stores it with the indices.
    void RecordIndices(Subject& subject, StoreResult& told);
    void CopyOverallScores(int oldNumber, const Subject& subject);
    void deleteRows(int number, const QString& name);
    void savePhoto(const Subject& subject);

    Database& m_db;
};
