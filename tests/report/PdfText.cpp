#include "PdfText.h"

#include <QFont>
#include <QHash>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>

namespace {

// The CJK face draws a radical and its ideograph (⼩ and 小, ⻚ and 页) with one glyph, and the PDF maps
// each glyph back to the lowest character that uses it, the radical. The text is folded back through the
// face's own character map.
const QHash<char32_t, char32_t>& radicalFold()
{
    static const QHash<char32_t, char32_t> fold = [] {
        const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
        auto glyphOf = [&](char32_t c) {
            const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&c, 1));
            return glyphs.isEmpty() ? 0u : glyphs.first();
        };
        QHash<quint32, char32_t> ideographs;
        for (char32_t c = 0x4e00; c <= 0x9fff; ++c)
            if (const quint32 g = glyphOf(c); g != 0 && !ideographs.contains(g))
                ideographs.insert(g, c);
        QHash<char32_t, char32_t> out;
        for (char32_t c = 0x2e80; c <= 0x2fdf; ++c)
            if (const quint32 g = glyphOf(c); g != 0 && ideographs.contains(g))
                out.insert(c, ideographs.value(g));
        return out;
    }();
    return fold;
}

} // namespace

namespace PdfText {

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF as poppler reads it, blanks and line breaks removed, so a line wrapped by the
// layout still matches.
QString text(const QString& path)
{
    QString text = runTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    QList<uint> chars = text.toUcs4();
    for (uint& c : chars)
        c = radicalFold().value(c, c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
}

// Whether the extracted text holds `needle`, blanks aside.
bool holds(const QString& text, const QString& needle)
{
    QString n = needle;
    n.remove(QRegularExpression(QStringLiteral("\\s")));
    return text.contains(n);
}

} // namespace PdfText
