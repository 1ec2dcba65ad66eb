#include "PageWidgets.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyle>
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
    list->setColumnCount(2);
    // The mark keeps the width fitListWidth gives it; the name takes the rest.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    return list;
}

void fillList(QTreeWidget* list, const QStringList& texts)
{
    list->clear();
    for (const QString& text : texts) {
        auto* item = new QTreeWidgetItem(QStringList{text});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        list->addTopLevelItem(item);
    }
}

void setMarks(QTreeWidget* list, const QStringList& marks)
{
    for (int i = 0; i < list->topLevelItemCount() && i < marks.size(); ++i) {
        if (list->topLevelItem(i)->text(1) != marks.at(i))
            list->topLevelItem(i)->setText(1, marks.at(i));
    }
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
            // A character's own advance, without shaping a string for it: only the estimate rests on it.
            if (found == narrow.constEnd())
                found = narrow.insert(c, c <= 0xFFFF ? exact.horizontalAdvance(QChar(char16_t(c)))
                                                     : exact.horizontalAdvance(QString::fromUcs4(&c, 1)));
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

namespace {

// Enough for every font and language a user switches between; the oldest lines go first.
constexpr int kMaxCachedWidths = 32;

QString widthCachePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("catalog-widths"));
}

} // namespace

int catalogWidth(const QFont& font, const QStringList& texts)
{
    const QFontMetricsF exact(font);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(font.key().toUtf8());
    hash.addData(QByteArray("\n") + QFontInfo(font).family().toUtf8() + ' ' + QFontInfo(font).styleName().toUtf8() +
                 ' ' + QByteArray::number(exact.horizontalAdvance(QChar(0x4E00)), 'g', 10) + ' ' +
                 QByteArray::number(exact.height(), 'g', 10) + '\n');
    for (const QString& text : texts) {
        hash.addData(text.toUtf8());
        hash.addData(QByteArrayView("\n"));
    }
    const QByteArray key = hash.result().toHex();

    const QString path = widthCachePath();
    QList<QByteArray> lines;
    if (QFile file(path); !path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        // A cache is never worth trusting beyond a few lines of this shape; anything else is measured anew.
        lines = file.read(64 * 1024).split('\n');
        for (const QByteArray& line : std::as_const(lines)) {
            const QList<QByteArray> fields = line.split(' ');
            bool ok = false;
            const int width = fields.size() == 2 && fields[0] == key ? fields[1].toInt(&ok) : 0;
            if (ok && width > 0)
                return width;
        }
    }

    const int widest = widestAdvance(QFontMetrics(font), texts);
    if (!path.isEmpty() && QDir().mkpath(QFileInfo(path).absolutePath())) {
        lines.removeIf([&key](const QByteArray& line) {
            const QList<QByteArray> fields = line.split(' ');
            return fields.size() != 2 || fields[0].size() != key.size() || fields[0] == key || fields[1].toInt() <= 0;
        });
        while (lines.size() >= kMaxCachedWidths)
            lines.removeFirst();
        lines.append(key + ' ' + QByteArray::number(widest));
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(lines.join('\n') + '\n');
            file.commit();
        }
    }
    return widest;
}

void fitListWidth(QTreeWidget* list, const QFont& font, const QStringList& texts, const QStringList& marks)
{
    const int widest = catalogWidth(font, texts);
    const QFontMetrics metrics(font);
    // Estimated first, as the names are: only the marks that may be the widest are shaped.
    const int widestMark = widestAdvance(metrics, marks);
    // The style pads each cell on both sides; a gap of half an em keeps a mark apart from a long name.
    const int cellPadding = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int markColumn = widestMark > 0 ? widestMark + cellPadding + metrics.horizontalAdvance(QChar(0x4E00)) / 2 : 0;
    // The default size too: refilling the list resets the header's sections to it.
    list->header()->setMinimumSectionSize(std::min(list->header()->minimumSectionSize(), markColumn));
    list->header()->setDefaultSectionSize(markColumn);
    list->header()->resizeSection(1, markColumn);
    // Item padding of the style, the frame and room for a vertical scroll bar should the list grow.
    list->setFixedWidth(widest + 2 * list->frameWidth() + 24 + markColumn);
}

} // namespace PageWidgets
