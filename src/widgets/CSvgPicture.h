#pragma once

#include <QSvgRenderer>
#include <QWidget>

#include <memory>

// A fixed-size picture drawn from a vector image at the screen's own resolution. The image is read when it
// is first drawn, so a picture that starts hidden costs nothing at start-up.
class CSvgPicture : public QWidget
{
    Q_OBJECT

public:
    CSvgPicture(const QString& path, const QSize& size, QWidget* parent = nullptr);
    ~CSvgPicture() override;

    // Whether the image could be read (reading it now if it was not yet).
    bool isLoaded() const { return renderer().isValid(); }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer& renderer() const;

    QString m_path;
    mutable std::unique_ptr<QSvgRenderer> m_renderer;
    QSize m_size;
};
