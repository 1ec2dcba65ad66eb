#pragma once

#include <QByteArray>
#include <QFrame>
#include <QPixmap>

class QMimeData;

// The partner's photo in small on the main form. A click asks for the photo window; a picture file dropped
// on it is offered as the new photo. Shows an empty frame while there is no photo.
class CPhotoThumbnail : public QFrame
{
    Q_OBJECT

public:
    explicit CPhotoThumbnail(const QSize& size, QWidget* parent = nullptr);

    // The stored bytes; a photo that cannot be decoded shows as none. False then.
    bool setPhoto(const QByteArray& stored);
    bool hasPhoto() const { return !m_pixmap.isNull(); }

    // Whether a dragged file is one the photo commands take, by its name.
    static bool isPictureFile(const QString& path);

signals:
    void clicked();
    void fileDropped(const QString& path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString droppedPicture(const QMimeData* mime) const;
    void retranslate();

    QPixmap m_pixmap;
};
