#pragma once

#include <QPoint>
#include <QRect>
#include <QScrollArea>

class QCoreApplication;
class QObject;
class QWidget;

// Keeps windows inside the part of their screen that panels leave free, whatever the scale factor.
namespace ScreenFit {

// Where a frame of the given geometry goes so that it lies inside available: where it is when it already
// does, else moved in the least. On an axis where it is larger than available, it starts at available's
// left or top edge, so the title bar and the top-left of the content stay reachable.
QPoint placeInside(const QRect& frame, const QRect& available);

// A scroll area exactly as large as the form it holds, without a frame: where the form fits, the window
// looks and lays out as if the form stood in it directly; where it does not, the window shrinks to the
// screen and the form scrolls.
class FormScrollArea : public QScrollArea
{
public:
    explicit FormScrollArea(QWidget* form, QWidget* parent = nullptr);
    QSize sizeHint() const override;
};

// The room a window's inside has on its screen: the available area less the window frame, as far as the
// window system has told it.
QSize roomOnScreen(const QWidget* window);

// Moves a top-level window inside the available geometry of its screen, frame included. A window the user
// may resize is first shrunk to fit, never below its minimum size. A fixed-size one keeps its size when it
// fits; when it does not, its form is put in a FormScrollArea (unless it holds one) and the window takes the
// room the screen has, so every control can be scrolled to and the title bar stays on the screen.
void keepOnScreen(QWidget* window);

// From now on, every window and dialog is kept on its screen each time it is shown; installed once on the
// application. Qt centres a dialog over its parent and the main window asks for a fixed position: both may
// lie partly off a small or strongly scaled screen without this. Returns the filter; deleting it ends the keeping.
QObject* keepWindowsOnScreen(QCoreApplication* application);

} // namespace ScreenFit
