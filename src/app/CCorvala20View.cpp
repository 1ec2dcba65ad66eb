#include "CCorvala20View.h"

#include "Artwork.h"
#include "CFacePage.h"
#include "CLifeIndexDlg.h"
#include "CMannerPage.h"
#include "COverallPkDlg.h"
#include "CPhysiognomyPkDlg.h"
#include "CWeightsDlg.h"
#include "LifeIndexComputation.h"
#include "CPageTabCtrl.h"
#include "CSvgPicture.h"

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

QPushButton* makeButton(const QString& text, const QString& objectName, int minimumWidth)
{
    auto* button = new QPushButton(text);
    button->setObjectName(objectName);
    button->setMinimumWidth(minimumWidth);
    button->setAutoDefault(false);
    return button;
}

QLineEdit* makeField(const QString& objectName, int width)
{
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(width);
    field->setFocusPolicy(Qt::NoFocus);
    return field;
}

} // namespace

CCorvala20View::CCorvala20View(Database& database, QWidget* parent) : QWidget(parent), m_database(database)
{
    setObjectName(QStringLiteral("mainView"));
    buildForm();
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
    m_emblemPicture->setAccessibleName(QStringLiteral("恋"));
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 0, 0, 0);
    top->addWidget(pictures);
    top->addStretch();
    root->addLayout(top);

    m_panel = new CPageTabCtrl;
    m_panel->setObjectName(QStringLiteral("pagePanel"));
    m_panel->setMinimumSize(kPanelSize);
    root->addWidget(m_panel, 1);

    m_facePageButton = makeButton(QStringLiteral("相貌特征"), QStringLiteral("facePageButton"), 80);
    m_mannerPageButton = makeButton(QStringLiteral("言谈举止"), QStringLiteral("mannerPageButton"), 80);
    m_selectionResultsButton = makeButton(QStringLiteral("查看所有选择"), QStringLiteral("selectionResultsButton"), 96);
    m_lifeIndicesButton = makeButton(QStringLiteral("十大人生指数"), QStringLiteral("lifeIndicesButton"), 96);
    m_physiognomyPkButton = makeButton(QStringLiteral("相理ＰＫ"), QStringLiteral("physiognomyPkButton"), 80);
    m_overallPkButton = makeButton(QStringLiteral("全面ＰＫ"), QStringLiteral("overallPkButton"), 80);
    // Its command arrives with the subject dialogs; the button is enabled together with it.
    m_selectionResultsButton->setEnabled(false);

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

    m_nameEdit = makeField(QStringLiteral("nameEdit"), 110);
    m_sexEdit = makeField(QStringLiteral("sexEdit"), 64);
    auto* nameLabel = new QLabel(QStringLiteral("姓名:"));
    nameLabel->setBuddy(m_nameEdit);
    auto* sexLabel = new QLabel(QStringLiteral("性别:"));
    sexLabel->setBuddy(m_sexEdit);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(6);
    fields->addWidget(nameLabel);
    fields->addWidget(m_nameEdit);
    fields->addSpacing(60);
    fields->addWidget(sexLabel);
    fields->addWidget(m_sexEdit);
    fields->addStretch();
    root->addSpacing(4);
    root->addLayout(fields);

    connect(m_facePageButton, &QPushButton::clicked, this, &CCorvala20View::OnShowFacePage);
    connect(m_mannerPageButton, &QPushButton::clicked, this, &CCorvala20View::OnShowMannerPage);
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
    m_facePage = new CFacePage(m_subject.face, m_panel);
    m_mannerPage = new CMannerPage(m_subject.manner, m_panel);
    m_facePage->setObjectName(QStringLiteral("facePage"));
    m_mannerPage->setObjectName(QStringLiteral("mannerPage"));
    m_panel->AddPage(m_facePage);
    m_panel->AddPage(m_mannerPage);
    m_panel->CreatePages();
}

void CCorvala20View::OnInitialUpdate()
{
    m_pictureTimer->start();
    setCaption(QStringLiteral("TessalyV2.31 — ") + Subject::newName());
    createPages();
    m_subject = Subject();
    m_modified = false;
    showSubjectFields();
}

bool CCorvala20View::canClose()
{
    return true;
}

void CCorvala20View::OnShowFacePage()
{
    m_panel->SelectPage(0);
}

void CCorvala20View::OnShowMannerPage()
{
    m_panel->SelectPage(1);
}

void CCorvala20View::OnLifeIndices()
{
    m_subject.indices = ComputeLifeIndices(m_subject.face, m_subject.manner);
    CLifeIndexDlg dialog(m_subject.name + QStringLiteral(" — 十大人生指数"), m_subject.indices, this);
    dialog.exec();
}

void CCorvala20View::OnPhysiognomyPk()
{
    CPhysiognomyPkDlg dialog(m_database, this);
    dialog.exec();
}

void CCorvala20View::OnOverallPk()
{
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

void CCorvala20View::setCaption(const QString& caption)
{
    m_caption = caption;
    emit captionChanged(caption);
}

void CCorvala20View::showSubjectFields()
{
    const QSignalBlocker nameBlocker(m_nameEdit);
    const QSignalBlocker sexBlocker(m_sexEdit);
    m_nameEdit->setText(m_subject.name);
    m_sexEdit->setText(m_subject.sex);
}
