/*
 * Free helpers for the partner's life: window titles and captions, the save prompt, lookups in a
 * stored-subject list, and the flat list of selection results. buildSelectionResults walks face
 * regions and topics, then manner topics and options, in a fixed order, and turns each chosen face
 * option and each ticked manner option into one result. removeSelectionResults takes that list
 * with a parallel list of marks and clears the marked ones in place.
 */
#include "SubjectLifecycle.h"

#include "BidiText.h"
#include "FeatureCatalog.h"
#include "InterpretationTexts.h"
#include "ProgramVersion.h"
#include "Selections.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace {

// Only the topics and options that exist are looked at: every other entry stays empty by construction.
constexpr int kFaceTopicsScanned = FeatureCatalog::kMaxFaceTopicsPerRegion;

// English windows name what they show first and the program last, without its version.
QString windowTitle(const QString& shown)
{
    // English gives "shown — Tessaly"; other languages give programCaption() + " — " + shown.
    if (InterpretationTexts::language() == QLatin1String("en"))
        return shown + QStringLiteral(" — Tessaly");
    return programCaption() + QStringLiteral(" — ") + shown;
}

} // namespace

QString programCaption()
{
    return QStringLiteral("TessalyV") + kProgramVersion;
}

QString savePromptText(PromptReason reason, int sequenceNumber)
{
    // General ignores the number; otherwise a never-saved partner (number 0) gets the first PK
    // question and a stored one the second.
    if (reason == PromptReason::General)
        return QCoreApplication::translate("SubjectLifecycle", "    是否保存当前对象?");
    if (sequenceNumber == 0)
        return QCoreApplication::translate("SubjectLifecycle", "    是否保存当前对象,以便进入PK?");
    return QCoreApplication::translate("SubjectLifecycle", "    是否保存当前对象,使其以新修改的数据进入PK?");
}

QString nameDialogCaption(int sequenceNumber)
{
    // Number 0 means never saved and takes the save caption; any other number takes the save-as
    // caption.
    return sequenceNumber != 0 ? QCoreApplication::translate("SubjectStore", "另存为对象")
                               : QCoreApplication::translate("SubjectStore", "保存对象");
}

QString newSubjectTitle()
{
    return windowTitle(Subject::shownNewName());
}

QString storedSubjectTitle(const QString& name)
{
    return windowTitle(QCoreApplication::translate("SubjectLifecycle", "当前人物：%1").arg(BidiText::isolated(name)));
}

int findSubjectByName(const SubjectList& list, const QString& name)
{
    for (int i = 0; i < list.size(); ++i) {
        // The first match wins, so among duplicate names the earliest index is returned; -1 when
        // the name is absent or the list is empty.
        if (list.at(i).name == name)
            return i;
    }
    return -1;
}

int findSubjectByNumberAndName(const SubjectList& list, int number, const QString& name)
{
    for (int i = 0; i < list.size(); ++i) {
        // Both must match, so an entry whose number was reused under another name is not found.
        if (list.at(i).sequenceNumber == number && list.at(i).name == name)
            return i;
    }
    return -1;
}

bool SelectionResult::operator==(const SelectionResult& other) const
{
    return page == other.page && topic == other.topic && choice == other.choice && label == other.label;
}

QList<SelectionResult> buildSelectionResults(const FaceSelections& face, const MannerSelections& manner)
{
    QList<SelectionResult> results;
    for (int region = 1; region <= FeatureCatalog::kRegionCount; ++region) {
        // Option 0 means nothing chosen, so that topic yields no result.
        for (int topic = 1; topic <= kFaceTopicsScanned; ++topic) {
            const int option = face.selection(region, topic);
            if (option != 0) {
                // For face results the topic field holds the region and choice holds the topic;
                // removal reads them back in that order.
                results.append(
                    {SelectionResult::Page::Face, region, topic, FeatureCatalog::optionLabel(region, topic, option)});
            }
        }
    }
    for (int topic = 1; topic <= MannerSelections::kTopicSlots; ++topic) {
        for (int option = 1; option <= MannerSelections::kOptionSlots; ++option) {
            if (manner.isTicked(topic, option))
                results.append(
                    {SelectionResult::Page::Manner, topic, option, FeatureCatalog::mannerOptionLabel(topic, option)});
        }
    }
    return results;
}

QStringList selectionResultLabels(const QList<SelectionResult>& results)
{
    QStringList labels;
    labels.reserve(results.size());
    for (const SelectionResult& result : results)
        labels.append(FeatureCatalog::shown(result.label));
    return labels;
}

int removeSelectionResults(const QList<SelectionResult>& results, const QList<bool>& marks, FaceSelections& face,
                           MannerSelections& manner)
{
    int removed = 0;
    // With lists of different length only the shared prefix counts; 5 results and 3 marks look at
    // the first 3.
    const int count = std::min(results.size(), marks.size());
    for (int i = 0; i < count; ++i) {
        if (!marks.at(i))
            continue;
        const SelectionResult& result = results.at(i);
        if (result.page == SelectionResult::Page::Face) {
            // A result whose selection is already empty, for example a duplicate, is skipped and
            // not counted.
            if (face.selection(result.topic, result.choice) == 0)
                continue;
            face.clearTopic(result.topic, result.choice);
        } else {
            if (!manner.isTicked(result.topic, result.choice))
                continue;
            manner.setStoredSelection(result.topic, result.choice, 0);
        }
        ++removed;
    }
    // Face deltas are rebuilt once after all the clears, even when nothing was removed.
    RebuildFaceDeltas(face);
    return removed;
}

QString selectionResultsTitle(const QString& name)
{
    return QCoreApplication::translate("SubjectLifecycle", "%1 — 选择结果").arg(BidiText::isolated(name));
}
