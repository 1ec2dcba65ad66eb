/*
 * Shows how one option moves each life index. For each of the kLifeIndexCount indices the
 * constructor writes the caption and the change figure, then shows at most one of two arrow
 * pictures, picked by IndexFigures::changeArrow. It then puts a rich-text legend into the main
 * layout. writeCaptions and writeLegend run once at construction and again inside retranslateForm
 * at each language change. writeLegend also runs at each palette change, so the legend's shades
 * follow the window background.
 */
#include "CIndexChangeDlg.h"
#include "FormWidgets.h"
#include "ui_CIndexChangeDlg.h"
#include <QEvent>
#include <QRegularExpression>

#include "CClippedPicture.h"
#include "CHelpWindow.h"
#include "IndexBreakdownModel.h"
#include "IndexFigures.h"

#include <QLabel>
#include <QPushButton>

CIndexChangeDlg::CIndexChangeDlg(const QString& title, const Deltas& deltas, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CIndexChangeDlg)
{
    m_ui->setupUi(this);
    setWindowTitle(title);

    writeCaptions();
    for (int i = 0; i < kLifeIndexCount; ++i) {
        const int d = deltas[i];
        // Looked up by object name: the form must hold changeLabel0 up to
        // changeLabel(kLifeIndexCount - 1), and likewise for the arrows and captions.
        findChild<QLabel*>(QStringLiteral("changeLabel%1").arg(i))->setText(IndexFigures::changeText(d));

        auto* up = findChild<CClippedPicture*>(QStringLiteral("upArrow%1").arg(i));
        auto* down = findChild<CClippedPicture*>(QStringLiteral("downArrow%1").arg(i));
        up->setSource(QStringLiteral(":/pages/arrow-up.svg"));
        down->setSource(QStringLiteral(":/pages/arrow-down.svg"));
        // The arrow carries the sign, which the number leaves out; say it to assistive tools too.
        up->setAccessibleName(tr("上升"));
        down->setAccessibleName(tr("下降"));
        // Both arrows get one fixed size, so whichever of them shows fills the same slot.
        for (CClippedPicture* arrow : {up, down}) {
            arrow->setFixedSize(IndexFigures::kArrowWidth, IndexFigures::kArrowHeight);
            // A column without any arrow would otherwise lose its spacing, moving the figures beside it.
            QSizePolicy policy = arrow->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            arrow->setSizePolicy(policy);
        }

        // Any result other than Up or Down hides both arrows; the retained size keeps the empty
        // slot.
        const IndexFigures::Arrow arrow = IndexFigures::changeArrow(d);
        up->setVisible(arrow == IndexFigures::Arrow::Up);
        down->setVisible(arrow == IndexFigures::Arrow::Down);
    }

    // Below the figures, above the buttons: the colour is not the only sign, but a reader should not have to guess it.
    m_legend = new QLabel(this);
    m_legend->setObjectName(QStringLiteral("legendLabel"));
    m_legend->setTextFormat(Qt::RichText);
    m_legend->setAlignment(Qt::AlignCenter);
    m_ui->mainLayout->insertWidget(1, m_legend);
    writeLegend();

    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
}

CIndexChangeDlg::~CIndexChangeDlg() = default;

void CIndexChangeDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // m_legend stays null until the constructor creates it, and a palette change can arrive before
    // that.
    if (event->type() == QEvent::PaletteChange && m_legend)
        writeLegend();
    if (event->type() != QEvent::LanguageChange)
        return;
    // The change labels are handed over as a separate list; their texts come from the deltas, not
    // from the form.
    FormWidgets::retranslateForm(
        this,
        [this] {
            m_ui->retranslateUi(this);
            writeCaptions();
            writeLegend();
        },
        true, findChildren<QLabel*>(QRegularExpression(QStringLiteral("^changeLabel\\d+$"))));
}

void CIndexChangeDlg::writeCaptions()
{
    // The colon is part of the translated string, so a language can use its own punctuation.
    for (int i = 0; i < kLifeIndexCount; ++i)
        findChild<QLabel*>(QStringLiteral("captionLabel%1").arg(i))->setText(tr("%1：").arg(lifeIndexCaption(i)));
}

void CIndexChangeDlg::writeLegend()
{
    // The Window role is used because the legend sits on the dialog itself; riseColor and
    // fallColor pick a shade that reads against it.
    const QColor background = palette().color(QPalette::Window);
    const QString item = QStringLiteral("<span style=\"color:%1\">%2</span>%3");
    // The texts are HTML-escaped because the label renders rich text. Only the arrow and colour
    // name take the colour; the explanation keeps the normal text colour.
    m_legend->setText(item.arg(IndexBreakdownModel::riseColor(background).name(), tr("▲ 红色").toHtmlEscaped(),
                               tr("：指数上升").toHtmlEscaped()) +
                      QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;") +
                      item.arg(IndexBreakdownModel::fallColor(background).name(), tr("▼ 绿色").toHtmlEscaped(),
                               tr("：指数下降").toHtmlEscaped()));
}
