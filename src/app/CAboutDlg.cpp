#include "CAboutDlg.h"
#include "ui_CAboutDlg.h"

#include "Artwork.h"
#include "ProgramVersion.h"

#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui::CAboutDlg)
{
    m_ui->setupUi(this);
    m_ui->versionLabel->setText(QStringLiteral("Tessaly %1 版").arg(kProgramVersion));
    constexpr int kIconSize = 40;
    m_ui->iconLabel->setPixmap(Artwork::applicationIcon().pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    m_ui->iconLabel->setMinimumWidth(kIconSize);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(sizeHint().expandedTo(size()));
}

CAboutDlg::~CAboutDlg() = default;
