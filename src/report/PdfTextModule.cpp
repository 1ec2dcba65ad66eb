// The part of the report that needs qpdf, in a module of its own that the program loads only when it
// writes a PDF: qpdf and the libraries it links (GnuTLS, libjpeg, ...) would otherwise be loaded, and
// their pages touched, at every start.

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <unordered_map>

namespace {

using Radicals = std::unordered_map<char32_t, char32_t>;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The destination codes of a ToUnicode map: the third token of a `<lo> <hi> <code>` range, every element
// of a `<lo> <hi> [<code> ...]` range and the second token of a `<cid> <code>` pair. The first tokens are
// glyph numbers, which may look like any character, and are left alone.
std::string mapDestinations(const std::string& cmap, const Radicals& radicals, bool* changed)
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
                    if (const auto found = radicals.find(code); found != radicals.end()) {
                        char hex[8];
                        std::snprintf(hex, sizeof hex, "%04X", unsigned(found->second));
                        line.replace(i + 1, 4, hex, 4);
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

// Rewrites the destination codes of every ToUnicode map of the PDF: pairs holds pairCount (radical,
// ideograph) pairs. Returns 1 and a malloc'ed copy in *out when a map changed, 0 when nothing needed to,
// -1 when the PDF could not be read or written.
extern "C" __attribute__((visibility("default"))) int tessaly_pdf_with_ideographs(const char* pdf, size_t size,
                                                                                  const uint32_t* pairs,
                                                                                  size_t pairCount, char** out,
                                                                                  size_t* outSize)
{
    Radicals radicals;
    for (size_t i = 0; i < pairCount; ++i)
        radicals.emplace(char32_t(pairs[2 * i]), char32_t(pairs[2 * i + 1]));
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("report", pdf, size);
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
            return 0;
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setCompressStreams(true);
        writer.write();
        const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
        *out = static_cast<char*>(std::malloc(written->getSize()));
        if (!*out)
            return -1;
        std::memcpy(*out, written->getBuffer(), written->getSize());
        *outSize = written->getSize();
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

extern "C" __attribute__((visibility("default"))) void tessaly_pdf_free(char* bytes)
{
    std::free(bytes);
}
