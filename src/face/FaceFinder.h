#pragma once

#include "FaceGeometry.h"

#include <QString>

#include <memory>
#include <vector>

// Finds the faces of a photo with the face module (libtessaly_face.so), which it loads with the models on
// first use and never before: the module links OpenCV, which start-up must not load. Without the module
// or its models every call fails with a reason the user can read.
class FaceFinder
{
public:
    FaceFinder();
    ~FaceFinder();
    FaceFinder(const FaceFinder&) = delete;
    FaceFinder& operator=(const FaceFinder&) = delete;

    // Loads the module and both models unless done already; false with the reason in error().
    bool load();
    bool isLoaded() const;
    QString error() const;

    // The faces of an 8-bit RGB image (three bytes a pixel), largest first; false with the reason in
    // error() when the module is missing or fails.
    bool find(const uchar* rgb, int width, int height, int bytesPerLine, std::vector<FaceGeometry::Face>* faces);

    // Where the module and the models are looked for, nearest first: beside the program (the build tree)
    // and in the installed folders relative to it.
    static QStringList moduleFolders();
    static QStringList modelFolders();

private:
    struct Module;
    std::unique_ptr<Module> m_module;
    QString m_error;
};
