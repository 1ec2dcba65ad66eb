#include "ReportOutput.h"

#include "Identity.h"
#include "Messages.h"
#include "PdfTextLayer.h"
#include "SaveLocation.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString askWithDialog(QWidget* parent, const QString& suggestedPath)
{
    QFileDialog dialog(parent, QCoreApplication::translate("ReportOutput", "导出PDF报告"), suggestedPath,
                       QCoreApplication::translate("ReportOutput", "PDF 文件 (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(suggestedPath);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

ReportOutput::PathAsker& pathAsker()
{
    static ReportOutput::PathAsker asker;
    return asker;
}

// The resolution a report is laid out at, on paper and in a file alike: fonts do not scale exactly in
// proportion across resolutions, and the pages would break in different places.
constexpr int kLayoutDpi = 300;

// Looked up once per face: the lookup walks the face's character map over every ideograph.
const QHash<char32_t, char32_t>& radicalsOf(const QFont& font)
{
    static QHash<QString, QHash<char32_t, char32_t>> known;
    auto found = known.find(font.family());
    if (found == known.end())
        found = known.insert(font.family(), PdfTextLayer::radicalsSharingGlyphs(font));
    return *found;
}

} // namespace

namespace ReportOutput {

void setPathAsker(PathAsker asker)
{
    pathAsker() = std::move(asker);
}

bool writePdf(const ReportDocument::Maker& maker, const QString& path, QString* reason)
{
    // The PDF engine ignores failed writes to its device, so it writes into memory and the file gets the
    // whole document in one write whose length is checked.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QFont radicalsFont;
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(kLayoutDpi);
        writer.setCreator(Identity::productName());
        writer.setTitle(
            QCoreApplication::translate("ReportDocument", ReportDocument::kReportTitle.toUtf8().constData()));
        ReportDocument::setUpPage(&writer);
        const std::unique_ptr<QTextDocument> document = maker(&writer);
        QPainter painter;
        if (!painter.begin(&writer)) {
            *reason = QCoreApplication::translate("ReportOutput", "无法生成PDF。");
            return false;
        }
        ReportDocument::paintPages(*document, &writer, painter);
        painter.end();
        radicalsFont = document->defaultFont();
    }
    const StoreResult written =
        writeWholeFile(path, PdfTextLayer::withIdeographs(pdf.data(), radicalsOf(radicalsFont)));
    if (!written)
        *reason = written.messages().value(0);
    return written.ok();
}

bool exportPdf(QWidget* parent, const QString& fileName, const ReportDocument::Maker& maker)
{
    const QString suggested = SaveLocation::suggestedPath(fileName);
    const QString path = pathAsker() ? pathAsker()(parent, suggested) : askWithDialog(parent, suggested);
    if (path.isEmpty())
        return false;
    QString reason;
    if (!writePdf(maker, path, &reason)) {
        Messages::show(Messages::translated(kExportFailed) + reason);
        return false;
    }
    SaveLocation::remember(path);
    return true;
}

void preview(QWidget* parent, const ReportDocument::Maker& maker, const QString& fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    // Printing to a file offers this name, without its suffix, to which the print dialog adds its own.
    printer.setDocName(QFileInfo(fileName).completeBaseName());
    // Laid out at the file's resolution, the printed report breaks its pages where the PDF does.
    printer.setResolution(kLayoutDpi);
    ReportDocument::setUpPage(&printer);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("ReportOutput", "打印报告"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&maker](QPrinter* target) { print(target, maker); });
    {
        const SaveLocation::CurrentFolder offeredFolder;
        dialog.exec();
    }
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
        QFileInfo::exists(printer.outputFileName()))
        SaveLocation::remember(printer.outputFileName());
}

void print(QPrinter* printer, const ReportDocument::Maker& maker)
{
    // Printing to a file: the PDF engine opens the file itself, with the umask's mode, and keeps the mode of a
    // file it truncates. Made private first, the file never holds a partner's data readable by others.
    const QString file = printer->outputFileName();
    if (printer->outputFormat() == QPrinter::PdfFormat && !file.isEmpty()) {
        const QByteArray encoded = QFile::encodeName(file);
        const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            ::fchmod(fd, S_IRUSR | S_IWUSR);
            ::close(fd);
        }
    }
    const std::unique_ptr<QTextDocument> document = maker(printer);
    QPainter painter(printer);
    ReportDocument::paintPages(*document, printer, painter);
}

} // namespace ReportOutput
