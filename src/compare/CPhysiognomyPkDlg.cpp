#include "CPhysiognomyPkDlg.h"

#include "CPkResultPanel.h"
#include "CWeightsDlg.h"
#include "Comparison.h"
#include "LifeIndexComputation.h"
#include "Weights.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kTitle = QStringLiteral("相理ＰＫ");

QLineEdit* figureField(const QString& objectName, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(64);
    return field;
}

} // namespace

CPhysiognomyPkDlg::CPhysiognomyPkDlg(Database& db, QWidget* parent)
    : QDialog(parent), m_db(db), m_weights(kLifeIndexCount, 0)
{
    setWindowTitle(kTitle);
    SubjectStore(m_db).readSubjectNames(m_subjects);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    for (Side* side : {&m_a, &m_b}) {
        const int column = side == &m_a ? 1 : 2;
        const QString prefix = side == &m_a ? QStringLiteral("a") : QStringLiteral("b");
        side->combo = CPkResultPanel::subjectCombo(prefix + QStringLiteral("SubjectCombo"), m_subjects, this);
        grid->addWidget(side->combo, 0, column);
        for (int i = 0; i < kLifeIndexCount; ++i) {
            side->fields << figureField(prefix + QStringLiteral("IndexField%1").arg(i), this);
            grid->addWidget(side->fields.last(), i + 1, column, Qt::AlignHCenter);
        }
        side->fields << figureField(prefix + QStringLiteral("CompositeField"), this);
        grid->addWidget(side->fields.last(), kLifeIndexCount + 2, column, Qt::AlignHCenter);
        connect(side->combo, &QComboBox::currentIndexChanged, this, [this, side] { onSubjectChosen(*side); });
        // Choosing the name already shown reads the subject again, as another window may have stored it.
        connect(side->combo, &QComboBox::activated, this, [this, side] { onSubjectChosen(*side); });
    }
    for (int i = 0; i < kLifeIndexCount; ++i)
        grid->addWidget(new QLabel(lifeIndexCaption(i), this), i + 1, 0);
    grid->addWidget(CPkResultPanel::dashedLine(this), kLifeIndexCount + 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("综合指数"), this), kLifeIndexCount + 2, 0);

    m_result = new CPkResultPanel(QStringLiteral("相理PK结果"), this);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(m_result);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_result, &CPkResultPanel::weightsRequested, this, &CPhysiognomyPkDlg::onWeights);
    connect(m_result, &CPkResultPanel::closeRequested, this, &QDialog::accept);

    loadCurrentWeights(m_db, WeightSetKind::IndexWeights, m_weights);
}

void CPhysiognomyPkDlg::onSubjectChosen(Side& side)
{
    const int pos = side.combo->currentIndex();
    if (pos < 0 || pos >= m_subjects.size())
        return;
    readLifeIndices(m_db, m_subjects[pos].sequenceNumber, side.indices);
    recompute(side);
    showFigures();
    showResult();
}

void CPhysiognomyPkDlg::onWeights()
{
    CIndexWeightsDlg dialog(m_db, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_weights = dialog.weights();
    recompute(m_a);
    recompute(m_b);
    showFigures();
    showResult();
}

void CPhysiognomyPkDlg::recompute(Side& side)
{
    side.composite = WeightedComposite(side.indices, m_weights, weightSum(m_weights));
}

void CPhysiognomyPkDlg::showFigures()
{
    for (Side* side : {&m_a, &m_b}) {
        for (int i = 0; i < kLifeIndexCount; ++i)
            side->fields[i]->setText(QString::number(side->indices[i]));
        side->fields[kLifeIndexCount]->setText(QString::number(side->composite));
    }
}

void CPhysiognomyPkDlg::showResult()
{
    const PkOutcome outcome = comparePk(
        kTitle, m_a.combo->currentIndex(), m_b.combo->currentIndex(), CPkResultPanel::chosenName(m_a.combo, m_subjects),
        CPkResultPanel::chosenName(m_b.combo, m_subjects), m_a.composite, m_b.composite);
    setWindowTitle(outcome.title);
    m_result->setOutcome(outcome);
}
