#include "PageWidgets.h"

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>

namespace PageWidgets {

QTreeWidget* createList(const QString& objectName, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setColumnCount(1);
    return list;
}

void fillList(QTreeWidget* list, const QStringList& texts)
{
    list->clear();
    for (const QString& text : texts)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{text}));
}

void fitListWidth(QTreeWidget* list, const QFontMetrics& metrics, const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    // Item padding of the style, the frame and room for a vertical scroll bar should the list grow.
    list->setFixedWidth(widest + 2 * list->frameWidth() + 24);
}

} // namespace PageWidgets
