#include "CLifeIndexDlg.h"
#include "FormWidgets.h"
#include "ui_CLifeIndexDlg.h"
#include <QEvent>
#include <QRegularExpression>

#include "CClippedPicture.h"
#include "CHelpWindow.h"
#include "IndexFigures.h"

#include <QLabel>
#include <QPushButton>

CLifeIndexDlg::CLifeIndexDlg(const QString& title, const LifeIndices& values, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CLifeIndexDlg)
{
    m_ui->setupUi(this);
    setWindowTitle(title);

    writeCaptions();
    for (int i = 0; i < kLifeIndexCount; ++i) {
        findChild<QLabel*>(QStringLiteral("valueLabel%1").arg(i))->setText(IndexFigures::valueText(values[i]));
        // The bar widget is exactly the shown part of the picture; the layout puts its foot on the base line.
        auto* bar = findChild<CClippedPicture*>(QStringLiteral("indexBar%1").arg(i));
        bar->setSource(QStringLiteral(":/pages/index-bar.svg"));
        bar->setFixedSize(IndexFigures::kBarWidth, IndexFigures::barHeight(values[i]));
    }

    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
    // Shares the cell of the button row with the other buttons' layout, so they keep their places.
    connect(m_ui->detailButton, &QPushButton::clicked, this, &CLifeIndexDlg::detailRequested);
}

CLifeIndexDlg::~CLifeIndexDlg() = default;

void CLifeIndexDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    FormWidgets::retranslateForm(
        this,
        [this] {
            m_ui->retranslateUi(this);
            writeCaptions();
        },
        true, findChildren<QLabel*>(QRegularExpression(QStringLiteral("^valueLabel\\d+$"))));
}

void CLifeIndexDlg::writeCaptions()
{
    for (int i = 0; i < kLifeIndexCount; ++i)
        findChild<QLabel*>(QStringLiteral("captionLabel%1").arg(i))->setText(lifeIndexCaption(i));
}
