#include "SaveLocation.h"

#include "ReportContent.h"

#include <QDir>
#include <QFileInfo>

namespace SaveLocation {
namespace {

// For the run of the program: the next run starts again in the documents folder.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

// The data folder is the current directory from start-up on; CurrentFolder changes it only while a print
// dialog is open, and puts it back.
QString& dataFolder()
{
    static QString folder = QFileInfo(QDir::currentPath()).canonicalFilePath();
    return folder;
}

bool isInDataFolder(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString data = dataFolder();
    return !data.isEmpty() && (canonical == data || canonical.startsWith(data + QLatin1Char('/')));
}

} // namespace

QString folder()
{
    dataFolder();
    const QString last = lastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir() && !isInDataFolder(last))
        return last;
    const QString documents = ReportFiles::reportFolder();
    return isInDataFolder(documents) ? QDir::homePath() : documents;
}

QString suggestedPath(const QString& fileName)
{
    return QDir(folder()).filePath(fileName);
}

void remember(const QString& filePath)
{
    dataFolder();
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!isInDataFolder(folder))
        lastFolder() = folder;
}

CurrentFolder::CurrentFolder() : m_previous(QDir::currentPath())
{
    dataFolder();
    QDir::setCurrent(folder());
}

CurrentFolder::~CurrentFolder()
{
    QDir::setCurrent(m_previous);
}

} // namespace SaveLocation
