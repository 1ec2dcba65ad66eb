#pragma once

#include <QDialog>
#include <QScopedPointer>

class FaceSelections;
class IndexBreakdownModel;
class IndexBreakdownSortModel;
class MannerSelections;
class QModelIndex;

namespace Ui {
class CIndexBreakdownDlg;
}

// Why each life index of a subject is what it is: every chosen option's contribution to every index,
// then the base, the sum and the result the 十大人生指数 dialog shows. Sortable by any column; a double
// click on an option shows its interpretation text.
class CIndexBreakdownDlg : public QDialog
{
    Q_OBJECT

public:
    CIndexBreakdownDlg(const QString& name, const FaceSelections& face, const MannerSelections& manner,
                       QWidget* parent = nullptr);
    ~CIndexBreakdownDlg() override;

    static QString titleFor(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showText(const QModelIndex& index);
    void fitTable();

    QScopedPointer<Ui::CIndexBreakdownDlg> m_ui;
    IndexBreakdownModel* m_model;
    IndexBreakdownSortModel* m_sorted;
};
