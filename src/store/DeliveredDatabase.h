#pragma once

#include <QString>

// 16 random printable ASCII characters (no blank), from the system's random source.
QString RandomDatabasePassword();

// Writes folder/corvala.mdb (the six tables, both weight tables with rows 1 and 2 holding 10 in every
// column) encrypted with password, and folder/corvala.ini (mode 0600) holding the password. Refuses, with
// nothing changed, when either file exists already, and refuses a password that is empty or holds control
// characters. On failure returns false with a reason in *error that never contains the password; files it
// had begun are removed.
bool CreateDeliveredDatabase(const QString& folder, const QString& password, QString* error);
