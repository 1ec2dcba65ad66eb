#include "Language.h"

#include "InterpretationTexts.h"
#include "Preferences.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace Language {
namespace {

const QString kPreferenceKey = QStringLiteral("ui/language");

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

} // namespace

const QList<Id>& all()
{
    static const QList<Id> languages = {Id::SimplifiedChinese, Id::TraditionalChinese, Id::English};
    return languages;
}

QString code(Id language)
{
    switch (language) {
    case Id::TraditionalChinese:
        return QStringLiteral("zh_TW");
    case Id::English:
        return QStringLiteral("en");
    case Id::SimplifiedChinese:
        break;
    }
    return QStringLiteral("zh_CN");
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
    switch (language) {
    case Id::TraditionalChinese:
        return QStringLiteral("繁體中文");
    case Id::English:
        return QStringLiteral("English");
    case Id::SimplifiedChinese:
        break;
    }
    return QStringLiteral("简体中文");
}

QString actionName(Id language)
{
    switch (language) {
    case Id::TraditionalChinese:
        return QStringLiteral("traditionalChineseAction");
    case Id::English:
        return QStringLiteral("englishAction");
    case Id::SimplifiedChinese:
        break;
    }
    return QStringLiteral("simplifiedChineseAction");
}

Id languageForLocale(const QLocale& locale)
{
    if (locale.language() != QLocale::Chinese)
        return Id::English;
    // The script decides where the locale names one; a bare region decides otherwise.
    switch (locale.script()) {
    case QLocale::TraditionalChineseScript:
        return Id::TraditionalChinese;
    case QLocale::SimplifiedChineseScript:
        return Id::SimplifiedChinese;
    default:
        break;
    }
    switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macao:
        return Id::TraditionalChinese;
    default:
        return Id::SimplifiedChinese;
    }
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
