/*
 * Shows stored photo bytes in a label, scaled to fit, and passes its three command buttons on as
 * signals for the caller to act on. setPhoto keeps the bytes and redraws. Resizing and a language
 * change redraw too, so the scaled pixmap and the placeholder text follow the label's size and
 * language.
 */
#include "CPhotoDlg.h"

#include "PhotoImage.h"
#include "ui_CPhotoDlg.h"

#include <QEvent>

CPhotoDlg::CPhotoDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui::CPhotoDlg)
{
    m_ui->setupUi(this);
    connect(m_ui->chooseButton, &QPushButton::clicked, this, &CPhotoDlg::chooseRequested);
    connect(m_ui->removeButton, &QPushButton::clicked, this, &CPhotoDlg::removeRequested);
    connect(m_ui->suggestButton, &QPushButton::clicked, this, &CPhotoDlg::suggestRequested);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    showPhoto();
}

CPhotoDlg::~CPhotoDlg() = default;

void CPhotoDlg::setPhoto(const QByteArray& stored)
{
    m_photo = stored;
    showPhoto();
}

void CPhotoDlg::showPhoto()
{
    const QImage image = PhotoImage::decode(m_photo);
    m_hasPhoto = !image.isNull();
    // Removal stays enabled for any non-empty bytes, even ones that fail to decode, so an
    // unreadable photo can still be removed.
    m_ui->removeButton->setEnabled(!m_photo.isEmpty());
    if (!m_hasPhoto) {
        m_ui->photoLabel->setPixmap(QPixmap());
        m_ui->photoLabel->setText(tr("没有照片"));
        return;
    }
    // Uses the label's inner size, but never less than its minimum size, so a label not yet laid
    // out still gets a size to scale into.
    const QSize room = m_ui->photoLabel->contentsRect().size().expandedTo(m_ui->photoLabel->minimumSize());
    m_ui->photoLabel->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_ui->photoLabel->setAccessibleName(tr("照片"));
}

void CPhotoDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_hasPhoto)
        showPhoto();
}

void CPhotoDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        showPhoto();
    }
}
