/*
 * Gathers what a partner report shows, with no window involved. Life indices come from the
 * subject's face and manner selections, weighted by the current index weights. Stored overall
 * scores and their weights are added only for a stored subject while the database is open. Face
 * rows come from each chosen option in range, manner rows from each ticked option, both with their
 * paragraph texts. Each failed read is told into the returned StoreResult, and the report is still
 * built. ReportFiles turns names into file names and picks a folder to save reports in.
 */
#include "ReportContent.h"

#include "BidiText.h"
#include "Database.h"
#include "FeatureCatalog.h"
#include "InterpretationTexts.h"
#include "LifeIndexComputation.h"
#include "Schema.h"
#include "WeightRules.h"
#include "Weights.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// The texts begin with a line break and indent their paragraphs with blanks; a page wants neither.
QStringList paragraphs(int id)
{
    // For example, "\n  A\n  B" gives ["A", "B"]; a blank-only text gives an empty list.
    QStringList out;
    for (const QString& line : InterpretationTexts::text(id).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            out << trimmed;
    }
    return out;
}

// QList::value gives 0 past the end of a list. With three captions and two weights, the third
// figure has weight 0.
QList<ReportFigure> figures(const QStringList& captions, const QList<int>& values, const QList<int>& weights)
{
    QList<ReportFigure> out;
    for (int i = 0; i < captions.size(); ++i)
        out.append({captions[i], values.value(i), weights.value(i)});
    return out;
}

} // namespace

StoreResult makePartnerReport(Database& db, const Subject& subject, const QDate& date, PartnerReport& report)
{
    StoreResult told;
    // Clearing first means no field, the photo among them, carries over from an earlier report.
    report = {};
    // A sequence number of 0 marks a subject never saved.
    report.stored = subject.sequenceNumber != 0;
    report.name = report.stored && !subject.name.isEmpty() ? subject.name : Subject::shownNewName();
    report.sex = report.stored ? Subject::shownSex(subject.sex) : QString();
    report.date = date;

    const LifeIndices indices = ComputeLifeIndices(subject.face, subject.manner);
    // Without a database (it failed to open at start-up, which was said then) the weights are 0.
    QList<int> indexWeights(kLifeIndexCount, 0);
    // Without an open database, nothing is read and nothing is told, so the weights stay 0.
    if (db.isOpen())
        told.tell(loadCurrentWeights(db, WeightSetKind::IndexWeights, indexWeights));
    QStringList indexCaptions;
    for (int i = 0; i < kLifeIndexCount; ++i)
        indexCaptions << lifeIndexCaption(i);
    report.indices = figures(indexCaptions, QList<int>(indices.begin(), indices.end()), indexWeights);
    report.physiognomyIndex =
        WeightedComposite(indices.data(), indexWeights.constData(), kLifeIndexCount, weightSum(indexWeights));

    if (report.stored && db.isOpen()) {
        // Scores and weights start at 0, so a failed read still leaves the right count of figures.
        QList<int> scores(Schema::kOverallCount, 0);
        // As 全面ＰＫ shows them: the stored marks, the physiognomy index among them as last saved.
        told.tell(readOverallScores(db, subject.sequenceNumber, scores));
        QList<int> overallWeights(Schema::kOverallCount, 0);
        told.tell(loadCurrentWeights(db, WeightSetKind::OverallWeights, overallWeights));
        QStringList overallCaptions;
        for (int i = 0; i < kOverallCriterionCount; ++i)
            overallCaptions << overallCriterionCaption(i);
        report.overallScores = figures(overallCaptions, scores, overallWeights);
        report.overallComposite = WeightedComposite(scores, overallWeights, weightSum(overallWeights));
    }

    using namespace FeatureCatalog;
    // Regions, topics and options count from 1. An option outside 1..optionCount, such as 0, adds
    // no row.
    for (int region = 1; region <= regionCount(); ++region)
        for (int topic = 1; topic <= topicCount(region); ++topic) {
            const int option = subject.face.selection(region, topic);
            if (option < 1 || option > optionCount(region, topic))
                continue;
            report.faceRows.append({unspread(shown(regionName(region))), unspread(shown(topicName(region, topic))),
                                    shown(optionLabel(region, topic, option)),
                                    paragraphs(meaningId(region, topic, option)),
                                    paragraphs(strategyId(region, topic, option))});
        }
    // Group and topic both take the manner topic's name, because demeanour options have no region.
    for (int topic = 1; topic <= mannerTopicCount(); ++topic)
        for (int option = 1; option <= mannerOptionCount(topic); ++option) {
            if (!subject.manner.isTicked(topic, option))
                continue;
            report.mannerRows.append({unspread(shown(mannerTopicName(topic))), unspread(shown(mannerTopicName(topic))),
                                      shown(mannerOptionLabel(topic, option)), paragraphs(temperamentId(topic, option)),
                                      paragraphs(fateId(topic, option))});
        }
    return told;
}

namespace ReportFiles {

QString fileNamePart(const QString& name)
{
    // Working on UCS-4 code points keeps a surrogate pair from being cut or counted as two
    // characters.
    QList<uint> chars = name.trimmed().toUcs4();
    int bytes = 0;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        uint& c = chars[i];
        // Direction controls would show the file's name in another order than it has (…exe.png).
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == '/' || c == '\\' ||
            BidiText::isDirectionControl(c))
            c = '_';
        // Cut by whole characters, so two names and the rest of a comparison's file name stay within the
        // 255 bytes a file name holds.
        bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // The byte count uses the character after replacement, so a replaced character counts 1.
        // For example, 34 three-byte characters reach 102 bytes at index 33; resize(33) keeps 99
        // bytes.
        if (bytes > kMaxNameBytes) {
            chars.resize(i);
            break;
        }
    }
    const QString out = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
    // Trimmed again because the cut may leave a trailing blank. A name made only of control
    // characters becomes underscores, not the fallback.
    return out.trimmed().isEmpty() ? Subject::shownNewName() : out;
}

QString partnerReportFileName(const QString& name, const QDate& date)
{
    return fileNamePart(name) + QCoreApplication::translate("ReportFiles", "-相学报告-") +
           date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

// Both names are cut to at most 100 bytes each, so the whole name stays under 255 bytes.
QString comparisonReportFileName(const QString& nameA, const QString& nameB, const QDate& date)
{
    return fileNamePart(nameA) + QStringLiteral("-VS-") + fileNamePart(nameB) + QLatin1Char('-') +
           date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

QString reportFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation may return an empty string or a folder that does not exist; in both cases
    // the home folder is used.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

} // namespace ReportFiles
