#include "Artwork.h"
#include "CClippedPicture.h"
#include "CSvgPicture.h"

#include <QApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

// Run once for each scale factor (QT_SCALE_FACTOR, set by the test registration): the pictures must be
// drawn from their vector source at the screen's own pixels, not drawn at one pixel per unit and stretched.
class TestSharpPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void indexBarDrawnAtDevicePixels();
    void svgPictureDrawnAtDevicePixels();

private:
    qreal m_ratio = 1;
};

void TestSharpPictures::initTestCase()
{
    m_ratio = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    QVERIFY2(m_ratio > 1, "run with QT_SCALE_FACTOR set above 1");
    QWidget probe;
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    QCOMPARE(probe.devicePixelRatioF(), m_ratio);
}

void TestSharpPictures::indexBarDrawnAtDevicePixels()
{
    QWidget window;
    auto* bar = new CClippedPicture(&window);
    bar->setSource(QStringLiteral(":/pages/index-bar.svg"));
    bar->setFixedSize(29, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage image = bar->grab().toImage();
    QCOMPARE(image.size(), QSize(qRound(29 * m_ratio), qRound(40 * m_ratio)));
    const int row = image.height() / 2;
    // The dark border is one unit wide: the first device pixel is pure border at any scale, and at 2 the
    // second one too, with the shading starting right after it.
    QCOMPARE(image.pixel(0, row), qRgb(0x33, 0x33, 0x33));
    if (qFuzzyCompare(m_ratio, 2.0)) {
        QCOMPARE(image.pixel(1, row), qRgb(0x33, 0x33, 0x33));
        QVERIFY(image.pixel(2, row) != qRgb(0x33, 0x33, 0x33));
    }
    // The shading brightens towards the middle in every device pixel; a stretched picture repeats columns.
    const int firstShaded = int(std::ceil(m_ratio)) + 1;
    for (int x = firstShaded + 1; x < image.width() / 2 - 1; ++x)
        QVERIFY2(qRed(image.pixel(x, row)) > qRed(image.pixel(x - 1, row)), qPrintable(QString::number(x)));
    // The foot of the bar is the last device row, fully painted.
    QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() - 1)), 255);
}

void TestSharpPictures::svgPictureDrawnAtDevicePixels()
{
    const QSize size(138, 62);
    QWidget window;
    auto* picture = new CSvgPicture(Artwork::emblemPath(), size, &window);
    QVERIFY(picture->isLoaded());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QSize pixels(qRound(size.width() * m_ratio), qRound(size.height() * m_ratio));
    QCOMPARE(shown.size(), pixels);

    // The same vector picture drawn straight into an image of the device's pixels, over the same background.
    QImage expected(pixels, QImage::Format_ARGB32);
    expected.setDevicePixelRatio(m_ratio);
    expected.fill(picture->palette().color(QPalette::Window));
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer(Artwork::emblemPath()).render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();

    int differing = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            if (qAbs(qRed(a) - qRed(b)) > 2 || qAbs(qGreen(a) - qGreen(b)) > 2 || qAbs(qBlue(a) - qBlue(b)) > 2)
                ++differing;
        }
    }
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(differing)));
}

QTEST_MAIN(TestSharpPictures)
#include "tst_sharppictures.moc"
