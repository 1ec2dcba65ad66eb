#include "CPkResultPanel.h"

#include "CHelpWindow.h"
#include "Comparison.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVBoxLayout>

namespace {

// Names longer than these widths are elided, so a long stored name cannot widen the dialog.
constexpr int kSubjectListWidth = 130;
constexpr int kResultLabelWidth = 120;

void setElidedText(QLabel* label, const QString& text)
{
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, kResultLabelWidth);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
}

QLabel* resultLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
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
    setElidedText(m_winner, outcome.winner);
    setElidedText(m_loser, outcome.loser);
    setElidedText(m_gap, outcome.gap);
}

QComboBox* CPkResultPanel::subjectCombo(const QString& objectName, const SubjectList& subjects, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(objectName);
    combo->setFixedWidth(kSubjectListWidth);
    combo->setMaxVisibleItems(15);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = QRect(0, 0, kSubjectListWidth, combo->sizeHint().height());
    const int textWidth =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 4;
    for (const SubjectListEntry& entry : subjects) {
        const QString shown = combo->fontMetrics().elidedText(entry.name, Qt::ElideRight, textWidth);
        combo->addItem(shown);
        if (shown != entry.name)
            combo->setItemData(combo->count() - 1, entry.name, Qt::ToolTipRole);
    }
    combo->setCurrentIndex(-1);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [combo](int index) { combo->setToolTip(combo->itemData(index, Qt::ToolTipRole).toString()); });
    return combo;
}

QString CPkResultPanel::chosenName(const QComboBox* combo, const SubjectList& subjects)
{
    const int pos = combo->currentIndex();
    return pos >= 0 && pos < subjects.size() ? subjects[pos].name : QString();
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
