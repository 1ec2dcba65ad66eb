#pragma once

#include <QSvgRenderer>
#include <QWidget>

// A fixed-size picture drawn from a vector image at the screen's own resolution.
class CSvgPicture : public QWidget
{
    Q_OBJECT

public:
    CSvgPicture(const QString& path, const QSize& size, QWidget* parent = nullptr);

    bool isLoaded() const { return m_renderer.isValid(); }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_renderer;
    QSize m_size;
};
