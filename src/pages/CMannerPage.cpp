/*
 * Manner page: a topic list on the left, and on the right check-box rows where several options of
 * one topic can be ticked, with three text buttons. The form is built at construction only for
 * Building::Now; otherwise setVisible builds it on first show, and methods that touch widgets
 * check m_topicTree or m_rows first. Ticks change only through EditedSubject. Its
 * selectionsChanged signal leads through onSelectionsChanged to ShowCurrentTopic, which redraws
 * the list marks and the ticked rows and reloads m_content.
 */
#include "CMannerPage.h"

#include "AnsweredTopics.h"
#include "CHintDlg.h"
#include "CIndexChangeDlg.h"
#include "COptionRows.h"
#include "EditedSubject.h"
#include "FeatureCatalog.h"
#include "PageWidgets.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Catalog order, so list row i stands for topic i + 1, which ShowCurrentTopic relies on.
QStringList topicNames()
{
    QStringList names;
    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
        names << FeatureCatalog::shown(FeatureCatalog::mannerTopicName(t));
    return names;
}

// Labels of every topic, so the label column is wide enough for any topic and does not change
// width when the topic changes.
QStringList allOptionLabels()
{
    QStringList labels;
    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
        for (int k = 1; k <= FeatureCatalog::mannerOptionCount(t); ++k)
            labels << FeatureCatalog::shown(FeatureCatalog::mannerOptionLabel(t, k));
    return labels;
}

} // namespace

CMannerPage::CMannerPage(EditedSubject& edited, QWidget* parent, Building building) : QWidget(parent), m_edited(edited)
{
    if (building == Building::Now)
        ensureForm();
    // Connected even while the form is unbuilt; ShowCurrentTopic then returns at once.
    connect(&m_edited, &EditedSubject::selectionsChanged, this, &CMannerPage::onSelectionsChanged);
}

CMannerPage::~CMannerPage() = default;

void CMannerPage::ensureForm()
{
    // m_topicTree doubles as the built flag: a second call does nothing.
    if (m_topicTree)
        return;
    buildForm();
    PageWidgets::fillList(m_topicTree, topicNames());
    refreshMarks();
}

void CMannerPage::setVisible(bool visible)
{
    // Built while still hidden, so the new children are shown with the page and laid out before its first
    // paint.
    if (visible)
        ensureForm();
    QWidget::setVisible(visible);
}

void CMannerPage::buildForm()
{
    m_topicTree = PageWidgets::createList(QStringLiteral("topicTree"), this);
    // The texts are set by retranslate(), now and at every change of language.
    auto* topicCaption = m_topicCaption = new QLabel(this);
    topicCaption->setObjectName(QStringLiteral("topicCaptionLabel"));

    auto* optionGroup = m_optionGroup = new QGroupBox(this);
    optionGroup->setObjectName(QStringLiteral("optionGroupBox"));
    m_rows = new COptionRows(COptionRows::Mode::CheckBoxes, kMannerOptionRows, optionGroup);
    // Ten rows have to fit the panel's height: they sit closer than the face page's six.
    m_rows->setRowSpacing(1, 3);
    m_rows->fitLabelWidth(allOptionLabels());
    QPushButton* temperamentButton = m_temperamentButton =
        m_rows->addTextButton(QString(), QStringLiteral("temperamentButton"));
    QPushButton* fateButton = m_fateButton = m_rows->addTextButton(QString(), QStringLiteral("fateButton"));
    QPushButton* indexChangeButton = m_indexChangeButton =
        m_rows->addTextButton(QString(), QStringLiteral("indexChangeButton"));
    // Placed after the caption, group and buttons are created, since retranslate writes into all
    // of them.
    retranslate();

    auto* groupLayout = new QHBoxLayout(optionGroup);
    groupLayout->setContentsMargins(8, 2, 10, 4);
    groupLayout->addWidget(m_rows);

    auto* topicColumn = new QVBoxLayout;
    topicColumn->addWidget(topicCaption);
    topicColumn->addWidget(m_topicTree, 1);

    auto* page = new QHBoxLayout(this);
    page->setContentsMargins(10, 4, 10, 4);
    page->setSpacing(12);
    page->addSpacing(28);
    page->addLayout(topicColumn);
    page->addSpacing(28);
    page->addWidget(optionGroup, 1);

    fitListWidths();

    connect(m_topicTree, &QTreeWidget::itemSelectionChanged, this, &CMannerPage::ShowCurrentTopic);
    connect(m_rows, &COptionRows::rowClicked, this, &CMannerPage::onOptionToggled);
    connect(m_rows, &COptionRows::clearClicked, this, &CMannerPage::clearTicks);
    connect(temperamentButton, &QPushButton::clicked, this, &CMannerPage::showTemperament);
    connect(fateButton, &QPushButton::clicked, this, &CMannerPage::showFate);
    connect(indexChangeButton, &QPushButton::clicked, this, &CMannerPage::showIndexChange);
}

void CMannerPage::fitListWidths()
{
    QStringList marks;
    // One mark for each possible tick count, for example counts 1 to 3 if the maximum is 3, so the
    // list has room for the widest mark.
    for (int ticked = 1; ticked <= FeatureCatalog::kMaxMannerOptionsPerTopic; ++ticked)
        marks << AnsweredTopics::tickMark(ticked);
    PageWidgets::fitListWidth(m_topicTree, font(), topicNames(), marks);
}

void CMannerPage::retranslate()
{
    m_topicCaption->setText(tr("项目："));
    m_optionGroup->setTitle(tr("   选择项   "));
    m_temperamentButton->setText(tr("性 情"));
    m_fateButton->setText(tr("命 运"));
    m_indexChangeButton->setText(tr("指 数"));
}

void CMannerPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && m_topicTree)
        fitListWidths();
    if (event->type() == QEvent::LanguageChange && m_topicTree) {
        retranslate();
        // In place, so the topic and current row chosen stay as they are.
        PageWidgets::renameItems(m_topicTree, topicNames());
        m_rows->fitLabelWidth(allOptionLabels());
        fitListWidths();
        // m_topic is 0 until a topic is picked; then there are no rows to relabel.
        if (m_topic >= 1 && m_topic <= FeatureCatalog::mannerTopicCount()) {
            QStringList labels;
            for (int k = 1; k <= std::min(FeatureCatalog::mannerOptionCount(m_topic), kMannerOptionRows); ++k)
                labels << FeatureCatalog::shown(FeatureCatalog::mannerOptionLabel(m_topic, k));
            m_rows->relabelRows(labels);
            // Reloaded along with the labels, so the stored content also follows the new language.
            m_content = loadMannerTopic(m_topic);
        }
    }
}

int CMannerPage::currentOption() const
{
    // 0 while the form is unbuilt.
    return m_rows ? m_rows->currentRow() : 0;
}

void CMannerPage::ShowCurrentTopic()
{
    // Before its form exists the user cannot have picked a topic: there is nothing to show.
    if (!m_topicTree)
        return;
    refreshMarks();
    const QList<QTreeWidgetItem*> selected = m_topicTree->selectedItems();
    if (!selected.isEmpty()) {
        // With no selected item m_topic keeps its previous value, so a redraw after a change of
        // selections shows the same topic.
        const int index = m_topicTree->indexOfTopLevelItem(selected.first());
        if (index >= 0)
            m_topic = index + 1;
    }
    // Before any pick only the list marks are refreshed.
    if (m_topic < 1 || m_topic > FeatureCatalog::mannerTopicCount())
        return;

    // Clamped to the rows the form has: a topic with 12 options would show only kMannerOptionRows
    // of them.
    const int count = std::min(FeatureCatalog::mannerOptionCount(m_topic), kMannerOptionRows);
    QStringList labels;
    for (int k = 1; k <= count; ++k)
        labels << FeatureCatalog::shown(FeatureCatalog::mannerOptionLabel(m_topic, k));
    m_rows->showRows(labels);
    // After showRows, so the ticks apply to the rows of this topic.
    markTicks();
    m_content = loadMannerTopic(m_topic);
}

void CMannerPage::refreshMarks()
{
    QStringList marks;
    // One mark per topic, from the manner selections of the subject being edited.
    for (int t = 1; t <= FeatureCatalog::mannerTopicCount(); ++t)
        marks << AnsweredTopics::mannerTopicMark(m_edited.subject().manner, t);
    PageWidgets::setMarks(m_topicTree, marks);
}

void CMannerPage::markTicks()
{
    QList<int> ticked;
    // Every row is checked, including rows beyond this topic's option count.
    for (int k = 1; k <= kMannerOptionRows; ++k) {
        if (m_edited.subject().manner.isTicked(m_topic, k))
            ticked << k;
    }
    m_rows->setMarkedRows(ticked);
}

void CMannerPage::onOptionToggled(int option)
{
    // The selections decide: the step signals, and onSelectionsChanged writes the boxes and the marks back
    // from them, so the two cannot drift apart.
    m_edited.toggleMannerOption(m_topic, option);
}

void CMannerPage::clearTicks()
{
    // Goes through the edited subject like a single toggle, so the change comes back through
    // selectionsChanged.
    m_edited.clearMannerTopic(m_topic);
}

void CMannerPage::onSelectionsChanged()
{
    // Drawn again from the partner's selections, which an undo may have changed under any topic; the row
    // whose texts the user reads stays current.
    const int topic = m_topic, row = currentOption();
    ShowCurrentTopic();
    if (m_rows && row >= 1 && topic == m_topic)
        m_rows->setCurrentRow(row);
}

void CMannerPage::showTemperament()
{
    // Captured by value, so the dialog keeps the topic and option from the time of the click. The
    // function loads the topic again each time it is called; with option 0 it returns an empty
    // text.
    const int topic = m_topic, option = currentOption();
    CHintDlg dialog(
        [topic, option] {
            const MannerTopicContent content = loadMannerTopic(topic);
            return std::pair{tr("性情 — ") + FeatureCatalog::shown(FeatureCatalog::mannerOptionLabel(topic, option)),
                             option >= 1 ? content.temperaments[option - 1] : QString()};
        },
        this);
    dialog.exec();
}

void CMannerPage::showFate()
{
    // Same as showTemperament, but reads the fate texts.
    const int topic = m_topic, option = currentOption();
    CHintDlg dialog(
        [topic, option] {
            const MannerTopicContent content = loadMannerTopic(topic);
            return std::pair{tr("命运 — ") + FeatureCatalog::shown(FeatureCatalog::mannerOptionLabel(topic, option)),
                             option >= 1 ? content.fates[option - 1] : QString()};
        },
        this);
    dialog.exec();
}

void CMannerPage::showIndexChange()
{
    // The title comes from the current row's text, and the deltas from the selection entry for
    // that topic and option.
    CIndexChangeDlg dialog(tr("当前指数 — ") + m_rows->currentText(),
                           m_edited.subject().manner.entry(m_topic, currentOption()).deltas, this);
    dialog.exec();
}
