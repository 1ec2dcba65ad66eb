#pragma once

#include "Selections.h"

#include <QByteArray>
#include <QString>
#include <QUndoCommand>

#include <functional>

// Both kinds of selection of one partner and its photo, as one undo step saves them before and after.
struct SelectionState
{
    FaceSelections face;
    MannerSelections manner;
    QByteArray photo; // shared, not copied, between the states of the steps

    bool operator==(const SelectionState& other) const
    {
        return face == other.face && manner == other.manner && photo == other.photo;
    }
    bool operator!=(const SelectionState& other) const { return !(*this == other); }
};

// One change of the partner's traits as the user made it, undone and redone whole. It keeps the selections
// before and after rather than the operation, so undo gives back exactly what was there, deltas included.
class SelectionStep : public QUndoCommand
{
public:
    enum class Kind
    {
        Choose,      // a face option where none was chosen
        Change,      // a face option in place of another
        ClearFace,   // a face topic's choice cleared
        Tick,        // a demeanour option ticked
        Untick,      // a demeanour option unticked
        ClearManner, // every tick of a demeanour topic cleared
        Remove,      // selections removed from the list of all of them
        AddPhoto,    // a photo where there was none
        ChangePhoto, // a photo in place of another
        RemovePhoto, // the photo removed
        Suggestions, // the face options the photo suggested and the user accepted, all at once
    };

    using Apply = std::function<void(const SelectionState&)>;

    // subject is a catalog text in the source language (an option's label or a topic's name), translated
    // only when the step is named, so the menu follows a change of language.
    SelectionStep(Kind kind, QString subject, SelectionState before, SelectionState after, Apply apply);

    void undo() override;
    void redo() override;

    // "选择 大眼睛", in the current language.
    QString name() const;

private:
    Kind m_kind;
    QString m_subject;
    SelectionState m_before;
    SelectionState m_after;
    Apply m_apply;
};
