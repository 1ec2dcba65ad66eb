#pragma once

#include "CPkDlgBase.h"

// Two stored subjects side by side by their ten life indices, ranked by the weighted composite index.
// Reads the database only.
class CPhysiognomyPkDlg : public CPkDlgBase
{
    Q_OBJECT

public:
    explicit CPhysiognomyPkDlg(Database& db, QWidget* parent = nullptr);

private:
    static Form physiognomyForm();

    QLineEdit* createFigureField(Side& side, int figure, const QString& objectName) override;
    void readStoredValues(Side& side) override;
    std::unique_ptr<CWeightsDlg> createWeightsDlg() override;
};
