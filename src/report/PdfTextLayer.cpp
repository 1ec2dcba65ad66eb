/*
 * Finds and loads, once, the shared module that rewrites a PDF's ToUnicode maps, and exposes
 * whether it was found. radicalsSharingGlyphs works out from the font which radicals share a glyph
 * with an ideograph. withIdeographs flattens that table into the module's array of code pairs,
 * calls the module, and copies the result back before freeing it with the module's own free.
 */
#include "PdfTextLayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QLibrary>
#include <QList>
#include <QRawFont>
#include <QString>

#include <cstdint>

namespace PdfTextLayer {
namespace {

using Rewrite = int (*)(const char*, size_t, const uint32_t*, size_t, char**, size_t*);
using Free = void (*)(char*);

// Both pointers are set together or neither is, so available() tests only rewrite.
struct Module
{
    Rewrite rewrite = nullptr;
    Free free = nullptr;
};

// Beside the program in the build tree, in the library folder when installed; never from the current
// folder or the library search path.
const Module& module()
{
    // A function-local static: the search and load run on the first call only, and every later
    // call gets the same result.
    static const Module loaded = [] {
        const QDir programDir(QCoreApplication::applicationDirPath());
        for (const QString& dir :
             {programDir.path(), programDir.filePath(QStringLiteral(TESSALY_MODULE_RELATIVE_DIR))}) {
            QLibrary library(QDir(dir).filePath(QStringLiteral("libtessaly_pdftext.so")));
            if (!library.load())
                continue;
            // The library stays loaded once kept, since QLibrary's destructor does not unload it.
            Module found{reinterpret_cast<Rewrite>(library.resolve("tessaly_pdf_with_ideographs")),
                         reinterpret_cast<Free>(library.resolve("tessaly_pdf_free"))};
            if (found.rewrite && found.free)
                return found;
            // A library lacking either symbol is let go, and the next folder is tried.
            library.unload();
        }
        return Module{};
    }();
    return loaded;
}

} // namespace

bool available()
{
    return module().rewrite != nullptr;
}

QHash<char32_t, char32_t> radicalsSharingGlyphs(const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    auto glyphOf = [&raw](char32_t c) {
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
        return glyphs.isEmpty() ? 0u : glyphs.first();
    };
    QHash<quint32, char32_t> radicalGlyphs;
    // Radicals are visited in ascending order, so each glyph keeps its lowest radical. Glyph 0
    // means the font has no glyph for it.
    for (char32_t c = 0x2E80; c <= 0x2FDF; ++c) {
        if (const quint32 glyph = glyphOf(c); glyph != 0 && !radicalGlyphs.contains(glyph))
            radicalGlyphs.insert(glyph, c);
    }
    QHash<char32_t, char32_t> radicals;
    // Ideographs ascend too, so each radical gets the lowest ideograph on its glyph. The loop
    // stops early once every radical glyph has found one.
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
    if (radicals.isEmpty() || !available())
        return pdf;
    QList<uint32_t> pairs;
    pairs.reserve(2 * radicals.size());
    for (auto it = radicals.cbegin(); it != radicals.cend(); ++it)
        pairs << uint32_t(it.key()) << uint32_t(it.value());
    char* bytes = nullptr;
    size_t size = 0;
    // A report whose text layer keeps its radicals is still the report; it is not lost over this.
    if (module().rewrite(pdf.constData(), size_t(pdf.size()), pairs.constData(), size_t(radicals.size()), &bytes,
                         &size) != 1)
        return pdf;
    // The module allocated these bytes, so its own free must release them once they are copied.
    QByteArray rewritten(bytes, qsizetype(size));
    module().free(bytes);
    if (changed)
        *changed = true;
    return rewritten;
}

} // namespace PdfTextLayer
