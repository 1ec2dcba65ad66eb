#pragma once

#include "Ranking.h"
#include "SubjectStore.h"

#include <QDialog>
#include <QScopedPointer>

#include <functional>

namespace Ui {
class CRankingDlg;
}
class RankingSortModel;
class RankingTableModel;

// Every stored subject in one sortable table, opened sorted by physiognomy index, high to low. Accepted
// means a subject was chosen to open (a double click or 打开对象); the caller opens it.
class CRankingDlg : public QDialog
{
    Q_OBJECT

public:
    // rows: as readRanking gives them, ranks assigned.
    explicit CRankingDlg(const QList<RankingRow>& rows, QWidget* parent = nullptr);
    ~CRankingDlg() override;

    // Number, name and sex of the chosen row; empty before a choice.
    const SubjectListEntry& chosenSubject() const { return m_chosen; }

    // The table as the user sees it: header captions, then every row in the current order, cell by cell.
    QStringList header() const;
    QList<QStringList> visibleRows() const;

    // The save dialog behind a seam that tests replace: given the suggested path, the chosen path, or empty
    // when cancelled. An empty function restores the real dialog.
    using PathAsker = std::function<QString(QWidget* parent, const QString& suggestedPath)>;
    static void setPathAsker(PathAsker asker);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitColumns();
    void fitTableWidth();
    void onCurrentRowChanged();
    void chooseRow(const QModelIndex& proxyIndex);
    void onExport();

    QScopedPointer<Ui::CRankingDlg> m_ui;
    RankingTableModel* m_model;
    RankingSortModel* m_sorted;
    SubjectListEntry m_chosen;
};
