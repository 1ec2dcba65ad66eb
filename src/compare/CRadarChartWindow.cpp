/*
 * Shows a comparison's radar chart in a top-level window and saves it as a PNG file. The window
 * owns the figures, and the view repaints from a reference to them, so setFigures only has to
 * store them and ask for an update. The screen and render() use the same paint routine, so a saved
 * file matches what the window shows at its current size. Saving builds a file name from both
 * subject names and asks for a path through a replaceable asker or a file dialog.
 */
#include "CRadarChartWindow.h"

#include "FormWidgets.h"
#include "Messages.h"
#include "ReportContent.h"
#include "SaveLocation.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Room for the web, its captions and a legend of two names beside it.
constexpr QSize kChartMinimumSize(720, 500);

void paintChart(QPainter* painter, QPaintDevice* device, const QRect& rect, const RadarFigures& figures,
                const QFont& font)
{
    painter->fillRect(rect, ReportCharts::paperColor());
    // The fourth argument is pixels per millimetre: logical DPI divided by 25.4 mm per inch, so 96
    // dpi gives about 3.78.
    ReportCharts::paintRadar(painter, rect, figures, device->logicalDpiX() / 25.4, font);
}

class RadarChartView : public QWidget
{
public:
    RadarChartView(const RadarFigures& figures, QWidget* parent) : QWidget(parent), m_figures(figures)
    {
        setObjectName(QStringLiteral("radarChart"));
        setMinimumSize(kChartMinimumSize);
        setAccessibleName(CRadarChartWindow::tr("雷达图"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintChart(&painter, this, rect(), m_figures, font());
    }

private:
    // Refers to the window's m_figures, which already exists when the window's constructor body
    // creates this view, so each new set shows without being copied here.
    const RadarFigures& m_figures;
};

ReportOutput::PathAsker& pathAsker()
{
    // Empty until setPathAsker stores one; while it is empty, onSave falls back to the file
    // dialog.
    static ReportOutput::PathAsker asker;
    return asker;
}

QString askWithDialog(QWidget* parent, const QString& suggestedPath)
{
    QFileDialog dialog(parent, CRadarChartWindow::tr("保存图片"), suggestedPath,
                       CRadarChartWindow::tr("PNG 图片 (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(suggestedPath);
    // An empty result means the dialog was cancelled, and onSave then saves nothing.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

} // namespace

CRadarChartWindow::CRadarChartWindow(const QString& title, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("radarChartWindow"));
    setWindowTitle(title);
    m_chart = new RadarChartView(m_figures, this);

    auto* save = FormWidgets::button(tr("保存图片"), QStringLiteral("saveImageButton"), this);
    auto* close = FormWidgets::button(tr("关  闭"), QStringLiteral("closeButton"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addSpacing(24);
    buttons->addWidget(close);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chart, 1);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &CRadarChartWindow::onSave);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void CRadarChartWindow::setFigures(const RadarFigures& figures)
{
    if (figures == m_figures)
        return;
    m_figures = figures;
    m_chart->update();
}

QImage CRadarChartWindow::render(const QSize& size) const
{
    // No alpha channel is needed: paintChart fills the whole rectangle with the paper colour
    // before drawing.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    paintChart(&painter, &image, image.rect(), m_figures, m_chart->font());
    return image;
}

bool CRadarChartWindow::writePng(const QString& path, QString* reason) const
{
    // Encoded in memory first: the PNG writer would not report a short write to the file.
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    // Drawn at the view's current size, so the file has the window's on-screen pixel size.
    if (!render(m_chart->size()).save(&png, "PNG")) {
        *reason = tr("无法生成图片。");
        return false;
    }
    const StoreResult written = writeWholeFile(path, png.data());
    if (!written)
        *reason = written.messages().value(0);
    return written.ok();
}

void CRadarChartWindow::setPathAsker(ReportOutput::PathAsker asker)
{
    pathAsker() = std::move(asker);
}

void CRadarChartWindow::onSave()
{
    const QString fileName = ReportFiles::fileNamePart(m_figures.nameA) + QStringLiteral("-VS-") +
                             ReportFiles::fileNamePart(m_figures.nameB) + tr("-雷达图.png");
    const QString suggested = SaveLocation::suggestedPath(fileName);
    const QString path = pathAsker() ? pathAsker()(this, suggested) : askWithDialog(this, suggested);
    if (path.isEmpty())
        return;
    QString reason;
    if (!writePng(path, &reason))
        Messages::show(Messages::translated(kSaveFailed) + reason);
    else
        SaveLocation::remember(path);
}
