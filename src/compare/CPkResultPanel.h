#pragma once

#include <QWidget>

class QLabel;
struct PkOutcome;

// The right-hand column both comparisons share: the result group (winner, loser, gap) and the buttons
// "重要值设定", "帮  助" and "关  闭".
class CPkResultPanel : public QWidget
{
    Q_OBJECT

public:
    CPkResultPanel(const QString& resultTitle, QWidget* parent = nullptr);

    void setOutcome(const PkOutcome& outcome);

signals:
    void weightsRequested();
    void closeRequested();

private:
    QLabel* m_winner;
    QLabel* m_loser;
    QLabel* m_gap;
};
