#pragma once

#include <QStringList>

class QFont;
class QFontMetrics;
class QTreeWidget;
class QWidget;

// Pieces the two trait pages build alike.
namespace PageWidgets {

// Gives the items of a filled list these texts, in order, keeping the selection and the current item.
void renameItems(QTreeWidget* list, const QStringList& texts);

// A flat list made of top-level tree items, one selectable at a time. Each item has its name in the first
// column and a mark of what is answered in a narrow second one, right-aligned.
QTreeWidget* createList(const QString& objectName, QWidget* parent);
void fillList(QTreeWidget* list, const QStringList& texts);
// Gives the items of a filled list these marks, in order; an empty mark leaves the column blank.
void setMarks(QTreeWidget* list, const QStringList& marks);
// Keeps the list just wide enough for the longest of these texts and, beside it, the widest of these marks
// in the page's font, so that neither is ever cut.
void fitListWidth(QTreeWidget* list, const QFont& font, const QStringList& texts, const QStringList& marks);
// The advance of the widest of texts in the font. Measuring a text loads the glyph of each of its
// characters from the font file, and the catalog's texts use hundreds of ideographs the first page never
// shows. An ideograph or a full-width sign is one em wide in a CJK face: a text of those alone is known
// without measuring; a mixed one is estimated, and measured only when it may be the widest.
int widestAdvance(const QFontMetrics& metrics, const QStringList& texts);
// widestAdvance for the catalog's lists, kept between starts in a small file of the user's cache folder
// ("catalog-widths"), one line per font and list: the glyphs a measure loads are a good part of a start. The
// key holds the font asked for, the face found, its em and line height and every text, so a changed font,
// size or language is measured afresh.
int catalogWidth(const QFont& font, const QStringList& texts);

} // namespace PageWidgets
