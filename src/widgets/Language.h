#pragma once

#include <QList>
#include <QString>

class QLocale;

// The language of the interface: the program's translator and Qt's own, the interpretation texts and the
// help file all follow it. Simplified Chinese is the program's source language and needs no translator.
namespace Language {

enum class Id
{
    SimplifiedChinese,
    TraditionalChinese,
    English,
};

// In the order the language menu lists them.
const QList<Id>& all();

// "zh_CN", "zh_TW", "en": the suffix of the translation and help files, and the stored preference.
QString code(Id language);
// The language of a code; false for anything else.
bool fromCode(const QString& code, Id* language);
// The language's name written in that language, as the language menu shows it.
QString nativeName(Id language);
// The objectName of the language's menu entry.
QString actionName(Id language);

// Simplified Chinese locales give Simplified Chinese; Taiwan, Hong Kong, Macao and any Chinese written in
// the traditional script give Traditional Chinese; every other locale gives English.
Id languageForLocale(const QLocale& locale);

// The language of the environment variable TESSALY_LANGUAGE when it holds a code; else the language
// remembered in the preferences; at the first start, the system locale's, which is then remembered.
Id startLanguage();

// The language applied last (Simplified Chinese before any).
Id current();

// Makes the language current at once: installs its translators and sets the interpretation texts' language.
// Qt then sends every window a LanguageChange. Returns false when a translation it needs could not be loaded;
// the language is current all the same, with the source texts where the translation is missing.
bool apply(Id language);

// apply(), and remembers the choice for the next start.
bool choose(Id language);

} // namespace Language
