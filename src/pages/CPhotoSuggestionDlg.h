#pragma once

#include "FaceGeometry.h"
#include "Selections.h"

#include <QDialog>
#include <QImage>
#include <QList>
#include <QScopedPointer>

#include <vector>

namespace Ui {
class CPhotoSuggestionDlg;
}

// An option the user accepted from the photo: the caller applies it as a click on the page would.
struct AcceptedSuggestion
{
    int region = 0;
    int topic = 0;
    int option = 0;
    bool operator==(const AcceptedSuggestion& o) const
    {
        return region == o.region && topic == o.topic && option == o.option;
    }
};

// "<name> — 照片建议": the photo with the landmarks and measured lines, and one row per face topic with the
// suggested option, the measure beside its normal range, the current choice and a check box, every box
// unticked. With several faces the faces are numbered and one is chosen first. Nothing changes here: the
// ticked rows are handed back when the user accepts them.
class CPhotoSuggestionDlg : public QDialog
{
    Q_OBJECT

public:
    // Columns of the table.
    enum Column
    {
        TopicColumn,
        SuggestedColumn,
        MeasuredColumn,
        CurrentColumn,
        TickColumn,
        ColumnCount
    };

    CPhotoSuggestionDlg(const QString& name, const QImage& photo, std::vector<FaceGeometry::Face> faces,
                        const FaceSelections& current, QWidget* parent = nullptr);
    ~CPhotoSuggestionDlg() override;

    // Valid once accepted: the ticked rows, in table order.
    QList<AcceptedSuggestion> accepted() const { return m_accepted; }
    // The face measured, -1 while several are shown and none is chosen.
    int chosenFace() const { return m_face; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void chooseFace(int index);
    void fillTable();
    void drawPicture();
    void tickAll();
    void onAccept();

    QScopedPointer<Ui::CPhotoSuggestionDlg> m_ui;
    QString m_name;
    QImage m_photo;
    std::vector<FaceGeometry::Face> m_faces;
    FaceSelections m_current;
    int m_face = -1;
    FaceGeometry::Refusal m_refusal = FaceGeometry::Refusal::None;
    std::vector<FaceGeometry::Suggestion> m_rows;
    QList<AcceptedSuggestion> m_accepted;
};
