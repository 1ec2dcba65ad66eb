#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
struct PkOutcome;

// The right-hand column both comparisons share: the result group (winner, loser, gap) and the buttons
// "雷达图", "导出报告", "重要值设定", "帮  助" and "关  闭".
class CPkResultPanel : public QWidget
{
    Q_OBJECT

public:
    CPkResultPanel(const QString& resultTitle, QWidget* parent = nullptr);

    void setOutcome(const PkOutcome& outcome);
    // A report and a radar chart need a subject on both sides.
    void setReportEnabled(bool enabled);

signals:
    void reportRequested();
    void radarRequested();
    void weightsRequested();
    void closeRequested();

private:
    QLabel* m_winner;
    QLabel* m_loser;
    QLabel* m_gap;
    QPushButton* m_reportButton;
    QPushButton* m_radarButton;
};
