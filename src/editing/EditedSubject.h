#pragma once

#include "SelectionStep.h"
#include "StoreResult.h"
#include "Subject.h"
#include "SubjectLifecycle.h"
#include "SubjectStore.h"

#include <QObject>

class Database;
class QUndoStack;
class SaveQuestion;
class SubjectNamer;

// The partner on screen and its one owner: the subject with its selections and stored identity (number,
// name, sex), one modified state, the undo steps of its traits and the subject commands that replace, save
// or delete it. Windows read it, change it through it and redraw when it signals; what a command has to
// tell the user comes back as a StoreResult for the caller to show, in the order it happened.
//
// The modified state is the undo stack's: a saved point is its clean point, so undoing back to it leaves
// the partner unmodified.
class EditedSubject : public QObject
{
    Q_OBJECT

public:
    explicit EditedSubject(Database& database, QObject* parent = nullptr);
    ~EditedSubject() override;

    const Subject& subject() const { return m_subject; }
    bool isModified() const;
    QUndoStack* undoStack() const { return m_steps; }
    SubjectStore& store() { return m_store; }

    // The names of the steps undo and redo would take, in the current language; empty when there is none.
    QString undoName() const;
    QString redoName() const;

    // The user's changes of the traits, each one undo step, also a press that changes nothing.
    void chooseFaceOption(int region, int topic, int option);
    void clearFaceTopic(int region, int topic);
    void toggleMannerOption(int topic, int option);
    void clearMannerTopic(int topic);
    // Sets every marked result back to nothing selected, all of them one step, none when nothing was
    // removed (marks[i] belongs to results[i]). Returns how many selections were removed.
    int removeSelections(const QList<SelectionResult>& results, const QList<bool>& marks);
    // Face options taken together, such as the ones a photo suggested and the user accepted: one step.
    struct FaceChoice
    {
        int region = 0;
        int topic = 0;
        int option = 0;
    };
    void chooseFaceOptions(const QList<FaceChoice>& choices);
    // A new photo of the partner (empty: none), one step as a choice is; nothing when it is the same.
    void setPhoto(const QByteArray& photo);
    // How many options the face page showed for a topic: part of the record, but no change of the partner.
    void setFaceOptionCount(int region, int topic, int count);

    // Asks whether to save a modified partner and saves it on 是. Fails only when 是 was answered and the
    // save stored nothing: the partner stays modified and a command that would lose the changes must stop.
    // Asks nothing when the partner is unmodified.
    StoreResult offerToSave(PromptReason reason, SaveQuestion& question, SubjectNamer& namer);

    // 新建对象: after the save question, a never-saved partner with nothing selected and no steps.
    StoreResult newSubject(SaveQuestion& question, SubjectNamer& namer);
    // 保存对象 and 另存为对象: a partner that gets a number is named first. A save marks the saved point and
    // keeps the steps; a save under a new name starts the steps afresh.
    StoreResult save(SubjectNamer& namer);
    StoreResult saveAs(SubjectNamer& namer);
    // The stored partner of this list entry becomes the one on screen, unmodified, without steps; when its
    // selections cannot be read, the partner on screen stays as it is. The save question comes before, from
    // the caller, since the list is read after it.
    StoreResult open(const SubjectListEntry& entry);
    // Deletes a stored partner as the list showed it. The partner on screen is let go first as 新建对象
    // does; when its changes could not be saved, it stays and so do its rows.
    StoreResult deleteStored(const SubjectListEntry& entry, SaveQuestion& question, SubjectNamer& namer);
    // Before the program ends: the save question. Failure keeps the program running.
    StoreResult close(SaveQuestion& question, SubjectNamer& namer);

    // Whether this entry of a list is the partner on screen (same number and name).
    bool isCurrent(const SubjectListEntry& entry) const;
    // The stored partner on screen was renamed: its identity follows; its changes stay unsaved.
    void renamed(const QString& name);
    // After the database file was replaced: the partner keeps its selections, photo and steps but becomes a
    // never-saved one (number 0, no name, no sex), modified when anything is selected or it has a photo.
    void detachFromReplacedDatabase();

signals:
    void modifiedChanged(bool modified);
    // The selections changed: by a step, its undo or redo, or a command that replaced the partner.
    void selectionsChanged();
    // Number, name or sex changed.
    void identityChanged();
    // The photo changed: by a step, its undo or redo, or a command that replaced the partner.
    void photoChanged();

private:
    void push(SelectionStep::Kind kind, const QString& subject, const SelectionState& after);
    void applySelections(const SelectionState& state);
    SelectionState selections() const;
    StoreResult saved(StoreResult result, bool asNew);
    void startAfresh();

    SubjectStore m_store;
    Subject m_subject;
    QUndoStack* m_steps;
};
