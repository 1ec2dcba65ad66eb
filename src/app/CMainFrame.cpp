/*
 * Builds the program's main window around the form view: menus whose commands go to the view, the
 * backup and photo command objects and the startup-password dialog, plus an edit menu that follows
 * the edited subject's undo stack. Menu texts are kept as untranslated sources and set by
 * retranslate(), which runs at construction and on each language change. It also refreshes the
 * step names, the language checks and where 新建对象 sits. fitToForm() then fixes the window at the
 * form's size; after a language change it is queued, so the children already hold their new texts.
 * Closing asks the exit question, then the view's save question.
 */
#include "CMainFrame.h"

#include "Artwork.h"
#include "BackupCommands.h"
#include "CAboutDlg.h"
#include "CCorvala20View.h"
#include "CExitConfirmDlg.h"
#include "CHelpWindow.h"
#include "CSetStartupPasswordDlg.h"
#include "EditedSubject.h"
#include "Language.h"
#include "Messages.h"
#include "PhotoCommands.h"
#include "ScreenFit.h"
#include "Skin.h"
#include "SubjectLifecycle.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QLayout>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>

// The title until the view sends its own caption through captionChanged, which is connected
// further down.
QString CMainFrame::initialCaption()
{
    return programCaption();
}

// The initializers hand m_view to the backup and photo commands, so m_view must be declared before
// them in the class for it to be built first.
CMainFrame::CMainFrame(Database& database, QWidget* parent)
    : QMainWindow(parent), m_view(new CCorvala20View(database, this)), m_toolBar(new QToolBar(this)),
      m_backupCommands(new BackupCommands(database, m_view, this)), m_photoCommands(new PhotoCommands(m_view, this)),
      m_database(database)
{
    setObjectName(QStringLiteral("mainFrame"));
    setWindowTitle(initialCaption());
    setWindowIcon(Artwork::applicationIcon());

    // Kept as an empty strip between the menu and the form, as the program has always shown it.
    m_toolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // With its toggle action disabled, the strip cannot be hidden through the window's menus.
    m_toolBar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    // Where the form fits, the area is exactly the form; on a small or strongly scaled screen the window
    // shrinks to the screen and the form scrolls (ScreenFit).
    setCentralWidget(new ScreenFit::FormScrollArea(m_view, this));
    // Without a context menu on the window, right-clicking the menu bar or the strip offers no
    // list of bars to hide.
    setContextMenuPolicy(Qt::NoContextMenu);
    // createMenu() must come first: retranslate() sets the texts it recorded and uses the language
    // group, language menu and subject menu it stores.
    createMenu();
    retranslate();

    // Connected before OnInitialUpdate(), so a caption the view announces while starting its new
    // subject already reaches the title.
    connect(m_view, &CCorvala20View::captionChanged, this, &QWidget::setWindowTitle);
    m_view->OnInitialUpdate();
    // Runs before the window is shown, so fitToForm() skips keepOnScreen() and the fixed position
    // below holds.
    fitToForm();
    move(60, 20);
}

// The action starts without text and only the source pointer is kept, so the pointer must live as
// long as the window, as the QT_TR_NOOP literals passed here do.
QAction* CMainFrame::addCommand(QMenu* menu, const char* text, const QString& objectName)
{
    QAction* action = menu->addAction(QString());
    action->setObjectName(objectName);
    m_commandTexts.append({action, text});
    return action;
}

// A menu's title is its menuAction's text, so recording that action lets retranslate() set titles
// and entries in one loop.
QMenu* CMainFrame::addMenu(const char* title, const QString& objectName)
{
    QMenu* menu = menuBar()->addMenu(QString());
    menu->setObjectName(objectName);
    m_commandTexts.append({menu->menuAction(), title});
    return menu;
}

void CMainFrame::createMenu()
{
    // The texts are marked here and set by retranslate(), now and at every change of language.
    QMenu* subjectMenu = addMenu(QT_TR_NOOP("人物对象"), QStringLiteral("subjectMenu"));
    QAction* open = addCommand(subjectMenu, QT_TR_NOOP("打开对象"), QStringLiteral("openSubjectAction"));
    QAction* save = addCommand(subjectMenu, QT_TR_NOOP("保存对象"), QStringLiteral("saveSubjectAction"));
    QAction* saveAs = addCommand(subjectMenu, QT_TR_NOOP("另存为对象"), QStringLiteral("saveSubjectAsAction"));
    QAction* create = addCommand(subjectMenu, QT_TR_NOOP("新建对象"), QStringLiteral("newSubjectAction"));
    // Kept for retranslate(), which takes 新建对象 out of this menu and puts it back where the current
    // language wants it.
    m_partnerMenu = subjectMenu;
    m_newSubject = create;
    m_saveSubjectAs = saveAs;
    QAction* printReport = addCommand(subjectMenu, QT_TR_NOOP("打印报告..."), QStringLiteral("printReportAction"));
    QAction* exportReport =
        addCommand(subjectMenu, QT_TR_NOOP("导出PDF报告..."), QStringLiteral("exportPdfReportAction"));
    subjectMenu->addSeparator();
    // The photo stands apart from the reports, which stay right below the subject commands.
    QAction* photoWindow = addCommand(subjectMenu, QT_TR_NOOP("照片..."), QStringLiteral("photoAction"));
    subjectMenu->addSeparator();
    QAction* backup = addCommand(subjectMenu, QT_TR_NOOP("备份数据库..."), QStringLiteral("backupDatabaseAction"));
    QAction* restore = addCommand(subjectMenu, QT_TR_NOOP("恢复数据库..."), QStringLiteral("restoreDatabaseAction"));
    QAction* startupPassword =
        addCommand(subjectMenu, QT_TR_NOOP("设置启动密码..."), QStringLiteral("startupPasswordAction"));
    subjectMenu->addSeparator();
    // Connected to close(), so leaving by the menu goes through closeEvent() and its two questions
    // like any other way of closing.
    QAction* exit = addCommand(subjectMenu, QT_TR_NOOP("退出(&X)"), QStringLiteral("exitAction"));

    createEditMenu();

    QMenu* analysisMenu = addMenu(QT_TR_NOOP("相学分析"), QStringLiteral("analysisMenu"));
    QAction* facePage = addCommand(analysisMenu, QT_TR_NOOP("相貌特征"), QStringLiteral("facePageAction"));
    QAction* mannerPage = addCommand(analysisMenu, QT_TR_NOOP("言谈举止"), QStringLiteral("mannerPageAction"));
    QAction* suggest =
        addCommand(analysisMenu, QT_TR_NOOP("从照片建议特征..."), QStringLiteral("suggestFromPhotoAction"));

    QMenu* pkMenu = addMenu(QT_TR_NOOP("对象ＰＫ"), QStringLiteral("pkMenu"));
    QAction* physiognomyPk = addCommand(pkMenu, QT_TR_NOOP("相理ＰＫ"), QStringLiteral("physiognomyPkAction"));
    QAction* overallPk = addCommand(pkMenu, QT_TR_NOOP("全面ＰＫ"), QStringLiteral("overallPkAction"));

    QMenu* viewMenu = addMenu(QT_TR_NOOP("查看"), QStringLiteral("viewMenu"));
    QAction* lifeIndices = addCommand(viewMenu, QT_TR_NOOP("十大人生指数"), QStringLiteral("lifeIndicesAction"));
    QAction* indexBreakdown = addCommand(viewMenu, QT_TR_NOOP("指数明细"), QStringLiteral("indexBreakdownAction"));
    QAction* selectionResults =
        addCommand(viewMenu, QT_TR_NOOP("所有选择结果"), QStringLiteral("selectionResultsAction"));
    viewMenu->addSeparator();
    QAction* allSubjects = addCommand(viewMenu, QT_TR_NOOP("所有对象"), QStringLiteral("allSubjectsAction"));
    QAction* ranking = addCommand(viewMenu, QT_TR_NOOP("对象排行榜"), QStringLiteral("subjectRankingAction"));
    viewMenu->addSeparator();
    createLookMenu(viewMenu);

    QMenu* weightsMenu = addMenu(QT_TR_NOOP("重要值设定"), QStringLiteral("weightsMenu"));
    QAction* indexWeights = addCommand(weightsMenu, QT_TR_NOOP("相理ＰＫ重要值"), QStringLiteral("indexWeightsAction"));
    QAction* overallWeights =
        addCommand(weightsMenu, QT_TR_NOOP("全面ＰＫ重要值"), QStringLiteral("overallWeightsAction"));

    createLanguageMenu();

    QMenu* helpMenu = addMenu(QT_TR_NOOP("帮助(&H)"), QStringLiteral("helpMenu"));
    QAction* helpTopics = addCommand(helpMenu, QT_TR_NOOP("帮助主题"), QStringLiteral("helpTopicsAction"));
    helpMenu->addSeparator();
    QAction* about = addCommand(helpMenu, QT_TR_NOOP("关于Tessaly"), QStringLiteral("aboutAction"));

    // Shortcuts are set once here; retranslate() changes texts only.
    helpTopics->setShortcut(QKeySequence(Qt::Key_F1));
    create->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    printReport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(open, &QAction::triggered, m_view, &CCorvala20View::OnOpenSubject);
    connect(save, &QAction::triggered, m_view, &CCorvala20View::OnSaveSubject);
    connect(saveAs, &QAction::triggered, m_view, &CCorvala20View::OnSaveSubjectAs);
    connect(create, &QAction::triggered, m_view, &CCorvala20View::OnNewSubject);
    connect(printReport, &QAction::triggered, m_view, &CCorvala20View::OnPrintReport);
    connect(exportReport, &QAction::triggered, m_view, &CCorvala20View::OnExportPdfReport);
    connect(backup, &QAction::triggered, m_backupCommands, &BackupCommands::OnBackupDatabase);
    connect(restore, &QAction::triggered, m_backupCommands, &BackupCommands::OnRestoreDatabase);
    connect(startupPassword, &QAction::triggered, this, [this] { CSetStartupPasswordDlg::run(m_database, this); });
    connect(selectionResults, &QAction::triggered, m_view, &CCorvala20View::OnSelectionResults);
    connect(allSubjects, &QAction::triggered, m_view, &CCorvala20View::OnAllSubjects);
    connect(ranking, &QAction::triggered, m_view, &CCorvala20View::OnSubjectRanking);
    connect(facePage, &QAction::triggered, m_view, &CCorvala20View::OnShowFacePage);
    connect(mannerPage, &QAction::triggered, m_view, &CCorvala20View::OnShowMannerPage);
    connect(lifeIndices, &QAction::triggered, m_view, &CCorvala20View::OnLifeIndices);
    connect(indexBreakdown, &QAction::triggered, m_view, &CCorvala20View::OnIndexBreakdown);
    connect(physiognomyPk, &QAction::triggered, m_view, &CCorvala20View::OnPhysiognomyPk);
    connect(overallPk, &QAction::triggered, m_view, &CCorvala20View::OnOverallPk);
    connect(indexWeights, &QAction::triggered, m_view, &CCorvala20View::OnIndexWeights);
    connect(overallWeights, &QAction::triggered, m_view, &CCorvala20View::OnOverallWeights);
    connect(helpTopics, &QAction::triggered, this, [] { ShowHelp(); });
    connect(about, &QAction::triggered, this, &CMainFrame::OnAbout);
    connectPhotoCommands(photoWindow, suggest);
}

void CMainFrame::connectPhotoCommands(QAction* photoWindow, QAction* suggest)
{
    connect(photoWindow, &QAction::triggered, m_photoCommands, &PhotoCommands::OnPhotoWindow);
    connect(suggest, &QAction::triggered, this, [this] { m_photoCommands->OnSuggestFromPhoto(this); });
}

void CMainFrame::createEditMenu()
{
    QMenu* editMenu = addMenu(QT_TR_NOOP("编辑"), QStringLiteral("editMenu"));
    // Their texts name the step and are built by showStepNames(), not by retranslate().
    m_undo = editMenu->addAction(QString());
    m_undo->setObjectName(QStringLiteral("undoAction"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = editMenu->addAction(QString());
    m_redo->setObjectName(QStringLiteral("redoAction"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

    // Undo and redo go straight to the edited subject's stack. Every move of its index renames and
    // enables the two actions, and the call below gives them their first state.
    QUndoStack* steps = m_view->editedSubject().undoStack();
    connect(m_undo, &QAction::triggered, steps, &QUndoStack::undo);
    connect(m_redo, &QAction::triggered, steps, &QUndoStack::redo);
    connect(steps, &QUndoStack::indexChanged, this, &CMainFrame::showStepNames);
    showStepNames();
}

// An empty name means there is no step that way, so the action is disabled and shows only its bare
// word; otherwise a step named, say, X gives 撤销 X.
void CMainFrame::showStepNames()
{
    const EditedSubject& edited = m_view->editedSubject();
    const QString undo = edited.undoName();
    const QString redo = edited.redoName();
    m_undo->setEnabled(!undo.isEmpty());
    m_redo->setEnabled(!redo.isEmpty());
    m_undo->setText(undo.isEmpty() ? tr("撤销") : tr("撤销 %1").arg(undo));
    m_redo->setText(redo.isEmpty() ? tr("重做") : tr("重做 %1").arg(redo));
}

void CMainFrame::createLookMenu(QMenu* viewMenu)
{
    QMenu* lookMenu = viewMenu->addMenu(QString());
    // Recorded by hand because this menu hangs under viewMenu, not under the menu bar, which is
    // where addMenu() puts its menus.
    m_commandTexts.append({lookMenu->menuAction(), QT_TR_NOOP("外观")});
    lookMenu->setObjectName(QStringLiteral("lookMenu"));
    // Exclusive: checking one look unchecks the other.
    auto* looks = new QActionGroup(lookMenu);
    looks->setExclusive(true);
    QAction* standard = addCommand(lookMenu, QT_TR_NOOP("标准"), QStringLiteral("standardLookAction"));
    QAction* tessaly = addCommand(lookMenu, QT_TR_NOOP("Tessaly"), QStringLiteral("tessalyLookAction"));
    // The check follows the look the windows show, which a skin that could not be loaded leaves standard.
    const auto showCurrent = [standard, tessaly] {
        (Skin::currentLook() == Skin::Look::Tessaly ? tessaly : standard)->setChecked(true);
    };
    for (const auto& entry : {std::pair(standard, Skin::Look::Standard), std::pair(tessaly, Skin::Look::Tessaly)}) {
        QAction* action = entry.first;
        const Skin::Look look = entry.second;
        action->setCheckable(true);
        looks->addAction(action);
        connect(action, &QAction::triggered, this, [look, showCurrent] {
            // The group has already checked the triggered action even when the skin failed, so
            // showCurrent() moves the check back to the look actually shown.
            if (!Skin::choose(look))
                Messages::show(tr("找不到可用的 Tessaly 外观，仍使用标准外观。"));
            showCurrent();
        });
    }
    showCurrent();
    // Checked again each time the menu opens, so the check follows Skin::currentLook() even when
    // the look changed without these actions.
    connect(lookMenu, &QMenu::aboutToShow, this, showCurrent);
}

void CMainFrame::createLanguageMenu()
{
    // Read in every language alike, so its title and entries are never translated: each entry names its
    // language in that language.
    QMenu* menu = menuBar()->addMenu(QStringLiteral("语言 / Language"));
    menu->setObjectName(QStringLiteral("languageMenu"));
    m_languageMenu = menu;
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    // Entries are added in the order of Language::all(), and retranslate() matches them to
    // languages by that position alone.
    for (const Language::Id language : Language::all()) {
        QAction* action = menu->addAction(Language::nativeName(language));
        action->setObjectName(Language::actionName(language));
        action->setCheckable(true);
        action->setChecked(language == Language::current());
        group->addAction(action);
        // The exclusive group checks the entry; retranslate() sets the checks again from
        // Language::current().
        connect(action, &QAction::triggered, this, [language] { Language::choose(language); });
    }
    m_languageGroup = group;
}

void CMainFrame::retranslate()
{
    // tr() looks the source up in this class's context, where QT_TR_NOOP marked it.
    for (const CommandText& command : m_commandTexts)
        command.action->setText(tr(command.source));
    showStepNames();
    const QList<QAction*> languages = m_languageGroup->actions();
    // Bounded by both lists, so a language list longer or shorter than the menu cannot index past
    // either end.
    for (int i = 0; i < languages.size() && i < Language::all().size(); ++i)
        languages[i]->setChecked(Language::all()[i] == Language::current());

    // Simplified Chinese keeps the menus it was designed with; the other languages' readers work menus
    // from the keyboard, so the language menu gets access keys there too.
    const bool simplified = Language::current() == Language::Id::SimplifiedChinese;
    m_languageMenu->menuAction()->setText(simplified ? QStringLiteral("语言 / Language")
                                                     : QStringLiteral("语言 / &Language"));
    // Also positional: the three texts must follow the order of Language::all(), and any entry
    // beyond the third keeps its earlier text.
    const QStringList keyed = {QStringLiteral("简体中文(&S)"), QStringLiteral("繁體中文(&T)"),
                               QStringLiteral("&English")};
    for (int i = 0; i < languages.size() && i < keyed.size(); ++i)
        languages[i]->setText(simplified ? Language::nativeName(Language::all()[i]) : keyed[i]);

    // An English File-like menu starts with New.
    m_partnerMenu->removeAction(m_newSubject);
    const QList<QAction*> entries = m_partnerMenu->actions();
    // With open, save, save-as and print left, save-as sits at 2, so designed is 3 and 新建对象 goes
    // back before print; in English it goes before open instead. Should save-as be missing,
    // indexOf gives -1 and designed becomes 0; a position past the end gives a null action, and
    // insertAction then appends.
    const qsizetype designed = entries.indexOf(m_saveSubjectAs) + 1;
    m_partnerMenu->insertAction(
        Language::current() == Language::Id::English ? entries.value(0) : entries.value(designed), m_newSubject);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // retranslate() needs the language group, so a change that arrives before createMenu() has
    // stored it is left to the constructor's own call.
    if (event->type() == QEvent::LanguageChange && m_languageGroup) {
        retranslate();
        // The children hear of the change after this window: fit once they hold their new texts.
        QMetaObject::invokeMethod(this, &CMainFrame::fitToForm, Qt::QueuedConnection);
    }
}

QSize CMainFrame::sizeHint() const
{
    // Never narrower than the menus: in a longer language they would otherwise go behind the bar's
    // extension button.
    return QMainWindow::sizeHint().expandedTo(QSize(menuBar()->sizeHint().width(), 0));
}

void CMainFrame::fitToForm()
{
    // A fixed size would keep the window as small as the last language needed.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Inner layouts first: each passes its new size up only when it is activated, which would otherwise
    // wait for one round of posted layout requests per level of nesting.
    const QList<QWidget*> inner = findChildren<QWidget*>();
    // findChildren() lists each widget before its descendants, so walking the list backwards
    // activates the deepest layouts first.
    for (auto it = inner.crbegin(); it != inner.crend(); ++it)
        if (QLayout* innerLayout = (*it)->layout())
            innerLayout->activate();
    // The form sits in a scroll area, which has no layout of its own to pass the form's new size on.
    centralWidget()->updateGeometry();
    layout()->activate();
    // sizeHint() here is this class's override, so the fixed size is at least as wide as the menu
    // bar.
    setFixedSize(sizeHint());
    // Only a shown window is moved back onto the screen; at construction the window is placed by
    // move() instead.
    if (isVisible())
        ScreenFit::keepOnScreen(this);
}

void CMainFrame::OnAbout()
{
    CAboutDlg dialog(this);
    dialog.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The exit question comes first, then the view's save question. A cancelled exit, or a save
    // that stored nothing, ignores the event and the program keeps running.
    CExitConfirmDlg confirm(this);
    if (confirm.exec() != QDialog::Accepted || !m_view->canClose()) {
        event->ignore();
        return;
    }
    event->accept();
}
