#include "EditedSubject.h"

#include "FeatureCatalog.h"
#include "SaveQuestion.h"
#include "SubjectSaving.h"

#include <QUndoStack>

EditedSubject::EditedSubject(Database& database, QObject* parent)
    : QObject(parent), m_store(database), m_steps(new QUndoStack(this))
{
    connect(m_steps, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

EditedSubject::~EditedSubject()
{
    // The stack, a child, clears itself when it is deleted and signals it, after this object's own part is
    // gone and while the windows that listen may be half destroyed: nobody hears of that.
    m_steps->disconnect();
}

bool EditedSubject::isModified() const
{
    return !m_steps->isClean();
}

QString EditedSubject::undoName() const
{
    const auto* step = dynamic_cast<const SelectionStep*>(m_steps->command(m_steps->index() - 1));
    return step ? step->name() : QString();
}

QString EditedSubject::redoName() const
{
    const auto* step = dynamic_cast<const SelectionStep*>(m_steps->command(m_steps->index()));
    return step ? step->name() : QString();
}

SelectionState EditedSubject::selections() const
{
    return {m_subject.face, m_subject.manner, m_subject.photo};
}

void EditedSubject::push(SelectionStep::Kind kind, const QString& subject, const SelectionState& after)
{
    // A press that changes nothing (清除所选 with nothing chosen) is still a step: the partner counts as
    // modified after it, as it always has, and undoing it takes that back.
    SelectionState before = selections();
    m_steps->push(new SelectionStep(kind, subject, std::move(before), after,
                                    [this](const SelectionState& state) { applySelections(state); }));
}

void EditedSubject::applySelections(const SelectionState& state)
{
    FaceSelections face = state.face;
    // How many options a topic showed is what the page saw last, not part of what the step changed.
    for (int region = 1; region <= FaceSelections::kRegionSlots; ++region)
        for (int topic = 1; topic <= FaceSelections::kTopicSlots; ++topic)
            face.setOptionCount(region, topic, m_subject.face.entry(region, topic).optionCount);
    m_subject.face = face;
    m_subject.manner = state.manner;
    const bool newPhoto = m_subject.photo != state.photo;
    m_subject.photo = state.photo;
    emit selectionsChanged();
    if (newPhoto)
        emit photoChanged();
}

void EditedSubject::chooseFaceOption(int region, int topic, int option)
{
    const int before = m_subject.face.selection(region, topic);
    SelectionState after = selections();
    after.face.choose(region, topic, option);
    push(before == 0 || before == option ? SelectionStep::Kind::Choose : SelectionStep::Kind::Change,
         FeatureCatalog::optionLabel(region, topic, option), after);
}

void EditedSubject::clearFaceTopic(int region, int topic)
{
    SelectionState after = selections();
    after.face.clearTopic(region, topic);
    push(SelectionStep::Kind::ClearFace, FeatureCatalog::topicName(region, topic), after);
}

void EditedSubject::toggleMannerOption(int topic, int option)
{
    const bool ticked = m_subject.manner.isTicked(topic, option);
    SelectionState after = selections();
    after.manner.toggle(topic, option);
    push(ticked ? SelectionStep::Kind::Untick : SelectionStep::Kind::Tick,
         FeatureCatalog::mannerOptionLabel(topic, option), after);
}

void EditedSubject::clearMannerTopic(int topic)
{
    SelectionState after = selections();
    after.manner.clearTopic(topic);
    push(SelectionStep::Kind::ClearManner, FeatureCatalog::mannerTopicName(topic), after);
}

int EditedSubject::removeSelections(const QList<SelectionResult>& results, const QList<bool>& marks)
{
    SelectionState after = selections();
    const int removed = removeSelectionResults(results, marks, after.face, after.manner);
    if (removed > 0)
        push(SelectionStep::Kind::Remove, QString(), after);
    return removed;
}

void EditedSubject::chooseFaceOptions(const QList<FaceChoice>& choices)
{
    if (choices.isEmpty())
        return;
    SelectionState after = selections();
    for (const FaceChoice& choice : choices)
        after.face.choose(choice.region, choice.topic, choice.option);
    push(SelectionStep::Kind::Suggestions, QString(), after);
}

void EditedSubject::setPhoto(const QByteArray& photo)
{
    if (photo == m_subject.photo)
        return;
    const SelectionStep::Kind kind = photo.isEmpty()             ? SelectionStep::Kind::RemovePhoto
                                     : m_subject.photo.isEmpty() ? SelectionStep::Kind::AddPhoto
                                                                 : SelectionStep::Kind::ChangePhoto;
    SelectionState after = selections();
    after.photo = photo;
    push(kind, QString(), after);
}

void EditedSubject::setFaceOptionCount(int region, int topic, int count)
{
    m_subject.face.setOptionCount(region, topic, count);
}

StoreResult EditedSubject::offerToSave(PromptReason reason, SaveQuestion& question, SubjectNamer& namer)
{
    if (!isModified())
        return {};
    if (!question.askToSave(savePromptText(reason, m_subject.sequenceNumber)))
        return {};
    // A save that stored nothing keeps the partner modified, so the changes are asked about again rather
    // than lost.
    return save(namer);
}

void EditedSubject::startAfresh()
{
    // Steps taken on another partner must not be undone on this one.
    m_steps->clear();
    emit selectionsChanged();
    emit identityChanged();
    emit photoChanged();
}

StoreResult EditedSubject::newSubject(SaveQuestion& question, SubjectNamer& namer)
{
    StoreResult result = offerToSave(PromptReason::General, question, namer);
    if (!result)
        return result;
    ClearFaceSelections(m_subject.face);
    ClearMannerSelections(m_subject.manner);
    m_subject.name = Subject::newName();
    m_subject.sequenceNumber = 0;
    m_subject.sex = Subject::male();
    m_subject.photo.clear();
    startAfresh();
    return result;
}

StoreResult EditedSubject::saved(StoreResult result, bool asNew)
{
    if (!result)
        return result;
    if (asNew) {
        m_steps->clear();
    } else {
        m_steps->setClean();
    }
    emit identityChanged();
    return result;
}

StoreResult EditedSubject::save(SubjectNamer& namer)
{
    return saved(askAndSave(m_store, m_subject, namer), false);
}

StoreResult EditedSubject::saveAs(SubjectNamer& namer)
{
    return saved(askAndSaveAs(m_store, m_subject, namer), true);
}

StoreResult EditedSubject::open(const SubjectListEntry& entry)
{
    // The selections are read first: when they cannot be read, the partner on screen stays whole.
    StoreResult result = m_store.LoadSelections(entry.sequenceNumber, m_subject);
    if (!result)
        return result;
    m_subject.sequenceNumber = entry.sequenceNumber;
    m_subject.name = entry.name;
    m_subject.sex = entry.sex;
    startAfresh();
    return result;
}

bool EditedSubject::isCurrent(const SubjectListEntry& entry) const
{
    return entry.sequenceNumber == m_subject.sequenceNumber && entry.name == m_subject.name;
}

StoreResult EditedSubject::deleteStored(const SubjectListEntry& entry, SaveQuestion& question, SubjectNamer& namer)
{
    StoreResult letGo;
    // The view never shows a partner whose rows are gone.
    if (isCurrent(entry)) {
        letGo = newSubject(question, namer);
        if (!letGo)
            return letGo;
    }
    // Number and name as the list showed them: the store deletes nothing when another program has
    // meanwhile deleted that partner or given the number to someone else.
    return m_store.DeleteSubject(entry.sequenceNumber, entry.name).include(letGo);
}

StoreResult EditedSubject::close(SaveQuestion& question, SubjectNamer& namer)
{
    return offerToSave(PromptReason::General, question, namer);
}

void EditedSubject::renamed(const QString& name)
{
    m_subject.name = name;
    emit identityChanged();
}

void EditedSubject::detachFromReplacedDatabase()
{
    // Its number may belong to another partner in the new file: it is written nowhere until the user saves
    // it, so nothing lands in the restored file behind their back and no tick is lost.
    m_subject.sequenceNumber = 0;
    m_subject.name.clear();
    m_subject.sex.clear();
    // The saved point belonged to the old file. A partner with selections or a photo stays modified whatever is
    // undone, until it is saved into the new one; one without is unmodified until a step changes it.
    if (buildSelectionResults(m_subject.face, m_subject.manner).isEmpty() && m_subject.photo.isEmpty())
        m_steps->setClean();
    else
        m_steps->resetClean();
    emit identityChanged();
}
