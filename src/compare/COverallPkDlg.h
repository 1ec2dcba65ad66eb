#pragma once

#include "CPkDlgBase.h"

#include <array>

class QPushButton;

// Two stored subjects side by side over the eight overall criteria: the physiognomy index and seven
// marks of the user's own, which can be edited, reset, reloaded and stored here.
class COverallPkDlg : public CPkDlgBase
{
    Q_OBJECT

public:
    explicit COverallPkDlg(Database& db, QWidget* parent = nullptr);

    void accept() override;

private:
    static Form overallForm();

    QLineEdit* createFigureField(Side& side, int figure, const QString& objectName) override;
    void addSideControls(Side& side, QGridLayout* grid, int row) override;
    void readStoredValues(Side& side) override;
    std::unique_ptr<CWeightsDlg> createWeightsDlg() override;
    void subjectLoaded(Side& side) override;
    void weightsChanged() override;
    bool readFormForReport() override;

    void onFieldEdited(Side& side, int field);
    void onSave(Side& side);
    void onReset(Side& side);
    bool readForm();
    QPushButton*& saveButtonOf(const Side& side);

    std::array<QPushButton*, 2> m_saveButtons = {};
};
