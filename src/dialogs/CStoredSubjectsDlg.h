#pragma once

#include <QDialog>
#include <QList>
#include <QScopedPointer>
#include <QStringList>

namespace Ui {
class CStoredSubjectsDlg;
}

// Lists every stored subject and lets the user mark some for deletion. Accepted means 删 除 was
// pressed; the caller deletes the marked subjects and shows the dialog again with what is left.
class CStoredSubjectsDlg : public QDialog
{
    Q_OBJECT

public:
    // names: the stored subjects in table order.
    explicit CStoredSubjectsDlg(const QStringList& names, QWidget* parent = nullptr);
    ~CStoredSubjectsDlg() override;

    // One mark per name, in the order given; set only by 删 除.
    const QList<bool>& marks() const { return m_marks; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateDeleteButton();
    void onDelete();

    QScopedPointer<Ui::CStoredSubjectsDlg> m_ui;
    QList<bool> m_marks;
};
