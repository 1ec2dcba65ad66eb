#include "Language.h"

#include "InterpretationTexts.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace Language {
namespace {

const QString kPreferenceKey = QStringLiteral("ui/language");

// What names a language: its code, its name in itself and the object name of its menu entry.
struct Facts
{
    Id id;
    const char* code;
    const char* nativeName;
    const char* actionName;
};

constexpr Facts kFacts[] = {
    {Id::SimplifiedChinese, "zh_CN", "简体中文", "simplifiedChineseAction"},
    {Id::TraditionalChinese, "zh_TW", "繁體中文", "traditionalChineseAction"},
    {Id::English, "en", "English", "englishAction"},
};

const Facts& facts(Id language)
{
    for (const Facts& f : kFacts)
        if (f.id == language)
            return f;
    return kFacts[0];
}

Id& currentLanguage()
{
    static Id language = Id::SimplifiedChinese;
    return language;
}

// The translators installed for the current language; removed before the next language's go in.
QList<QPointer<QTranslator>>& installed()
{
    static QList<QPointer<QTranslator>> translators;
    return translators;
}

bool install(const QString& fileName, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(fileName, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed().append(translator);
    return true;
}

// The Simplified and Traditional faces of one family: the interface reads zh_TW in Taiwan's glyph shapes
// and punctuation positions, every other language in the face it was designed with.
const std::pair<const char*, const char*> kFacePairs[] = {
    {"Noto Serif CJK SC", "Noto Serif CJK TC"},
    {"Source Han Serif SC", "Source Han Serif TC"},
    {"Noto Sans CJK SC", "Noto Sans CJK TC"},
};

void useFaceFor(Id language)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QFont font = QGuiApplication::font();
    for (const auto& [simplified, traditional] : kFacePairs) {
        const QString from = QLatin1String(language == Id::TraditionalChinese ? simplified : traditional);
        const QString to = QLatin1String(language == Id::TraditionalChinese ? traditional : simplified);
        if (font.family() == from && QFontDatabase::hasFamily(to)) {
            font.setFamily(to);
            QGuiApplication::setFont(font);
            return;
        }
    }
}

} // namespace

const QList<Id>& all()
{
    static const QList<Id> languages = {Id::SimplifiedChinese, Id::TraditionalChinese, Id::English};
    return languages;
}

QString code(Id language)
{
    return QLatin1String(facts(language).code);
}

bool fromCode(const QString& text, Id* language)
{
    for (const Id candidate : all()) {
        if (code(candidate) == text) {
            *language = candidate;
            return true;
        }
    }
    return false;
}

QString nativeName(Id language)
{
    return QString::fromUtf8(facts(language).nativeName);
}

QString actionName(Id language)
{
    return QLatin1String(facts(language).actionName);
}

Id languageForLocale(const QLocale& locale)
{
    if (locale.language() != QLocale::Chinese)
        return Id::English;
    // Qt completes a locale with its likely script: zh_TW, zh_HK and zh_MO are written in the traditional
    // script, zh_CN and zh_SG in the simplified one, so the script alone decides.
    return locale.script() == QLocale::TraditionalChineseScript ? Id::TraditionalChinese : Id::SimplifiedChinese;
}

Id startLanguage()
{
    Id language;
    // Starts one run in a language without touching the remembered choice: for screenshots, and for tests
    // that read the program's messages.
    if (fromCode(qEnvironmentVariable("TESSALY_LANGUAGE"), &language))
        return language;
    if (fromCode(Preferences::value(kPreferenceKey).toString(), &language))
        return language;
    language = languageForLocale(QLocale::system());
    Preferences::setValue(kPreferenceKey, code(language));
    return language;
}

Id current()
{
    return currentLanguage();
}

bool apply(Id language)
{
    for (const QPointer<QTranslator>& translator : std::as_const(installed())) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }
    installed().clear();
    currentLanguage() = language;
    InterpretationTexts::setLanguage(code(language));
    useFaceFor(language);

    bool complete = true;
    // Qt's standard buttons and dialogs: its source texts are English, so English needs no translator.
    if (language != Id::English)
        complete =
            install(QStringLiteral("qtbase_") + code(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (language != Id::SimplifiedChinese)
        complete = install(QStringLiteral("tessaly_") + code(language), QStringLiteral(":/translations")) && complete;
    return complete;
}

bool choose(Id language)
{
    Preferences::setValue(kPreferenceKey, code(language));
    return apply(language);
}

} // namespace Language
