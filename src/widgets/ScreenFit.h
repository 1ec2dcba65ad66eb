#pragma once

#include <QPoint>
#include <QRect>

class QCoreApplication;
class QObject;
class QWidget;

// Keeps windows inside the part of their screen that panels leave free, whatever the scale factor.
namespace ScreenFit {

// Where a frame of the given geometry goes so that it lies inside available: where it is when it already
// does, else moved in the least. On an axis where it is larger than available, it starts at available's
// left or top edge, so the title bar and the top-left of the content stay reachable.
QPoint placeInside(const QRect& frame, const QRect& available);

// Moves a top-level window inside the available geometry of its screen, frame included. A window the user
// may resize is first shrunk to fit, never below its minimum size; a fixed-size one keeps its size.
void keepOnScreen(QWidget* window);

// From now on, every window and dialog is kept on its screen each time it is shown; installed once on the
// application. Qt centres a dialog over its parent and the main window asks for a fixed position: both may
// lie partly off a small or strongly scaled screen without this. Returns the filter; deleting it ends the keeping.
QObject* keepWindowsOnScreen(QCoreApplication* application);

} // namespace ScreenFit
