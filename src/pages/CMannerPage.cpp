#include "CMannerPage.h"

#include "CHintDlg.h"
#include "CIndexChangeDlg.h"
#include "COptionButton.h"
#include "PageWidgets.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QStringList topicNames()
{
    QStringList names;
    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
        names << FeatureCatalog::mannerTopicName(t);
    return names;
}

QStringList allOptionLabels()
{
    QStringList labels;
    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
        for (int k = 1; k <= FeatureCatalog::mannerOptionCount(t); ++k)
            labels << FeatureCatalog::mannerOptionLabel(t, k);
    return labels;
}

QPushButton* textButton(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

} // namespace

CMannerPage::CMannerPage(MannerSelections& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    ClearMannerSelections(m_state);
    m_state.setUpDeltas();
    buildForm();
    PageWidgets::fillList(m_topicTree, topicNames());
    for (int k = 0; k < kMannerOptionRows; ++k) {
        m_checks[k]->hide();
        m_labelButtons[k]->hide();
    }
}

CMannerPage::~CMannerPage() = default;

void CMannerPage::buildForm()
{
    m_topicTree = PageWidgets::createList(QStringLiteral("topicTree"), this);
    auto* topicCaption = new QLabel(QStringLiteral("项目："), this);

    m_optionGroup = new QGroupBox(QStringLiteral("   选择项   "), this);
    m_optionGroup->setObjectName(QStringLiteral("optionGroupBox"));

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(4);
    rows->setVerticalSpacing(1);
    rows->setColumnStretch(1, 1);
    for (int k = 1; k <= kMannerOptionRows; ++k) {
        auto* check = new QCheckBox(m_optionGroup);
        check->setObjectName(QStringLiteral("optionCheck%1").arg(k));
        auto* label = new COptionButton(m_optionGroup);
        label->setObjectName(QStringLiteral("optionLabel%1").arg(k));
        for (QWidget* w : {static_cast<QWidget*>(check), static_cast<QWidget*>(label)}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
        rows->addWidget(check, k - 1, 0);
        rows->addWidget(label, k - 1, 1);
        m_checks[k - 1] = check;
        m_labelButtons[k - 1] = label;
        connect(check, &QCheckBox::clicked, this, [this, k] { onOptionToggled(k); });
        connect(label, &QPushButton::clicked, this, [this, k] { makeCurrent(k); });
    }

    auto* clearButton = textButton(QStringLiteral("clearButton"), QStringLiteral("清除所选"), m_optionGroup);
    rows->setRowMinimumHeight(kMannerOptionRows, 3);
    rows->addWidget(clearButton, kMannerOptionRows + 1, 1, Qt::AlignLeft);

    auto* temperamentButton = textButton(QStringLiteral("temperamentButton"), QStringLiteral("性 情"), m_optionGroup);
    auto* fateButton = textButton(QStringLiteral("fateButton"), QStringLiteral("命 运"), m_optionGroup);
    auto* indexChangeButton = textButton(QStringLiteral("indexChangeButton"), QStringLiteral("指 数"), m_optionGroup);
    auto* textButtons = new QVBoxLayout;
    textButtons->setSpacing(14);
    textButtons->addWidget(temperamentButton);
    textButtons->addWidget(fateButton);
    textButtons->addWidget(indexChangeButton);
    textButtons->addStretch(1);

    auto* groupLayout = new QHBoxLayout(m_optionGroup);
    groupLayout->setContentsMargins(8, 2, 10, 4);
    groupLayout->setSpacing(14);
    groupLayout->addLayout(rows, 1);
    groupLayout->addLayout(textButtons);

    auto* topicColumn = new QVBoxLayout;
    topicColumn->addWidget(topicCaption);
    topicColumn->addWidget(m_topicTree, 1);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 4, 10, 4);
    page->setSpacing(12);
    page->addSpacing(28);
    page->addLayout(topicColumn);
    page->addSpacing(28);
    page->addWidget(m_optionGroup, 1);

    fitLabelWidth();

    connect(m_topicTree, &QTreeWidget::itemSelectionChanged, this, &CMannerPage::ShowCurrentTopic);
    connect(temperamentButton, &QPushButton::clicked, this, &CMannerPage::showTemperament);
    connect(fateButton, &QPushButton::clicked, this, &CMannerPage::showFate);
    connect(indexChangeButton, &QPushButton::clicked, this, &CMannerPage::showIndexChange);
    connect(clearButton, &QPushButton::clicked, this, &CMannerPage::clearTicks);
}

void CMannerPage::fitLabelWidth()
{
    const int width = PageWidgets::labelWidth(this, allOptionLabels());
    const int height = PageWidgets::labelHeight(this);
    for (COptionButton* label : m_labelButtons) {
        label->setMinimumWidth(width);
        label->setFixedHeight(height);
    }
    PageWidgets::fitListWidth(m_topicTree, fontMetrics(), topicNames());
}

void CMannerPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_topicTree)
        fitLabelWidth();
}

void CMannerPage::LoadOptionLabels()
{
    if (m_labelsLoaded)
        return;
    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
        for (int k = 1; k <= FeatureCatalog::mannerOptionCount(t); ++k)
            m_labels[t - 1][k - 1] = FeatureCatalog::mannerOptionLabel(t, k);
    m_labelsLoaded = true;
}

QString CMannerPage::optionLabel(int topic, int option) const
{
    if (topic < 1 || topic > FeatureCatalog::kMannerTopicCount || option < 1 ||
        option > FeatureCatalog::kMaxMannerOptionsPerTopic)
        return {};
    return m_labels[topic - 1][option - 1];
}

void CMannerPage::ShowCurrentTopic()
{
    LoadOptionLabels();

    const QList<QTreeWidgetItem*> selected = m_topicTree->selectedItems();
    if (!selected.isEmpty()) {
        const int index = m_topicTree->indexOfTopLevelItem(selected.first());
        if (index >= 0)
            m_topic = index + 1;
    }
    if (m_topic < 1 || m_topic > FeatureCatalog::mannerTopicCount())
        return;

    const int count = std::min(FeatureCatalog::mannerOptionCount(m_topic), kMannerOptionRows);
    for (int k = 1; k <= kMannerOptionRows; ++k) {
        const bool shown = k <= count;
        const QString label = shown ? optionLabel(m_topic, k) : QString();
        m_labelButtons[k - 1]->setText(label);
        m_checks[k - 1]->setAccessibleName(label);
        m_checks[k - 1]->setVisible(shown);
        m_labelButtons[k - 1]->setVisible(shown);
    }
    makeCurrent(1);
    setTicks();
    m_content = loadMannerTopic(m_topic);
}

void CMannerPage::makeCurrent(int option)
{
    m_currentOption = option;
    m_currentLabel = m_labelButtons[option - 1]->text();
    for (int k = 1; k <= kMannerOptionRows; ++k) {
        if (k == option)
            m_labelButtons[k - 1]->SetHighlight();
        else
            m_labelButtons[k - 1]->ClearHighlight();
    }
}

void CMannerPage::setTicks()
{
    for (int k = 1; k <= kMannerOptionRows; ++k) {
        const QSignalBlocker blocker(m_checks[k - 1]);
        m_checks[k - 1]->setChecked(m_state.isTicked(m_topic, k));
    }
}

void CMannerPage::onOptionToggled(int option)
{
    m_modified = true;
    m_state.toggle(m_topic, option);
    // The state decides; the box is written back from it, so the two cannot drift apart.
    const QSignalBlocker blocker(m_checks[option - 1]);
    m_checks[option - 1]->setChecked(m_state.isTicked(m_topic, option));
}

void CMannerPage::clearTicks()
{
    for (QCheckBox* check : m_checks) {
        const QSignalBlocker blocker(check);
        check->setChecked(false);
    }
    m_state.clearTopic(m_topic);
    m_modified = true;
}

void CMannerPage::showTemperament()
{
    const QString text = m_currentOption >= 1 ? m_content.temperaments[m_currentOption - 1] : QString();
    CHintDlg dialog(QStringLiteral("性情 — ") + m_currentLabel, text, this);
    dialog.exec();
}

void CMannerPage::showFate()
{
    const QString text = m_currentOption >= 1 ? m_content.fates[m_currentOption - 1] : QString();
    CHintDlg dialog(QStringLiteral("命运 — ") + m_currentLabel, text, this);
    dialog.exec();
}

void CMannerPage::showIndexChange()
{
    CIndexChangeDlg dialog(QStringLiteral("当前指数 — ") + m_currentLabel,
                           m_state.entry(m_topic, m_currentOption).deltas, this);
    dialog.exec();
}
