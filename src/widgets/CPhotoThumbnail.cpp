/*
 * Shows a stored photo as a fixed-size thumbnail and reports clicks and dropped picture files
 * through signals. setPhoto() decodes the stored bytes with PhotoImage::decode, scales them once
 * to the contents area and repaints. A left click inside the frame, or Space or Enter, emits
 * clicked(). Dropping exactly one local file whose suffix names a picture emits fileDropped() with
 * that file's path. Accessible name and tooltip are set again at each language change.
 */
#include "CPhotoThumbnail.h"

#include "PhotoImage.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

CPhotoThumbnail::CPhotoThumbnail(const QSize& size, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("photoThumbnail"));
    // The size is fixed, so the contents area that setPhoto() scales to stays the area that
    // paintEvent draws into.
    setFixedSize(size);
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    // Reached with the keyboard too: Space or Enter opens the photo window as a click does.
    setFocusPolicy(Qt::TabFocus);
    retranslate();
}

void CPhotoThumbnail::retranslate()
{
    setAccessibleName(tr("照片"));
    setToolTip(tr("单击打开照片窗口；也可以把图片文件拖到这里。"));
}

bool CPhotoThumbnail::setPhoto(const QByteArray& stored)
{
    // The old picture is cleared first, so empty bytes, or bytes that fail to decode, leave the
    // frame empty.
    m_pixmap = QPixmap();
    if (!stored.isEmpty()) {
        const QImage image = PhotoImage::decode(stored);
        if (!image.isNull())
            m_pixmap =
                QPixmap::fromImage(image.scaled(contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    update();
    // False only when non-empty bytes gave no picture.
    return stored.isEmpty() || !m_pixmap.isNull();
}

bool CPhotoThumbnail::isPictureFile(const QString& path)
{
    static const QStringList suffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("webp"), QStringLiteral("bmp")};
    // Only the suffix is checked, ignoring case: "a.JPG" passes, and the file's content is not
    // looked at.
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

void CPhotoThumbnail::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (m_pixmap.isNull())
        return;
    QPainter painter(this);
    const QRect area = contentsRect();
    const QSize size = m_pixmap.deviceIndependentSize().toSize();
    // The picture is centred in the contents area, leaving equal bands on the sides it does not
    // fill.
    painter.drawPixmap(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size), m_pixmap);
}

void CPhotoThumbnail::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the widget does not count, so pressing and then dragging away cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void CPhotoThumbnail::keyPressEvent(QKeyEvent* event)
{
    // These keys are used up here and not passed on to the frame.
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

QString CPhotoThumbnail::droppedPicture(const QMimeData* mime) const
{
    // Several files or a non-local link are all refused.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().first().isLocalFile())
        return {};
    const QString path = mime->urls().first().toLocalFile();
    return isPictureFile(path) ? path : QString();
}

void CPhotoThumbnail::dragEnterEvent(QDragEnterEvent* event)
{
    // If the drag is not accepted, the drop is refused.
    if (!droppedPicture(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CPhotoThumbnail::dropEvent(QDropEvent* event)
{
    const QString path = droppedPicture(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    emit fileDropped(path);
}

void CPhotoThumbnail::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
