/*
 * Compares texts in a folded form for searching; bestRow first tries an unfolded exact match.
 */
#include "NameMatch.h"

namespace NameMatch {

QString searchKey(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

bool matches(const QString& name, const QString& typed)
{
    return searchKey(name).contains(searchKey(typed));
}

int bestRow(const QStringList& names, const QString& typed)
{
    if (typed.isEmpty())
        return -1;
    // This is plain equality, so case and width still count here; only the substring pass folds
    // them.
    const int exact = names.indexOf(typed);
    if (exact >= 0)
        return exact;
    const QString key = searchKey(typed);
    for (int row = 0; row < names.size(); ++row)
        if (searchKey(names.at(row)).contains(key))
            return row;
    return -1;
}

} // namespace NameMatch
