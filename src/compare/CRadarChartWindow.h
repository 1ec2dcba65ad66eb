#pragma once

#include "ReportCharts.h"
#include "ReportOutput.h"

#include <QWidget>

class QPushButton;

// The two subjects of a comparison as a radar, in a window of its own beside the comparison dialog, which
// hands it new figures whenever its form changes. The picture can be kept as a PNG file.
class CRadarChartWindow : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kSaveFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "保存图片失败："));

    CRadarChartWindow(const QString& title, QWidget* parent = nullptr);

    void setFigures(const RadarFigures& figures);
    const RadarFigures& figures() const { return m_figures; }

    // The chart as the window shows it, drawn afresh at the given size.
    QImage render(const QSize& size) const;

    // Writes the chart as PNG through QSaveFile: on failure the file at path is as it was and reason says why.
    bool writePng(const QString& path, QString* reason) const;

    // The save dialog, behind the same kind of seam as the report's: tests replace it.
    static void setPathAsker(ReportOutput::PathAsker asker);

private:
    void onSave();

    QWidget* m_chart;
    RadarFigures m_figures;
};
