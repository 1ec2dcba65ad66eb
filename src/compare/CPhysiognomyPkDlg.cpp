#include "CPhysiognomyPkDlg.h"

#include "CPkResultBox.h"
#include "CWeightsDlg.h"
#include "Comparison.h"
#include "LifeIndexComputation.h"
#include "Schema.h"
#include "ShowHelp.h"
#include "Weights.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

QFrame* dashedLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("border: none; border-top: 1px dashed #808080;"));
    line->setFixedHeight(2);
    return line;
}

} // namespace

CPhysiognomyPkDlg::CPhysiognomyPkDlg(Database& db, QWidget* parent)
    : QDialog(parent), m_db(db), m_weights(kLifeIndexCount, 0)
{
    setWindowTitle(kTitle);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    for (Side* side : {&m_a, &m_b}) {
        const bool isA = side == &m_a;
        const QString prefix = isA ? QStringLiteral("a") : QStringLiteral("b");
        side->combo = new QComboBox(this);
        side->combo->setObjectName(prefix + QStringLiteral("SubjectCombo"));
        side->combo->setMinimumWidth(130);
        side->combo->setMaxVisibleItems(15);
        grid->addWidget(side->combo, 0, isA ? 1 : 2);
        for (int i = 0; i < kLifeIndexCount; ++i) {
            side->fields << figureField(prefix + QStringLiteral("IndexField%1").arg(i), this);
            grid->addWidget(side->fields.last(), i + 1, isA ? 1 : 2, Qt::AlignHCenter);
        }
        side->fields << figureField(prefix + QStringLiteral("CompositeField"), this);
        grid->addWidget(side->fields.last(), kLifeIndexCount + 2, isA ? 1 : 2, Qt::AlignHCenter);
    }
    for (int i = 0; i < kLifeIndexCount; ++i)
        grid->addWidget(new QLabel(lifeIndexCaption(i), this), i + 1, 0);
    grid->addWidget(dashedLine(this), kLifeIndexCount + 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("综合指数"), this), kLifeIndexCount + 2, 0);

    m_result = new CPkResultBox(QStringLiteral("相理PK结果"), this);
    auto* weightsButton = new QPushButton(QStringLiteral("重要值设定"), this);
    weightsButton->setObjectName(QStringLiteral("weightsButton"));
    weightsButton->setAutoDefault(false);
    auto* helpButton = new QPushButton(QStringLiteral("帮  助"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    helpButton->setAutoDefault(false);
    auto* closeButton = new QPushButton(QStringLiteral("关  闭"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(m_result);
    right->addStretch();
    right->addWidget(weightsButton);
    right->addWidget(helpButton);
    right->addWidget(closeButton);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(right);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(weightsButton, &QPushButton::clicked, this, &CPhysiognomyPkDlg::onWeights);
    connect(helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    SubjectStore(m_db).ReadSubjectList(m_subjects);
    for (Side* side : {&m_a, &m_b}) {
        for (const SubjectListEntry& entry : m_subjects)
            side->combo->addItem(entry.name);
        side->combo->setCurrentIndex(-1);
        connect(side->combo, &QComboBox::currentIndexChanged, this, [this, side] { onSubjectChosen(*side); });
    }
    const WeightSet& set = WeightSet::indexWeights();
    LoadWeightRow(m_db, set.table, set.columns, Schema::kCurrentWeightRow, m_weights);
}

void CPhysiognomyPkDlg::onSubjectChosen(Side& side)
{
    const int pos = side.combo->currentIndex();
    if (pos < 0 || pos >= m_subjects.size())
        return;
    ReadNumberedRow(m_db, Schema::kExponent, Schema::indexColumns(), m_subjects[pos].sequenceNumber, side.indices);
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
    side.composite = WeightedComposite(side.indices, m_weights, WeightSum(m_weights));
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
    const PkOutcome outcome =
        ComparePk(kTitle, m_a.combo->currentIndex(), m_b.combo->currentIndex(), m_a.combo->currentText(),
                  m_b.combo->currentText(), m_a.composite, m_b.composite);
    setWindowTitle(outcome.title);
    m_result->setOutcome(outcome);
}
