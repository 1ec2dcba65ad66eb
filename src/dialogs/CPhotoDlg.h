#pragma once

#include <QByteArray>
#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CPhotoDlg;
}

// The partner's photo, or an empty frame reading "没有照片", with the commands on it. The commands
// themselves belong to the caller: the window only asks for them and shows the photo it is given.
class CPhotoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CPhotoDlg(QWidget* parent = nullptr);
    ~CPhotoDlg() override;

    // The stored bytes; bytes that cannot be decoded show as no photo.
    void setPhoto(const QByteArray& stored);
    bool showsPhoto() const { return m_hasPhoto; }

signals:
    void chooseRequested();
    void removeRequested();
    void suggestRequested();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPhoto();

    QScopedPointer<Ui::CPhotoDlg> m_ui;
    QByteArray m_photo;
    bool m_hasPhoto = false;
};
