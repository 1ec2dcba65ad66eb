#pragma once

#include "ReportDocument.h"

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// Where a report goes: a PDF file through the save dialog, or the printer through the print preview.
namespace ReportOutput {

inline const QString kExportFailed = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "导出报告失败："));

// Writes the report as a PDF through QSaveFile: on failure the file at path is as it was (or absent) and
// reason says why.
bool writePdf(const ReportDocument::Maker& maker, const QString& path, QString* reason);

// Asks for the file, suggesting `fileName` in the folder files are saved in (SaveLocation), and writes it; a failure
// shows "导出报告失败：" and the reason. False when cancelled or failed.
bool exportPdf(QWidget* parent, const QString& fileName, const ReportDocument::Maker& maker);

// The print preview, with its print button. Printing to a file offers `fileName` in the folder files are
// saved in.
void preview(QWidget* parent, const ReportDocument::Maker& maker, const QString& fileName = QString());

// Paints the report on printer. A printer that prints to a file writes it readable by the user alone.
void print(QPrinter* printer, const ReportDocument::Maker& maker);

// The save dialog behind a seam that tests replace: given the suggested path, the chosen path, or empty
// when cancelled. An empty function restores the real dialog.
using PathAsker = std::function<QString(QWidget* parent, const QString& suggestedPath)>;
void setPathAsker(PathAsker asker);

} // namespace ReportOutput
