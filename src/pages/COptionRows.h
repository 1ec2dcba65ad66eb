#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <vector>

class COptionButton;
class QAbstractButton;
class QButtonGroup;
class QGridLayout;
class QPushButton;
class QVBoxLayout;

// The option rows of a trait page: each row a choice button (a radio button or a check box) with a label
// button beside it, a clear button under the rows and a column of text buttons to their right.
//
// The choice button records a choice; the label button only makes its row the current one, whose texts
// the text buttons read. Neither changes the other. The widget keeps no selections: the page writes the
// marks from its selection state.
class COptionRows : public QWidget
{
    Q_OBJECT

public:
    enum class Mode
    {
        ExclusiveRadios, // at most one row marked
        CheckBoxes       // any number of rows marked
    };

    COptionRows(Mode mode, int rowCount, QWidget* parent = nullptr);
    ~COptionRows() override;

    // Vertical room between two rows, and the extra room above the clear button.
    void setRowSpacing(int rowSpacing, int clearButtonGap);
    // Labels are sized for the widest of these texts, in the widget's font, now and after a font change, so
    // the form does not shift from topic to topic.
    void fitLabelWidth(const QStringList& allTexts);
    // A push button in the column beside the rows, below the ones added before.
    QPushButton* addTextButton(const QString& text, const QString& objectName);

    // Shows one row per text, the first of them current, and hides the rest; marks are left as they are.
    void showRows(const QStringList& texts);
    // Gives the rows shown these texts (the same options in another language), keeping the current row and
    // the marks.
    void relabelRows(const QStringList& texts);
    // Hides every row; its texts and the current row stay, so the text buttons still read them.
    void hideRows();

    // Marks exactly these rows (numbered from 1) and unmarks the others, without a rowClicked. With radio
    // buttons only the first row given is marked.
    void setMarkedRows(const QList<int>& rows);

    // The row whose texts the text buttons read: 0 until rows were shown.
    int currentRow() const { return m_currentRow; }
    // Makes a row shown current again after showRows, as a click on its label would; other rows are ignored.
    void setCurrentRow(int row);
    QString currentText() const { return m_currentText; }

signals:
    // The user clicked the choice button of this row (numbered from 1); the button shows its new state.
    void rowClicked(int row);
    void clearClicked();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeCurrent(int row);
    void applyLabelWidth();

    Mode m_mode;
    int m_currentRow = 0;
    bool m_hidingRows = false;
    QString m_currentText;
    QStringList m_widthTexts;
    QGridLayout* m_grid = nullptr;
    QVBoxLayout* m_textColumn = nullptr;
    QPushButton* m_clearButton = nullptr;
    QButtonGroup* m_choiceGroup = nullptr;
    std::vector<QAbstractButton*> m_choices;
    std::vector<COptionButton*> m_labels;
};
