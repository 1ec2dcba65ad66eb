/*
 * Shows the stored names in a list and ends in one of three ways: accepted after delete with one
 * mark per row, done(RenameRequested) with the chosen row, or rejected by the close button. The
 * filter only hides rows and drops their selection, so the marks and the rename row come from
 * visible rows only. Rows are never removed or reordered, so row i always stays names[i].
 */
#include "CStoredSubjectsDlg.h"
#include "FormWidgets.h"
#include "ui_CStoredSubjectsDlg.h"
#include <QEvent>

#include "CHelpWindow.h"
#include "NameMatch.h"

#include <QLineEdit>
#include <QPushButton>

CStoredSubjectsDlg::CStoredSubjectsDlg(const QStringList& names, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CStoredSubjectsDlg), m_marks(names.size(), false)
{
    m_ui->setupUi(this);
    m_ui->subjectList->addItems(names);

    connect(m_ui->subjectList, &QListWidget::itemSelectionChanged, this, &CStoredSubjectsDlg::updateDeleteButton);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &CStoredSubjectsDlg::onDelete);
    connect(m_ui->renameButton, &QPushButton::clicked, this, &CStoredSubjectsDlg::onRename);
    connect(m_ui->filterEdit, &QLineEdit::textEdited, this, &CStoredSubjectsDlg::onFilterEdited);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Run once here so both buttons start disabled, since nothing is selected yet.
    updateDeleteButton();
}

CStoredSubjectsDlg::~CStoredSubjectsDlg() = default;

void CStoredSubjectsDlg::updateDeleteButton()
{
    const int selected = int(m_ui->subjectList->selectedItems().size());
    m_ui->deleteButton->setEnabled(selected > 0);
    // Two selected rows enable delete but disable rename.
    m_ui->renameButton->setEnabled(selected == 1);
}

void CStoredSubjectsDlg::onFilterEdited(const QString& text)
{
    // A name the filter hides is let go: 删 除 must never take a partner the user cannot see.
    for (int row = 0; row < m_ui->subjectList->count(); ++row) {
        QListWidgetItem* item = m_ui->subjectList->item(row);
        const bool hidden = !NameMatch::matches(item->text(), text);
        item->setHidden(hidden);
        // Deselecting fires itemSelectionChanged, so the buttons follow a row the filter hides.
        if (hidden)
            item->setSelected(false);
    }
}

void CStoredSubjectsDlg::onRename()
{
    const QList<QListWidgetItem*> selected = m_ui->subjectList->selectedItems();
    if (selected.size() != 1)
        return;
    // The list row equals the index in names, because filtering never moves rows.
    m_renameRow = m_ui->subjectList->row(selected.first());
    done(RenameRequested);
}

void CStoredSubjectsDlg::onDelete()
{
    // Every row is written, so a hidden row, which was deselected, ends false.
    for (int row = 0; row < m_ui->subjectList->count(); ++row)
        m_marks[row] = m_ui->subjectList->item(row)->isSelected();
    accept();
}

void CStoredSubjectsDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    FormWidgets::retranslateForm(this, [this] { m_ui->retranslateUi(this); }, false, {});
}
