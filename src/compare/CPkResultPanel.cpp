/*
 * Builds the column both comparisons share: a result group of three fixed-width labels above a
 * stack of buttons, each of which, help aside, only re-emits a signal for the dialog to act on.
 * setOutcome elides each text to the label width and keeps the whole text in a tooltip.
 * setReportEnabled switches the report and radar buttons together; both start disabled until a
 * caller enables them.
 */
#include "CPkResultPanel.h"

#include "CHelpWindow.h"
#include "Comparison.h"
#include "FormWidgets.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A name longer than the label is elided, so a long stored name cannot widen the dialog.
constexpr int kResultLabelWidth = 120;

void setElidedText(QLabel* label, const QString& text)
{
    // elidedText returns the text unchanged when it fits in 120 pixels, so the comparison below
    // tells whether anything was cut.
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, kResultLabelWidth);
    label->setText(shown);
    // An empty tooltip clears one left behind by an earlier, longer name.
    label->setToolTip(shown == text ? QString() : text);
}

QLabel* resultLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Fixed rather than minimum width, so the label is never wider than the width its text was
    // elided to.
    label->setFixedWidth(kResultLabelWidth);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

CPkResultPanel::CPkResultPanel(const QString& resultTitle, QWidget* parent) : QWidget(parent)
{
    auto* group = new QGroupBox(resultTitle, this);
    group->setObjectName(QStringLiteral("resultBox"));
    m_winner = resultLabel(QStringLiteral("winnerLabel"), group);
    m_loser = resultLabel(QStringLiteral("loserLabel"), group);
    m_gap = resultLabel(QStringLiteral("gapLabel"), group);
    auto* form = new QFormLayout(group);
    form->setVerticalSpacing(14);
    form->addRow(tr("赢家："), m_winner);
    form->addRow(tr("输家："), m_loser);
    form->addRow(tr("差距："), m_gap);

    // Above the others, in the space the stretch leaves, so the existing buttons keep their places.
    m_reportButton = FormWidgets::button(tr("导出报告"), QStringLiteral("reportButton"), this);
    m_reportButton->setEnabled(false);
    m_radarButton = FormWidgets::button(tr("雷达图"), QStringLiteral("radarButton"), this);
    m_radarButton->setEnabled(false);
    auto* weightsButton = FormWidgets::button(tr("重要值设定"), QStringLiteral("weightsButton"), this);
    auto* helpButton = FormWidgets::button(tr("帮  助"), QStringLiteral("helpButton"), this);
    auto* closeButton = FormWidgets::button(tr("关  闭"), QStringLiteral("closeButton"), this);
    // As the default button it is pressed by Enter in an enclosing dialog when no other button has
    // the focus.
    closeButton->setDefault(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(group);
    // The stretch keeps the result group at the top and the buttons at the bottom, whatever the
    // column's height.
    column->addStretch();
    column->addWidget(m_radarButton);
    column->addWidget(m_reportButton);
    column->addWidget(weightsButton);
    column->addWidget(helpButton);
    column->addWidget(closeButton);

    connect(m_reportButton, &QPushButton::clicked, this, &CPkResultPanel::reportRequested);
    connect(m_radarButton, &QPushButton::clicked, this, &CPkResultPanel::radarRequested);
    connect(weightsButton, &QPushButton::clicked, this, &CPkResultPanel::weightsRequested);
    connect(helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
    connect(closeButton, &QPushButton::clicked, this, &CPkResultPanel::closeRequested);
}

void CPkResultPanel::setOutcome(const PkOutcome& outcome)
{
    setElidedText(m_winner, outcome.winner);
    setElidedText(m_loser, outcome.loser);
    setElidedText(m_gap, outcome.gap);
}

void CPkResultPanel::setReportEnabled(bool enabled)
{
    m_reportButton->setEnabled(enabled);
    m_radarButton->setEnabled(enabled);
}
