#pragma once

#include <QString>

class QAbstractButton;
class QCoreApplication;
class QObject;

// What each push button of the program does, said in its tooltip, in the current language. The texts live
// in one table keyed by the window's class and the button's object name, so the forms stay as designed.
namespace ButtonTips {

// The tip of a button of this name in a window of this class (a name alone where every window means the
// same by it); empty for a button the table does not know.
QString tipFor(const QString& windowClass, const QString& objectName);

// Gives the button its tip, unless the code gave it one of its own.
void apply(QAbstractButton* button);

// From now on every push button gets its tip when it is first shown and again at each change of
// language; installed once on the application.
QObject* applyToEveryButton(QCoreApplication* application);

} // namespace ButtonTips
