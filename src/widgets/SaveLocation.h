#pragma once

#include <QString>

// Where the files the user saves (reports, pictures, tables) are offered: the folder a file was last saved
// in, else the documents folder. Never the data folder, which the launcher makes the current directory:
// the user would not find the file there, and it would go into backups of the partners' data.
namespace SaveLocation {

QString folder();
// `fileName` in folder().
QString suggestedPath(const QString& fileName);
// After a file was written at `filePath`: its folder is offered from now on in this run of the program,
// unless it is the data folder.
void remember(const QString& filePath);

// For the time it lives, the current directory is folder(): Qt's print dialog offers printing to a file in
// the current directory and has no other way to be told a folder without choosing the file printer.
class CurrentFolder
{
public:
    CurrentFolder();
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    QString m_previous;
};

} // namespace SaveLocation
