#pragma once

#include "FeatureCatalog.h"
#include "Selections.h"
#include "TopicContent.h"

#include <QWidget>

#include <array>

class COptionButton;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The face-feature page: the user browses regions and topics, reads the interpretation texts and
// chooses at most one option per topic. It works on the face selection state it is given, which
// belongs to the current subject; the page never owns a copy.
//
// The radio button of a row records the choice; the label button beside it only selects which
// option's texts the text buttons read. Neither changes the other.
class CFacePage : public QWidget
{
    Q_OBJECT

public:
    explicit CFacePage(FaceSelections& state, QWidget* parent = nullptr);
    ~CFacePage() override;

    // Shows again the topic selected in the topic list, its radio buttons set from the selection state.
    // The subject commands call it after they replaced the selections.
    void ShowCurrentTopic();
    // Fills the option-label table if it is not filled yet.
    void LoadOptionLabels();
    bool optionLabelsLoaded() const { return m_labelsLoaded; }
    // The label of a face option from the table: empty before LoadOptionLabels and outside the catalog.
    QString optionLabel(int region, int topic, int option) const;

    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // 0 until the user picks a region, then a topic.
    int currentRegion() const { return m_region; }
    int currentTopic() const { return m_topic; }
    // The option whose texts the text buttons read: 1 whenever a topic is shown, 0 before any was.
    int currentOption() const { return m_currentOption; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildForm();
    void fitLabelWidth();
    void onRegionSelected();
    void onOptionChosen(int option);
    void makeCurrent(int option);
    void setRadioGroup(int selection);
    void hideOptionRows();
    void showDescription();
    void showMeaning();
    void showStrategy();
    void showIndexChange();
    void clearChoice();

    FaceSelections& m_state;
    int m_region = 0;
    int m_topic = 0;
    int m_currentOption = 0;
    QString m_currentLabel;
    FaceTopicContent m_content; // the topic shown last; stays loaded while another region is browsed
    bool m_modified = false;

    bool m_labelsLoaded = false;
    std::array<std::array<std::array<QString, FeatureCatalog::kMaxFaceOptionsPerTopic>,
                          FeatureCatalog::kMaxFaceTopicsPerRegion>,
               FeatureCatalog::kRegionCount>
        m_labels;

    QTreeWidget* m_regionTree = nullptr;
    QTreeWidget* m_topicTree = nullptr;
    QGroupBox* m_optionGroup = nullptr;
    QButtonGroup* m_radioGroup = nullptr;
    std::array<QRadioButton*, kFaceOptionRows> m_radios{};
    std::array<COptionButton*, kFaceOptionRows> m_labelButtons{};
};
