#include "PageWidgets.h"

#include <QFontMetrics>
#include <QHash>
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

void renameItems(QTreeWidget* list, const QStringList& texts)
{
    for (int i = 0; i < list->topLevelItemCount() && i < texts.size(); ++i)
        list->topLevelItem(i)->setText(0, texts.at(i));
}

int widestAdvance(const QFontMetrics& metrics, const QStringList& texts)
{
    auto isFullWidth = [](char32_t c) {
        return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60) ||
               (c >= 0x20000 && c <= 0x3FFFF);
    };
    const QFontMetricsF exact(metrics);
    const qreal em = exact.horizontalAdvance(QChar(0x4E00));
    QHash<char32_t, qreal> narrow;
    // A text of full-width characters only is known without measuring; the others are estimated.
    int widest = 0;
    QList<std::pair<qreal, qsizetype>> estimated;
    qreal most = 0;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        qreal estimate = 0;
        bool onlyFullWidth = true;
        for (const char32_t c : texts[i].toUcs4()) {
            if (isFullWidth(c)) {
                estimate += em;
                continue;
            }
            onlyFullWidth = false;
            auto found = narrow.constFind(c);
            if (found == narrow.constEnd())
                found = narrow.insert(c, exact.horizontalAdvance(QString::fromUcs4(&c, 1)));
            estimate += *found;
        }
        if (onlyFullWidth)
            widest = std::max(widest, qRound(estimate));
        else
            estimated.append({estimate, i});
        most = std::max(most, estimate);
    }
    // Kerning and shaping move a mixed text by far less than an em.
    for (const auto& [estimate, i] : std::as_const(estimated)) {
        if (estimate >= most - em)
            widest = std::max(widest, metrics.horizontalAdvance(texts[i]));
    }
    return widest;
}

void fitListWidth(QTreeWidget* list, const QFontMetrics& metrics, const QStringList& texts)
{
    const int widest = widestAdvance(metrics, texts);
    // Item padding of the style, the frame and room for a vertical scroll bar should the list grow.
    list->setFixedWidth(widest + 2 * list->frameWidth() + 24);
}

} // namespace PageWidgets
