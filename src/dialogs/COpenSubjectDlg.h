#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QStringList>

namespace Ui {
class COpenSubjectDlg;
}

// Chooses a stored subject to open: a name picked from the list or typed. The name is not looked up
// here; the caller does that and reports a name nobody has.
class COpenSubjectDlg : public QDialog
{
    Q_OBJECT

public:
    // names: the stored subjects in table order.
    explicit COpenSubjectDlg(const QStringList& names, QWidget* parent = nullptr);
    ~COpenSubjectDlg() override;

    // The text that stood in the name field at 确  定; empty before that.
    QString chosenName() const { return m_chosenName; }

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCurrentRowChanged(int row);
    void onNameEdited(const QString& text);
    void onOk();

    QScopedPointer<Ui::COpenSubjectDlg> m_ui;
    QString m_chosenName;
};
