// The character maps of a PDF rewritten so that radicals the font draws with an ideograph's glyph read as
// the ideograph. The PDFs here are made with qpdf around hand-written maps, so every kind of line a map
// may hold is covered, not only those Qt's writer happens to produce.

#include "PdfTextLayer.h"

#include <QFont>
#include <QTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <string>

namespace {

// A one-object PDF: a font dictionary whose /ToUnicode stream holds `cmap`, compressed as Qt writes it.
QByteArray pdfWithMap(const std::string& cmap)
{
    QPDF document;
    document.emptyPDF();
    QPDFObjectHandle map = QPDFObjectHandle::newStream(&document, cmap);
    QPDFObjectHandle font = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type0 /BaseFont /Test >>");
    font.replaceKey("/ToUnicode", map);
    document.getTrailer().getKey("/Root").replaceKey("/TestFont", document.makeIndirectObject(font));
    QPDFWriter writer(document);
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    writer.write();
    const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(bytes->getBuffer()), qsizetype(bytes->getSize()));
}

std::string mapOf(const QByteArray& pdf)
{
    QPDF document;
    document.processMemoryFile("test", pdf.constData(), size_t(pdf.size()));
    QPDFObjectHandle map = document.getTrailer().getKey("/Root").getKey("/TestFont").getKey("/ToUnicode");
    const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// ⼩ (U+2F29) is drawn as 小 (U+5C0F), ⻚ (U+2EDA) as 页 (U+9875).
const QHash<char32_t, char32_t> kRadicals = {{0x2F29, 0x5C0F}, {0x2EDA, 0x9875}};

} // namespace

class TestPdfTextLayer : public QObject
{
    Q_OBJECT

private slots:
    void destinationsOnly_data();
    void destinationsOnly();
    void unreadablePdfComesBackUnchanged();
    void theFaceDrawsRadicalsWithIdeographGlyphs();
};

void TestPdfTextLayer::destinationsOnly_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<bool>("changed");
    // Glyph numbers that look like radicals (<2F29>, <2EDA> as sources) stay as they are.
    QTest::addRow("range with a list")
        << QByteArray("2 beginbfrange\n<0000> <0000> <0000>\n<2F29> <2F2B> [<2F29> <0041> <2EDA>]\nendbfrange\n")
        << QByteArray("2 beginbfrange\n<0000> <0000> <0000>\n<2F29> <2F2B> [<5C0F> <0041> <9875>]\nendbfrange\n")
        << true;
    QTest::addRow("range with a start") << QByteArray("1 beginbfrange\n<2EDA> <2EDA> <2F29>\nendbfrange\n")
                                        << QByteArray("1 beginbfrange\n<2EDA> <2EDA> <5C0F>\nendbfrange\n") << true;
    QTest::addRow("pairs") << QByteArray("2 beginbfchar\n<2F29> <2EDA>\n<0007> <0062>\nendbfchar\n")
                           << QByteArray("2 beginbfchar\n<2F29> <9875>\n<0007> <0062>\nendbfchar\n") << true;
    QTest::addRow("outside the sections")
        << QByteArray("<2F29> <2EDA>\n1 beginbfchar\n<0001> <0061>\nendbfchar\n")
        << QByteArray("<2F29> <2EDA>\n1 beginbfchar\n<0001> <0061>\nendbfchar\n") << false;
    QTest::addRow("no radical") << QByteArray("1 beginbfrange\n<0001> <0002> [<5C0F> <9875>]\nendbfrange\n")
                                << QByteArray("1 beginbfrange\n<0001> <0002> [<5C0F> <9875>]\nendbfrange\n") << false;
}

void TestPdfTextLayer::destinationsOnly()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(bool, changed);
    const QByteArray pdf = pdfWithMap(before.toStdString());
    bool rewritten = !changed;
    const QByteArray result = PdfTextLayer::withIdeographs(pdf, kRadicals, &rewritten);
    QCOMPARE(rewritten, changed);
    QCOMPARE(QByteArray::fromStdString(mapOf(result)), after);
    if (!changed)
        QCOMPARE(result, pdf);
}

void TestPdfTextLayer::unreadablePdfComesBackUnchanged()
{
    const QByteArray notPdf("%PDF-1.4\nthis is not a document");
    bool changed = true;
    QCOMPARE(PdfTextLayer::withIdeographs(notPdf, kRadicals, &changed), notPdf);
    QVERIFY(!changed);
}

void TestPdfTextLayer::theFaceDrawsRadicalsWithIdeographGlyphs()
{
    // The program's face shares these glyphs; the lookup finds them through the face's own map.
    const QHash<char32_t, char32_t> radicals =
        PdfTextLayer::radicalsSharingGlyphs(QFont(QStringLiteral("Noto Serif CJK SC"), 10));
    QCOMPARE(radicals.value(0x2F29), char32_t(0x5C0F)); // ⼩ → 小
    QCOMPARE(radicals.value(0x2EDA), char32_t(0x9875)); // ⻚ → 页
    QCOMPARE(radicals.value(0x2F49), char32_t(0x6708)); // ⽉ → 月
    for (auto it = radicals.cbegin(); it != radicals.cend(); ++it) {
        QVERIFY(it.key() >= 0x2E80 && it.key() <= 0x2FDF);
        QVERIFY(it.value() >= 0x4E00 && it.value() <= 0x9FFF);
    }
}

QTEST_MAIN(TestPdfTextLayer)
#include "tst_pdftextlayer.moc"
