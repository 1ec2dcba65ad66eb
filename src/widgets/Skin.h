#pragma once

#include <QString>
#include <QStringList>

// The look of every window: the platform's standard look, or a skin, a folder holding a Qt style sheet
// (skin.qss) and the images it names relative to the folder. Applied to the whole application, so every
// open window, a modal dialog included, changes at once.
namespace Skin {

enum class Look
{
    Standard,
    Tessaly,
};

// Preference keys, and the values of the first.
inline constexpr char kLookKey[] = "ui/look";
inline constexpr char kFolderKey[] = "ui/skinFolder";
inline constexpr char kStandardValue[] = "standard";
inline constexpr char kTessalyValue[] = "tessaly";

struct Loaded
{
    enum class Status
    {
        Loaded,
        Missing, // no folder, or no skin.qss in it: nothing to report
        Damaged, // a skin that cannot be used as it is: reported and skipped
    };
    Status status = Status::Missing;
    QString styleSheet; // with every image path made absolute
    QString problem;    // for a damaged skin: what is wrong, in a few words
};

// Reads a skin folder and checks every image its sheet names; applies nothing.
Loaded load(const QString& folder);

// The skin shipped with the program: skins/Tessaly beside the executable in a build tree, the data folder's
// skins/Tessaly in an installation.
QString shippedFolder();
// The folder the user chose (preference ui/skinFolder), empty by default.
QString userFolder();

// Tries the folders in their order and applies the first usable skin; empty names are passed over. A damaged
// skin costs one line on standard error and the next folder is tried. Returns the folder applied, or an empty
// string when none was (the application's style sheet is then left as it was).
QString applyFirst(const QStringList& folders);

// The look the user chose; a new installation has the Tessaly skin.
Look chosenLook();
// The look the windows show now.
Look currentLook();

// At start-up, before any window: the chosen look, from the user's folder first, then the shipped one. With no
// usable skin the program keeps the standard look and says nothing more.
void applyAtStartup();

// Applies a look at once to every window. Remembered when it could be applied; false when no usable skin was
// found, and the windows keep the look they had.
bool choose(Look look);

} // namespace Skin
