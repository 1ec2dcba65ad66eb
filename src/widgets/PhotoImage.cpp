#include "PhotoImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace PhotoImage {

namespace {

// Decodes what the reader holds: the size is asked first, from the file's header, so that a picture too
// large to hold in memory is refused before any pixel is decoded.
QImage readLimited(QImageReader& reader, Problem* problem)
{
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || !reader.canRead()) {
        *problem = Problem::Unreadable;
        return {};
    }
    if (qint64(size.width()) * size.height() > kMostPixels) {
        *problem = Problem::TooLarge;
        return {};
    }
    // Qt refuses pictures above its own allocation limit (256 MB by default); the pixel limit above decides.
    QImageReader::setAllocationLimit(int(kMostPixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull()) {
        *problem = Problem::Unreadable;
        return {};
    }
    *problem = Problem::None;
    return image;
}

Encoded encodeImage(const QImage& decoded)
{
    QImage image = decoded;
    if (std::max(image.width(), image.height()) > kLongestSide)
        image = image.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The pixels alone, drawn onto a new image: the decoded one carries the file's texts and colour space,
    // which the JPEG writer would otherwise write back. Transparent parts become white.
    QImage clean(image.size(), QImage::Format_RGB32);
    clean.fill(Qt::white);
    {
        QPainter painter(&clean);
        painter.drawImage(0, 0, image);
    }
    Encoded encoded;
    QBuffer buffer(&encoded.bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(clean)) {
        encoded.bytes.clear();
        encoded.problem = Problem::Unreadable;
    }
    return encoded;
}

} // namespace

QString problemText(Problem problem)
{
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::Unreadable:
        return QCoreApplication::translate("Messages", "无法读取这张图片。");
    case Problem::TooLarge:
        return QCoreApplication::translate("PhotoImage",
                                           "这张图片太大，无法使用：文件不能超过 50 MB，图像不能超过 1 亿像素。");
    }
    return {};
}

Encoded encodeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, Problem::Unreadable};
    if (file.size() > kLargestFileBytes)
        return {{}, Problem::TooLarge};
    QImageReader reader(&file);
    Problem problem = Problem::None;
    const QImage image = readLimited(reader, &problem);
    if (problem != Problem::None)
        return {{}, problem};
    return encodeImage(image);
}

Encoded encodeBytes(const QByteArray& data)
{
    if (data.size() > kLargestFileBytes)
        return {{}, Problem::TooLarge};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    Problem problem = Problem::None;
    const QImage image = readLimited(reader, &problem);
    if (problem != Problem::None)
        return {{}, problem};
    return encodeImage(image);
}

QImage decode(const QByteArray& stored, Problem* problem)
{
    Problem found = Problem::Unreadable;
    QImage image;
    if (stored.size() > kLargestFileBytes) {
        found = Problem::TooLarge;
    } else if (!stored.isEmpty()) {
        QBuffer buffer;
        buffer.setData(stored);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        image = readLimited(reader, &found);
    }
    if (problem)
        *problem = found;
    return image;
}

QString fileDialogFilter()
{
    return QCoreApplication::translate("PhotoImage", "图片 (*.jpg *.jpeg *.png *.webp *.bmp)");
}

} // namespace PhotoImage
