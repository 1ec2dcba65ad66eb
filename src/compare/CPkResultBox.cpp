/*
 * Builds a titled group of three selectable labels for a comparison's winner, loser and gap;
 * setOutcome copies the three strings of a PkOutcome into them as they stand, without eliding or
 * checking them.
 */
#include "CPkResultBox.h"

#include "Comparison.h"

#include <QFormLayout>
#include <QLabel>

namespace {

QLabel* resultLabel(const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // A minimum rather than a fixed width, so a long name widens the box instead of being cut.
    label->setMinimumWidth(110);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

CPkResultBox::CPkResultBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_winner(resultLabel(QStringLiteral("winnerLabel"), this)),
      m_loser(resultLabel(QStringLiteral("loserLabel"), this)), m_gap(resultLabel(QStringLiteral("gapLabel"), this))
{
    setObjectName(QStringLiteral("resultBox"));
    auto* form = new QFormLayout(this);
    form->setVerticalSpacing(14);
    form->addRow(QStringLiteral("赢家："), m_winner);
    form->addRow(QStringLiteral("输家："), m_loser);
    form->addRow(QStringLiteral("差距："), m_gap);
}

void CPkResultBox::setOutcome(const PkOutcome& outcome)
{
    m_winner->setText(outcome.winner);
    m_loser->setText(outcome.loser);
    m_gap->setText(outcome.gap);
}
