#pragma once

#include <QDialog>
#include <QList>
#include <QScopedPointer>
#include <QStringList>

namespace Ui {
class CSelectionResultsDlg;
}

// Lists every option chosen for the current subject and lets the user mark some for removal.
// Accepted by 删 除 (marks set, removed) or by the Enter key (nothing marked); rejected by 关 闭.
class CSelectionResultsDlg : public QDialog
{
    Q_OBJECT

public:
    CSelectionResultsDlg(const QString& title, const QStringList& labels, QWidget* parent = nullptr);
    ~CSelectionResultsDlg() override;

    // One mark per label, in the order given.
    const QList<bool>& marks() const { return m_marks; }
    // True only when 删 除 ended the dialog.
    bool removed() const { return m_removed; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateDeleteButton();
    void onDelete();

    QScopedPointer<Ui::CSelectionResultsDlg> m_ui;
    QList<bool> m_marks;
    bool m_removed = false;
};
