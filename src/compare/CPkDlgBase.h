#pragma once

#include "Comparison.h"
#include "SubjectStore.h"
#include "Weights.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

class CPkResultPanel;
class CRadarChartWindow;
struct RadarFigures;
class CWeightsDlg;
class Database;
class QComboBox;
class QGridLayout;
class QLineEdit;

// What both comparisons are made of: two stored subjects side by side, each chosen in a list over a column
// of figures with its weighted composite below, and the result panel ranking the two composites. Each
// comparison keeps only its figures, its weight set, its texts and its own controls.
class CPkDlgBase : public QDialog
{
    Q_OBJECT

protected:
    static constexpr int kFigureFieldWidth = 64;

    // The texts and names that tell the two comparisons apart.
    struct Form
    {
        QString title;
        QString resultTitle;
        QStringList captions; // one row, one figure per side
        QString compositeCaption;
        QString figureFieldName; // after the side's prefix, with %1 for the figure
        QString compositeFieldName;
        WeightSetKind weightSetKind = WeightSetKind::IndexWeights;
    };

    struct Side
    {
        QString prefix; // of the object names: "a" on the left, "b" on the right
        int column = 0;
        QLineEdit* filterEdit = nullptr; // above the list: narrows it to the names holding what is typed
        QComboBox* combo = nullptr;
        QList<QLineEdit*> fields;
        QLineEdit* compositeField = nullptr;
        int sequenceNumber = 0;
        QList<int> values;
        int composite = 0;
    };

    CPkDlgBase(Database& db, const Form& form, QWidget* parent);

    // Builds both columns and the result panel, then reads the current weights. Called at the end of each
    // comparison's constructor, so that the hooks below are the comparison's own.
    void buildForm();

    virtual QLineEdit* createFigureField(Side& side, int figure, const QString& objectName) = 0;
    // Controls of a comparison's own below a side's composite, in grid row `row`.
    virtual void addSideControls(Side& side, QGridLayout* grid, int row);
    // The side's stored figures; the read leaves zeros where nothing was read.
    virtual void readStoredValues(Side& side) = 0;
    virtual std::unique_ptr<CWeightsDlg> createWeightsDlg() = 0;
    // Run after a chosen subject was read and shown, and after new weights were taken and shown.
    virtual void subjectLoaded(Side& side);
    virtual void weightsChanged();
    // Brings the side's figures up to what the form shows before a report is made; false stops it.
    virtual bool readFormForReport();

    // Reads the side's subject again from the store, dropping whatever the form held for it.
    void reloadSide(Side& side);
    void computeComposite(Side& side);
    void writeForm();
    void showResult();
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Database& m_db;
    QList<int> m_weights;
    std::array<Side, 2> m_sides;

private:
    void onSubjectChosen(Side& side);
    void onWeights();
    void onReport();
    void onRadar();
    RadarFigures radarFigures() const;
    QComboBox* createSubjectCombo(const QString& objectName);
    QLineEdit* createFilterEdit(const QString& objectName);
    void onFilterEdited(Side& side, const QString& text);
    // Enter in a filter field: the best match of what is typed becomes the side's subject, read again if it
    // already was, as a pick from the list does.
    void chooseFilteredName(Side& side);
    QString chosenName(const Side& side) const;

    const Form m_form;
    SubjectList m_subjects;
    CPkResultPanel* m_result = nullptr;
    PkOutcome m_outcome;
    QPointer<CRadarChartWindow> m_radar;
};
