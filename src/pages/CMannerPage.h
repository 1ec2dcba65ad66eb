#pragma once

#include "FeatureCatalog.h"
#include "Selections.h"
#include "TopicContent.h"

#include <QWidget>

#include <array>

class COptionButton;
class QCheckBox;
class QGroupBox;
class QTreeWidget;

// The demeanour page: the user browses the five demeanour topics, reads the temperament and fate texts
// and ticks any number of options per topic. It works on the demeanour selection state it is given,
// which belongs to the current subject.
//
// The check box of a row records the tick; the label button beside it only selects which option's texts
// the text buttons read.
class CMannerPage : public QWidget
{
    Q_OBJECT

public:
    explicit CMannerPage(MannerSelections& state, QWidget* parent = nullptr);
    ~CMannerPage() override;

    // Shows again the topic selected in the topic list, its ticks set from the selection state.
    void ShowCurrentTopic();
    // Fills the option-label table if it is not filled yet.
    void LoadOptionLabels();
    bool optionLabelsLoaded() const { return m_labelsLoaded; }
    // The label of a demeanour option from the table: empty before LoadOptionLabels and outside the catalog.
    QString optionLabel(int topic, int option) const;

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // 0 until the user picks a topic.
    int currentTopic() const { return m_topic; }
    // The option whose texts the text buttons read: 1 whenever a topic is shown, 0 before any was.
    int currentOption() const { return m_currentOption; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void fitLabelWidth();
    void onOptionToggled(int option);
    void makeCurrent(int option);
    void setTicks();
    void showTemperament();
    void showFate();
    void showIndexChange();
    void clearTicks();

    MannerSelections& m_state;
    int m_topic = 0;
    int m_currentOption = 0;
    QString m_currentLabel;
    MannerTopicContent m_content; // the topic shown last
    bool m_modified = false;

    bool m_labelsLoaded = false;
    std::array<std::array<QString, FeatureCatalog::kMaxMannerOptionsPerTopic>, FeatureCatalog::kMannerTopicCount>
        m_labels;

    QTreeWidget* m_topicTree = nullptr;
    QGroupBox* m_optionGroup = nullptr;
    std::array<QCheckBox*, kMannerOptionRows> m_checks{};
    std::array<COptionButton*, kMannerOptionRows> m_labelButtons{};
};
