#pragma once

#include "SubjectStore.h"

#include <QList>
#include <QString>

class FaceSelections;
class MannerSelections;

// Why the save question is asked: before the current subject is replaced or the program ends, or before
// one of the comparisons opens.
enum class PromptReason
{
    General = 0,
    PhysiognomyPk = 1,
    OverallPk = 2,
};

// The question of the save prompt; the leading blanks are part of it.
QString savePromptText(PromptReason reason, int sequenceNumber);

// The caption of the dialog that asks a new subject's name and sex before a save: "保存对象" for a subject
// never saved, "另存为对象" for a copy of a stored one.
QString nameDialogCaption(int sequenceNumber);

// "TessalyV2.31": the program's name and version as the main window's caption shows them.
QString programCaption();

// The main window's title for a never-saved subject, and for a stored one.
QString newSubjectTitle();
QString storedSubjectTitle(const QString& name);

// The first entry, in list order, whose name equals name exactly; -1 when none does.
int findSubjectByName(const SubjectList& list, const QString& name);
// The entry with this number and this name; -1 when none has both (the subject was deleted, or its number
// now belongs to someone else).
int findSubjectByNumberAndName(const SubjectList& list, int number, const QString& name);

// One chosen face option or ticked demeanour option, with the place it came from.
struct SelectionResult
{
    enum class Page
    {
        Face,
        Manner,
    };

    Page page = Page::Face;
    int topic = 0;  // face: the region; demeanour: the topic
    int choice = 0; // face: the topic within the region; demeanour: the option
    QString label;  // the option's label, the only thing the list shows

    bool operator==(const SelectionResult& other) const;
};

// Every face option chosen, region by region and topic by topic, then every demeanour option ticked,
// topic by topic.
QList<SelectionResult> buildSelectionResults(const FaceSelections& face, const MannerSelections& manner);

QStringList selectionResultLabels(const QList<SelectionResult>& results);

// Sets every marked result back to nothing selected and rebuilds the face deltas; marks[i] belongs to
// results[i]. Returns how many selections were removed.
int removeSelectionResults(const QList<SelectionResult>& results, const QList<bool>& marks, FaceSelections& face,
                           MannerSelections& manner);

// The caption of the selection-results dialog.
QString selectionResultsTitle(const QString& name);
