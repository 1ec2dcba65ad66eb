#pragma once

#include <QList>
#include <QString>

// The interpretation texts, compiled into the program and keyed by their numeric identifiers. Each text
// begins with a line break; a few are a single blank on purpose. An unknown identifier gives an empty text.
// The Simplified Chinese texts are the source; another language's texts live in a folder of their own
// (":/texts/<code>/") with the same file names and format.
namespace InterpretationTexts {

inline constexpr char kSourceLanguage[] = "zh_CN";

// The text in the current language, or the Simplified Chinese text where that language has none.
QString text(int id);
bool contains(int id);
// Every identifier that has a text, ascending.
QList<int> identifiers();

// Chooses the language of text() by its code ("zh_CN", "zh_TW", "en"). A language without a folder shows
// the Simplified texts.
void setLanguage(const QString& code);
// The same with the language's texts read from another folder.
void setLanguage(const QString& code, const QString& folder);
QString language();
// Whether the current language has a text of its own for the identifier.
bool hasOwnText(int id);

} // namespace InterpretationTexts
