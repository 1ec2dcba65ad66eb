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

const QHash<int, QString>& store()
{
    static const QHash<int, QString> texts = [] {
        QHash<int, QString> result;
        const QDir dir(QStringLiteral(":/texts"));
        for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                parse(QString::fromUtf8(file.readAll()), result);
        }
        return result;
    }();
    return texts;
}

} // namespace

QString text(int id)
{
    return store().value(id);
}

bool contains(int id)
{
    return store().contains(id);
}

QList<int> identifiers()
{
    QList<int> ids = store().keys();
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace InterpretationTexts
