#include "InterpretationTexts.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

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

// The language chosen and where its texts live; its texts are read on first use, so choosing a language at
// start-up costs nothing until a text is shown.
struct Current
{
    QString code;
    QString folder;
    std::optional<QHash<int, QString>> texts;
};

Current& current()
{
    static Current language;
    return language;
}

// The current language's own texts; empty for the source language.
const QHash<int, QString>& languageStore()
{
    Current& language = current();
    if (!language.texts) {
        const bool source = language.code.isEmpty() || language.code == QLatin1String(kSourceLanguage);
        language.texts = source ? QHash<int, QString>() : load(language.folder);
    }
    return *language.texts;
}

} // namespace

void setLanguage(const QString& code)
{
    setLanguage(code, QStringLiteral(":/texts/") + code);
}

void setLanguage(const QString& code, const QString& folder)
{
    current() = Current{code, folder, std::nullopt};
}

QString language()
{
    return current().code.isEmpty() ? QString::fromLatin1(kSourceLanguage) : current().code;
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
