#pragma once

#include <QString>

class QFrame;
class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces every form of the program builds alike.
namespace FormWidgets {

// A push button that never becomes the dialog's default by taking focus: Enter in a field must not
// press whichever button was clicked last.
QPushButton* button(const QString& text, const QString& objectName, QWidget* parent = nullptr);

// A figure the user reads but cannot change or tab into, centred in a field of a fixed width.
QLineEdit* readOnlyField(const QString& objectName, int width, QWidget* parent = nullptr);

// A thin grey dashed rule between two parts of a form.
QFrame* dashedLine(QWidget* parent = nullptr);

} // namespace FormWidgets
