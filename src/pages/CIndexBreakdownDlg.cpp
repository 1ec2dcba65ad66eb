#include "CIndexBreakdownDlg.h"
#include "BidiText.h"
#include "FormWidgets.h"
#include "ui_CIndexBreakdownDlg.h"
#include <QEvent>

#include "CHelpWindow.h"
#include "CHintDlg.h"
#include "IndexBreakdownModel.h"
#include "InterpretationTexts.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

using IndexBreakdown::Contribution;

namespace {

// Option rows shown before the table scrolls; the three summary rows come on top.
constexpr int kVisibleOptionRows = 14;
// The window frame's share of the screen width, which the dialog cannot measure before it is shown.
constexpr int kFrameAllowance = 32;

} // namespace

CIndexBreakdownDlg::CIndexBreakdownDlg(const QString& name, const FaceSelections& face, const MannerSelections& manner,
                                       QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CIndexBreakdownDlg),
      m_model(new IndexBreakdownModel(IndexBreakdown::contributions(face, manner), this)),
      m_sorted(new IndexBreakdownSortModel(this))
{
    m_ui->setupUi(this);
    setWindowTitle(titleFor(name));

    m_sorted->setSourceModel(m_model);
    QTableView* table = m_ui->breakdownTable;
    table->setModel(m_sorted);
    // The figures' shades follow the cells' background, which a palette or a skin may change at any time.
    m_model->setTextBackground(table->palette().color(QPalette::Base));
    table->installEventFilter(this);
    table->verticalHeader()->hide();
    // Catalog order until the user picks a column: no indicator means no sort.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setSortIndicatorClearable(true);
    fitTable();

    connect(table, &QTableView::doubleClicked, this, &CIndexBreakdownDlg::showText);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
}

CIndexBreakdownDlg::~CIndexBreakdownDlg() = default;

bool CIndexBreakdownDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->breakdownTable && event->type() == QEvent::PaletteChange)
        m_model->setTextBackground(m_ui->breakdownTable->palette().color(QPalette::Base));
    return QDialog::eventFilter(watched, event);
}

QString CIndexBreakdownDlg::titleFor(const QString& name)
{
    return (name.isEmpty() ? tr("新建对象") : BidiText::isolated(name)) + tr(" — 指数明细");
}

void CIndexBreakdownDlg::showText(const QModelIndex& index)
{
    const Contribution* row = m_model->contribution(m_sorted->mapToSource(index).row());
    if (!row)
        return;
    const QString kind = row->side == Contribution::Side::Face ? tr("相理意义") : tr("性情");
    CHintDlg dialog(kind + tr(" — ") + row->label, InterpretationTexts::text(row->textId), this);
    dialog.exec();
}

void CIndexBreakdownDlg::fitTable()
{
    QTableView* table = m_ui->breakdownTable;
    table->resizeColumnsToContents();
    QHeaderView* header = table->horizontalHeader();
    // Index columns share one width, so the eye runs down a column of figures of equal measure.
    int indexWidth = 0;
    for (int c = IndexBreakdownModel::kFirstIndexColumn; c < IndexBreakdownModel::kColumnCount; ++c)
        indexWidth = std::max(indexWidth, header->sectionSize(c));
    for (int c = IndexBreakdownModel::kFirstIndexColumn; c < IndexBreakdownModel::kColumnCount; ++c)
        header->resizeSection(c, indexWidth + 8);

    const int frame = 2 * table->frameWidth();
    const int rows = std::min(m_model->rowCount(), kVisibleOptionRows + 3);
    const int rowHeight = table->verticalHeader()->defaultSectionSize();
    const int scrollBar = m_model->rowCount() > rows ? table->verticalScrollBar()->sizeHint().width() : 0;
    const int fullWidth = header->length() + frame + scrollBar;
    int width = fullWidth;
    // On a screen too narrow for every column (longer headings in some languages), the table scrolls
    // sideways instead of the window leaving the screen.
    const QWidget* owner = parentWidget() ? parentWidget() : this;
    if (const QScreen* screen = owner->screen()) {
        const QMargins margins = layout()->contentsMargins();
        const int room = screen->availableGeometry().width() - margins.left() - margins.right() - kFrameAllowance;
        width = std::min(width, room);
    }
    // The sideways scroll bar takes its own room, so it never covers the result row.
    const int sidewaysBar = width < fullWidth ? table->horizontalScrollBar()->sizeHint().height() : 0;
    table->setMinimumWidth(width);
    table->setMinimumHeight(header->sizeHint().height() + rows * rowHeight + frame + sidewaysBar);
    adjustSize();
}

void CIndexBreakdownDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    FormWidgets::retranslateForm(this, [this] { m_ui->retranslateUi(this); }, true, {});
}
