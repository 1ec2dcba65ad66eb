#include "SubjectSaving.h"

#include "SubjectLifecycle.h"
#include "SubjectStore.h"

namespace {

StoreResult nameThenSave(SubjectStore& store, Subject& subject, SubjectNamer& namer, bool asNew)
{
    SubjectIdentity identity;
    if (asNew || subject.sequenceNumber == 0) {
        // Only to spare the user a dialog that cannot lead anywhere: the number is chosen inside the write.
        const StoreResult room = store.roomForNewSubject();
        if (!room)
            return room;
        if (!namer.askNameAndSex(nameDialogCaption(subject.sequenceNumber), identity.name, identity.sex))
            return StoreResult::failure();
    }
    return asNew ? store.saveSubjectAs(subject, identity) : store.saveSubject(subject, identity);
}

} // namespace

StoreResult askAndSave(SubjectStore& store, Subject& subject, SubjectNamer& namer)
{
    return nameThenSave(store, subject, namer, false);
}

StoreResult askAndSaveAs(SubjectStore& store, Subject& subject, SubjectNamer& namer)
{
    return nameThenSave(store, subject, namer, true);
}
