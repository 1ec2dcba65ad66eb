#pragma once

#include <QString>
#include <QStringList>

// A PDF read back with poppler-utils, as a reader's viewer would read it.
namespace PdfText {

// Standard output of a poppler tool, or a "<... failed: ...>" line that no check matches.
QString runTool(const QString& program, const QStringList& arguments);

// The text of a PDF (pdftotext), blanks and line breaks removed so that a line wrapped by the layout still
// matches, and radicals folded back into the ideographs they share a glyph with.
QString text(const QString& path);

// Whether the text holds `needle`, blanks aside.
bool holds(const QString& text, const QString& needle);

} // namespace PdfText
