#pragma once

#include "SubjectStore.h"

#include <QDialog>
#include <QList>

class CPkResultPanel;
class Database;
class QComboBox;
class QLineEdit;
class QPushButton;

// Two stored subjects side by side over the eight overall criteria: the physiognomy index and seven
// marks of the user's own, which can be edited, reset, reloaded and stored here.
class COverallPkDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCriteriaCount = 8;

    explicit COverallPkDlg(Database& db, QWidget* parent = nullptr);

    void accept() override;

private:
    struct Side
    {
        QComboBox* combo = nullptr;
        QList<QLineEdit*> fields; // the eight criteria
        QLineEdit* overallField = nullptr;
        QPushButton* saveButton = nullptr;
        int sequenceNumber = 0;
        QList<int> scores = QList<int>(kCriteriaCount, 0);
        int overall = 0;
    };

    void onSubjectChosen(Side& side);
    void onFieldEdited(Side& side, int field);
    void onSave(Side& side);
    void onReset(Side& side);
    void onWeights();
    void loadSide(Side& side);
    void recompute(Side& side);
    bool readForm();
    void writeForm();
    void showResult();

    Database& m_db;
    SubjectList m_subjects;
    QList<int> m_weights;
    Side m_a;
    Side m_b;
    CPkResultPanel* m_result = nullptr;
};
