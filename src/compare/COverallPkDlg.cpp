#include "COverallPkDlg.h"

#include "CPkResultPanel.h"
#include "CWeightsDlg.h"
#include "Comparison.h"
#include "LifeIndexComputation.h"
#include "Messages.h"
#include "Schema.h"
#include "Weights.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QValidator>

namespace {

const QString kTitle = QStringLiteral("全面ＰＫ");

// Digits only, and no more than a 16-bit column holds, so a stored mark never wraps.
class ScoreValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        if (input.isEmpty())
            return Intermediate;
        for (const QChar c : input)
            if (!c.isDigit() || c.unicode() > 0x7f)
                return Invalid;
        bool ok = false;
        const int value = input.toInt(&ok);
        return ok && value <= 32767 ? Acceptable : Invalid;
    }
};

QLineEdit* scoreField(const QString& objectName, bool editable, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(64);
    if (editable) {
        field->setValidator(new ScoreValidator(field));
    } else {
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
    }
    return field;
}

} // namespace

COverallPkDlg::COverallPkDlg(Database& db, QWidget* parent) : QDialog(parent), m_db(db), m_weights(kCriteriaCount, 0)
{
    setWindowTitle(kTitle);
    SubjectStore(m_db).readSubjectNames(m_subjects);
    const QStringList& names = Schema::overallColumns();

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    for (int i = 0; i < kCriteriaCount; ++i)
        grid->addWidget(new QLabel(names[i], this), i + 1, 0);
    grid->addWidget(CPkResultPanel::dashedLine(this), kCriteriaCount + 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("综合得分"), this), kCriteriaCount + 2, 0);

    for (Side* side : {&m_a, &m_b}) {
        const bool isA = side == &m_a;
        const int column = isA ? 1 : 2;
        const QString prefix = isA ? QStringLiteral("a") : QStringLiteral("b");
        side->combo = CPkResultPanel::subjectCombo(prefix + QStringLiteral("SubjectCombo"), m_subjects, this);
        grid->addWidget(side->combo, 0, column);
        connect(side->combo, &QComboBox::currentIndexChanged, this, [this, side] { onSubjectChosen(*side); });
        // Choosing the name already shown reads the subject again, dropping unsaved edits.
        connect(side->combo, &QComboBox::activated, this, [this, side] { onSubjectChosen(*side); });
        for (int i = 0; i < kCriteriaCount; ++i) {
            side->fields << scoreField(prefix + QStringLiteral("ScoreField%1").arg(i), true, this);
            grid->addWidget(side->fields.last(), i + 1, column, Qt::AlignHCenter);
            connect(side->fields.last(), &QLineEdit::textChanged, this, [this, side, i] { onFieldEdited(*side, i); });
        }
        side->overallField = scoreField(prefix + QStringLiteral("OverallField"), false, this);
        grid->addWidget(side->overallField, kCriteriaCount + 2, column, Qt::AlignHCenter);

        side->saveButton =
            CPkResultPanel::button(QStringLiteral("保存修改"), prefix + QStringLiteral("SaveButton"), this);
        side->saveButton->setEnabled(false);
        auto* reset = CPkResultPanel::button(QStringLiteral("重置为零"), prefix + QStringLiteral("ResetButton"), this);
        auto* restore =
            CPkResultPanel::button(QStringLiteral("恢复上次保存"), prefix + QStringLiteral("RestoreButton"), this);
        auto* buttons = new QVBoxLayout;
        buttons->addWidget(side->saveButton);
        buttons->addWidget(reset);
        buttons->addWidget(restore);
        grid->addLayout(buttons, kCriteriaCount + 3, column);

        connect(side->saveButton, &QPushButton::clicked, this, [this, side] { onSave(*side); });
        connect(reset, &QPushButton::clicked, this, [this, side] { onReset(*side); });
        // Reloading discards unsaved edits but leaves the save button as it is.
        connect(restore, &QPushButton::clicked, this, [this, side] { loadSide(*side); });
    }

    m_result = new CPkResultPanel(QStringLiteral("全面PK结果"), this);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(m_result);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_result, &CPkResultPanel::weightsRequested, this, &COverallPkDlg::onWeights);
    connect(m_result, &CPkResultPanel::closeRequested, this, &COverallPkDlg::accept);

    loadCurrentWeights(m_db, WeightSetKind::OverallWeights, m_weights);
    writeForm();
}

void COverallPkDlg::accept()
{
    // Closing reads the form like every other action, so a field left without a number is pointed out.
    if (readForm())
        QDialog::accept();
    else
        writeForm();
}

void COverallPkDlg::onSubjectChosen(Side& side)
{
    const int pos = side.combo->currentIndex();
    if (pos < 0 || pos >= m_subjects.size())
        return;
    side.sequenceNumber = m_subjects[pos].sequenceNumber;
    loadSide(side);
    side.saveButton->setEnabled(false);
}

void COverallPkDlg::onFieldEdited(Side& side, int field)
{
    if (side.fields[field]->text().isEmpty())
        return;
    readForm();
    recompute(side);
    writeForm();
    showResult();
    side.saveButton->setEnabled(true);
}

void COverallPkDlg::onSave(Side& side)
{
    readForm();
    // After a failed save (its message shown) the button stays: the scores are not stored yet.
    const bool saved = saveOverallScores(m_db, side.sequenceNumber, side.scores);
    writeForm();
    side.saveButton->setEnabled(!saved);
}

void COverallPkDlg::onReset(Side& side)
{
    side.scores.fill(0);
    side.overall = 0;
    writeForm();
    showResult();
}

void COverallPkDlg::onWeights()
{
    COverallWeightsDlg dialog(m_db, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_weights = dialog.weights();
    recompute(m_a);
    recompute(m_b);
    writeForm();
    showResult();
    m_a.saveButton->setEnabled(true);
    m_b.saveButton->setEnabled(true);
}

void COverallPkDlg::loadSide(Side& side)
{
    readOverallScores(m_db, side.sequenceNumber, side.scores);
    recompute(side);
    writeForm();
    showResult();
}

void COverallPkDlg::recompute(Side& side)
{
    side.overall = WeightedComposite(side.scores, m_weights, weightSum(m_weights));
}

bool COverallPkDlg::readForm()
{
    // Fields are read in form order; from a field without a number on, the previous values stand.
    for (Side* side : {&m_a, &m_b})
        for (int i = 0; i < kCriteriaCount; ++i) {
            bool ok = false;
            const int value = side->fields[i]->text().toInt(&ok);
            if (!ok || value < 0 || value > 32767) {
                Messages::show(Messages::kTypeAnInteger);
                side->fields[i]->setFocus();
                return false;
            }
            side->scores[i] = value;
        }
    return true;
}

void COverallPkDlg::writeForm()
{
    for (Side* side : {&m_a, &m_b}) {
        for (int i = 0; i < kCriteriaCount; ++i) {
            // Rewriting an unchanged text would move the cursor of the field being typed in.
            const QString text = QString::number(side->scores[i]);
            if (side->fields[i]->text() != text) {
                const QSignalBlocker blocker(side->fields[i]);
                side->fields[i]->setText(text);
            }
        }
        side->overallField->setText(QString::number(side->overall));
    }
}

void COverallPkDlg::showResult()
{
    const PkOutcome outcome = comparePk(kTitle, m_a.combo->currentIndex(), m_b.combo->currentIndex(),
                                        CPkResultPanel::chosenName(m_a.combo, m_subjects),
                                        CPkResultPanel::chosenName(m_b.combo, m_subjects), m_a.overall, m_b.overall);
    setWindowTitle(outcome.title);
    m_result->setOutcome(outcome);
}
