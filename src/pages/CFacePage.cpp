#include "CFacePage.h"

#include "AnsweredTopics.h"
#include "CHintDlg.h"
#include "CIndexChangeDlg.h"
#include "COptionRows.h"
#include "EditedSubject.h"
#include "FeatureCatalog.h"
#include "FormWidgets.h"
#include "PageWidgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace {

QStringList regionNames()
{
    QStringList names;
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        names << FeatureCatalog::shown(FeatureCatalog::regionName(r));
    return names;
}

QStringList topicNames(int region)
{
    QStringList names;
    for (int t = 1; t <= FeatureCatalog::topicCount(region); ++t)
        names << FeatureCatalog::shown(FeatureCatalog::topicName(region, t));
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
                labels << FeatureCatalog::shown(FeatureCatalog::optionLabel(r, t, k));
    return labels;
}

} // namespace

CFacePage::CFacePage(EditedSubject& edited, QWidget* parent) : QWidget(parent), m_edited(edited)
{
    buildForm();
    PageWidgets::fillList(m_regionTree, regionNames());
    connect(&m_edited, &EditedSubject::selectionsChanged, this, &CFacePage::onSelectionsChanged);
    refreshMarks();
}

CFacePage::~CFacePage() = default;

void CFacePage::buildForm()
{
    m_regionTree = PageWidgets::createList(QStringLiteral("regionTree"), this);
    m_topicTree = PageWidgets::createList(QStringLiteral("topicTree"), this);
    // The texts are set by retranslate(), now and at every change of language.
    auto* regionCaption = m_regionCaption = new QLabel(this);
    regionCaption->setObjectName(QStringLiteral("regionCaptionLabel"));
    auto* topicCaption = m_topicCaption = new QLabel(this);
    topicCaption->setObjectName(QStringLiteral("topicCaptionLabel"));
    auto* descriptionButton = m_descriptionButton =
        FormWidgets::button(QString(), QStringLiteral("descriptionButton"), this);

    auto* optionGroup = m_optionGroup = new QGroupBox(this);
    optionGroup->setObjectName(QStringLiteral("optionGroupBox"));
    m_rows = new COptionRows(COptionRows::Mode::ExclusiveRadios, kFaceOptionRows, optionGroup);
    m_rows->setRowSpacing(4, 8);
    // Sized for the longest label of the whole catalog.
    m_rows->fitLabelWidth(allOptionLabels());
    QPushButton* meaningButton = m_meaningButton = m_rows->addTextButton(QString(), QStringLiteral("meaningButton"));
    QPushButton* strategyButton = m_strategyButton = m_rows->addTextButton(QString(), QStringLiteral("strategyButton"));
    QPushButton* indexChangeButton = m_indexChangeButton =
        m_rows->addTextButton(QString(), QStringLiteral("indexChangeButton"));
    retranslate();

    auto* groupLayout = new QHBoxLayout(optionGroup);
    groupLayout->setContentsMargins(8, 8, 10, 8);
    groupLayout->addWidget(m_rows);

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
    page->addWidget(optionGroup, 1);

    fitListWidths();

    connect(m_regionTree, &QTreeWidget::itemSelectionChanged, this, &CFacePage::onRegionSelected);
    connect(m_topicTree, &QTreeWidget::itemSelectionChanged, this, &CFacePage::ShowCurrentTopic);
    connect(m_rows, &COptionRows::rowClicked, this, &CFacePage::onOptionChosen);
    connect(m_rows, &COptionRows::clearClicked, this, &CFacePage::clearChoice);
    connect(descriptionButton, &QPushButton::clicked, this, &CFacePage::showDescription);
    connect(meaningButton, &QPushButton::clicked, this, &CFacePage::showMeaning);
    connect(strategyButton, &QPushButton::clicked, this, &CFacePage::showStrategy);
    connect(indexChangeButton, &QPushButton::clicked, this, &CFacePage::showIndexChange);
}

void CFacePage::fitListWidths()
{
    // Every count a region can show, so the widest is known whatever the font's digits.
    QStringList counts;
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        for (int answered = 0; answered <= FeatureCatalog::topicCount(r); ++answered)
            counts << AnsweredTopics::countMark({answered, FeatureCatalog::topicCount(r)});
    PageWidgets::fitListWidth(m_regionTree, font(), regionNames(), counts);
    PageWidgets::fitListWidth(m_topicTree, font(), allTopicNames(), {AnsweredTopics::checkMark()});
}

void CFacePage::retranslate()
{
    m_regionCaption->setText(tr("部位："));
    m_topicCaption->setText(tr("项目："));
    m_descriptionButton->setText(tr("项目释义"));
    m_optionGroup->setTitle(tr("   选择项   "));
    m_meaningButton->setText(tr("相理意义"));
    m_strategyButton->setText(tr("恋爱策略"));
    m_indexChangeButton->setText(tr("当前指数"));
}

void CFacePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_regionTree)
        fitListWidths();
    if (event->type() == QEvent::LanguageChange && m_regionTree) {
        retranslate();
        // In place, so the region, topic and current row chosen stay as they are.
        PageWidgets::renameItems(m_regionTree, regionNames());
        if (m_topicTree->topLevelItemCount() > 0)
            PageWidgets::renameItems(m_topicTree, topicNames(m_region));
        m_rows->fitLabelWidth(allOptionLabels());
        fitListWidths();
        // The rows and texts stay those of the topic last shown, also while another region's list is up.
        if (FeatureCatalog::isFaceTopic(m_contentRegion, m_contentTopic)) {
            QStringList labels;
            for (int k = 1;
                 k <= std::min(FeatureCatalog::optionCount(m_contentRegion, m_contentTopic), kFaceOptionRows); ++k)
                labels << FeatureCatalog::shown(FeatureCatalog::optionLabel(m_contentRegion, m_contentTopic, k));
            m_rows->relabelRows(labels);
            m_content = loadFaceTopic(m_contentRegion, m_contentTopic);
        }
    }
}

int CFacePage::currentOption() const
{
    return m_rows->currentRow();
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
    refreshMarks();
    // No topic of the new region is on show yet. Forgetting the old topic number keeps "清除所选" and a
    // later ShowCurrentTopic from acting on a topic the list does not show.
    m_topic = 0;
    m_rows->hideRows();
}

void CFacePage::refreshMarks()
{
    QStringList regionMarks;
    for (int r = 1; r <= FeatureCatalog::regionCount(); ++r)
        regionMarks << AnsweredTopics::regionMark(m_edited.subject().face, r);
    PageWidgets::setMarks(m_regionTree, regionMarks);
    QStringList topicMarks;
    for (int t = 1; t <= m_topicTree->topLevelItemCount(); ++t)
        topicMarks << AnsweredTopics::topicMark(m_edited.subject().face, m_region, t);
    PageWidgets::setMarks(m_topicTree, topicMarks);
}

void CFacePage::ShowCurrentTopic()
{
    // First, so that selections replaced while no topic is on show are marked too.
    refreshMarks();
    const QList<QTreeWidgetItem*> selected = m_topicTree->selectedItems();
    if (!selected.isEmpty()) {
        const int index = m_topicTree->indexOfTopLevelItem(selected.first());
        if (index >= 0)
            m_topic = index + 1;
    }
    if (!FeatureCatalog::isFaceTopic(m_region, m_topic))
        return;

    const int count = std::min(FeatureCatalog::optionCount(m_region, m_topic), kFaceOptionRows);
    m_edited.setFaceOptionCount(m_region, m_topic, count);

    QStringList labels;
    for (int k = 1; k <= count; ++k)
        labels << FeatureCatalog::shown(FeatureCatalog::optionLabel(m_region, m_topic, k));
    m_rows->showRows(labels);
    markSelection();

    m_content = loadFaceTopic(m_region, m_topic);
    m_contentRegion = m_region;
    m_contentTopic = m_topic;
}

void CFacePage::markSelection()
{
    // The selections only hold options of the catalog, so the choice is always one of the rows shown.
    const int selection = m_edited.subject().face.selection(m_region, m_topic);
    m_rows->setMarkedRows(selection >= 1 ? QList<int>{selection} : QList<int>{});
}

void CFacePage::onOptionChosen(int option)
{
    // Every press is a step, and every step signals: onSelectionsChanged redraws the rows and the marks.
    m_edited.chooseFaceOption(m_region, m_topic, option);
}

void CFacePage::clearChoice()
{
    m_edited.clearFaceTopic(m_region, m_topic);
}

void CFacePage::onSelectionsChanged()
{
    // Drawn again from the partner's selections, which an undo may have changed under any topic; the row
    // whose texts the user reads stays current.
    const int region = m_contentRegion, topic = m_contentTopic, row = currentOption();
    ShowCurrentTopic();
    if (row >= 1 && region == m_contentRegion && topic == m_contentTopic)
        m_rows->setCurrentRow(row);
}

void CFacePage::showDescription()
{
    const QList<QTreeWidgetItem*> selected = m_topicTree->selectedItems();
    const QString topicName = selected.isEmpty() ? QString() : selected.first()->text(0);
    CHintDlg dialog(tr("项目释义 — ") + topicName, m_content.description, this);
    dialog.exec();
}

void CFacePage::showMeaning()
{
    showOptionText(QT_TR_NOOP("相理意义 — "), &FaceTopicContent::meanings);
}

void CFacePage::showStrategy()
{
    showOptionText(QT_TR_NOOP("恋爱策略 — "), &FaceTopicContent::strategies);
}

void CFacePage::showOptionText(const char* caption, OptionTexts FaceTopicContent::*texts)
{
    const int region = m_contentRegion, topic = m_contentTopic, option = currentOption();
    // Read again when the language changes while the window is open.
    CHintDlg dialog(
        [region, topic, option, caption, texts] {
            const FaceTopicContent content = loadFaceTopic(region, topic);
            return std::pair{tr(caption) + FeatureCatalog::shown(FeatureCatalog::optionLabel(region, topic, option)),
                             option >= 1 ? (content.*texts)[option - 1] : QString()};
        },
        this);
    dialog.exec();
}

void CFacePage::showIndexChange()
{
    const Deltas deltas = currentOption() >= 1 ? m_content.deltas[currentOption() - 1] : Deltas{};
    CIndexChangeDlg dialog(tr("当前指数 — ") + m_rows->currentText(), deltas, this);
    dialog.exec();
}
