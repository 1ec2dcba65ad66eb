#pragma once

#include <QString>
#include <QStringList>

// The look of every window: the platform's standard look, or the Tessaly look, a Qt style and palette built
// in (light, or dark on a dark desktop). A skin folder of the user's, holding a Qt style sheet (skin.qss) and
// the images it names relative to the folder, takes the Tessaly look's place; only then does the program pay
// for Qt's style-sheet engine. Applied to the whole application, so every open window, a modal dialog
// included, changes at once.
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

// The second place a skin sheet is looked for: skins/Tessaly beside the executable in a build tree, the data
// folder's skins/Tessaly in an installation. The program ships no sheet there; the Tessaly look is built in.
QString shippedFolder();
// The folder the user chose (preference ui/skinFolder), empty by default.
QString userFolder();

// Tries the folders in their order and applies the first usable skin's sheet; empty names are passed over. A
// damaged skin costs one line on standard error and the next folder is tried. Returns the folder applied, or
// an empty string when none was (the application's style sheet is then left as it was).
QString applyFirst(const QStringList& folders);

// The look the user chose; a new installation has the Tessaly look.
Look chosenLook();
// The look the windows show now.
Look currentLook();
// Whether the Tessaly style shows its dark variant now.
bool isDark();

// Applies a look at once to every window without remembering it. The Tessaly look is a skin sheet from the
// user's folder, then the shipped one, and otherwise the built-in style; it follows the desktop's palette,
// dark or light, from then on.
void apply(Look look);

// At start-up, before any window: the chosen look.
void applyAtStartup();

// Applies a look at once to every window and remembers it. Always succeeds now that the Tessaly look is
// built in; the result is kept for callers that tell the user otherwise.
bool choose(Look look);

} // namespace Skin
