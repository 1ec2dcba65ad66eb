#include "COpenSubjectDlg.h"
#include "FormWidgets.h"
#include "ui_COpenSubjectDlg.h"
#include <QEvent>

#include "CHelpWindow.h"
#include "Messages.h"
#include "NameMatch.h"

#include <QKeyEvent>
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
    m_ui->nameEdit->installEventFilter(this);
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
    // The list shows the names the text occurs in and points at the one 确  定 opens, so the list never
    // suggests a different subject than the one that will be opened.
    QStringList names;
    for (int row = 0; row < m_ui->nameList->count(); ++row) {
        QListWidgetItem* item = m_ui->nameList->item(row);
        names << item->text();
        item->setHidden(!NameMatch::matches(item->text(), text));
    }
    const int best = NameMatch::bestRow(names, text);
    const QSignalBlocker blocker(m_ui->nameList);
    if (best < 0) {
        m_ui->nameList->setCurrentRow(-1);
        m_ui->nameList->clearSelection();
    } else {
        m_ui->nameList->setCurrentRow(best);
        m_ui->nameList->scrollToItem(m_ui->nameList->item(best));
    }
}

bool COpenSubjectDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Up and down in the name field walk the names the list shows, as in a combo box.
    if (watched == m_ui->nameEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(m_ui->nameList, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void COpenSubjectDlg::onOk()
{
    const QString text = m_ui->nameEdit->text();
    if (text.isEmpty()) {
        Messages::show(tr("未选择一个名字！"));
        return;
    }
    // Part of a name opens the name the list points at; a text found in no name goes to the caller as
    // typed, which then reports that nobody has it.
    const QListWidgetItem* current = m_ui->nameList->currentItem();
    m_chosenName = current && current->isSelected() && !current->isHidden() ? current->text() : text;
    accept();
}

void COpenSubjectDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    FormWidgets::retranslateForm(this, [this] { m_ui->retranslateUi(this); }, false, {});
}
