#pragma once

#include <QString>
#include <QStringList>

// How a typed text finds stored names: anywhere in the name, with case and character width (全角/半角)
// ignored, so "bo", "BO" and "ＢＯ" all find "Bob".
namespace NameMatch {

// The form two texts are compared in: compatibility-folded (full-width letters, digits and the ideographic
// space become their narrow forms) and case-folded.
QString searchKey(const QString& text);

// True when `typed` occurs in `name` in that form; an empty text occurs in every name.
bool matches(const QString& name, const QString& typed);

// The row to select for `typed`: a name equal to it exactly when there is one, so a typed full name is
// never passed over for a longer name before it; else the first name it occurs in; -1 for an empty text
// or when it occurs in no name.
int bestRow(const QStringList& names, const QString& typed);

} // namespace NameMatch
