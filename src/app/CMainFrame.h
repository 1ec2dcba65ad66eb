/*
 * Declares the main window that owns the form view, the backup and photo command objects, and a
 * reference to the database it was built over. The first three are reachable through getters.
 * Private builders create the menus and commands, keeping pointers to the language, partner and
 * edit actions so later calls can reach them.
 */
#pragma once

#include <QList>
#include <QMainWindow>

class BackupCommands;
class CCorvala20View;
class PhotoCommands;
class Database;
class QAction;
class QActionGroup;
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
    PhotoCommands* photoCommands() const { return m_photoCommands; }

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Pairs a created action with the source text it was given as a C string; m_commandTexts keeps
    // these pairs.
    struct CommandText
    {
        QAction* action;
        const char* source;
    };

    void createMenu();
    void createLookMenu(QMenu* viewMenu);
    void createLanguageMenu();
    void createEditMenu();
    void showStepNames();
    void connectPhotoCommands(QAction* photoWindow, QAction* suggest);
    void retranslate();
    QMenu* addMenu(const char* title, const QString& objectName);
    QAction* addCommand(QMenu* menu, const char* text, const QString& objectName);
    void fitToForm();
    void OnAbout();

    // These four have no default initializer, so the constructor must set them.
    CCorvala20View* m_view;
    QToolBar* m_toolBar;
    BackupCommands* m_backupCommands;
    PhotoCommands* m_photoCommands;
    // Held by reference, so the database passed to the constructor must outlive the window.
    Database& m_database;
    QList<CommandText> m_commandTexts;
    QActionGroup* m_languageGroup = nullptr;
    QMenu* m_languageMenu = nullptr;
    QMenu* m_partnerMenu = nullptr;
    QAction* m_newSubject = nullptr;
    QAction* m_saveSubjectAs = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
};
