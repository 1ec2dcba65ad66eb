#pragma once

#include <QString>

// Names typed by users may hold direction controls (U+202E turns "gnp.exe" into "exe.png"). Set among the
// program's own text, such a name must not turn that text around as well.
namespace BidiText {

// Embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069): the characters that change the
// direction of the text after them.
bool isDirectionControl(char32_t c);

// text as one unit of its own direction (FSI … PDI), so nothing in it reaches the text around it: an isolate
// it opens is closed at its end, and a PDI of its own that would close the outer isolate early is dropped.
// Text of left-to-right letters, numbers and neutrals alone (every Chinese or English name) cannot turn
// anything around and comes back as it is.
QString isolated(const QString& text);

} // namespace BidiText
