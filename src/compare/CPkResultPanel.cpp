#include "CPkResultPanel.h"

#include "Comparison.h"
#include "ShowHelp.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* resultLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setMinimumWidth(110);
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
    form->addRow(QStringLiteral("赢家："), m_winner);
    form->addRow(QStringLiteral("输家："), m_loser);
    form->addRow(QStringLiteral("差距："), m_gap);

    auto* weightsButton = button(QStringLiteral("重要值设定"), QStringLiteral("weightsButton"), this);
    auto* helpButton = button(QStringLiteral("帮  助"), QStringLiteral("helpButton"), this);
    auto* closeButton = button(QStringLiteral("关  闭"), QStringLiteral("closeButton"), this);
    closeButton->setDefault(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(group);
    column->addStretch();
    column->addWidget(weightsButton);
    column->addWidget(helpButton);
    column->addWidget(closeButton);

    connect(weightsButton, &QPushButton::clicked, this, &CPkResultPanel::weightsRequested);
    connect(helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
    connect(closeButton, &QPushButton::clicked, this, &CPkResultPanel::closeRequested);
}

void CPkResultPanel::setOutcome(const PkOutcome& outcome)
{
    m_winner->setText(outcome.winner);
    m_loser->setText(outcome.loser);
    m_gap->setText(outcome.gap);
}

QComboBox* CPkResultPanel::subjectCombo(const QString& objectName, const SubjectList& subjects, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setMinimumWidth(130);
    combo->setMaxVisibleItems(15);
    for (const SubjectListEntry& entry : subjects)
        combo->addItem(entry.name);
    combo->setCurrentIndex(-1);
    return combo;
}

QPushButton* CPkResultPanel::button(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    return b;
}

QFrame* CPkResultPanel::dashedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("border: none; border-top: 1px dashed #808080;"));
    line->setFixedHeight(2);
    return line;
}
