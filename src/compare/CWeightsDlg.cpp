#include "CWeightsDlg.h"

#include "Messages.h"
#include "ShowHelp.h"
#include "Weights.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Typed values may exceed the limit (the running-sum rule cuts them back), but the arrows stop at it.
class WeightSpinBox : public QSpinBox
{
public:
    WeightSpinBox(int stepLimit, QWidget* parent) : QSpinBox(parent), m_stepLimit(stepLimit)
    {
        setRange(0, 32767);
        setAlignment(Qt::AlignRight);
        setAccelerated(false);
    }

    void stepBy(int steps) override { setValue(std::clamp(value() + steps, 0, m_stepLimit)); }

protected:
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (value() > 0)
            enabled |= StepDownEnabled;
        if (value() < m_stepLimit)
            enabled |= StepUpEnabled;
        return enabled;
    }

private:
    int m_stepLimit;
};

} // namespace

CWeightsDlg::CWeightsDlg(Database& db, const WeightSet& set, QWidget* parent)
    : QDialog(parent), m_db(db), m_set(set), m_weights(set.labels.size(), 0)
{
    setWindowTitle(set.title);

    auto* fieldsBox = new QGroupBox(this);
    auto* grid = new QGridLayout(fieldsBox);
    grid->setHorizontalSpacing(12);
    const int count = set.labels.size();
    const int perColumn = (count + 1) / 2;
    for (int i = 0; i < count; ++i) {
        auto* field = new WeightSpinBox(set.limit, fieldsBox);
        field->setObjectName(QStringLiteral("weightField%1").arg(i));
        field->setMinimumWidth(72);
        auto* label = new QLabel(set.labels[i], fieldsBox);
        label->setBuddy(field);
        const int column = i < perColumn ? 0 : 2;
        grid->addWidget(label, i % perColumn, column, Qt::AlignRight);
        grid->addWidget(field, i % perColumn, column + 1);
        connect(field, &QSpinBox::textChanged, this, [this, i] { onWeightEdited(i); });
        m_fields << field;
    }
    grid->setColumnMinimumWidth(2, 90);

    m_sumEdit = new QLineEdit(this);
    m_sumEdit->setObjectName(QStringLiteral("sumEdit"));
    m_sumEdit->setReadOnly(true);
    m_sumEdit->setAlignment(Qt::AlignCenter);
    m_sumEdit->setFocusPolicy(Qt::NoFocus);
    m_sumEdit->setMaximumWidth(72);
    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(new QLabel(QStringLiteral("当前重要值之和："), this));
    sumRow->addWidget(m_sumEdit);
    sumRow->addStretch();
    auto* note = new QLabel(set.note, this);

    auto* defaultsButton = new QPushButton(QStringLiteral("恢复默认值"), this);
    defaultsButton->setObjectName(QStringLiteral("defaultsButton"));
    auto* zeroButton = new QPushButton(QStringLiteral("全部置为零"), this);
    zeroButton->setObjectName(QStringLiteral("zeroButton"));
    auto* saveButton = new QPushButton(QStringLiteral("保存并退出"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("取消"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* helpButton = new QPushButton(QStringLiteral("帮 助"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    for (QPushButton* b : {defaultsButton, zeroButton, saveButton, cancelButton, helpButton})
        b->setAutoDefault(false);
    saveButton->setAutoDefault(true);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {saveButton, cancelButton, defaultsButton, zeroButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(helpButton);

    auto* left = new QVBoxLayout;
    left->addWidget(fieldsBox);
    left->addLayout(sumRow);
    left->addWidget(note);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(defaultsButton, &QPushButton::clicked, this, &CWeightsDlg::onDefaults);
    connect(zeroButton, &QPushButton::clicked, this, &CWeightsDlg::onAllZero);
    connect(saveButton, &QPushButton::clicked, this, &CWeightsDlg::onSave);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });

    // The fields are written with their signals blocked, so the rule cannot run before the current
    // weights are in place, and the user's first edit is handled like every later one.
    loadCurrentWeights(m_db, m_set.kind, m_weights);
    writeForm();
}

void CWeightsDlg::onWeightEdited(int field)
{
    // An emptied field is a number being retyped: nothing to add up until digits arrive.
    if (m_fields[field]->cleanText().isEmpty())
        return;
    if (readForm() && ApplyRunningSum(m_weights, field, m_set.limit))
        Messages::show(m_set.limitMessage); // shown while the field still holds what was typed
    writeForm();
}

void CWeightsDlg::onDefaults()
{
    loadDefaultWeights(m_db, m_set.kind, m_weights);
    writeForm();
}

void CWeightsDlg::onAllZero()
{
    m_weights.fill(0);
    writeForm();
}

void CWeightsDlg::onSave()
{
    if (!readForm()) {
        writeForm();
        return;
    }
    if (weightSum() == 0) {
        Messages::show(QStringLiteral("重要值之和不能为零！"));
        return;
    }
    // A failed write has shown its message; the dialog still ends with OK so a caller works with the
    // weights the user chose for this session.
    saveCurrentWeights(m_db, m_set.kind, m_weights);
    accept();
}

bool CWeightsDlg::readForm()
{
    for (int i = 0; i < m_fields.size(); ++i) {
        bool ok = false;
        const int value = m_fields[i]->cleanText().toInt(&ok);
        if (!ok) {
            Messages::show(QStringLiteral("请键入一个整数。"));
            m_fields[i]->setFocus();
            return false;
        }
        m_weights[i] = value;
    }
    return true;
}

void CWeightsDlg::writeForm()
{
    for (int i = 0; i < m_fields.size(); ++i) {
        const QSignalBlocker blocker(m_fields[i]);
        m_fields[i]->setValue(m_weights[i]);
    }
    m_sumEdit->setText(QString::number(weightSum()));
}
