/*
 * Opens a fresh per-user QSettings in the native format for each read or write, named by the
 * organisation and application names from Identity.
 */
#include "Preferences.h"

#include "Identity.h"

#include <QSettings>

namespace Preferences {
namespace {

QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, Identity::preferencesOrganisation(),
                     Identity::preferencesApplication());
}

} // namespace

QVariant value(const QString& key, const QVariant& defaultValue)
{
    return settings().value(key, defaultValue);
}

void setValue(const QString& key, const QVariant& value)
{
    QSettings s = settings();
    s.setValue(key, value);
    s.sync();
}

} // namespace Preferences
