#pragma once

#include <QMainWindow>

class BackupCommands;
class CCorvala20View;
class Database;
class QAction;
class QMenu;
class QToolBar;

// The main window: caption, menu, the empty toolbar strip and the form. Its size follows the form and
// the user cannot change it. Every way of closing it asks for confirmation first.
class CMainFrame : public QMainWindow
{
    Q_OBJECT

public:
    static QString initialCaption();

    explicit CMainFrame(Database& database, QWidget* parent = nullptr);

    CCorvala20View* view() const { return m_view; }
    BackupCommands* backupCommands() const { return m_backupCommands; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenu();
    void createLookMenu(QMenu* viewMenu);
    QAction* addCommand(QMenu* menu, const QString& text, const QString& objectName);
    void fitToForm();
    void OnAbout();

    CCorvala20View* m_view;
    QToolBar* m_toolBar;
    BackupCommands* m_backupCommands;
    Database& m_database;
};
