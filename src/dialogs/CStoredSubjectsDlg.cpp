#include "CStoredSubjectsDlg.h"
#include "FormWidgets.h"
#include "ui_CStoredSubjectsDlg.h"
#include <QEvent>

#include "CHelpWindow.h"

#include <QPushButton>

CStoredSubjectsDlg::CStoredSubjectsDlg(const QStringList& names, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CStoredSubjectsDlg), m_marks(names.size(), false)
{
    m_ui->setupUi(this);
    m_ui->subjectList->addItems(names);

    connect(m_ui->subjectList, &QListWidget::itemSelectionChanged, this, &CStoredSubjectsDlg::updateDeleteButton);
    connect(m_ui->deleteButton, &QPushButton::clicked, this, &CStoredSubjectsDlg::onDelete);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    updateDeleteButton();
}

CStoredSubjectsDlg::~CStoredSubjectsDlg() = default;

void CStoredSubjectsDlg::updateDeleteButton()
{
    m_ui->deleteButton->setEnabled(!m_ui->subjectList->selectedItems().isEmpty());
}

void CStoredSubjectsDlg::onDelete()
{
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
