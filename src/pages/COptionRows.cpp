#include "COptionRows.h"

#include "COptionButton.h"
#include "FormWidgets.h"
#include "PageWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Room for the label button's frame and padding beside its text.
constexpr int kLabelPadding = 10;

void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

COptionRows::COptionRows(Mode mode, int rowCount, QWidget* parent) : QWidget(parent), m_mode(mode)
{
    setObjectName(QStringLiteral("optionRows"));
    m_choiceGroup = new QButtonGroup(this);
    m_choiceGroup->setExclusive(mode == Mode::ExclusiveRadios);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(4);
    m_grid->setColumnStretch(1, 1);
    for (int k = 1; k <= rowCount; ++k) {
        QAbstractButton* choice = nullptr;
        if (mode == Mode::ExclusiveRadios) {
            choice = new QRadioButton(this);
            choice->setObjectName(QStringLiteral("optionRadio%1").arg(k));
        } else {
            choice = new QCheckBox(this);
            choice->setObjectName(QStringLiteral("optionCheck%1").arg(k));
        }
        auto* label = new COptionButton(this);
        label->setObjectName(QStringLiteral("optionLabel%1").arg(k));
        // A hidden row keeps its place, so rows never move when a topic with fewer options is shown.
        keepPlaceWhenHidden(choice);
        keepPlaceWhenHidden(label);
        m_grid->addWidget(choice, k - 1, 0);
        m_grid->addWidget(label, k - 1, 1);
        m_choiceGroup->addButton(choice, k);
        m_choices.push_back(choice);
        m_labels.push_back(label);
        connect(label, &QPushButton::clicked, this, [this, k] { makeCurrent(k); });
        // The keyboard reaching a row, by Tab or by the arrow keys of the group, makes it current as a click
        // on its label does, so the text buttons read the option the focus is on.
        choice->installEventFilter(this);
        label->installEventFilter(this);
    }
    connect(m_choiceGroup, &QButtonGroup::idClicked, this, &COptionRows::rowClicked);

    auto* clearButton = m_clearButton = FormWidgets::button(tr("清除所选"), QStringLiteral("clearButton"), this);
    m_grid->addWidget(clearButton, rowCount + 1, 1, Qt::AlignLeft);
    connect(clearButton, &QPushButton::clicked, this, &COptionRows::clearClicked);

    m_textColumn = new QVBoxLayout;
    m_textColumn->setSpacing(14);
    m_textColumn->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addLayout(m_grid, 1);
    layout->addLayout(m_textColumn);

    hideRows();
}

COptionRows::~COptionRows() = default;

void COptionRows::setRowSpacing(int rowSpacing, int clearButtonGap)
{
    m_grid->setVerticalSpacing(rowSpacing);
    m_grid->setRowMinimumHeight(int(m_labels.size()), clearButtonGap);
}

void COptionRows::fitLabelWidth(const QStringList& allTexts)
{
    m_widthTexts = allTexts;
    applyLabelWidth();
}

void COptionRows::applyLabelWidth()
{
    const int widest = PageWidgets::catalogWidth(font(), m_widthTexts);
    // One line of the font with a frame around it.
    const int height = fontMetrics().height() + 2;
    for (COptionButton* label : m_labels) {
        label->setMinimumWidth(widest + kLabelPadding);
        label->setFixedHeight(height);
    }
}

void COptionRows::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        applyLabelWidth();
    if (event->type() == QEvent::LanguageChange)
        m_clearButton->setText(tr("清除所选"));
}

void COptionRows::relabelRows(const QStringList& texts)
{
    for (int k = 0; k < int(m_labels.size()) && k < texts.size(); ++k) {
        m_labels[k]->setText(texts.at(k));
        m_choices[k]->setAccessibleName(texts.at(k));
    }
    if (m_currentRow >= 1 && m_currentRow <= int(m_labels.size()))
        m_currentText = m_labels[m_currentRow - 1]->text();
}

QPushButton* COptionRows::addTextButton(const QString& text, const QString& objectName)
{
    QPushButton* button = FormWidgets::button(text, objectName, this);
    // Before the stretch that keeps the column at the top.
    m_textColumn->insertWidget(m_textColumn->count() - 1, button);
    return button;
}

void COptionRows::showRows(const QStringList& texts)
{
    const int shown = std::min(int(texts.size()), int(m_labels.size()));
    for (int k = 0; k < int(m_labels.size()); ++k) {
        const QString text = k < shown ? texts.at(k) : QString();
        m_labels[k]->setText(text);
        // The label button beside it carries the text; say it on the choice button too.
        m_choices[k]->setAccessibleName(text);
        m_choices[k]->setVisible(k < shown);
        m_labels[k]->setVisible(k < shown);
    }
    if (shown > 0)
        makeCurrent(1);
}

void COptionRows::hideRows()
{
    // Hiding the row that has the focus hands the focus on as Tab would; that is no choice of the user's.
    const QScopedValueRollback<bool> hiding(m_hidingRows, true);
    for (int k = 0; k < int(m_labels.size()); ++k) {
        m_choices[k]->hide();
        m_labels[k]->hide();
    }
}

void COptionRows::setMarkedRows(const QList<int>& rows)
{
    const QSignalBlocker groupBlocker(m_choiceGroup);
    // An exclusive group cannot show "nothing marked" once a radio was marked; lift it while writing.
    m_choiceGroup->setExclusive(false);
    const QList<int> marked = m_mode == Mode::ExclusiveRadios ? rows.mid(0, 1) : rows;
    for (int k = 1; k <= int(m_choices.size()); ++k) {
        const QSignalBlocker blocker(m_choices[k - 1]);
        m_choices[k - 1]->setChecked(marked.contains(k));
    }
    m_choiceGroup->setExclusive(m_mode == Mode::ExclusiveRadios);
}

bool COptionRows::eventFilter(QObject* watched, QEvent* event)
{
    // Only the keyboard: a click on a choice gives it the focus too, and a choice never moves the current row.
    const auto reason =
        event->type() == QEvent::FocusIn ? static_cast<QFocusEvent*>(event)->reason() : Qt::OtherFocusReason;
    if (!m_hidingRows && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
        for (int k = 1; k <= int(m_labels.size()); ++k) {
            if ((watched == m_choices[k - 1] || watched == m_labels[k - 1]) && k != m_currentRow)
                makeCurrent(k);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void COptionRows::setCurrentRow(int row)
{
    if (row >= 1 && row <= int(m_labels.size()) && !m_labels[row - 1]->isHidden())
        makeCurrent(row);
}

void COptionRows::makeCurrent(int row)
{
    m_currentRow = row;
    m_currentText = m_labels[row - 1]->text();
    for (int k = 1; k <= int(m_labels.size()); ++k) {
        if (k == row)
            m_labels[k - 1]->SetHighlight();
        else
            m_labels[k - 1]->ClearHighlight();
    }
}
