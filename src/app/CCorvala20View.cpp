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
#include "CSelectionResultsDlg.h"
#include "CStoredSubjectsDlg.h"
#include "CSvgPicture.h"
#include "CWeightsDlg.h"
#include "Database.h"
#include "FormWidgets.h"
#include "Identity.h"
#include "LifeIndexComputation.h"
#include "Messages.h"
#include "PhotoImage.h"
#include "ReportOutput.h"
#include "SaveDialogNamer.h"
#include "SavePromptQuestion.h"
#include "SubjectRanking.h"
#include "SubjectRename.h"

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
    : QWidget(parent), m_database(database), m_edited(database), m_store(m_edited.store())
{
    setObjectName(QStringLiteral("mainView"));
    buildForm();
    retranslate();
    connect(&m_edited, &EditedSubject::identityChanged, this, [this] {
        showSubjectFields();
        showCaption();
    });
    connect(&m_edited, &EditedSubject::photoChanged, this, &CCorvala20View::showSubjectPhoto);
}

void CCorvala20View::showCaption()
{
    const Subject& subject = m_edited.subject();
    emit captionChanged(subject.sequenceNumber != 0 ? storedSubjectTitle(subject.name) : newSubjectTitle());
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
        // Without its frame a field keeps the height it had with one, so the form's rows stay where they are.
        field->setMinimumHeight(0);
        field->setFrame(true);
        const int framedHeight = field->sizeHint().height();
        field->setFrame(false);
        field->setMinimumHeight(framedHeight);
    }
}

void CCorvala20View::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The look (palette, style) and the font may change at any time: the fields keep the window's colour and
    // their height.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange ||
        event->type() == QEvent::StyleChange)
        showFieldsAsText();
    if (event->type() != QEvent::LanguageChange)
        return;
    retranslate();
    showSubjectFields();
    showCaption();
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
    m_productPicture->setAccessibleName(Identity::productName());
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
        // Text to read, not a control: no frame and the window's colour, centred as the form has always shown
        // them; a double click still renames.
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
    // The pages work on the partner on screen, which lives here for the whole run.
    m_facePage = new CFacePage(m_edited, m_pagePanel);
    // The demeanour page starts hidden; its form is built when the user first turns to it.
    m_mannerPage = new CMannerPage(m_edited, m_pagePanel, CMannerPage::Building::WhenFirstShown);
    m_facePage->setObjectName(QStringLiteral("facePage"));
    m_mannerPage->setObjectName(QStringLiteral("mannerPage"));
    m_pagePanel->AddPage(m_facePage);
    m_pagePanel->AddPage(m_mannerPage);
    m_pagePanel->CreatePages();
    // The photo stands above the page, so Tab reaches it last in the round that starts on the page: after the
    // command row, before the page again. Set once the pages' controls are in the chain.
    QWidget::setTabOrder(m_overallPkButton, m_photoThumbnail);
    focusFirstPageStop();
}

void CCorvala20View::focusFirstPageStop()
{
    // Tab runs round the page and then the command row below it; the round starts on the page, where the
    // reading starts, rather than on the row, which Qt's order of creation would pick.
    for (QWidget* w = m_facePage->nextInFocusChain(); w && w != m_facePage; w = w->nextInFocusChain()) {
        if (m_facePage->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void CCorvala20View::OnInitialUpdate()
{
    m_pictureTimer->start();
    emit captionChanged(newSubjectTitle());
    createPages();
    showSubjectFields();
    showSubjectPhoto();
}

bool CCorvala20View::canClose()
{
    SavePromptQuestion question(this);
    SaveDialogNamer namer(this);
    return Messages::show(m_edited.close(question, namer));
}

bool CCorvala20View::PromptSaveCurrent(PromptReason reason)
{
    SavePromptQuestion question(this);
    SaveDialogNamer namer(this);
    return Messages::show(m_edited.offerToSave(reason, question, namer));
}

bool CCorvala20View::OnNewSubject()
{
    SavePromptQuestion question(this);
    SaveDialogNamer namer(this);
    return Messages::show(m_edited.newSubject(question, namer));
}

void CCorvala20View::detachSubjectFromReplacedDatabase()
{
    m_edited.detachFromReplacedDatabase();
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
    Messages::show(m_edited.open(m_subjectList.at(index)));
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
    if (!m_photoThumbnail->setPhoto(subject().photo)) {
        PhotoImage::Problem problem = PhotoImage::Problem::Unreadable;
        PhotoImage::decode(subject().photo, &problem);
        Messages::show(PhotoImage::problemText(problem));
    }
}

void CCorvala20View::setSubjectPhoto(const QByteArray& photo)
{
    // The thumbnail follows the partner's signal, undo included.
    m_edited.setPhoto(photo);
}

void CCorvala20View::chooseFaceOptions(const QList<EditedSubject::FaceChoice>& choices)
{
    m_edited.chooseFaceOptions(choices);
}

bool CCorvala20View::OnSaveSubject()
{
    SaveDialogNamer namer(this);
    return Messages::show(m_edited.save(namer));
}

bool CCorvala20View::OnSaveSubjectAs()
{
    SaveDialogNamer namer(this);
    return Messages::show(m_edited.saveAs(namer));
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
        SavePromptQuestion question(this);
        SaveDialogNamer namer(this);
        for (int i = 0; i < marks.size() && i < m_subjectList.size(); ++i) {
            if (marks.at(i))
                Messages::show(m_edited.deleteStored(m_subjectList.at(i), question, namer));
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
    if (m_edited.isCurrent(entry))
        m_edited.renamed(dialog.name());
    m_store.ReadSubjectList(m_subjectList);
}

void CCorvala20View::OnRenameSubject()
{
    if (subject().sequenceNumber == 0)
        return;
    m_store.ReadSubjectList(m_subjectList);
    for (const SubjectListEntry& entry : std::as_const(m_subjectList)) {
        if (m_edited.isCurrent(entry)) {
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
        const QList<SelectionResult> results = buildSelectionResults(subject().face, subject().manner);
        CSelectionResultsDlg dialog(selectionResultsTitle(subject().name), selectionResultLabels(results), this);
        if (dialog.exec() != QDialog::Accepted)
            break;
        m_edited.removeSelections(results, dialog.marks());
    }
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
    Messages::show(makePartnerReport(m_database, subject(), QDate::currentDate(), report));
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
    Messages::show(makePartnerReport(m_database, subject(), QDate::currentDate(), report));
    report.photo = photo;
    return ReportOutput::exportPdf(
        this, ReportFiles::partnerReportFileName(report.name, report.date),
        [report](QPagedPaintDevice* device) { return ReportDocument::partner(report, device); });
}

bool CCorvala20View::chooseReportPhoto(QByteArray* photo)
{
    if (subject().photo.isEmpty())
        return true;
    CReportPhotoDlg dialog(this);
    dialog.setObjectName(QStringLiteral("reportPhotoDialog"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (dialog.includePhoto())
        *photo = subject().photo;
    return true;
}

void CCorvala20View::OnLifeIndices()
{
    const LifeIndices indices = ComputeLifeIndices(subject().face, subject().manner);
    CLifeIndexDlg dialog(BidiText::isolated(subject().name) + tr(" — 十大人生指数"), indices, this);
    connect(&dialog, &CLifeIndexDlg::detailRequested, this, [this, &dialog] { showIndexBreakdown(&dialog); });
    dialog.exec();
}

void CCorvala20View::OnIndexBreakdown()
{
    showIndexBreakdown(this);
}

void CCorvala20View::showIndexBreakdown(QWidget* parent)
{
    CIndexBreakdownDlg dialog(subject().name, subject().face, subject().manner, parent);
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
    const Subject& shown = subject();
    m_nameEdit->setText(shown.sequenceNumber == 0 && shown.name == Subject::newName() ? Subject::shownNewName()
                                                                                      : shown.name);
    m_nameEdit->setCursorPosition(0); // a long name shows its start, not its end
    m_sexEdit->setText(Subject::shownSex(shown.sex));
}
