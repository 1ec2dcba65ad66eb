#pragma once

#include "WeightSet.h"

#include <QDialog>
#include <QList>

class Database;
class QLineEdit;
class QSpinBox;

// The importance-weight dialog, one design for both weight sets: a field per weight, the running sum
// kept within the set's limit, defaults, all-zero, and storing the current row on "保存并退出".
class CWeightsDlg : public QDialog
{
    Q_OBJECT

public:
    CWeightsDlg(Database& db, const WeightSet& set, QWidget* parent = nullptr);

    // Valid after the dialog was accepted; the comparisons take them over without reading the table.
    const QList<int>& weights() const { return m_weights; }
    int weightSum() const { return ::weightSum(m_weights); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onWeightEdited(int field);
    void onFieldLeft();
    void loadCurrentRow();
    void showLoadedRow();
    void onDefaults();
    void onAllZero();
    void onSave();
    bool readForm();
    void writeForm();

    Database& m_db;
    const WeightSet m_set;
    QList<int> m_weights;
    QList<QSpinBox*> m_fields;
    QLineEdit* m_sumEdit = nullptr;
};

class CIndexWeightsDlg : public CWeightsDlg
{
    Q_OBJECT

public:
    explicit CIndexWeightsDlg(Database& db, QWidget* parent = nullptr)
        : CWeightsDlg(db, WeightSet::indexWeights(), parent)
    {}
};

class COverallWeightsDlg : public CWeightsDlg
{
    Q_OBJECT

public:
    explicit COverallWeightsDlg(Database& db, QWidget* parent = nullptr)
        : CWeightsDlg(db, WeightSet::overallWeights(), parent)
    {}
};
