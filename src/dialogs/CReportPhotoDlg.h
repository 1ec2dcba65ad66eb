#pragma once

#include <QDialog>
#include <QScopedPointer>

namespace Ui {
class CReportPhotoDlg;
}

// Asked before a report of a partner who has a photo is printed or exported: whether the photo goes in.
// It starts unticked, since a report is often passed on and the photo shows another person.
class CReportPhotoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CReportPhotoDlg(QWidget* parent = nullptr);
    ~CReportPhotoDlg() override;

    bool includePhoto() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    QScopedPointer<Ui::CReportPhotoDlg> m_ui;
};
