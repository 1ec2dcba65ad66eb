#pragma once

#include "StoreResult.h"

#include "Comparison.h"
#include "Subject.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// What goes into a printed or exported report, gathered without a window: the report layer only lays it
// out and draws it.

struct ReportFigure
{
    QString caption;
    int value = 0;
    int weight = 0;
};

// One chosen face option (group: region, topic: topic name; texts: 相理意义 and 恋爱策略) or one ticked
// demeanour option (group and topic: the demeanour topic; texts: 性情 and 命运). Texts are trimmed, one
// paragraph per entry; a text that is only a blank has no paragraphs.
struct ReportTraitRow
{
    QString group;
    QString topic;
    QString label;
    QStringList firstText;
    QStringList secondText;
};

struct PartnerReport
{
    QString name; // 新建对象 for a subject never saved
    QString sex;  // empty for a subject never saved
    QDate date;
    QList<ReportFigure> indices; // the ten life indices with the current 相理ＰＫ weights
    int physiognomyIndex = 0;
    bool stored = false;
    QList<ReportFigure> overallScores; // stored subjects only: the eight criteria with the 全面ＰＫ weights
    int overallComposite = 0;
    QList<ReportTraitRow> faceRows;
    QList<ReportTraitRow> mannerRows;
    // The partner's photo as stored, only when the user asked for it in this report.
    QByteArray photo;

    bool hasTraits() const { return !faceRows.isEmpty() || !mannerRows.isEmpty(); }
};

// The report of the current subject, stored or not. The indices are computed from its selections, the
// physiognomy index from them and the current index weights, so an unsaved change shows as the index
// dialog shows it. Weights or scores that cannot be read count as 0 and their read's message is told; the
// report is made in any case. Without an open database nothing is read and nothing is said.
StoreResult makePartnerReport(Database& db, const Subject& subject, const QDate& date, PartnerReport& report);

// A comparison as its dialog shows it.
struct ComparisonReport
{
    QString title; // 相理ＰＫ or 全面ＰＫ
    QString nameA;
    QString nameB;
    QDate date;
    QStringList captions;
    QList<int> valuesA;
    QList<int> valuesB;
    QList<int> weights;
    QString compositeCaption;
    int compositeA = 0;
    int compositeB = 0;
    PkOutcome outcome;
};

namespace ReportFiles {

// A name that fits in one file name: '/', '\', NUL and control characters become '_', surrounding blanks
// go, an empty result becomes 新建对象, and a name longer than kMaxNameBytes in UTF-8 is cut at a character.
constexpr int kMaxNameBytes = 100;
QString fileNamePart(const QString& name);

// <姓名>-相学报告-<YYYY-MM-DD>.pdf and <甲>-VS-<乙>-<YYYY-MM-DD>.pdf
QString partnerReportFileName(const QString& name, const QDate& date);
QString comparisonReportFileName(const QString& nameA, const QString& nameB, const QDate& date);

// The user's documents folder when there is one, else the home folder.
QString reportFolder();

} // namespace ReportFiles
