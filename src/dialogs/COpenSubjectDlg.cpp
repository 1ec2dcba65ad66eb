#include "COpenSubjectDlg.h"
#include "ui_COpenSubjectDlg.h"

#include "CHelpWindow.h"
#include "Messages.h"

#include <QPushButton>
#include <QSignalBlocker>

COpenSubjectDlg::COpenSubjectDlg(const QStringList& names, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::COpenSubjectDlg)
{
    m_ui->setupUi(this);
    m_ui->nameList->addItems(names);
    m_ui->nameList->setCurrentRow(-1);

    connect(m_ui->nameList, &QListWidget::currentRowChanged, this, &COpenSubjectDlg::onCurrentRowChanged);
    connect(m_ui->nameEdit, &QLineEdit::textEdited, this, &COpenSubjectDlg::onNameEdited);
    connect(m_ui->okButton, &QPushButton::clicked, this, &COpenSubjectDlg::onOk);
    // A double click on a name opens it, as in every list of the desktop.
    connect(m_ui->nameList, &QListWidget::itemDoubleClicked, this, &COpenSubjectDlg::onOk);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->helpButton, &QPushButton::clicked, this, [] { ShowHelp(); });
    m_ui->nameEdit->setFocus();
}

COpenSubjectDlg::~COpenSubjectDlg() = default;

void COpenSubjectDlg::onCurrentRowChanged(int row)
{
    if (row < 0)
        return;
    const QSignalBlocker blocker(m_ui->nameEdit);
    m_ui->nameEdit->setText(m_ui->nameList->item(row)->text());
}

void COpenSubjectDlg::onNameEdited(const QString& text)
{
    // Keep the list pointing at the typed name when there is one, and at nothing otherwise, so the list
    // never suggests a different subject than the one that will be opened.
    const QList<QListWidgetItem*> matches = m_ui->nameList->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QSignalBlocker blocker(m_ui->nameList);
    if (matches.isEmpty()) {
        m_ui->nameList->setCurrentRow(-1);
        m_ui->nameList->clearSelection();
    } else {
        m_ui->nameList->setCurrentItem(matches.first());
        m_ui->nameList->scrollToItem(matches.first());
    }
}

void COpenSubjectDlg::onOk()
{
    const QString text = m_ui->nameEdit->text();
    if (text.isEmpty()) {
        Messages::show(tr("未选择一个名字！"));
        return;
    }
    m_chosenName = text;
    accept();
}
