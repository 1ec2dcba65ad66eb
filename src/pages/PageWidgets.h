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

} // namespace PageWidgets
