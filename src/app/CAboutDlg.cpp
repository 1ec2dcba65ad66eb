/*
 * Shows the About dialog: the designer form plus the program icon and the version. The window is
 * fixed to the size of its contents, and its texts and size are rebuilt on each language change.
 */
#include "CAboutDlg.h"
#include "ui_CAboutDlg.h"

#include "Artwork.h"
#include "ProgramVersion.h"

#include <QEvent>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_ui(new Ui::CAboutDlg)
{
    m_ui->setupUi(this);
    retranslate();
    constexpr int kIconSize = 40;
    // The pixmap is made at the widget's device pixel ratio, so the 40-pixel icon stays sharp on
    // high-density screens.
    m_ui->iconLabel->setPixmap(Artwork::applicationIcon().pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    m_ui->iconLabel->setMinimumWidth(kIconSize);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(sizeHint().expandedTo(size()));
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::retranslate()
{
    m_ui->versionLabel->setText(tr("Tessaly %1 版").arg(kProgramVersion));
}

void CAboutDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        retranslate();
        // A fixed size would keep the window as small as the last language needed.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setFixedSize(sizeHint());
    }
}
