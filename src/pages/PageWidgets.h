#pragma once

#include <QStringList>

class QFontMetrics;
class QTreeWidget;
class QWidget;

// Pieces the two trait pages build alike.
namespace PageWidgets {

// A flat list made of top-level tree items, one selectable at a time.
QTreeWidget* createList(const QString& objectName, QWidget* parent);
void fillList(QTreeWidget* list, const QStringList& texts);
// Keeps the list just wide enough for the longest of these texts in the page's font.
void fitListWidth(QTreeWidget* list, const QFontMetrics& metrics, const QStringList& texts);

// Widest of the texts in the widget's font, plus room for the label button's frame and padding.
int labelWidth(const QWidget* widget, const QStringList& texts);

// Row height of an option label: one line of the widget's font with a frame around it.
int labelHeight(const QWidget* widget);

} // namespace PageWidgets
