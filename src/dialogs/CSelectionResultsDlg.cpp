/*
 * Lists the given labels for selection and reports which ones were selected when delete closed the
 * dialog. marks holds one flag per label, all false until onDelete copies each row's selection
 * into them. removed tells a delete apart from an Enter-key accept, which leaves every mark false.
 */
#include "CSelectionResultsDlg.h"
#include "FormWidgets.h"
#include "ui_CSelectionResultsDlg.h"
#include <QEvent>

#include "CHelpWindow.h"

#include <QKeyEvent>
#include <QPushButton>

CSelectionResultsDlg::CSelectionResultsDlg(const QString& title, const QStringList& labels, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CSelectionResultsDlg), m_marks(labels.size(), false)
{
    m_ui->setupUi(this);
    setWindowTitle(title);
    m_ui->resultList->addItems(labels);

    connect(m_ui->resultList, &QListWidget::itemSelectionChanged, this, &CSelectionResultsDlg::updateDeleteButton);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &CSelectionResultsDlg::onDelete);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    updateDeleteButton();
}

CSelectionResultsDlg::~CSelectionResultsDlg() = default;

void CSelectionResultsDlg::keyPressEvent(QKeyEvent* event)
{
    // No button is the default here, so Enter outside a button ends the dialog as accepted with nothing
    // marked: the caller removes nothing and shows the list again.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Any modifier other than the keypad one means the press is not a plain Enter, so it goes to
    // the base handler.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CSelectionResultsDlg::updateDeleteButton()
{
    // Delete is enabled only while at least one row is selected.
    m_ui->deleteButton->setEnabled(!m_ui->resultList->selectedItems().isEmpty());
}

void CSelectionResultsDlg::onDelete()
{
    m_removed = true;
    // The list was filled from the labels in order, so row indexes line up with m_marks.
    for (int row = 0; row < m_ui->resultList->count(); ++row)
        m_marks[row] = m_ui->resultList->item(row)->isSelected();
    accept();
}

void CSelectionResultsDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    FormWidgets::retranslateForm(this, [this] { m_ui->retranslateUi(this); }, true, {});
}
