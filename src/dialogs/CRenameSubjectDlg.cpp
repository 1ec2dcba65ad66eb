/*
 * Takes a new name for a stored subject and accepts it only when it is non-empty and not among the
 * other subjects' names; otherwise it tells the user why and stays open.
 */
#include "CRenameSubjectDlg.h"
#include "FormWidgets.h"
#include "ui_CRenameSubjectDlg.h"

#include "Messages.h"

#include <QEvent>
#include <QPushButton>

CRenameSubjectDlg::CRenameSubjectDlg(const QString& currentName, const QStringList& otherNames, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CRenameSubjectDlg), m_otherNames(otherNames)
{
    m_ui->setupUi(this);
    m_ui->nameEdit->setText(currentName);
    // The current name starts selected, so typing replaces it whole.
    m_ui->nameEdit->selectAll();
    connect(m_ui->okButton, &QPushButton::clicked, this, &CRenameSubjectDlg::onOk);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->nameEdit->setFocus();
}

CRenameSubjectDlg::~CRenameSubjectDlg() = default;

QString CRenameSubjectDlg::takenMessage(const QString& name)
{
    return tr("已有一个名为“%1”的对象，请换一个名字。").arg(name);
}

void CRenameSubjectDlg::onOk()
{
    const QString name = m_ui->nameEdit->text();
    if (name.isEmpty()) {
        Messages::show(tr("未输入姓名！"));
        return;
    }
    // The comparison is exact and case-sensitive, so a name that differs only in case or spacing
    // is allowed.
    if (m_otherNames.contains(name)) {
        Messages::show(takenMessage(name));
        return;
    }
    m_name = name;
    accept();
}

void CRenameSubjectDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    FormWidgets::retranslateForm(this, [this] { m_ui->retranslateUi(this); }, false, {});
}
