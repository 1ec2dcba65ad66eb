#include "PdfText.h"

#include <QProcess>
#include <QRegularExpression>

namespace PdfText {

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF as poppler reads it, blanks and line breaks removed, so a line wrapped by the
// layout still matches.
QString text(const QString& path)
{
    QString text = runTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Whether the extracted text holds `needle`, blanks aside.
bool holds(const QString& text, const QString& needle)
{
    QString n = needle;
    n.remove(QRegularExpression(QStringLiteral("\\s")));
    return text.contains(n);
}

} // namespace PdfText
