#pragma once

#include "EditedSubject.h"
#include "Subject.h"
#include "SubjectLifecycle.h"
#include "SubjectStore.h"

#include <QString>
#include <QWidget>

class CFacePage;
class CMannerPage;
class CPhotoThumbnail;
class CPageTabCtrl;
class CSvgPicture;
class Database;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The main form: the page panel with the two trait pages, the command buttons, the current subject's
// name and sex, and the two pictures that take turns in the top-left corner. It holds the partner on screen
// (EditedSubject), runs its commands with the dialogs that ask and shows what they tell.
class CCorvala20View : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPictureInterval = 2000; // ms

    explicit CCorvala20View(Database& database, QWidget* parent = nullptr);

    // Starts the form: places the pages, starts the picture timer and a new, unsaved subject.
    void OnInitialUpdate();

    // Asked by the frame once the user has confirmed the exit: offers to save a modified subject. False
    // keeps the program running, when 是 was answered and the save stored nothing.
    bool canClose();

    const Subject& subject() const { return m_edited.subject(); }
    EditedSubject& editedSubject() { return m_edited; }
    // Whether the partner on screen has changes that are not saved.
    bool isSubjectModified() const { return m_edited.isModified(); }
    const SubjectList& subjectList() const { return m_subjectList; }

    CFacePage* facePage() const { return m_facePage; }
    CMannerPage* mannerPage() const { return m_mannerPage; }

    // Asks whether to save a modified subject and saves it on 是. False only when 是 was answered and
    // the save stored nothing: the partner stays modified, and a command that would lose the changes
    // must stop. Nothing is asked when it is unmodified.
    bool PromptSaveCurrent(PromptReason reason);

    // After the database file was replaced: the current subject keeps its selections but becomes a
    // never-saved one (number 0, no name, no sex), modified when anything is selected, and the stored
    // subjects are read again.
    void detachSubjectFromReplacedDatabase();

    // The subject commands. Each returns whether it went through, for the callers that go on after it.
    bool OnNewSubject();
    void OnOpenSubject();
    bool OnSaveSubject();
    bool OnSaveSubjectAs();
    void OnAllSubjects();
    // A new name for the stored partner on screen; nothing for one never saved.
    void OnRenameSubject();
    // Every stored subject ranked; a subject chosen there opens as 打开对象 opens it, after the save question.
    void OnSubjectRanking();
    void OnSelectionResults();
    // The report of the current subject, stored or not: the print preview, or a PDF file.
    void OnPrintReport();
    bool OnExportPdfReport();

    void OnShowFacePage();
    void OnShowMannerPage();
    void OnLifeIndices();
    void OnIndexBreakdown();
    void OnPhysiognomyPk();
    void OnOverallPk();
    void OnIndexWeights();
    void OnOverallWeights();

    // A new photo of the partner on screen (empty: none). It changes the partner as a choice does: the
    // modified state and the save question follow.
    void setSubjectPhoto(const QByteArray& photo);
    // The options taken from the photo's suggestions, applied as clicks on the trait page apply them, all as
    // one step.
    void chooseFaceOptions(const QList<EditedSubject::FaceChoice>& choices);
    CPhotoThumbnail* photoThumbnail() const { return m_photoThumbnail; }

signals:
    void captionChanged(const QString& caption);
    // The thumbnail was clicked, or a picture file dropped on it.
    void photoWindowRequested();
    void photoFileDropped(const QString& path);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void addPhotoThumbnail(QHBoxLayout* row);
    // Shows the photo of the partner on screen; bytes that cannot be shown are told of once.
    void showSubjectPhoto();
    // Whether the photo goes into the report, asked when there is one; false when the user cancelled.
    bool chooseReportPhoto(QByteArray* photo);
    void showFieldsAsText();
    void retranslate();
    void showIndexBreakdown(QWidget* parent);
    void createPages();
    void focusFirstPageStop();
    void swapPictures();
    void showSubjectFields();
    void showCaption();
    // The second half of opening: entry `index` of m_subjectList becomes the current subject, or the
    // "not found" message for -1.
    void openListedSubject(int index);
    // Asks the new name of the stored subject the list showed and writes it; the caption follows when it is
    // the partner on screen.
    void renameStoredSubject(const SubjectListEntry& entry);

    Database& m_database;
    EditedSubject m_edited;
    SubjectStore& m_store;
    SubjectList m_subjectList;

    CPageTabCtrl* m_pagePanel = nullptr;
    CFacePage* m_facePage = nullptr;
    CMannerPage* m_mannerPage = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_sexEdit = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_sexLabel = nullptr;
    CSvgPicture* m_productPicture = nullptr;
    CSvgPicture* m_emblemPicture = nullptr;
    CPhotoThumbnail* m_photoThumbnail = nullptr;
    QTimer* m_pictureTimer = nullptr;

    QPushButton* m_facePageButton = nullptr;
    QPushButton* m_mannerPageButton = nullptr;
    QPushButton* m_selectionResultsButton = nullptr;
    QPushButton* m_lifeIndicesButton = nullptr;
    QPushButton* m_physiognomyPkButton = nullptr;
    QPushButton* m_overallPkButton = nullptr;
};
