#pragma once

#include "SubjectStore.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
struct PkOutcome;

// The right-hand column both comparisons share: the result group (winner, loser, gap) and the buttons
// "重要值设定", "帮  助" and "关  闭".
class CPkResultPanel : public QWidget
{
    Q_OBJECT

public:
    CPkResultPanel(const QString& resultTitle, QWidget* parent = nullptr);

    void setOutcome(const PkOutcome& outcome);

    // Pieces of the two columns, shaped alike in both comparisons.
    // Of fixed width: a long name is shown elided, in full in its tooltip.
    static QComboBox* subjectCombo(const QString& objectName, const SubjectList& subjects, QWidget* parent);
    // The full name of the chosen subject, empty when none is chosen.
    static QString chosenName(const QComboBox* combo, const SubjectList& subjects);
    static QFrame* dashedLine(QWidget* parent);
    // A push button that Enter never presses by accident: only "关  闭" is the default.
    static QPushButton* button(const QString& text, const QString& objectName, QWidget* parent);

signals:
    void weightsRequested();
    void closeRequested();

private:
    QLabel* m_winner;
    QLabel* m_loser;
    QLabel* m_gap;
};
