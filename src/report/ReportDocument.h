#pragma once

#include "ReportContent.h"

#include <QString>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

// A report as a paged text document, laid out for the device it will be painted on: its page is the
// device's printable area less the footer.
namespace ReportDocument {

inline const QString kReportTitle = QStringLiteral(QT_TRANSLATE_NOOP("ReportDocument", "Tessaly 恋爱相学报告"));
inline const QString kNothingChosen = QStringLiteral(QT_TRANSLATE_NOOP("ReportDocument", "尚未选择任何特征。"));

std::unique_ptr<QTextDocument> partner(const PartnerReport& report, QPagedPaintDevice* device);
std::unique_ptr<QTextDocument> comparison(const ComparisonReport& report, QPagedPaintDevice* device);

// Makes the document of one report for a device: what the printer, the preview and the PDF writer call.
using Maker = std::function<std::unique_ptr<QTextDocument>(QPagedPaintDevice*)>;

// A4 upright with the report's margins.
void setUpPage(QPagedPaintDevice* device);

// Paints every page of a document made for the device, each with the footer "Tessaly" and
// "第 n 页 / 共 m 页"; returns the number of pages. The painter is active on the device.
int paintPages(QTextDocument& document, QPagedPaintDevice* device, QPainter& painter);

// The footer's page text.
QString pageText(int page, int pageCount);

} // namespace ReportDocument
