#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Turning a picture file into the photo the program stores, and the stored bytes back into a picture. The
// stored form is a JPEG made anew from the pixels alone: the camera's orientation applied, at most
// kLongestSide pixels long, and nothing of the original file's metadata (no EXIF, GPS, camera, date,
// embedded thumbnail, comments or colour profile). No window: the photo commands and tests call it.
namespace PhotoImage {

constexpr qint64 kLargestFileBytes = 50 * 1024 * 1024;
constexpr qint64 kMostPixels = 100 * 1000 * 1000;
constexpr int kLongestSide = 1024;
constexpr int kJpegQuality = 88;

enum class Problem
{
    None,
    Unreadable, // not a picture Qt can decode, or a damaged one
    TooLarge,   // over kLargestFileBytes or kMostPixels, refused before decoding
};

// The user's message for a problem; empty for None.
QString problemText(Problem problem);

struct Encoded
{
    QByteArray bytes; // the JPEG to store; empty when problem is not None
    Problem problem = Problem::None;
};

// Reads a picture file (JPEG, PNG, WebP, BMP, whatever Qt's image plugins decode) and encodes it for storing.
Encoded encodeFile(const QString& path);
// The same from the bytes of a picture file.
Encoded encodeBytes(const QByteArray& data);

// Decodes stored photo bytes for showing, under the same limits; a null image with the problem otherwise.
QImage decode(const QByteArray& stored, Problem* problem = nullptr);

// The name filter of the file dialogs that choose a photo.
QString fileDialogFilter();

} // namespace PhotoImage
