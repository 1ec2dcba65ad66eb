#include "InterpretationTexts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

// The text files hold entries of this form, in any order:
//
//   [103]
//   　　first paragraph
//   　　second paragraph
//
// An entry written "[329] blank" is a text of one blank. The stored text is a line break followed by the
// entry's lines; lines starting with '#' outside an entry are comments.
namespace InterpretationTexts {
namespace {

void addEntry(QHash<int, QString>& texts, int id, QStringList& lines)
{
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    texts.insert(id, QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    lines.clear();
}

void parse(const QString& content, QHash<int, QString>& texts)
{
    static const QRegularExpression header(QStringLiteral("^\\[(\\d+)\\]\\s*(blank)?\\s*$"));
    int current = 0;
    QStringList lines;
    for (const QString& line : content.split(QLatin1Char('\n'))) {
        const auto m = header.match(line);
        if (m.hasMatch()) {
            if (current)
                addEntry(texts, current, lines);
            current = m.captured(1).toInt();
            if (!m.captured(2).isEmpty()) {
                texts.insert(current, QStringLiteral(" "));
                current = 0;
            }
            continue;
        }
        if (current)
            lines << (line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line);
    }
    if (current)
        addEntry(texts, current, lines);
}

QHash<int, QString> load(const QString& folder)
{
    QHash<int, QString> result;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            parse(QString::fromUtf8(file.readAll()), result);
    }
    return result;
}

// The Simplified texts, which every language falls back to.
const QHash<int, QString>& store()
{
    static const QHash<int, QString> texts = load(QStringLiteral(":/texts"));
    return texts;
}

QString& currentLanguage()
{
    static QString language;
    return language;
}

// The current language's own texts, loaded when the language is set; empty for the source language.
QHash<int, QString>& languageStore()
{
    static QHash<int, QString> texts;
    return texts;
}

} // namespace

void setLanguage(const QString& code)
{
    setLanguage(code, QStringLiteral(":/texts/") + code);
}

void setLanguage(const QString& code, const QString& folder)
{
    currentLanguage() = code;
    languageStore() = code.isEmpty() || code == QLatin1String(kSourceLanguage) ? QHash<int, QString>() : load(folder);
}

QString language()
{
    return currentLanguage().isEmpty() ? QString::fromLatin1(kSourceLanguage) : currentLanguage();
}

bool hasOwnText(int id)
{
    return languageStore().contains(id);
}

QString text(int id)
{
    // A text this language lacks is shown in Simplified Chinese rather than as an empty window.
    const auto own = languageStore().constFind(id);
    return own != languageStore().constEnd() ? *own : store().value(id);
}

bool contains(int id)
{
    return store().contains(id) || languageStore().contains(id);
}

QList<int> identifiers()
{
    QList<int> ids = store().keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace InterpretationTexts
