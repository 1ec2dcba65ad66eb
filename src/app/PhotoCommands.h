#pragma once

#include "FaceGeometry.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CCorvala20View;
class FaceFinder;
class QWidget;

// The file dialog that chooses a photo, behind a seam that tests replace.
class PhotoFiles
{
public:
    virtual ~PhotoFiles() = default;
    // A picture file; empty when cancelled.
    virtual QString choosePhotoFile(QWidget* parent);
};

// The photo commands of the partner on screen: 人物对象 → 照片... (the photo window and its buttons), a
// picture dropped on the form's thumbnail, and 相学分析 → 从照片建议特征.... The face module is loaded
// only when a suggestion is asked for.
class PhotoCommands : public QObject
{
    Q_OBJECT

public:
    // What finds the faces of a picture: false with the reason the user is told when it cannot.
    using FaceSearch = std::function<bool(const QImage& image, std::vector<FaceGeometry::Face>* faces, QString* why)>;

    PhotoCommands(CCorvala20View* view, QWidget* dialogParent);
    ~PhotoCommands() override;

    void setFiles(std::unique_ptr<PhotoFiles> files);
    // Replaces the face module, for tests that bring their own faces.
    void setFaceSearch(FaceSearch search);

    void OnPhotoWindow();
    // Asks for a file and takes it as the partner's photo; false when cancelled or refused (told).
    bool OnChoosePhoto(QWidget* parent);
    // Takes the picture file as the partner's photo; false when it is refused (told).
    bool takePhotoFile(const QString& path);
    void OnRemovePhoto();
    // Measures the photo (asking for one first when there is none) and applies the options the user
    // accepts; false when nothing was applied.
    bool OnSuggestFromPhoto(QWidget* parent);

private:
    bool findFaces(const QImage& image, std::vector<FaceGeometry::Face>* faces, QString* why);

    CCorvala20View* m_view;
    QWidget* m_dialogParent;
    std::unique_ptr<PhotoFiles> m_files;
    std::unique_ptr<FaceFinder> m_finder;
    FaceSearch m_search;
};
