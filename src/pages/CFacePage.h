#pragma once

#include "Selections.h"
#include "TopicContent.h"

#include <QWidget>

class COptionRows;
class EditedSubject;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The face-feature page: the user browses regions and topics, reads the interpretation texts and
// chooses at most one option per topic. It reads and changes the face selections of the partner on screen
// through its owner, each change one undo step, and draws them again whenever the owner signals a change.
//
// The radio button of a row records the choice; the label button beside it only selects which
// option's texts the text buttons read. Neither changes the other.
class CFacePage : public QWidget
{
    Q_OBJECT

public:
    explicit CFacePage(EditedSubject& edited, QWidget* parent = nullptr);
    ~CFacePage() override;

    // Shows again the topic selected in the topic list, its radio buttons set from the selection state.
    // Every change of the selections comes back through it.
    void ShowCurrentTopic();

    // 0 until the user picks a region, then a topic.
    int currentRegion() const { return m_region; }
    int currentTopic() const { return m_topic; }
    // The option whose texts the text buttons read: 1 whenever a topic is shown, 0 before any was.
    int currentOption() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void buildForm();
    void fitListWidths();
    void onRegionSelected();
    void onOptionChosen(int option);
    void markSelection();
    // Writes the answered marks of both lists from the selections.
    void refreshMarks();
    void showDescription();
    void showMeaning();
    void showStrategy();
    using OptionTexts = std::array<QString, kFaceOptionRows>;
    void showOptionText(const char* caption, OptionTexts FaceTopicContent::*texts);
    void showIndexChange();
    void clearChoice();
    void onSelectionsChanged();

    EditedSubject& m_edited;
    int m_region = 0;
    int m_topic = 0;
    FaceTopicContent m_content; // the topic shown last; stays loaded while another region is browsed

    QTreeWidget* m_regionTree = nullptr;
    QTreeWidget* m_topicTree = nullptr;
    COptionRows* m_rows = nullptr;
    // The topic whose rows and texts are loaded: the text buttons read it until another topic is shown.
    int m_contentRegion = 0;
    int m_contentTopic = 0;
    QLabel* m_regionCaption = nullptr;
    QLabel* m_topicCaption = nullptr;
    QPushButton* m_descriptionButton = nullptr;
    QGroupBox* m_optionGroup = nullptr;
    QPushButton* m_meaningButton = nullptr;
    QPushButton* m_strategyButton = nullptr;
    QPushButton* m_indexChangeButton = nullptr;
};
