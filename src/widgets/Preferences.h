#pragma once

#include <QString>
#include <QVariant>

// Choices that belong to the person using the program rather than to a data folder, such as the language
// and the look. They live in the user's configuration folder (Tessaly/Tessaly.conf), so a restored or moved
// data folder never carries them along.
namespace Preferences {

QVariant value(const QString& key, const QVariant& defaultValue = {});
void setValue(const QString& key, const QVariant& value);

} // namespace Preferences
