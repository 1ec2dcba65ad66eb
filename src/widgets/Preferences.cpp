#include "Preferences.h"

#include <QSettings>

namespace Preferences {
namespace {

QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tessaly"),
                     QStringLiteral("Tessaly"));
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
