/*
 * Fills the shared two-sided comparison form with the life indices. physiognomyForm supplies the
 * captions, field names and weight set, and the overrides make every figure read-only, read a
 * side's stored life indices and open the index weights dialog.
 */
#include "CPhysiognomyPkDlg.h"

#include "CWeightsDlg.h"
#include "FormWidgets.h"
#include "LifeIndex.h"
#include "Messages.h"

#include <QLineEdit>

CPkDlgBase::Form CPhysiognomyPkDlg::physiognomyForm()
{
    Form form;
    form.title = tr("相理ＰＫ");
    form.resultTitle = tr("相理PK结果");
    for (int i = 0; i < kLifeIndexCount; ++i)
        form.captions << lifeIndexCaption(i);
    form.compositeCaption = tr("综合指数");
    form.figureFieldName = QStringLiteral("IndexField%1");
    form.compositeFieldName = QStringLiteral("CompositeField");
    form.weightSetKind = WeightSetKind::IndexWeights;
    return form;
}

CPhysiognomyPkDlg::CPhysiognomyPkDlg(Database& db, QWidget* parent) : CPkDlgBase(db, physiognomyForm(), parent)
{
    // buildForm runs here rather than in the base constructor, because only once this object is
    // constructed do its calls to createFigureField reach the override below.
    buildForm();
}

QLineEdit* CPhysiognomyPkDlg::createFigureField(Side&, int, const QString& objectName)
{
    return FormWidgets::readOnlyField(objectName, kFigureFieldWidth, this);
}

void CPhysiognomyPkDlg::readStoredValues(Side& side)
{
    Messages::show(readLifeIndices(m_db, side.sequenceNumber, side.values));
}

std::unique_ptr<CWeightsDlg> CPhysiognomyPkDlg::createWeightsDlg()
{
    return std::make_unique<CIndexWeightsDlg>(m_db, this);
}
