#pragma once

#include <QList>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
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

// Puts a Qt Designer form into the current language: runs its retranslateUi, then writes back what the code
// wrote over the form after setupUi, which retranslateUi would otherwise reset: the window title when the
// caller chose it, and the texts of these labels.
void retranslateForm(QWidget* window, const std::function<void()>& retranslateUi, bool keepTitle,
                     const QList<QLabel*>& keptLabels = {});

} // namespace FormWidgets
