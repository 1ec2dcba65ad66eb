/*
 * Shows the ranking rows in a table through a sort proxy over a table model, opening sorted by
 * physiognomy, high to low. A double click or the open button maps the proxy row back to its model
 * row and keeps that row's number, name and sex before accepting. Export gets a path from the
 * replaceable asker or a save dialog, then writes the captions and the rows as CSV, in the order
 * shown. Column widths are fitted at construction and again after a language change.
 */
#include "CRankingDlg.h"
#include "FormWidgets.h"
#include "ui_CRankingDlg.h"
#include <QEvent>

#include "CHelpWindow.h"
#include "Messages.h"
#include "RankingTableModel.h"
#include "ReportContent.h"
#include "SaveLocation.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

namespace {

// Room left for the window frame the window manager adds around the dialog.
constexpr int kFrameAllowance = 32;
// The widest a name column grows, in ideographs.
constexpr int kNameColumnCharacters = 12;

// Returns the chosen path, or empty when the dialog is cancelled or yields no file;
// setDefaultSuffix adds .csv to a name typed without a suffix.
QString askWithDialog(QWidget* parent, const QString& suggestedPath)
{
    QFileDialog dialog(parent, QCoreApplication::translate("CRankingDlg", "导出CSV"), suggestedPath,
                       QCoreApplication::translate("CRankingDlg", "CSV 文件 (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(suggestedPath);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}

// A function-local static, so the asker set by setPathAsker is shared by every dialog and outlives
// each one; it starts empty, which selects the real dialog.
CRankingDlg::PathAsker& pathAsker()
{
    static CRankingDlg::PathAsker asker;
    return asker;
}

} // namespace

CRankingDlg::CRankingDlg(const QList<RankingRow>& rows, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CRankingDlg), m_model(new RankingTableModel(this)),
      m_sorted(new RankingSortModel(this))
{
    m_ui->setupUi(this);
    m_model->setRows(rows);
    m_sorted->setSourceModel(m_model);

    QTableView* table = m_ui->rankingTable;
    table->setModel(m_sorted);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionsMovable(false);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->sortByColumn(Ranking::PhysiognomyColumn, Qt::DescendingOrder);
    fitColumns();

    const bool empty = rows.isEmpty();
    // With no rows, the empty label takes the table's place, export is disabled and the hint is
    // hidden, since there is nothing to act on.
    m_ui->tableStack->setCurrentWidget(empty ? static_cast<QWidget*>(m_ui->emptyLabel) : table);
    m_ui->exportButton->setEnabled(!empty);
    m_ui->hintLabel->setVisible(!empty);

    connect(table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CRankingDlg::onCurrentRowChanged);
    connect(table, &QTableView::doubleClicked, this, &CRankingDlg::chooseRow);
    // Acts on the current index; chooseRow ignores an invalid one, so the button does nothing when
    // no row is current.
    connect(m_ui->openButton, &QPushButton::clicked, this, [this] { chooseRow(m_ui->rankingTable->currentIndex()); });
    connect(m_ui->exportButton, &QPushButton::clicked, this, &CRankingDlg::onExport);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

CRankingDlg::~CRankingDlg() = default;

void CRankingDlg::fitColumns()
{
    QTableView* table = m_ui->rankingTable;
    table->resizeColumnsToContents();
    // A long stored name is elided (its cell's tooltip holds it whole), as in the comparison lists, so it
    // cannot widen the window.
    const int widest = table->fontMetrics().horizontalAdvance(QString(kNameColumnCharacters, QChar(0x56FD))) +
                       2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 2;
    // Only a wider column is cut down. Example: with 14 px ideographs and a 2 px focus margin, the
    // cap is 168 + 4 + 2 = 174 px.
    if (table->columnWidth(Ranking::NameColumn) > widest)
        table->setColumnWidth(Ranking::NameColumn, widest);
    fitTableWidth();
}

void CRankingDlg::fitTableWidth()
{
    // Wide enough for every column with its caption, so nothing is cut and the fifteen columns need no
    // sideways scrolling; on a screen too narrow for that, the table scrolls instead of the window leaving it.
    QTableView* table = m_ui->rankingTable;
    // Starts from both frame edges plus room for a vertical scroll bar, whether or not one shows,
    // then adds each column's width.
    int width = 2 * table->frameWidth() + table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < Ranking::ColumnCount; ++column)
        width += table->columnWidth(column);
    const QWidget* owner = parentWidget() ? parentWidget() : this;
    if (const QScreen* screen = owner->screen()) {
        const QMargins margins = layout()->contentsMargins();
        // Example: a 1920 px work area with 9 px layout margins gives 1920 - 18 - 32 = 1870, so a
        // 2000 px table is held to 1870 and scrolls.
        const int room = screen->availableGeometry().width() - margins.left() - margins.right() - kFrameAllowance;
        width = qMin(width, room);
    }
    table->setMinimumWidth(width);
}

void CRankingDlg::onCurrentRowChanged()
{
    m_ui->openButton->setEnabled(m_ui->rankingTable->currentIndex().isValid());
}

void CRankingDlg::chooseRow(const QModelIndex& proxyIndex)
{
    if (!proxyIndex.isValid())
        return;
    // The proxy index must be mapped back, because the model keeps the rows in the order given,
    // not in the shown sort.
    const RankingRow& row = m_model->row(m_sorted->mapToSource(proxyIndex).row());
    m_chosen.sequenceNumber = row.sequenceNumber;
    m_chosen.name = row.name;
    m_chosen.sex = row.sex;
    accept();
}

QStringList CRankingDlg::header() const
{
    QStringList captions;
    for (int column = 0; column < Ranking::ColumnCount; ++column)
        captions << m_sorted->headerData(column, Qt::Horizontal).toString();
    return captions;
}

QList<QStringList> CRankingDlg::visibleRows() const
{
    QList<QStringList> rows;
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < Ranking::ColumnCount; ++column)
            cells << m_sorted->index(row, column).data().toString();
        rows.append(cells);
    }
    return rows;
}

void CRankingDlg::setPathAsker(PathAsker asker)
{
    pathAsker() = std::move(asker);
}

void CRankingDlg::onExport()
{
    const QString suggested = SaveLocation::suggestedPath(Ranking::csvFileName(QDate::currentDate()));
    // A set asker takes precedence over the real dialog. An empty path from either means
    // cancelled, and nothing is written.
    const QString path = pathAsker() ? pathAsker()(this, suggested) : askWithDialog(this, suggested);
    if (path.isEmpty())
        return;
    const QByteArray csv = Ranking::csvText(header(), visibleRows(), {Ranking::NameColumn, Ranking::SexColumn});
    const StoreResult written = writeWholeFile(path, csv);
    // On failure, the first message from the write is appended to the translated failure text.
    // Only a path that was written is remembered.
    if (!written)
        Messages::show(Messages::translated(Ranking::kExportFailed) + written.messages().value(0));
    else
        SaveLocation::remember(path);
}

void CRankingDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    FormWidgets::retranslateForm(this, [this] { m_ui->retranslateUi(this); }, false, {});
    // The captions are the model's, read in the new language.
    emit m_model->headerDataChanged(Qt::Horizontal, 0, Ranking::ColumnCount - 1);
    // Refitting follows, because the new captions and texts can change the columns' widths.
    fitColumns();
}
