// What is stored of a photo: the camera's orientation applied, at most 1024 pixels long, and nothing of the
// file's metadata; pictures too large are refused before they are decoded.

#include "PhotoImage.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// The tag texts the test file carries; none may survive.
const QByteArray kMake("CamMakerXY");
const QByteArray kModel("TestCam Model 9");
const QByteArray kDate("2024:05:17 10:11:12");
const QByteArray kDatum("WGS-84");

void put16(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian(v, b.data() + at);
}
void put32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}
// One IFD entry: tag, type (2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL), count, and the value or its offset.
void entry(QByteArray& b, int at, quint16 tag, quint16 type, quint32 count, quint32 value)
{
    put16(b, at, tag);
    put16(b, at + 2, type);
    put32(b, at + 4, count);
    put32(b, at + 8, value);
}

// An APP1 "Exif" segment written out by hand (little-endian TIFF). Offsets count from the TIFF header:
//   0   "II", 42, offset 8 of IFD0
//   8   IFD0, 5 entries: Make, Model, Orientation = 6 (turn 90° clockwise to show), DateTime, GPS IFD at 122
//   74  "CamMakerXY\0"   85 "TestCam Model 9\0"   101 "2024:05:17 10:11:12\0"
//   122 GPS IFD, 3 entries: LatitudeRef "N", Latitude at 164, MapDatum at 188
//   164 52/1 31/1 1234/100   188 "WGS-84\0"
QByteArray exifSegment()
{
    QByteArray tiff(195, '\0');
    tiff[0] = 'I';
    tiff[1] = 'I';
    put16(tiff, 2, 42);
    put32(tiff, 4, 8);
    put16(tiff, 8, 5);
    entry(tiff, 10, 0x010F, 2, 11, 74);
    entry(tiff, 22, 0x0110, 2, 16, 85);
    entry(tiff, 34, 0x0112, 3, 1, 6);
    entry(tiff, 46, 0x0132, 2, 20, 101);
    entry(tiff, 58, 0x8825, 4, 1, 122);
    put32(tiff, 70, 0);
    tiff.replace(74, 10, kMake);
    tiff.replace(85, 15, kModel);
    tiff.replace(101, 19, kDate);
    put16(tiff, 122, 3);
    entry(tiff, 124, 0x0001, 2, 2, 'N');
    entry(tiff, 136, 0x0002, 5, 3, 164);
    entry(tiff, 148, 0x0012, 2, 7, 188);
    put32(tiff, 160, 0);
    const quint32 latitude[] = {52, 1, 31, 1, 1234, 100};
    for (int i = 0; i < 6; ++i)
        put32(tiff, 164 + 4 * i, latitude[i]);
    tiff.replace(188, 6, kDatum);

    QByteArray segment("\xFF\xE1", 2);
    const quint16 length = quint16(2 + 6 + tiff.size());
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    segment.append("Exif\0\0", 6);
    return segment + tiff;
}

// A landscape picture whose top-left quarter is red, so that a turn shows where that corner went.
QImage landscape(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGray);
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::red);
    return image;
}

QByteArray jpegOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

QByteArray withExif(const QByteArray& jpeg)
{
    return jpeg.left(2) + exifSegment() + jpeg.mid(2);
}

// The markers of the segments before the image data: APPn, COM, and the like.
QList<QByteArray> headerSegments(const QByteArray& jpeg)
{
    QList<QByteArray> found;
    int at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        const uchar marker = uchar(jpeg[at + 1]);
        if (marker == 0xDA) // start of scan: the pixels follow
            break;
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        const QByteArray name = QByteArray::number(marker, 16).toUpper();
        found << (marker >= 0xE0 && marker <= 0xEF ? name + ":" + jpeg.mid(at + 4, 4) : name);
        at += 2 + length;
    }
    return found;
}

} // namespace

class TestPhotoImage : public QObject
{
    Q_OBJECT

private slots:
    void cameraPhotoLosesEveryTag();
    void smallPictureKeepsItsSize_data();
    void smallPictureKeepsItsSize();
    void refusals_data();
    void refusals();
    void fileTooLargeIsRefusedUnread();
};

void TestPhotoImage::cameraPhotoLosesEveryTag()
{
    const QByteArray original = withExif(jpegOf(landscape(4032, 3024)));
    // The input is what a phone writes: the tags are there, and Qt reads the orientation from them.
    QVERIFY(headerSegments(original).contains("E1:Exif"));
    for (const QByteArray& tag : {kMake, kModel, kDate, kDatum})
        QVERIFY(original.contains(tag));
    {
        QBuffer buffer;
        buffer.setData(original);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        QCOMPARE(reader.transformation(), QImageIOHandler::TransformationRotate90);
    }

    const PhotoImage::Encoded encoded = PhotoImage::encodeBytes(original);
    QCOMPARE(encoded.problem, PhotoImage::Problem::None);
    const QByteArray& stored = encoded.bytes;

    // Turned upright and scaled: 3024 × 4032 shown becomes 768 × 1024.
    PhotoImage::Problem problem = PhotoImage::Problem::TooLarge;
    const QImage back = PhotoImage::decode(stored, &problem);
    QCOMPARE(problem, PhotoImage::Problem::None);
    QCOMPARE(back.size(), QSize(768, 1024));
    // The red corner was top-left; turned clockwise it is top-right.
    QCOMPARE(QColor(back.pixel(700, 100)).red() > 200 && QColor(back.pixel(700, 100)).green() < 60, true);
    QVERIFY(QColor(back.pixel(100, 100)).red() < 160);

    // No segment but the JFIF header, and not one byte of the tags.
    QList<QByteArray> applicationSegments;
    for (const QByteArray& segment : headerSegments(stored))
        if (segment.startsWith('E'))
            applicationSegments << segment;
    QCOMPARE(applicationSegments, QList<QByteArray>{"E0:JFIF"});
    QVERIFY(!headerSegments(stored).contains("FE"));
    QVERIFY(!stored.contains("Exif"));
    for (const QByteArray& tag : {kMake, kModel, kDate, kDatum, QByteArray("CamMaker"), QByteArray("2024:05")})
        QVERIFY2(!stored.contains(tag), tag.constData());
}

void TestPhotoImage::smallPictureKeepsItsSize_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("stored");
    QTest::newRow("png, small") << QByteArray("png") << QSize(300, 200) << QSize(300, 200);
    QTest::newRow("bmp, exactly 1024") << QByteArray("bmp") << QSize(1024, 700) << QSize(1024, 700);
    QTest::newRow("png, tall") << QByteArray("png") << QSize(500, 2048) << QSize(250, 1024);
    // WebP comes through Qt's image format plugins, installed with the other packages.
    QTest::newRow("webp, wide") << QByteArray("webp") << QSize(2048, 1000) << QSize(1024, 500);
}

void TestPhotoImage::smallPictureKeepsItsSize()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(QSize, stored);
    QImage image = landscape(size.width(), size.height());
    image.setText(QStringLiteral("Author"), QStringLiteral("TextChunkWriter"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(QImageWriter(&buffer, format).write(image));
    if (format == "png")
        QVERIFY(bytes.contains("TextChunkWriter"));

    const PhotoImage::Encoded encoded = PhotoImage::encodeBytes(bytes);
    QCOMPARE(encoded.problem, PhotoImage::Problem::None);
    QVERIFY(encoded.bytes.startsWith("\xFF\xD8"));
    QCOMPARE(PhotoImage::decode(encoded.bytes).size(), stored);
    QVERIFY(!encoded.bytes.contains("TextChunkWriter"));
}

void TestPhotoImage::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("problem");
    const QByteArray jpeg = jpegOf(landscape(400, 300));
    QTest::newRow("empty") << QByteArray() << int(PhotoImage::Problem::Unreadable);
    QTest::newRow("text") << QByteArray("not a picture at all") << int(PhotoImage::Problem::Unreadable);
    QTest::newRow("truncated JPEG") << jpeg.left(200) << int(PhotoImage::Problem::Unreadable);
    // A BMP header claiming 12000 × 10000 pixels (120 megapixels) and no pixels: refused by its size, which
    // the pixels could not have told.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(54 + 3u * 12000 * 10000, bmp.data() + 2);
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(12000, bmp.data() + 18);
    qToLittleEndian<qint32>(10000, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(24, bmp.data() + 28);
    QTest::newRow("120 megapixels") << bmp << int(PhotoImage::Problem::TooLarge);
}

void TestPhotoImage::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    const PhotoImage::Encoded encoded = PhotoImage::encodeBytes(bytes);
    QCOMPARE(int(encoded.problem), problem);
    QVERIFY(encoded.bytes.isEmpty());
    PhotoImage::Problem decoded = PhotoImage::Problem::None;
    QVERIFY(PhotoImage::decode(bytes, &decoded).isNull());
    QCOMPARE(int(decoded), problem);
    QCOMPARE(PhotoImage::problemText(PhotoImage::Problem(problem)),
             problem == int(PhotoImage::Problem::TooLarge)
                 ? QStringLiteral("这张图片太大，无法使用：文件不能超过 50 MB，图像不能超过 1 亿像素。")
                 : QStringLiteral("无法读取这张图片。"));
}

void TestPhotoImage::fileTooLargeIsRefusedUnread()
{
    // A valid picture followed by padding past 50 MB: its size alone refuses it.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpegOf(landscape(64, 48)));
    QVERIFY(file.resize(50 * 1024 * 1024 + 1));
    file.close();
    QCOMPARE(PhotoImage::encodeFile(file.fileName()).problem, PhotoImage::Problem::TooLarge);
    QVERIFY(file.resize(50 * 1024 * 1024));
    QCOMPARE(PhotoImage::encodeFile(file.fileName()).problem, PhotoImage::Problem::None);
    QCOMPARE(PhotoImage::encodeFile(dir.filePath(QStringLiteral("missing.jpg"))).problem,
             PhotoImage::Problem::Unreadable);
}

QTEST_MAIN(TestPhotoImage)
#include "tst_photoimage.moc"
