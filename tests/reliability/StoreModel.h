#pragma once

#include "StoreTestSupport.h"

#include "DatabaseContent.h"
#include "Selections.h"
#include "SubjectStore.h"

#include <QList>
#include <QString>
#include <QStringList>

// Answers the save dialog's question with a name and sex fixed in advance.
class FixedNamer : public SubjectNamer
{
public:
    FixedNamer(QString name, QString sex) : m_name(std::move(name)), m_sex(std::move(sex)) {}
    bool askNameAndSex(const QString&, QString& name, QString& sex) override
    {
        name = m_name;
        sex = m_sex;
        return true;
    }

private:
    QString m_name;
    QString m_sex;
};

// What the store operations should do to a database, worked out on the rows themselves, independently
// of the store layer: every walk reads the key of every row; a number is read as a 16-bit integer and
// anything else there (NULL, text, a real, a blob, a value out of range) is a database error; a text
// column holding NULL or a blob is one too; a missing table or column is one. Every command that writes
// is all or nothing, with the message of its first failing step. A write of a stored subject's rows that
// finds none of them fails; a stored subject is saved only while its person row holds its name, and a
// delete removes only the person row with the number and name the list showed.
//
// A closed database is a content without tables: every walk fails.
class StoreModel
{
public:
    struct Outcome
    {
        bool ok = true;
        QStringList messages;
        int number = 0; // the subject's number afterwards
    };

    explicit StoreModel(Content content = {}) : m_content(std::move(content)) {}

    const Content& content() const { return m_content; }

    SubjectList readSubjectList(QStringList& messages) const;
    // The comparisons' lists: numbers and names only, sex left empty.
    SubjectList readSubjectNames(QStringList& messages) const;
    // On success face and manner hold what opening the subject shows: stored values outside the catalog
    // read as nothing selected, and a value without a row is nothing selected.
    bool loadSelections(int number, FaceSelections& face, MannerSelections& manner, QStringList& messages) const;
    bool readWeightRow(const QString& table, const QStringList& columns, int row, QList<int>& weights,
                       QStringList& messages) const;
    // What a comparison shows for a subject: zeros first, then its row.
    bool readNumberedRow(const QString& table, const QStringList& columns, int number, QList<int>& values,
                         QStringList& messages) const;

    // The whole save command: first save of a subject never saved, or the save of a stored one (known by
    // its number and name). The subject's selections are taken as they are; name and sex are what the
    // name dialog answers.
    Outcome saveSubject(const Subject& subject, const QString& name, const QString& sex);
    Outcome saveSubjectAs(const Subject& subject, const QString& name, const QString& sex);
    Outcome deleteSubject(int number, const QString& name);
    Outcome saveCurrentWeightRow(const QString& table, const QStringList& columns, const QList<int>& weights);
    // The seven marks the overall comparison stores for a subject (its physiognomy index is not touched).
    Outcome storeMarks(int number, const QList<int>& marks);

    // The physiognomy index a save records for these selections, with the weights now stored.
    int physiognomyIndexFor(const Subject& subject) const;

private:
    SubjectList readSubjects(QStringList& messages, bool withSex) const;

    Content m_content;
};
