#pragma once

#include <QImage>
#include <QWidget>

// A vector picture drawn one logical pixel per picture unit from its top-left corner, cut at the
// widget's size; never scaled, unlike CSvgPicture, which fits its whole picture into its size. A
// life-index bar is this widget with the bar picture and a height equal to its value, so it shows the
// top rows of the picture; an arrow is the whole picture. Rendered at the device pixel ratio, so it
// stays sharp on scaled screens.
class CClippedPicture : public QWidget
{
    Q_OBJECT

public:
    explicit CClippedPicture(QWidget* parent = nullptr);

    void setSource(const QString& source);

    // Natural size of the picture; empty when the source is missing or not a picture.
    QSize sizeHint() const override { return m_pictureSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage& renderedImage(qreal ratio);

    QString m_source;
    QSize m_pictureSize;
    QImage m_image; // the whole picture at the ratio it was last drawn at
};
