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

// The demeanour page: the user browses the five demeanour topics, reads the temperament and fate texts
// and ticks any number of options per topic. It reads and changes the demeanour selections of the partner
// on screen through its owner, each change one undo step, and draws them again whenever the owner signals.
//
// The check box of a row records the tick; the label button beside it only selects which option's texts
// the text buttons read.
class CMannerPage : public QWidget
{
    Q_OBJECT

public:
    // WhenFirstShown leaves the form to be built just before the page is first shown: a page that starts
    // hidden then costs nothing at start-up, neither the time nor the font's glyphs for all its labels.
    enum class Building
    {
        Now,
        WhenFirstShown
    };

    explicit CMannerPage(EditedSubject& edited, QWidget* parent = nullptr, Building building = Building::Now);
    ~CMannerPage() override;

    // Builds the form if it is not there yet; showing the page does it too.
    void ensureForm();
    void setVisible(bool visible) override;

    // Shows again the topic selected in the topic list, its ticks set from the selection state.
    void ShowCurrentTopic();

    // 0 until the user picks a topic.
    int currentTopic() const { return m_topic; }
    // The option whose texts the text buttons read: 1 whenever a topic is shown, 0 before any was.
    int currentOption() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void buildForm();
    void fitListWidths();
    void onOptionToggled(int option);
    void markTicks();
    // Writes the tick marks of the topic list from the selections.
    void refreshMarks();
    void showTemperament();
    void showFate();
    void showIndexChange();
    void clearTicks();
    void onSelectionsChanged();

    EditedSubject& m_edited;
    int m_topic = 0;
    MannerTopicContent m_content; // the topic shown last

    QTreeWidget* m_topicTree = nullptr;
    COptionRows* m_rows = nullptr;
    QLabel* m_topicCaption = nullptr;
    QGroupBox* m_optionGroup = nullptr;
    QPushButton* m_temperamentButton = nullptr;
    QPushButton* m_fateButton = nullptr;
    QPushButton* m_indexChangeButton = nullptr;
};
