#pragma once

#include <QDialog>
#include <QList>
#include <QScopedPointer>
#include <QStringList>

namespace Ui {
class CStoredSubjectsDlg;
}

// Lists every stored subject and lets the user mark some for deletion, or pick one to rename. Accepted
// means 删 除 was pressed; the caller deletes the marked subjects and shows the dialog again with what is
// left. RenameRequested means 重命名... was pressed with one subject selected.
class CStoredSubjectsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int RenameRequested = 2;

    // names: the stored subjects in table order.
    explicit CStoredSubjectsDlg(const QStringList& names, QWidget* parent = nullptr);
    ~CStoredSubjectsDlg() override;

    // One mark per name, in the order given; set only by 删 除.
    const QList<bool>& marks() const { return m_marks; }
    // The row of the subject to rename; -1 unless the dialog ended with RenameRequested.
    int renameRow() const { return m_renameRow; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateDeleteButton();
    void onDelete();
    void onRename();
    void onFilterEdited(const QString& text);

    QScopedPointer<Ui::CStoredSubjectsDlg> m_ui;
    QList<bool> m_marks;
    int m_renameRow = -1;
};
