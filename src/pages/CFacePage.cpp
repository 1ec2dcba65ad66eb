#include "CFacePage.h"

#include "CHintDlg.h"
#include "CIndexChangeDlg.h"
#include "COptionButton.h"
#include "PageWidgets.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QStringList regionNames()
{
    QStringList names;
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        names << FeatureCatalog::regionName(r);
    return names;
}

QStringList topicNames(int region)
{
    QStringList names;
    for (int t = 1; t <= FeatureCatalog::topicCount(region); ++t)
        names << FeatureCatalog::topicName(region, t);
    return names;
}

QStringList allTopicNames()
{
    QStringList names;
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        names << topicNames(r);
    return names;
}

QStringList allOptionLabels()
{
    QStringList labels;
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t)
            for (int k = 1; k <= FeatureCatalog::optionCount(r, t); ++k)
                labels << FeatureCatalog::optionLabel(r, t, k);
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

CFacePage::CFacePage(FaceSelections& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    ClearFaceSelections(m_state);
    buildForm();
    PageWidgets::fillList(m_regionTree, regionNames());
    hideOptionRows();
}

CFacePage::~CFacePage() = default;

void CFacePage::buildForm()
{
    m_regionTree = PageWidgets::createList(QStringLiteral("regionTree"), this);
    m_topicTree = PageWidgets::createList(QStringLiteral("topicTree"), this);
    auto* regionCaption = new QLabel(QStringLiteral("部位："), this);
    auto* topicCaption = new QLabel(QStringLiteral("项目："), this);
    auto* descriptionButton = textButton(QStringLiteral("descriptionButton"), QStringLiteral("项目释义"), this);

    m_optionGroup = new QGroupBox(QStringLiteral("   选择项   "), this);
    m_optionGroup->setObjectName(QStringLiteral("optionGroupBox"));
    m_radioGroup = new QButtonGroup(this);
    m_radioGroup->setExclusive(true);

    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(4);
    rows->setVerticalSpacing(4);
    rows->setColumnStretch(1, 1);
    for (int k = 1; k <= kFaceOptionRows; ++k) {
        auto* radio = new QRadioButton(m_optionGroup);
        radio->setObjectName(QStringLiteral("optionRadio%1").arg(k));
        auto* label = new COptionButton(m_optionGroup);
        label->setObjectName(QStringLiteral("optionLabel%1").arg(k));
        // A hidden row keeps its place, so rows never move when a topic with fewer options is shown.
        for (QWidget* w : {static_cast<QWidget*>(radio), static_cast<QWidget*>(label)}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
        }
        rows->addWidget(radio, k - 1, 0);
        rows->addWidget(label, k - 1, 1);
        m_radioGroup->addButton(radio, k);
        m_radios[k - 1] = radio;
        m_labelButtons[k - 1] = label;
        connect(label, &QPushButton::clicked, this, [this, k] { makeCurrent(k); });
    }
    connect(m_radioGroup, &QButtonGroup::idClicked, this, &CFacePage::onOptionChosen);

    auto* clearButton = textButton(QStringLiteral("clearButton"), QStringLiteral("清除所选"), m_optionGroup);
    rows->setRowMinimumHeight(kFaceOptionRows, 8);
    rows->addWidget(clearButton, kFaceOptionRows + 1, 1, Qt::AlignLeft);

    auto* meaningButton = textButton(QStringLiteral("meaningButton"), QStringLiteral("相理意义"), m_optionGroup);
    auto* strategyButton = textButton(QStringLiteral("strategyButton"), QStringLiteral("恋爱策略"), m_optionGroup);
    auto* indexChangeButton =
        textButton(QStringLiteral("indexChangeButton"), QStringLiteral("当前指数"), m_optionGroup);
    auto* textButtons = new QVBoxLayout;
    textButtons->setSpacing(14);
    textButtons->addWidget(meaningButton);
    textButtons->addWidget(strategyButton);
    textButtons->addWidget(indexChangeButton);
    textButtons->addStretch(1);

    auto* groupLayout = new QHBoxLayout(m_optionGroup);
    groupLayout->setContentsMargins(8, 8, 10, 8);
    groupLayout->setSpacing(14);
    groupLayout->addLayout(rows, 1);
    groupLayout->addLayout(textButtons);

    auto* topicHeader = new QHBoxLayout;
    topicHeader->addWidget(topicCaption);
    topicHeader->addStretch(1);
    topicHeader->addWidget(descriptionButton);
    // One grid for both lists: the caption row is as tall as its tallest cell (the topic header with its
    // button), so the two lists start at the same height.
    auto* lists = new QGridLayout;
    lists->setHorizontalSpacing(12);
    lists->addWidget(regionCaption, 0, 0);
    lists->addLayout(topicHeader, 0, 1);
    lists->addWidget(m_regionTree, 1, 0);
    lists->addWidget(m_topicTree, 1, 1);
    lists->setRowStretch(1, 1);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 6, 10, 10);
    page->setSpacing(12);
    page->addLayout(lists);
    page->addWidget(m_optionGroup, 1);

    fitLabelWidth();

    connect(m_regionTree, &QTreeWidget::itemSelectionChanged, this, &CFacePage::onRegionSelected);
    connect(m_topicTree, &QTreeWidget::itemSelectionChanged, this, &CFacePage::ShowCurrentTopic);
    connect(descriptionButton, &QPushButton::clicked, this, &CFacePage::showDescription);
    connect(meaningButton, &QPushButton::clicked, this, &CFacePage::showMeaning);
    connect(strategyButton, &QPushButton::clicked, this, &CFacePage::showStrategy);
    connect(indexChangeButton, &QPushButton::clicked, this, &CFacePage::showIndexChange);
    connect(clearButton, &QPushButton::clicked, this, &CFacePage::clearChoice);
}

void CFacePage::fitLabelWidth()
{
    // Sized for the longest label of the whole catalog, so the form does not shift from topic to topic.
    const int width = PageWidgets::labelWidth(this, allOptionLabels());
    const int height = PageWidgets::labelHeight(this);
    for (COptionButton* label : m_labelButtons) {
        label->setMinimumWidth(width);
        label->setFixedHeight(height);
    }
    PageWidgets::fitListWidth(m_regionTree, fontMetrics(), regionNames());
    PageWidgets::fitListWidth(m_topicTree, fontMetrics(), allTopicNames());
}

void CFacePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_regionTree)
        fitLabelWidth();
}

void CFacePage::LoadOptionLabels()
{
    if (m_labelsLoaded)
        return;
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        for (int t = 1; t <= FeatureCatalog::topicCount(r); ++t)
            for (int k = 1; k <= FeatureCatalog::optionCount(r, t); ++k)
                m_labels[r - 1][t - 1][k - 1] = FeatureCatalog::optionLabel(r, t, k);
    m_labelsLoaded = true;
}

QString CFacePage::optionLabel(int region, int topic, int option) const
{
    if (region < 1 || region > FeatureCatalog::kRegionCount || topic < 1 ||
        topic > FeatureCatalog::kMaxFaceTopicsPerRegion || option < 1 ||
        option > FeatureCatalog::kMaxFaceOptionsPerTopic)
        return {};
    return m_labels[region - 1][topic - 1][option - 1];
}

void CFacePage::onRegionSelected()
{
    const QList<QTreeWidgetItem*> selected = m_regionTree->selectedItems();
    if (selected.isEmpty()) {
        // A click on the empty area below the regions clears the selection but chooses no region: the
        // current one stays, highlighted, with its topics.
        if (QTreeWidgetItem* current = m_regionTree->topLevelItem(m_region - 1)) {
            const QSignalBlocker blocker(m_regionTree);
            current->setSelected(true);
            return;
        }
    } else {
        const int index = m_regionTree->indexOfTopLevelItem(selected.first());
        if (index >= 0)
            m_region = index + 1;
    }
    {
        const QSignalBlocker blocker(m_topicTree);
        PageWidgets::fillList(m_topicTree, topicNames(m_region));
    }
    // No topic of the new region is on show yet. Forgetting the old topic number keeps "清除所选" and a
    // later ShowCurrentTopic from acting on a topic the list does not show.
    m_topic = 0;
    hideOptionRows();
}

void CFacePage::ShowCurrentTopic()
{
    LoadOptionLabels();

    const QList<QTreeWidgetItem*> selected = m_topicTree->selectedItems();
    if (!selected.isEmpty()) {
        const int index = m_topicTree->indexOfTopLevelItem(selected.first());
        if (index >= 0)
            m_topic = index + 1;
    }
    if (!FeatureCatalog::isFaceTopic(m_region, m_topic))
        return;

    const int count = std::min(FeatureCatalog::optionCount(m_region, m_topic), kFaceOptionRows);
    m_state.setOptionCount(m_region, m_topic, count);

    hideOptionRows();
    for (int k = 1; k <= count; ++k) {
        const QString label = optionLabel(m_region, m_topic, k);
        m_labelButtons[k - 1]->setText(label);
        m_radios[k - 1]->setAccessibleName(label);
        m_radios[k - 1]->show();
        m_labelButtons[k - 1]->show();
    }
    makeCurrent(1);

    const int selection = m_state.selection(m_region, m_topic);
    setRadioGroup(selection >= 1 && selection <= count ? selection : 0);

    m_content = loadFaceTopic(m_region, m_topic);
}

void CFacePage::hideOptionRows()
{
    for (int k = 0; k < kFaceOptionRows; ++k) {
        m_radios[k]->hide();
        m_labelButtons[k]->hide();
    }
}

void CFacePage::makeCurrent(int option)
{
    m_currentOption = option;
    m_currentLabel = m_labelButtons[option - 1]->text();
    for (int k = 1; k <= kFaceOptionRows; ++k) {
        if (k == option)
            m_labelButtons[k - 1]->SetHighlight();
        else
            m_labelButtons[k - 1]->ClearHighlight();
    }
}

void CFacePage::setRadioGroup(int selection)
{
    const QSignalBlocker groupBlocker(m_radioGroup);
    // An exclusive group cannot show "nothing chosen" once a radio was marked; lift it while resetting.
    m_radioGroup->setExclusive(false);
    for (int k = 1; k <= kFaceOptionRows; ++k) {
        const QSignalBlocker blocker(m_radios[k - 1]);
        m_radios[k - 1]->setChecked(k == selection);
    }
    m_radioGroup->setExclusive(true);
}

void CFacePage::onOptionChosen(int option)
{
    m_modified = true;
    setRadioGroup(option);
    m_state.choose(m_region, m_topic, option);
}

void CFacePage::clearChoice()
{
    setRadioGroup(0);
    m_state.clearTopic(m_region, m_topic);
    m_modified = true;
}

void CFacePage::showDescription()
{
    const QList<QTreeWidgetItem*> selected = m_topicTree->selectedItems();
    const QString topicName = selected.isEmpty() ? QString() : selected.first()->text(0);
    CHintDlg dialog(QStringLiteral("项目释义 — ") + topicName, m_content.description, this);
    dialog.exec();
}

void CFacePage::showMeaning()
{
    const QString text = m_currentOption >= 1 ? m_content.meanings[m_currentOption - 1] : QString();
    CHintDlg dialog(QStringLiteral("相理意义 — ") + m_currentLabel, text, this);
    dialog.exec();
}

void CFacePage::showStrategy()
{
    const QString text = m_currentOption >= 1 ? m_content.strategies[m_currentOption - 1] : QString();
    CHintDlg dialog(QStringLiteral("恋爱策略 — ") + m_currentLabel, text, this);
    dialog.exec();
}

void CFacePage::showIndexChange()
{
    const Deltas deltas = m_currentOption >= 1 ? m_content.deltas[m_currentOption - 1] : Deltas{};
    CIndexChangeDlg dialog(QStringLiteral("当前指数 — ") + m_currentLabel, deltas, this);
    dialog.exec();
}
