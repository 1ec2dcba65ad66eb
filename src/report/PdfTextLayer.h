#pragma once

#include <QByteArray>
#include <QHash>

class QFont;

// The text a PDF reader copies, searches and reads aloud. Qt's PDF writer maps each glyph back to the
// lowest character the font draws with it, and a CJK face draws a radical and its ideograph with one
// glyph: 小 came out of the file as the radical ⼩, 页 as ⻚. These put the ideographs back.
namespace PdfTextLayer {

// Each radical (U+2E80..U+2FDF) that the font draws with the glyph of an ideograph, with that ideograph.
QHash<char32_t, char32_t> radicalsSharingGlyphs(const QFont& font);

// True when the module that rewrites PDFs (libtessaly_pdftext.so, which links qpdf) was found.
bool available();

// The PDF with every character map of its fonts (their ToUnicode streams) mapping those glyphs to the
// ideographs. A PDF that cannot be read or rewritten, or a missing module, gives the PDF back unchanged;
// *changed says whether a map was rewritten.
QByteArray withIdeographs(const QByteArray& pdf, const QHash<char32_t, char32_t>& radicals, bool* changed = nullptr);

} // namespace PdfTextLayer
