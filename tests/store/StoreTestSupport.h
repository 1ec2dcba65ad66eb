#pragma once

#include "Backup.h"
#include "Database.h"
#include "ReportContent.h"
#include "SettingsFile.h"
#include "StartupPassword.h"
#include "SubjectRanking.h"
#include "SubjectSaving.h"
#include "SubjectStore.h"

#include <QList>
#include <QStringList>
#include <QVariant>

// Fixtures for the store's tests: databases made with the delivery code in a temporary folder, and
// direct SQL to look at the file and to damage it, independent of the layer under test.
namespace StoreTest {

inline const QString kPassword = QStringLiteral("kiwa_drum_pel742");

// Rows of a query as values: NULL is an invalid QVariant, integers qlonglong, texts QString.
QList<QVariantList> query(Database& db, const QString& sql);
QVariant scalar(Database& db, const QString& sql);
// Throws DbError when the statement fails.
void exec(Database& db, const QString& sql);
// Every row of every table, in table order, as text: compares the whole file before and after.
QStringList dump(Database& db);
qlonglong rowCount(Database& db, const QString& table);

// Empty when folder holds a working delivered pair: corvala.mdb opens with the password databasePassword
// gives for the folder, has the six tables, both weight tables hold rows 1 and 2 with 10 in every column
// and the other tables are empty. Otherwise what is wrong.
QString deliveredPairProblem(const QString& folder);

// Makes writes fail the way a write-protected file does. chmod alone does not stop root, so the
// connection is also switched to query_only, which refuses writes with the same error.
bool makeReadOnly(Database& db, const QString& databasePath);

// The calls that answer with a value besides their StoreResult, used as the program uses them: every text
// told is shown through Messages, where a test's recorder finds it.
StartupOpen openShowing(Database& db, const PasswordAsker& ask);
QList<RankingRow> rankingShown(Database& db);

// The texts of an answer, one per line, into *told (empty when it tells nothing); true when it succeeded.
// Lets a test compare what a call told with the texts written out in the test.
bool answered(const StoreResult& result, QString* told);
// makeAutomaticBackup's outcome, with what its answer told in *told.
AutomaticBackup automaticBackup(Database& db, const QString& dataDir, QString* told);
PartnerReport partnerReportShown(Database& db, const Subject& subject, const QDate& date);

// Answers the name dialog with a fixed name and sex, or cancels; records the captions it was asked with.
class ScriptedNamer : public SubjectNamer
{
public:
    explicit ScriptedNamer(QString name = QStringLiteral("张三"), QString sex = QStringLiteral("先生"),
                           bool accept = true)
        : m_name(std::move(name)), m_sex(std::move(sex)), m_accept(accept)
    {}
    bool askNameAndSex(const QString& caption, QString& name, QString& sex) override;

    QStringList captions;
    bool sawEmptyFields = true;

private:
    QString m_name;
    QString m_sex;
    bool m_accept;
};

} // namespace StoreTest
