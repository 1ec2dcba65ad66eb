#pragma once

#include <QString>

// Every name the program goes by, written once. The old design fixes the corvala names; Tessaly is the
// product's own (docs/NAMES.md tells which is which). Environment switches are named where they are read,
// each in one place.
namespace Identity {

// The design's program: the executable, the application name Qt reports (and the window class the desktop
// entry matches), the caption of every message box in Simplified Chinese, the data folder's name.
inline QString programName()
{
    return QStringLiteral("corvala20");
}

// The product: message captions outside Simplified Chinese, report footers, the PDF creator, the folder of
// the built-in look, and where the preferences live.
inline QString productName()
{
    return QStringLiteral("Tessaly");
}

// The installed desktop entry, without ".desktop": a Wayland desktop matches the window to it.
inline QString desktopFileName()
{
    return QStringLiteral("org.tessaly.Tessaly");
}

// The files of the data folder; a backup folder holds the first two.
inline QString databaseFileName()
{
    return QStringLiteral("corvala.mdb");
}
inline QString settingsFileName()
{
    return QStringLiteral("corvala.ini");
}
inline QString lockFileName()
{
    return QStringLiteral("corvala.lock");
}

// The preferences (language, look): <config>/Tessaly/Tessaly.conf. Only Preferences opens them; a plain
// QSettings() would open another file, since the application is named after the program.
inline QString preferencesOrganisation()
{
    return productName();
}
inline QString preferencesApplication()
{
    return productName();
}

} // namespace Identity
