#pragma once

#include "Subject.h"

#include <QString>
#include <QWidget>

class CFacePage;
class CMannerPage;
class CPageTabCtrl;
class CSvgPicture;
class Database;
class QLineEdit;
class QPushButton;
class QTimer;

// The main form: the page panel with the two trait pages, the command buttons, the current subject's
// name and sex, and the two pictures that take turns in the top-left corner. It owns the current subject.
class CCorvala20View : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPictureInterval = 2000; // ms

    explicit CCorvala20View(Database& database, QWidget* parent = nullptr);

    // Starts the form: places the pages, starts the picture timer and a new, unsaved subject.
    void OnInitialUpdate();

    // Asked by the frame once the user has confirmed the exit. There is no save question yet, so closing
    // is always allowed; the subject commands will ask here whether to save a modified subject.
    bool canClose();

    QString caption() const { return m_caption; }
    const Subject& subject() const { return m_subject; }
    bool isModified() const { return m_modified; }
    CPageTabCtrl* pagePanel() const { return m_panel; }

    CFacePage* facePage() const { return m_facePage; }
    CMannerPage* mannerPage() const { return m_mannerPage; }

    void OnShowFacePage();
    void OnShowMannerPage();
    void OnLifeIndices();
    void OnPhysiognomyPk();
    void OnOverallPk();
    void OnIndexWeights();
    void OnOverallWeights();

signals:
    void captionChanged(const QString& caption);

private:
    void buildForm();
    void createPages();
    void swapPictures();
    void setCaption(const QString& caption);
    void showSubjectFields();

    Database& m_database;
    Subject m_subject;
    bool m_modified = false;
    QString m_caption;

    CPageTabCtrl* m_panel = nullptr;
    CFacePage* m_facePage = nullptr;
    CMannerPage* m_mannerPage = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_sexEdit = nullptr;
    CSvgPicture* m_productPicture = nullptr;
    CSvgPicture* m_emblemPicture = nullptr;
    QTimer* m_pictureTimer = nullptr;

    QPushButton* m_facePageButton = nullptr;
    QPushButton* m_mannerPageButton = nullptr;
    QPushButton* m_selectionResultsButton = nullptr;
    QPushButton* m_lifeIndicesButton = nullptr;
    QPushButton* m_physiognomyPkButton = nullptr;
    QPushButton* m_overallPkButton = nullptr;
};
