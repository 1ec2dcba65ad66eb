// The plain C interface between the face module (OpenCV) and the program that loads it; neither Qt nor
// OpenCV types cross it, so the program never links OpenCV and the module never links Qt.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    TESSALY_FACE_POINTS = 468,
    TESSALY_FACE_API_VERSION = 1,
};

typedef struct TessalyFace
{
    float score;                          // the detector's confidence, 0..1
    float presence;                       // the landmark model's confidence that its crop holds a face, 0..1
    float box[4];                         // x, y, width, height of the landmarks' bounding box, in image pixels
    float points[TESSALY_FACE_POINTS][3]; // x, y in image pixels; z in pixels, smaller is nearer
    float yaw;   // degrees; positive when the face's left side (the image's right) is further away
    float pitch; // degrees; positive when the chin is further away than the forehead
    float roll;  // degrees; positive when the person's left eye sits lower in the image
} TessalyFace;

typedef int (*TessalyFaceApiVersion)(void);
// Both models are read from the given files; null with the reason in `error` when they cannot be.
typedef void* (*TessalyFaceOpen)(const char* detectorPath, const char* landmarkPath, char* error, size_t errorSize);
// Finds the faces of an 8-bit RGB image. Returns how many there are (at most `capacity` are written,
// largest first), or -1 with the reason in `error`.
typedef int (*TessalyFaceFind)(void* engine, const unsigned char* rgb, int width, int height, int bytesPerLine,
                               TessalyFace* faces, int capacity, char* error, size_t errorSize);
typedef void (*TessalyFaceClose)(void* engine);

#ifdef __cplusplus
}
#endif
