#pragma once

#include "LifeIndex.h"
#include "SubjectStore.h"

#include <QDialog>
#include <QList>

class CPkResultPanel;
class Database;
class QComboBox;
class QLineEdit;

// Two stored subjects side by side by their ten life indices, ranked by the weighted composite index.
// Reads the database only.
class CPhysiognomyPkDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CPhysiognomyPkDlg(Database& db, QWidget* parent = nullptr);

private:
    struct Side
    {
        QComboBox* combo = nullptr;
        QList<QLineEdit*> fields; // ten indices, then the composite
        QList<int> indices = QList<int>(kLifeIndexCount, 0);
        int composite = 0;
    };

    void onSubjectChosen(Side& side);
    void onWeights();
    void recompute(Side& side);
    void showFigures();
    void showResult();

    Database& m_db;
    SubjectList m_subjects;
    QList<int> m_weights;
    Side m_a;
    Side m_b;
    CPkResultPanel* m_result = nullptr;
};
