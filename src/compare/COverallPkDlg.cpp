#include "COverallPkDlg.h"

#include "CWeightsDlg.h"
#include "FormWidgets.h"
#include "LifeIndex.h"
#include "Messages.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// The largest value the 16-bit score columns hold.
constexpr int kMaxScore = 32767;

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
        return ok && value <= kMaxScore ? Acceptable : Invalid;
    }
};

} // namespace

CPkDlgBase::Form COverallPkDlg::overallForm()
{
    Form form;
    form.title = tr("全面ＰＫ");
    form.resultTitle = tr("全面PK结果");
    for (int i = 0; i < kOverallCriterionCount; ++i)
        form.captions << overallCriterionCaption(i);
    form.compositeCaption = tr("综合得分");
    form.figureFieldName = QStringLiteral("ScoreField%1");
    form.compositeFieldName = QStringLiteral("OverallField");
    form.weightSetKind = WeightSetKind::OverallWeights;
    return form;
}

COverallPkDlg::COverallPkDlg(Database& db, QWidget* parent) : CPkDlgBase(db, overallForm(), parent)
{
    buildForm();
    // The marks are editable from the start and every action reads them, so they show 0 before a subject
    // is chosen.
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

QLineEdit* COverallPkDlg::createFigureField(Side& side, int figure, const QString& objectName)
{
    auto* field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(kFigureFieldWidth);
    field->setValidator(new ScoreValidator(field));
    Side* s = &side;
    connect(field, &QLineEdit::textChanged, this, [this, s, figure] { onFieldEdited(*s, figure); });
    return field;
}

void COverallPkDlg::addSideControls(Side& side, QGridLayout* grid, int row)
{
    Side* s = &side;
    QPushButton*& save = saveButtonOf(side);
    save = FormWidgets::button(tr("保存修改"), side.prefix + QStringLiteral("SaveButton"), this);
    save->setEnabled(false);
    auto* reset = FormWidgets::button(tr("重置为零"), side.prefix + QStringLiteral("ResetButton"), this);
    auto* restore = FormWidgets::button(tr("恢复上次保存"), side.prefix + QStringLiteral("RestoreButton"), this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(reset);
    buttons->addWidget(restore);
    grid->addLayout(buttons, row, side.column);

    connect(save, &QPushButton::clicked, this, [this, s] { onSave(*s); });
    connect(reset, &QPushButton::clicked, this, [this, s] { onReset(*s); });
    // Reloading discards unsaved edits but leaves the save button as it is.
    connect(restore, &QPushButton::clicked, this, [this, s] { reloadSide(*s); });
}

void COverallPkDlg::readStoredValues(Side& side)
{
    Messages::show(readOverallScores(m_db, side.sequenceNumber, side.values));
}

std::unique_ptr<CWeightsDlg> COverallPkDlg::createWeightsDlg()
{
    return std::make_unique<COverallWeightsDlg>(m_db, this);
}

void COverallPkDlg::subjectLoaded(Side& side)
{
    saveButtonOf(side)->setEnabled(false);
}

void COverallPkDlg::weightsChanged()
{
    // A side with no partner has nowhere to store its marks.
    for (const Side& side : m_sides)
        saveButtonOf(side)->setEnabled(side.sequenceNumber != 0);
}

bool COverallPkDlg::readFormForReport()
{
    // A field left without a number is pointed out, as closing does; the report shows what the form shows.
    if (!readForm()) {
        writeForm();
        return false;
    }
    for (Side& side : m_sides)
        computeComposite(side);
    writeForm();
    showResult();
    return true;
}

void COverallPkDlg::onFieldEdited(Side& side, int field)
{
    if (side.fields[field]->text().isEmpty())
        return;
    readForm();
    computeComposite(side);
    writeForm();
    showResult();
    saveButtonOf(side)->setEnabled(side.sequenceNumber != 0);
}

void COverallPkDlg::onSave(Side& side)
{
    if (side.sequenceNumber == 0) {
        saveButtonOf(side)->setEnabled(false);
        return;
    }
    readForm();
    // After a failed save (its message shown) the button stays: the scores are not stored yet.
    const bool saved = Messages::show(saveOverallScores(m_db, side.sequenceNumber, side.values));
    writeForm();
    saveButtonOf(side)->setEnabled(!saved);
}

void COverallPkDlg::onReset(Side& side)
{
    side.values.fill(0);
    side.composite = 0;
    writeForm();
    showResult();
}

bool COverallPkDlg::readForm()
{
    // Fields are read in form order; from a field without a number on, the previous values stand.
    for (Side& side : m_sides)
        for (int i = 0; i < kOverallCriterionCount; ++i) {
            bool ok = false;
            const int value = side.fields[i]->text().toInt(&ok);
            if (!ok || value < 0 || value > kMaxScore) {
                Messages::show(Messages::kTypeAnInteger);
                side.fields[i]->setFocus();
                return false;
            }
            side.values[i] = value;
        }
    return true;
}

QPushButton*& COverallPkDlg::saveButtonOf(const Side& side)
{
    return m_saveButtons[&side == &m_sides[0] ? 0 : 1];
}
