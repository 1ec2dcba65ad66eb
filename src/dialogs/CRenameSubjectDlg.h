#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QString>
#include <QStringList>

namespace Ui {
class CRenameSubjectDlg;
}

// Asks a stored subject's new name, under the save dialog's rule (not empty, taken as typed) and one of its
// own: no other stored subject may have it, or the lists could no longer tell the two apart.
class CRenameSubjectDlg : public QDialog
{
    Q_OBJECT

public:
    // otherNames: the names of every other stored subject.
    CRenameSubjectDlg(const QString& currentName, const QStringList& otherNames, QWidget* parent = nullptr);
    ~CRenameSubjectDlg() override;

    // Valid once accepted: the name exactly as typed.
    QString name() const { return m_name; }

    // The message for a name another stored subject has, shown here and by the caller when the store finds
    // that name taken meanwhile.
    static QString takenMessage(const QString& name);

protected:
    void changeEvent(QEvent* event) override;

private:
    void onOk();

    QScopedPointer<Ui::CRenameSubjectDlg> m_ui;
    QStringList m_otherNames;
    QString m_name;
};
