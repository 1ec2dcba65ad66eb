#pragma once

#include <QString>

// The interpretation texts, compiled into the program and keyed by their numeric identifiers. Each text
// begins with a line break; a few are a single blank on purpose. An unknown identifier gives an empty text.
namespace InterpretationTexts {

QString text(int id);
bool contains(int id);
// Every identifier that has a text, ascending.
QList<int> identifiers();

} // namespace InterpretationTexts
