#pragma once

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

// Asks the name and sex of a subject about to be stored; the save dialog implements it.
class SubjectNamer
{
public:
    virtual ~SubjectNamer() = default;
    // caption is "保存对象" or "另存为对象"; name and sex come in empty. False when cancelled.
    virtual bool askNameAndSex(const QString& caption, QString& name, QString& sex) = 0;
};

// Moves subjects between memory and the subject database. Every operation reports its own failures
// through the message helper. Every operation that writes is one transaction: when it fails, the file
// is left as it was and the subject's number, name, sex and physiognomy index are restored.
class SubjectStore
{
public:
    explicit SubjectStore(Database& db);

    // At most 49 entries in table order; on a failure the entries read completely before it.
    void ReadSubjectList(SubjectList& list);
    // The same list with numbers and names only (sex left empty), for lists that show names: a damaged
    // column they do not show cannot stop them.
    void readSubjectNames(SubjectList& list);

    // All or nothing: on success every selection of the subject is replaced by the stored rows (values
    // without a row become "nothing selected") and the face deltas are rebuilt; on any failure the
    // subject is untouched and false is returned.
    bool LoadSelections(int number, Subject& subject);

    // Deletes the subject the user saw in the list, in one transaction: the person row with this number and
    // name, and the subject's other rows unless another person row still carries the number. When no such
    // person row is left, nothing is deleted and "删除失败：该对象已被删除或更改。" is shown. False when
    // nothing was deleted (the message already shown).
    bool DeleteSubject(int number, const QString& name);

    // The two save commands, each one transaction. False when nothing was stored: the database is full
    // (before the name dialog, or by the time of the write), the user cancelled, or a write failed (the
    // message already shown); the subject then keeps its number, name, sex and physiognomy index.
    //
    // A never-saved subject gets its name and sex from the namer, then in the write the smallest number
    // free at that moment and its person row, 14 selection rows, exponent row and allPK row. A stored one
    // is written only while its person row (number and name) is still there: another program may have
    // deleted it or given its number to someone else; otherwise "保存失败：该对象已被删除或更改，请用“另存为
    // 对象”重新保存。" is shown. Then the selections are written into the subject's selection rows, the life
    // indices computed from them, the physiognomy index taken from the stored current index weights, and
    // both written into its exponent and allPK rows. A write that finds none of the subject's rows fails.
    bool saveSubject(Subject& subject, SubjectNamer& namer);
    // Always a new subject, written as saveSubject writes a never-saved one. The overall scores (all but the
    // physiognomy index) of the subject it was copied from go with it, when that subject's person row
    // still holds its number and name at the start of the write: under a freed number they would be
    // another partner's.
    bool saveSubjectAs(Subject& subject, SubjectNamer& namer);

private:
    void readSubjects(SubjectList& list, bool withSex);

    // The number is chosen only inside the write that adds the rows.
    struct NewSubject
    {
        QString name;
        QString sex;
    };

    // The steps of the two save commands. prepareCreation asks for the name before the write; the others
    // run inside the command's transaction and throw on a failure, so the command rolls back as a whole.
    bool prepareCreation(const Subject& subject, SubjectNamer& namer, NewSubject& created);
    void CreateSubject(Subject& subject, const NewSubject& created);
    void requireStored(const Subject& subject);
    bool oldSubjectStillStored(int oldNumber, const QString& oldName, const QString& message);
    void SaveSelections(const Subject& subject);
    int physiognomyIndex(const Subject& subject);
    // Takes the physiognomy index from the stored current index weights and stores it with the indices.
    void RecordIndices(Subject& subject);
    void CopyOverallScores(int oldNumber, const Subject& subject);
    void deleteRows(int number, const QString& name);

    Database& m_db;
};
