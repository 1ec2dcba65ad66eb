#include "PdfTextLayer.h"

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QString>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <string>

namespace PdfTextLayer {
namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The destination codes of a ToUnicode map: the third token of a `<lo> <hi> <code>` range, every element
// of a `<lo> <hi> [<code> ...]` range and the second token of a `<cid> <code>` pair. The first tokens are
// glyph numbers, which may look like any character, and are left alone.
std::string mapDestinations(const std::string& cmap, const QHash<char32_t, char32_t>& radicals, bool* changed)
{
    enum class Section
    {
        None,
        Ranges,
        Pairs,
    };
    Section section = Section::None;
    std::string out;
    out.reserve(cmap.size());
    size_t lineStart = 0;
    while (lineStart < cmap.size()) {
        size_t lineEnd = cmap.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = cmap.size();
        std::string line = cmap.substr(lineStart, lineEnd - lineStart);
        if (line.find("beginbfrange") != std::string::npos)
            section = Section::Ranges;
        else if (line.find("beginbfchar") != std::string::npos)
            section = Section::Pairs;
        else if (line.find("endbfrange") != std::string::npos || line.find("endbfchar") != std::string::npos)
            section = Section::None;
        else if (section != Section::None) {
            // Tokens <XXXX> in order; the ones after the source codes are destinations.
            const int sources = section == Section::Ranges ? 2 : 1;
            int token = 0;
            for (size_t i = 0; i < line.size(); ++i) {
                if (line[i] != '<')
                    continue;
                const size_t close = line.find('>', i);
                if (close == std::string::npos)
                    break;
                if (token++ >= sources && close - i == 5 && isHex(line[i + 1]) && isHex(line[i + 2]) &&
                    isHex(line[i + 3]) && isHex(line[i + 4])) {
                    const char32_t code = char32_t(std::stoul(line.substr(i + 1, 4), nullptr, 16));
                    if (const auto found = radicals.constFind(code); found != radicals.constEnd()) {
                        const QByteArray hex = QByteArray::number(uint(*found), 16).toUpper().rightJustified(4, '0');
                        line.replace(i + 1, 4, hex.constData(), size_t(hex.size()));
                        if (changed)
                            *changed = true;
                    }
                }
                i = close;
            }
        }
        out += line;
        if (lineEnd < cmap.size())
            out += '\n';
        lineStart = lineEnd + 1;
    }
    return out;
}

} // namespace

QHash<char32_t, char32_t> radicalsSharingGlyphs(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    auto glyphOf = [&raw](char32_t c) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        return glyphs.isEmpty() ? 0u : glyphs.first();
    };
    QHash<quint32, char32_t> radicalGlyphs;
    for (char32_t c = 0x2E80; c <= 0x2FDF; ++c) {
        if (const quint32 glyph = glyphOf(c); glyph != 0 && !radicalGlyphs.contains(glyph))
            radicalGlyphs.insert(glyph, c);
    }
    QHash<char32_t, char32_t> radicals;
    for (char32_t c = 0x4E00; c <= 0x9FFF && radicals.size() < radicalGlyphs.size(); ++c) {
        const quint32 glyph = glyphOf(c);
        const auto found = radicalGlyphs.constFind(glyph);
        if (glyph != 0 && found != radicalGlyphs.constEnd() && !radicals.contains(*found))
            radicals.insert(*found, c);
    }
    return radicals;
}

QByteArray withIdeographs(const QByteArray& pdf, const QHash<char32_t, char32_t>& radicals, bool* changed)
{
    if (changed)
        *changed = false;
    if (radicals.isEmpty())
        return pdf;
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", pdf.constData(), size_t(pdf.size()));
        bool anyChanged = false;
        for (QPDFObjectHandle object : document.getAllObjects()) {
            if (!object.isDictionary() || !object.hasKey("/ToUnicode"))
                continue;
            QPDFObjectHandle map = object.getKey("/ToUnicode");
            if (!map.isStream())
                continue;
            const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
            const std::string before(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            bool mapChanged = false;
            const std::string after = mapDestinations(before, radicals, &mapChanged);
            if (!mapChanged)
                continue;
            map.replaceStreamData(after, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
            anyChanged = true;
        }
        if (!anyChanged)
            return pdf;
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setCompressStreams(true);
        writer.write();
        const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
        if (changed)
            *changed = true;
        return QByteArray(reinterpret_cast<const char*>(written->getBuffer()), qsizetype(written->getSize()));
    } catch (const std::exception&) {
        // A report with radicals in its text layer is still the report; it is not lost over this.
        return pdf;
    }
}

} // namespace PdfTextLayer
