#include "CPkDlgBase.h"

#include "CPkResultPanel.h"
#include "CRadarChartWindow.h"
#include "CWeightsDlg.h"
#include "Comparison.h"
#include "FormWidgets.h"
#include "LifeIndexComputation.h"
#include "Messages.h"
#include "NameMatch.h"
#include "ReportOutput.h"
#include "WeightRules.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// A long stored name is elided in a list of fixed width, so it cannot widen the dialog.
constexpr int kSubjectListWidth = 130;

} // namespace

CPkDlgBase::CPkDlgBase(Database& db, const Form& form, QWidget* parent)
    : QDialog(parent), m_db(db), m_weights(form.captions.size(), 0), m_form(form)
{
    setWindowTitle(m_form.title);
    Messages::show(SubjectStore(m_db).readSubjectNames(m_subjects));
    for (int i = 0; i < int(m_sides.size()); ++i) {
        m_sides[i].prefix = i == 0 ? QStringLiteral("a") : QStringLiteral("b");
        m_sides[i].column = i + 1;
        m_sides[i].values = QList<int>(m_form.captions.size(), 0);
    }
}

void CPkDlgBase::buildForm()
{
    const int count = m_form.captions.size();
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    // The filter fields take the top row; the design's rows follow below them in their order.
    constexpr int top = 1;
    for (Side& side : m_sides) {
        Side* s = &side;
        side.filterEdit = createFilterEdit(side.prefix + QStringLiteral("FilterEdit"));
        grid->addWidget(side.filterEdit, 0, side.column);
        side.combo = createSubjectCombo(side.prefix + QStringLiteral("SubjectCombo"));
        grid->addWidget(side.combo, top, side.column);
        for (int i = 0; i < count; ++i) {
            side.fields << createFigureField(side, i, side.prefix + m_form.figureFieldName.arg(i));
            grid->addWidget(side.fields.last(), top + i + 1, side.column, Qt::AlignHCenter);
        }
        side.compositeField =
            FormWidgets::readOnlyField(side.prefix + m_form.compositeFieldName, kFigureFieldWidth, this);
        grid->addWidget(side.compositeField, top + count + 2, side.column, Qt::AlignHCenter);
        addSideControls(side, grid, top + count + 3);

        connect(side.filterEdit, &QLineEdit::textEdited, this,
                [this, s](const QString& text) { onFilterEdited(*s, text); });
        connect(side.combo, &QComboBox::currentIndexChanged, this, [this, s] { onSubjectChosen(*s); });
        // Choosing the name already shown reads the subject again: another window may have stored it
        // meanwhile, and edits not yet saved here are dropped.
        connect(side.combo, &QComboBox::activated, this, [this, s] { onSubjectChosen(*s); });
    }
    for (int i = 0; i < count; ++i)
        grid->addWidget(new QLabel(m_form.captions[i], this), top + i + 1, 0);
    grid->addWidget(FormWidgets::dashedLine(this), top + count + 1, 0, 1, 3);
    grid->addWidget(new QLabel(m_form.compositeCaption, this), top + count + 2, 0);

    m_result = new CPkResultPanel(m_form.resultTitle, this);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addWidget(m_result);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_result, &CPkResultPanel::weightsRequested, this, &CPkDlgBase::onWeights);
    connect(m_result, &CPkResultPanel::reportRequested, this, &CPkDlgBase::onReport);
    connect(m_result, &CPkResultPanel::radarRequested, this, &CPkDlgBase::onRadar);
    // accept() is virtual: a comparison may check its form before it closes.
    connect(m_result, &CPkResultPanel::closeRequested, this, &QDialog::accept);

    Messages::show(loadCurrentWeights(m_db, m_form.weightSetKind, m_weights));
}

void CPkDlgBase::addSideControls(Side&, QGridLayout*, int) {}

void CPkDlgBase::subjectLoaded(Side&) {}

void CPkDlgBase::weightsChanged() {}

bool CPkDlgBase::readFormForReport()
{
    return true;
}

void CPkDlgBase::onSubjectChosen(Side& side)
{
    const int pos = side.combo->currentIndex();
    if (pos < 0 || pos >= m_subjects.size())
        return;
    side.sequenceNumber = m_subjects[pos].sequenceNumber;
    reloadSide(side);
    subjectLoaded(side);
}

void CPkDlgBase::onWeights()
{
    const std::unique_ptr<CWeightsDlg> dialog = createWeightsDlg();
    if (dialog->exec() != QDialog::Accepted)
        return;
    m_weights = dialog->weights();
    for (Side& side : m_sides)
        computeComposite(side);
    writeForm();
    showResult();
    weightsChanged();
}

void CPkDlgBase::onReport()
{
    if (!readFormForReport())
        return;
    ComparisonReport report;
    report.title = m_form.title;
    report.nameA = chosenName(m_sides[0]);
    report.nameB = chosenName(m_sides[1]);
    report.date = QDate::currentDate();
    report.captions = m_form.captions;
    report.valuesA = m_sides[0].values;
    report.valuesB = m_sides[1].values;
    report.weights = m_weights;
    report.compositeCaption = m_form.compositeCaption;
    report.compositeA = m_sides[0].composite;
    report.compositeB = m_sides[1].composite;
    report.outcome = m_outcome;
    ReportOutput::exportPdf(this, ReportFiles::comparisonReportFileName(report.nameA, report.nameB, report.date),
                            [report](QPagedPaintDevice* device) { return ReportDocument::comparison(report, device); });
}

void CPkDlgBase::onRadar()
{
    // One window per comparison, shown again when asked again; it stays open beside the dialog and is
    // closed with it.
    if (!m_radar)
        m_radar = new CRadarChartWindow(m_form.title + tr(" — 雷达图"), this);
    m_radar->setFigures(radarFigures());
    m_radar->show();
    m_radar->raise();
    m_radar->activateWindow();
}

void CPkDlgBase::hideEvent(QHideEvent* event)
{
    // The chart belongs to this comparison: it goes when the dialog closes, even if the dialog lives on.
    if (m_radar)
        m_radar->close();
    QDialog::hideEvent(event);
}

RadarFigures CPkDlgBase::radarFigures() const
{
    return RadarFigures{m_form.captions, m_sides[0].values, m_sides[1].values, chosenName(m_sides[0]),
                        chosenName(m_sides[1])};
}

void CPkDlgBase::reloadSide(Side& side)
{
    readStoredValues(side);
    computeComposite(side);
    writeForm();
    showResult();
}

void CPkDlgBase::computeComposite(Side& side)
{
    side.composite = WeightedComposite(side.values, m_weights, weightSum(m_weights));
}

void CPkDlgBase::writeForm()
{
    for (Side& side : m_sides) {
        for (int i = 0; i < side.fields.size(); ++i) {
            // Rewriting an unchanged text would move the cursor of a field being typed in.
            const QString text = QString::number(side.values[i]);
            if (side.fields[i]->text() != text) {
                const QSignalBlocker blocker(side.fields[i]);
                side.fields[i]->setText(text);
            }
        }
        side.compositeField->setText(QString::number(side.composite));
    }
}

void CPkDlgBase::showResult()
{
    const Side& a = m_sides[0];
    const Side& b = m_sides[1];
    const PkOutcome outcome = comparePk(m_form.title, a.combo->currentIndex(), b.combo->currentIndex(), chosenName(a),
                                        chosenName(b), a.composite, b.composite);
    setWindowTitle(outcome.title);
    m_result->setOutcome(outcome);
    m_outcome = outcome;
    m_result->setReportEnabled(a.combo->currentIndex() >= 0 && b.combo->currentIndex() >= 0);
    // Every change of a side, a figure or the weights ends here, so the chart follows the form.
    if (m_radar)
        m_radar->setFigures(radarFigures());
}

QComboBox* CPkDlgBase::createSubjectCombo(const QString& objectName)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(objectName);
    combo->setFixedWidth(kSubjectListWidth);
    combo->setMaxVisibleItems(15);
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = QRect(0, 0, kSubjectListWidth, combo->sizeHint().height());
    const int textWidth =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() - 4;
    for (const SubjectListEntry& entry : m_subjects) {
        const QString shown = combo->fontMetrics().elidedText(entry.name, Qt::ElideRight, textWidth);
        combo->addItem(shown);
        if (shown != entry.name)
            combo->setItemData(combo->count() - 1, entry.name, Qt::ToolTipRole);
    }
    combo->setCurrentIndex(-1);
    const QString tip = tr("选择这一边要比较的对象");
    combo->setToolTip(tip);
    // The closed list shows a chosen name cut short in full in its tooltip, as the open list does.
    connect(combo, &QComboBox::currentIndexChanged, combo, [combo, tip](int index) {
        const QString fullName = combo->itemData(index, Qt::ToolTipRole).toString();
        combo->setToolTip(fullName.isEmpty() ? tip : fullName);
    });
    return combo;
}

QLineEdit* CPkDlgBase::createFilterEdit(const QString& objectName)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    edit->setFixedWidth(kSubjectListWidth);
    edit->setClearButtonEnabled(true);
    edit->setPlaceholderText(tr("查找"));
    edit->setToolTip(tr("输入名字的一部分：下面的列表只列出含有它的名字，按回车选中最相符的一个。"));
    edit->installEventFilter(this);
    return edit;
}

void CPkDlgBase::onFilterEdited(Side& side, const QString& text)
{
    // Only the open list is narrowed: the name chosen stays, with its figures, until another is picked.
    auto* view = qobject_cast<QListView*>(side.combo->view());
    for (int row = 0; row < m_subjects.size() && row < side.combo->count(); ++row) {
        if (view)
            view->setRowHidden(row, !NameMatch::matches(m_subjects[row].name, text));
    }
}

void CPkDlgBase::chooseFilteredName(Side& side)
{
    QStringList names;
    for (const SubjectListEntry& entry : std::as_const(m_subjects))
        names << entry.name;
    const int best = NameMatch::bestRow(names, side.filterEdit->text());
    if (best < 0)
        return;
    if (side.combo->currentIndex() == best)
        onSubjectChosen(side);
    else
        side.combo->setCurrentIndex(best);
}

bool CPkDlgBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (Side& side : m_sides) {
            if (watched != side.filterEdit)
                continue;
            const int key = static_cast<QKeyEvent*>(event)->key();
            // With a text typed, Enter takes its name instead of closing the dialog; with none, it closes
            // the dialog as everywhere else in it.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !side.filterEdit->text().isEmpty()) {
                chooseFilteredName(side);
                return true;
            }
            // Down opens the narrowed list, as it does on the list itself.
            if (key == Qt::Key_Down && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
                side.combo->setFocus();
                side.combo->showPopup();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString CPkDlgBase::chosenName(const Side& side) const
{
    const int pos = side.combo->currentIndex();
    return pos >= 0 && pos < m_subjects.size() ? m_subjects[pos].name : QString();
}
