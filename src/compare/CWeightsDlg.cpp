#include "CWeightsDlg.h"

#include "CHelpWindow.h"
#include "FormWidgets.h"
#include "Messages.h"
#include "WeightRules.h"
#include "Weights.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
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

bool holdsInteger(const QSpinBox* field)
{
    bool ok = false;
    field->cleanText().toInt(&ok);
    return ok;
}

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
        QString name = set.labels[i];
        while (name.endsWith(QChar(0xFF1A)) || name.endsWith(QLatin1Char(':')))
            name.chop(1);
        field->setToolTip(tr("%1的重要值，0到%2：越大，这一项在综合得分中的分量越重。各项重要值之和不能超过%2。")
                              .arg(name.trimmed())
                              .arg(set.limit));
        auto* label = new QLabel(set.labels[i], fieldsBox);
        label->setBuddy(field);
        const int column = i < perColumn ? 0 : 2;
        grid->addWidget(label, i % perColumn, column, Qt::AlignRight);
        grid->addWidget(field, i % perColumn, column + 1);
        connect(field, &QSpinBox::textChanged, this, [this, i] { onWeightEdited(i); });
        field->installEventFilter(this);
        m_fields << field;
    }
    grid->setColumnMinimumWidth(2, 90);

    m_sumEdit = FormWidgets::readOnlyField(QStringLiteral("sumEdit"), 72, this);
    auto* sumRow = new QHBoxLayout;
    sumRow->addWidget(new QLabel(tr("当前重要值之和："), this));
    sumRow->addWidget(m_sumEdit);
    sumRow->addStretch();
    auto* note = new QLabel(set.note, this);

    auto* defaultsButton = FormWidgets::button(tr("恢复默认值"), QStringLiteral("defaultsButton"), this);
    auto* zeroButton = FormWidgets::button(tr("全部置为零"), QStringLiteral("zeroButton"), this);
    auto* saveButton = FormWidgets::button(tr("保存并退出"), QStringLiteral("saveButton"), this);
    // Enter stores the weights, whichever button was clicked last.
    saveButton->setAutoDefault(true);
    saveButton->setDefault(true);
    auto* cancelButton = FormWidgets::button(tr("取消"), QStringLiteral("cancelButton"), this);
    auto* helpButton = FormWidgets::button(tr("帮 助"), QStringLiteral("helpButton"), this);

    auto* buttons = new QVBoxLayout;
    // Tab reads the buttons as they stand, top to bottom, after the fields.
    QWidget* previous = m_fields.last();
    for (QPushButton* b : {saveButton, cancelButton, defaultsButton, zeroButton, helpButton}) {
        setTabOrder(previous, b);
        previous = b;
    }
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
    loadCurrentRow();
}

bool CWeightsDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* field = qobject_cast<QSpinBox*>(watched);
    if (!field || !m_fields.contains(field) || holdsInteger(field))
        return QDialog::eventFilter(watched, event);
    // A spin box left without a number silently puts its previous value back; the form is read
    // instead, so the user is told.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!readForm())
                writeForm();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Another window coming up (the message itself) is no leaving of the field. The check waits for
        // the event loop: a click that moved the focus may read the form itself (保存并退出).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, &CWeightsDlg::onFieldLeft);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CWeightsDlg::onFieldLeft()
{
    // Leaving for a button leaves the reading to it: 保存并退出 reads the form, 取消 dismisses it, the
    // defaults and all-zero put numbers in every field, and after help the next reading points it out.
    if (qobject_cast<QPushButton*>(QApplication::focusWidget()) && isAncestorOf(QApplication::focusWidget()))
        return;
    if (std::all_of(m_fields.begin(), m_fields.end(), holdsInteger))
        return; // already pointed out and put right
    if (!readForm())
        writeForm();
}

void CWeightsDlg::loadCurrentRow()
{
    Messages::show(loadCurrentWeights(m_db, m_set.kind, m_weights));
    showLoadedRow();
}

void CWeightsDlg::showLoadedRow()
{
    // A damaged row over the limit is shown, and so stored, cut back like typed weights.
    cutToLimit(m_weights, m_set.limit);
    writeForm();
}

void CWeightsDlg::onWeightEdited(int field)
{
    // An emptied field is a number being retyped: nothing to add up until digits arrive.
    if (m_fields[field]->cleanText().isEmpty())
        return;
    if (readForm() && applyRunningSum(m_weights, field, m_set.limit))
        Messages::show(m_set.limitMessage); // shown while the field still holds what was typed
    writeForm();
}

void CWeightsDlg::onDefaults()
{
    Messages::show(loadDefaultWeights(m_db, m_set.kind, m_weights));
    showLoadedRow();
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
        Messages::show(tr("重要值之和不能为零！"));
        return;
    }
    // A failed write is told; the dialog still ends with OK so a caller works with the weights the user
    // chose for this session.
    Messages::show(saveCurrentWeights(m_db, m_set.kind, m_weights));
    accept();
}

bool CWeightsDlg::readForm()
{
    for (int i = 0; i < m_fields.size(); ++i) {
        bool ok = false;
        const int value = m_fields[i]->cleanText().toInt(&ok);
        if (!ok) {
            Messages::show(Messages::kTypeAnInteger);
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
