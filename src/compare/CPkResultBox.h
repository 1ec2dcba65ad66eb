#pragma once

#include <QGroupBox>

class QLabel;
struct PkOutcome;

// The result group of both comparisons: winner, loser and gap.
class CPkResultBox : public QGroupBox
{
    Q_OBJECT

public:
    CPkResultBox(const QString& title, QWidget* parent = nullptr);

    void setOutcome(const PkOutcome& outcome);

private:
    QLabel* m_winner;
    QLabel* m_loser;
    QLabel* m_gap;
};
