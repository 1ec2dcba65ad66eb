#include "CCorvala20View.h"

#include "Artwork.h"
#include "BidiText.h"
#include "CFacePage.h"
#include "CIndexBreakdownDlg.h"
#include "CLifeIndexDlg.h"
#include "CMannerPage.h"
#include "COpenSubjectDlg.h"
#include "COverallPkDlg.h"
#include "CPageTabCtrl.h"
#include "CPhotoThumbnail.h"
#include "CPhysiognomyPkDlg.h"
#include "CRankingDlg.h"
#include "CRenameSubjectDlg.h"
#include "CReportPhotoDlg.h"
#include "CSavePromptDlg.h"
#include "CSelectionResultsDlg.h"
#include "CStoredSubjectsDlg.h"
#include "CSvgPicture.h"
#include "CWeightsDlg.h"
#include "Database.h"
#include "FormWidgets.h"
#include "LifeIndexComputation.h"
#include "Messages.h"
#include "PhotoImage.h"
#include "ReportOutput.h"
#include "SaveDialogNamer.h"
#include "SubjectRanking.h"
#include "SubjectRename.h"
#include "SubjectSaving.h"

#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QSize kPictureSize(138, 62);
const QSize kPanelSize(625, 300);

} // namespace

CCorvala20View::CCorvala20View(Database& database, QWidget* parent)
    : QWidget(parent), m_database(database), m_store(database)
{
    setObjectName(QStringLiteral("mainView"));
    buildForm();
    retranslate();
}

void CCorvala20View::retranslate()
{
    m_emblemPicture->setAccessibleName(tr("恋"));
    m_facePageButton->setText(tr("相貌特征"));
    m_mannerPageButton->setText(tr("言谈举止"));
    m_selectionResultsButton->setText(tr("查看所有选择"));
    m_lifeIndicesButton->setText(tr("十大人生指数"));
    m_physiognomyPkButton->setText(tr("相理ＰＫ"));
    m_overallPkButton->setText(tr("全面ＰＫ"));
    m_nameLabel->setText(tr("姓名:"));
    m_sexLabel->setText(tr("性别:"));
}

void CCorvala20View::showFieldsAsText()
{
    for (QLineEdit* field : {m_nameEdit, m_sexEdit}) {
        QPalette palette = field->palette();
        palette.setBrush(QPalette::Base, this->palette().brush(QPalette::Window));
        field->setPalette(palette);
    }
}

void CCorvala20View::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The look's palette may change at any time (light, dark): the fields keep the window's colour.
    if (event->type() == QEvent::PaletteChange)
        showFieldsAsText();
    if (event->type() != QEvent::LanguageChange)
        return;
    retranslate();
    showSubjectFields();
    emit captionChanged(m_subject.sequenceNumber != 0 ? storedSubjectTitle(m_subject.name) : newSubjectTitle());
}

void CCorvala20View::buildForm()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 8, 6, 10);
    root->setSpacing(8);

    // The two pictures share one place; the timer shows one of them at a time.
    auto* pictures = new QWidget;
    pictures->setFixedSize(kPictureSize);
    m_productPicture = new CSvgPicture(Artwork::productNamePath(), kPictureSize, pictures);
    m_productPicture->setObjectName(QStringLiteral("productPicture"));
    m_productPicture->setAccessibleName(QStringLiteral("Tessaly"));
    m_productPicture->hide();
    m_emblemPicture = new CSvgPicture(Artwork::emblemPath(), kPictureSize, pictures);
    m_emblemPicture->setObjectName(QStringLiteral("emblemPicture"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 0, 0, 0);
    top->addWidget(pictures);
    addPhotoThumbnail(top);
    top->addStretch();
    root->addLayout(top);

    m_pagePanel = new CPageTabCtrl;
    m_pagePanel->setObjectName(QStringLiteral("pagePanel"));
    m_pagePanel->setMinimumSize(kPanelSize);
    root->addWidget(m_pagePanel, 1);

    // The texts are set by retranslate(), now and at every change of language.
    m_facePageButton = FormWidgets::button(QString(), QStringLiteral("facePageButton"));
    m_mannerPageButton = FormWidgets::button(QString(), QStringLiteral("mannerPageButton"));
    m_selectionResultsButton = FormWidgets::button(QString(), QStringLiteral("selectionResultsButton"));
    m_lifeIndicesButton = FormWidgets::button(QString(), QStringLiteral("lifeIndicesButton"));
    m_physiognomyPkButton = FormWidgets::button(QString(), QStringLiteral("physiognomyPkButton"));
    m_overallPkButton = FormWidgets::button(QString(), QStringLiteral("overallPkButton"));
    // The buttons with the longer texts are wider, so the row keeps its proportions under any font.
    for (QPushButton* button : {m_facePageButton, m_mannerPageButton, m_physiognomyPkButton, m_overallPkButton})
        button->setMinimumWidth(80);
    for (QPushButton* button : {m_selectionResultsButton, m_lifeIndicesButton})
        button->setMinimumWidth(96);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(m_facePageButton);
    buttons->addWidget(m_mannerPageButton);
    buttons->addWidget(m_selectionResultsButton);
    buttons->addWidget(m_lifeIndicesButton);
    // The comparisons stand apart from the commands on the current subject.
    buttons->addSpacing(40);
    buttons->addWidget(m_physiognomyPkButton);
    buttons->addWidget(m_overallPkButton);
    buttons->addStretch();
    root->addLayout(buttons);

    m_nameEdit = FormWidgets::readOnlyField(QStringLiteral("nameEdit"), 110);
    m_sexEdit = FormWidgets::readOnlyField(QStringLiteral("sexEdit"), 64);
    m_nameLabel = new QLabel;
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setBuddy(m_nameEdit);
    m_sexLabel = new QLabel;
    m_sexLabel->setObjectName(QStringLiteral("sexLabel"));
    m_sexLabel->setBuddy(m_sexEdit);
    for (QLineEdit* field : {m_nameEdit, m_sexEdit}) {
        // Text to read, not a control: the window's colour; centred and framed as the form has always shown them.
        field->installEventFilter(this);
    }
    showFieldsAsText();
    auto* fields = new QHBoxLayout;
    fields->setSpacing(6);
    fields->addWidget(m_nameLabel);
    fields->addWidget(m_nameEdit);
    fields->addSpacing(60);
    fields->addWidget(m_sexLabel);
    fields->addWidget(m_sexEdit);
    fields->addStretch();
    root->addSpacing(4);
    root->addLayout(fields);

    connect(m_facePageButton, &QPushButton::clicked, this, &CCorvala20View::OnShowFacePage);
    connect(m_mannerPageButton, &QPushButton::clicked, this, &CCorvala20View::OnShowMannerPage);
    connect(m_selectionResultsButton, &QPushButton::clicked, this, &CCorvala20View::OnSelectionResults);
    connect(m_lifeIndicesButton, &QPushButton::clicked, this, &CCorvala20View::OnLifeIndices);
    connect(m_physiognomyPkButton, &QPushButton::clicked, this, &CCorvala20View::OnPhysiognomyPk);
    connect(m_overallPkButton, &QPushButton::clicked, this, &CCorvala20View::OnOverallPk);

    m_pictureTimer = new QTimer(this);
    m_pictureTimer->setObjectName(QStringLiteral("pictureTimer"));
    m_pictureTimer->setInterval(kPictureInterval);
    connect(m_pictureTimer, &QTimer::timeout, this, &CCorvala20View::swapPictures);
}

void CCorvala20View::createPages()
{
    if (m_facePage)
        return;
    // The pages work on the current subject's selection states, which live here for the whole run.
    m_facePage = new CFacePage(m_subject.face, m_pagePanel);
    // The demeanour page starts hidden; its form is built when the user first turns to it.
    m_mannerPage = new CMannerPage(m_subject.manner, m_pagePanel, CMannerPage::Building::WhenFirstShown);
    m_facePage->setObjectName(QStringLiteral("facePage"));
    m_mannerPage->setObjectName(QStringLiteral("mannerPage"));
    m_pagePanel->AddPage(m_facePage);
    m_pagePanel->AddPage(m_mannerPage);
    m_pagePanel->CreatePages();
}

void CCorvala20View::OnInitialUpdate()
{
    m_pictureTimer->start();
    emit captionChanged(newSubjectTitle());
    createPages();
    m_subject = Subject();
    m_modified = false;
    showSubjectFields();
    showSubjectPhoto();
}

bool CCorvala20View::canClose()
{
    return PromptSaveCurrent(PromptReason::General);
}

bool CCorvala20View::isSubjectModified() const
{
    return m_modified || (m_facePage && m_facePage->isModified()) || (m_mannerPage && m_mannerPage->isModified());
}

void CCorvala20View::clearModifiedFlags()
{
    m_modified = false;
    m_facePage->setModified(false);
    m_mannerPage->setModified(false);
}

void CCorvala20View::showCurrentTopics()
{
    m_facePage->ShowCurrentTopic();
    m_mannerPage->ShowCurrentTopic();
}

bool CCorvala20View::PromptSaveCurrent(PromptReason reason)
{
    if (!isSubjectModified())
        return true;
    CSavePromptDlg prompt(this);
    prompt.setPromptText(savePromptText(reason, m_subject.sequenceNumber));
    if (prompt.exec() != QDialog::Accepted)
        return true;
    // A save that stored nothing keeps the flags, so the changes are asked about again rather than lost.
    return OnSaveSubject();
}

bool CCorvala20View::OnNewSubject()
{
    if (!PromptSaveCurrent(PromptReason::General))
        return false;
    ClearFaceSelections(m_subject.face);
    ClearMannerSelections(m_subject.manner);
    showCurrentTopics();
    m_subject.name = Subject::newName();
    m_subject.sequenceNumber = 0;
    m_subject.sex = Subject::male();
    m_subject.photo.clear();
    showSubjectFields();
    showSubjectPhoto();
    emit captionChanged(newSubjectTitle());
    clearModifiedFlags();
    return true;
}

void CCorvala20View::detachSubjectFromReplacedDatabase()
{
    // Its number may belong to another subject in the new file: it is written nowhere until the user saves
    // it, so nothing lands in the restored file behind their back and no tick is lost.
    m_subject.sequenceNumber = 0;
    m_subject.name.clear();
    m_subject.sex.clear();
    showSubjectFields();
    emit captionChanged(newSubjectTitle());
    // A photo alone is worth the save question too.
    const bool anySelected =
        !buildSelectionResults(m_subject.face, m_subject.manner).isEmpty() || !m_subject.photo.isEmpty();
    clearModifiedFlags();
    m_modified = anySelected;
    m_subjectList.clear();
    if (m_database.isOpen())
        Messages::show(m_store.ReadSubjectList(m_subjectList));
}

void CCorvala20View::OnOpenSubject()
{
    if (!PromptSaveCurrent(PromptReason::General))
        return;
    Messages::show(m_store.ReadSubjectList(m_subjectList));
    QStringList names;
    for (const SubjectListEntry& entry : std::as_const(m_subjectList))
        names << entry.name;
    COpenSubjectDlg dialog(names, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    openListedSubject(findSubjectByName(m_subjectList, dialog.chosenName()));
}

void CCorvala20View::OnSubjectRanking()
{
    QList<RankingRow> rows;
    Messages::show(readRanking(m_database, rows));
    CRankingDlg dialog(rows, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const SubjectListEntry chosen = dialog.chosenSubject();
    // Asked only once a subject was chosen: looking at the ranking replaces nothing.
    if (!PromptSaveCurrent(PromptReason::General))
        return;
    // Read again after the question, whose save may have changed the list, and by number and name, so a
    // partner deleted meanwhile or a number given to someone else opens nobody.
    Messages::show(m_store.ReadSubjectList(m_subjectList));
    openListedSubject(findSubjectByNumberAndName(m_subjectList, chosen.sequenceNumber, chosen.name));
}

void CCorvala20View::openListedSubject(int index)
{
    if (index < 0) {
        Messages::show(tr("找不到此人的信息！"));
        return;
    }
    const SubjectListEntry entry = m_subjectList.at(index);
    // The selections are read first: when they cannot be read, the previous subject stays current whole.
    if (!Messages::show(m_store.LoadSelections(entry.sequenceNumber, m_subject)))
        return;
    m_subject.sequenceNumber = entry.sequenceNumber;
    m_subject.name = entry.name;
    m_subject.sex = entry.sex;
    showSubjectFields();
    showCurrentTopics();
    clearModifiedFlags();
    emit captionChanged(storedSubjectTitle(m_subject.name));
    showSubjectPhoto();
}

void CCorvala20View::addPhotoThumbnail(QHBoxLayout* row)
{
    // In the free space right of the pictures, as tall as they are: nothing the form places moves.
    row->addSpacing(16);
    m_photoThumbnail = new CPhotoThumbnail(QSize(kPictureSize.height(), kPictureSize.height()));
    row->addWidget(m_photoThumbnail);
    connect(m_photoThumbnail, &CPhotoThumbnail::clicked, this, &CCorvala20View::photoWindowRequested);
    connect(m_photoThumbnail, &CPhotoThumbnail::fileDropped, this, &CCorvala20View::photoFileDropped);
}

void CCorvala20View::showSubjectPhoto()
{
    if (!m_photoThumbnail->setPhoto(m_subject.photo)) {
        PhotoImage::Problem problem = PhotoImage::Problem::Unreadable;
        PhotoImage::decode(m_subject.photo, &problem);
        Messages::show(PhotoImage::problemText(problem));
    }
}

void CCorvala20View::setSubjectPhoto(const QByteArray& photo)
{
    if (photo == m_subject.photo)
        return;
    m_subject.photo = photo;
    m_modified = true;
    showSubjectPhoto();
}

void CCorvala20View::chooseFaceOption(int region, int topic, int option)
{
    m_subject.face.choose(region, topic, option);
    m_facePage->setModified(true);
    m_facePage->ShowCurrentTopic();
}

bool CCorvala20View::OnSaveSubject()
{
    return save(false);
}

bool CCorvala20View::OnSaveSubjectAs()
{
    return save(true);
}

bool CCorvala20View::save(bool asNew)
{
    SaveDialogNamer namer(this);
    const StoreResult saved = asNew ? askAndSaveAs(m_store, m_subject, namer) : askAndSave(m_store, m_subject, namer);
    if (!Messages::show(saved))
        return false;
    showSavedSubject();
    return true;
}

void CCorvala20View::showSavedSubject()
{
    showSubjectFields();
    emit captionChanged(storedSubjectTitle(m_subject.name));
    clearModifiedFlags();
}

void CCorvala20View::OnAllSubjects()
{
    for (;;) {
        Messages::show(m_store.ReadSubjectList(m_subjectList));
        QStringList names;
        for (const SubjectListEntry& entry : std::as_const(m_subjectList))
            names << entry.name;
        CStoredSubjectsDlg dialog(names, this);
        const int result = dialog.exec();
        if (result == CStoredSubjectsDlg::RenameRequested) {
            renameStoredSubject(m_subjectList.value(dialog.renameRow()));
            continue;
        }
        if (result != QDialog::Accepted)
            return;
        const QList<bool>& marks = dialog.marks();
        for (int i = 0; i < marks.size() && i < m_subjectList.size(); ++i) {
            if (!marks.at(i))
                continue;
            const SubjectListEntry& entry = m_subjectList.at(i);
            // The current subject is let go first. If its changes could not be saved, it stays, and so
            // do its rows: the view never shows a subject whose rows are gone.
            if (entry.sequenceNumber == m_subject.sequenceNumber && entry.name == m_subject.name && !OnNewSubject())
                continue;
            // Number and name as the list showed them: the store deletes nothing when another program
            // has meanwhile deleted that partner or given the number to someone else.
            Messages::show(m_store.DeleteSubject(entry.sequenceNumber, entry.name));
        }
    }
}

void CCorvala20View::renameStoredSubject(const SubjectListEntry& entry)
{
    if (entry.sequenceNumber == 0)
        return;
    QStringList otherNames;
    for (const SubjectListEntry& other : std::as_const(m_subjectList))
        if (other.sequenceNumber != entry.sequenceNumber || other.name != entry.name)
            otherNames << other.name;
    CRenameSubjectDlg dialog(entry.name, otherNames, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    switch (renameSubject(m_database, entry.sequenceNumber, entry.name, dialog.name())) {
    case RenameOutcome::Renamed:
        break;
    case RenameOutcome::EmptyName:
        return; // the dialog lets no empty name through
    case RenameOutcome::NameTaken:
        Messages::show(CRenameSubjectDlg::takenMessage(dialog.name()));
        return;
    case RenameOutcome::SubjectGone:
        Messages::show(tr("重命名失败：该对象已被删除或更改。"));
        return;
    case RenameOutcome::WriteFailed:
        Messages::show(tr("重命名失败！"));
        return;
    }
    // The partner on screen is the same row: its fields and caption follow, and its changes stay unsaved.
    if (entry.sequenceNumber == m_subject.sequenceNumber && entry.name == m_subject.name) {
        m_subject.name = dialog.name();
        showSubjectFields();
        emit captionChanged(storedSubjectTitle(m_subject.name));
    }
    m_store.ReadSubjectList(m_subjectList);
}

void CCorvala20View::OnRenameSubject()
{
    if (m_subject.sequenceNumber == 0)
        return;
    m_store.ReadSubjectList(m_subjectList);
    for (const SubjectListEntry& entry : std::as_const(m_subjectList)) {
        if (entry.sequenceNumber == m_subject.sequenceNumber && entry.name == m_subject.name) {
            renameStoredSubject(entry);
            return;
        }
    }
    Messages::show(tr("重命名失败：该对象已被删除或更改。"));
}

bool CCorvala20View::eventFilter(QObject* watched, QEvent* event)
{
    // The fields are text to read; a double click on them is the way to change the name of a stored partner.
    if ((watched == m_nameEdit || watched == m_sexEdit) && event->type() == QEvent::MouseButtonDblClick) {
        OnRenameSubject();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CCorvala20View::OnSelectionResults()
{
    for (;;) {
        const QList<SelectionResult> results = buildSelectionResults(m_subject.face, m_subject.manner);
        CSelectionResultsDlg dialog(selectionResultsTitle(m_subject.name), selectionResultLabels(results), this);
        if (dialog.exec() != QDialog::Accepted)
            break;
        removeSelectionResults(results, dialog.marks(), m_subject.face, m_subject.manner);
        if (dialog.removed())
            m_modified = true;
    }
    showCurrentTopics();
}

void CCorvala20View::OnShowFacePage()
{
    m_pagePanel->SelectPage(0);
}

void CCorvala20View::OnShowMannerPage()
{
    m_pagePanel->SelectPage(1);
}

void CCorvala20View::OnPrintReport()
{
    QByteArray photo;
    if (!chooseReportPhoto(&photo))
        return;
    PartnerReport report;
    Messages::show(makePartnerReport(m_database, m_subject, QDate::currentDate(), report));
    report.photo = photo;
    ReportOutput::preview(
        this, [report](QPagedPaintDevice* device) { return ReportDocument::partner(report, device); },
        ReportFiles::partnerReportFileName(report.name, report.date));
}

bool CCorvala20View::OnExportPdfReport()
{
    QByteArray photo;
    if (!chooseReportPhoto(&photo))
        return false;
    PartnerReport report;
    Messages::show(makePartnerReport(m_database, m_subject, QDate::currentDate(), report));
    report.photo = photo;
    return ReportOutput::exportPdf(
        this, ReportFiles::partnerReportFileName(report.name, report.date),
        [report](QPagedPaintDevice* device) { return ReportDocument::partner(report, device); });
}

bool CCorvala20View::chooseReportPhoto(QByteArray* photo)
{
    if (m_subject.photo.isEmpty())
        return true;
    CReportPhotoDlg dialog(this);
    dialog.setObjectName(QStringLiteral("reportPhotoDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (dialog.includePhoto())
        *photo = m_subject.photo;
    return true;
}

void CCorvala20View::OnLifeIndices()
{
    m_subject.indices = ComputeLifeIndices(m_subject.face, m_subject.manner);
    CLifeIndexDlg dialog(BidiText::isolated(m_subject.name) + tr(" — 十大人生指数"), m_subject.indices, this);
    connect(&dialog, &CLifeIndexDlg::detailRequested, this, [this, &dialog] { showIndexBreakdown(&dialog); });
    dialog.exec();
}

void CCorvala20View::OnIndexBreakdown()
{
    showIndexBreakdown(this);
}

void CCorvala20View::showIndexBreakdown(QWidget* parent)
{
    CIndexBreakdownDlg dialog(m_subject.name, m_subject.face, m_subject.manner, parent);
    dialog.exec();
}

void CCorvala20View::OnPhysiognomyPk()
{
    // The comparison reads only stored data; it opens whatever the answer and the save gave.
    PromptSaveCurrent(PromptReason::PhysiognomyPk);
    CPhysiognomyPkDlg dialog(m_database, this);
    dialog.exec();
}

void CCorvala20View::OnOverallPk()
{
    PromptSaveCurrent(PromptReason::OverallPk);
    COverallPkDlg dialog(m_database, this);
    dialog.exec();
}

void CCorvala20View::OnIndexWeights()
{
    CIndexWeightsDlg dialog(m_database, this);
    dialog.exec();
}

void CCorvala20View::OnOverallWeights()
{
    COverallWeightsDlg dialog(m_database, this);
    dialog.exec();
}

void CCorvala20View::swapPictures()
{
    const bool productShown = !m_productPicture->isHidden();
    m_productPicture->setVisible(!productShown);
    m_emblemPicture->setVisible(productShown);
}

void CCorvala20View::showSubjectFields()
{
    const QSignalBlocker nameBlocker(m_nameEdit);
    const QSignalBlocker sexBlocker(m_sexEdit);
    // An unsaved subject's name is the program's own word, shown in the current language; a stored name is
    // the user's and stays as typed.
    m_nameEdit->setText(m_subject.sequenceNumber == 0 && m_subject.name == Subject::newName() ? Subject::shownNewName()
                                                                                              : m_subject.name);
    m_nameEdit->setCursorPosition(0); // a long name shows its start, not its end
    m_sexEdit->setText(Subject::shownSex(m_subject.sex));
}
