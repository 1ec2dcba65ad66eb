/*
 * Sets, changes or removes the start-up password of an open database. run refuses when there is no
 * connection or when the key comes from the environment; otherwise it shows the dialog. accept
 * checks the fields, calls the matching store function, re-keys the automatic backups on success,
 * wipes the typed secrets and reports the outcome. The dialog closes only on success, and its
 * fields are emptied however it finishes.
 */
#include "CSetStartupPasswordDlg.h"
#include "FormWidgets.h"
#include "ui_CSetStartupPasswordDlg.h"
#include <QEvent>

#include "Backup.h"
#include "Database.h"
#include "Messages.h"
#include "Secrets.h"
#include "StartupPassword.h"

#include <QPushButton>

// Whether a password exists is read once, here; every later choice between set, change and remove
// rests on that value.
CSetStartupPasswordDlg::CSetStartupPasswordDlg(Database& database, const QString& folder, QWidget* parent)
    : QDialog(parent), m_database(database), m_folder(folder), m_passwordSet(hasStartupPassword(folder)),
      m_ui(new Ui::CSetStartupPasswordDlg)
{
    m_ui->setupUi(this);
    // Without a start-up password there is nothing to change or remove, nor a current one to check.
    m_ui->changeRadio->setVisible(m_passwordSet);
    m_ui->removeRadio->setVisible(m_passwordSet);
    m_ui->currentLabel->setVisible(m_passwordSet);
    m_ui->currentEdit->setVisible(m_passwordSet);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &CSetStartupPasswordDlg::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_ui->removeRadio, &QRadioButton::toggled, this, &CSetStartupPasswordDlg::updateFields);
    // finished is emitted on accept and reject alike, so the fields are emptied however the dialog
    // ends.
    connect(this, &QDialog::finished, this, &CSetStartupPasswordDlg::clearFields);
    updateFields();
    (m_passwordSet ? m_ui->currentEdit : m_ui->newEdit)->setFocus();
}

CSetStartupPasswordDlg::~CSetStartupPasswordDlg() = default;

bool CSetStartupPasswordDlg::run(Database& database, QWidget* parent)
{
    if (!database.isOpen()) {
        Messages::show(tr("没有连接数据库，无法设置启动密码。"));
        return false;
    }
    if (keyFromEnvironment()) {
        Messages::show(tr("数据库的密码来自环境变量 CORVALA_DB_PASSWORD，无法在这里设置启动密码。"));
        return false;
    }
    CSetStartupPasswordDlg dialog(database, databaseFolder(database), parent);
    return dialog.exec() == QDialog::Accepted;
}

void CSetStartupPasswordDlg::updateFields()
{
    const bool removing = m_passwordSet && m_ui->removeRadio->isChecked();
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->newLabel), static_cast<QWidget*>(m_ui->newEdit),
                            static_cast<QWidget*>(m_ui->confirmLabel), static_cast<QWidget*>(m_ui->confirmEdit)})
        widget->setEnabled(!removing);
}

void CSetStartupPasswordDlg::clearFields()
{
    m_ui->currentEdit->clear();
    m_ui->newEdit->clear();
    m_ui->confirmEdit->clear();
}

void CSetStartupPasswordDlg::accept()
{
    const bool removing = m_passwordSet && m_ui->removeRadio->isChecked();
    QString current = m_ui->currentEdit->text();
    QString next = m_ui->newEdit->text();
    QString confirmed = m_ui->confirmEdit->text();
    // The confirm field is emptied at once, so every attempt, failed or not, must retype it.
    m_ui->confirmEdit->clear();

    QString problem;
    // The first problem found wins: the current password, then the new one's length, then the
    // match. Example: with a password set and the current field empty, only that is reported, even
    // if the new ones differ.
    if (m_passwordSet && current.isEmpty())
        problem = tr("请输入当前的启动密码。");
    else if (!removing && next.size() < kMinimumStartupPasswordLength)
        problem = tr("新密码至少要有 %1 个字符。").arg(kMinimumStartupPasswordLength);
    else if (!removing && next != confirmed)
        problem = tr("两次输入的新密码不一致。");
    wipeSecret(confirmed);

    KeyChange result = KeyChange::Refused;
    int backupsLeft = 0;
    if (problem.isEmpty()) {
        if (!m_passwordSet)
            result = setStartupPassword(m_database, m_folder, next);
        else if (removing)
            result = removeStartupPassword(m_database, m_folder, current);
        else
            result = changeStartupPassword(m_database, m_folder, current, next);
        // The automatic backups beside the database follow it, or the old key would still open them.
        if (result == KeyChange::Done)
            backupsLeft =
                rekeyAutomaticBackups(m_folder, m_passwordSet ? current : QString(), removing ? QString() : next);
    }
    // Wiped on every path, including the one where a field problem stopped the change.
    wipeSecret(current);
    wipeSecret(next);

    switch (result) {
    case KeyChange::Done: {
        clearFields();
        QString done = !m_passwordSet ? tr("启动密码已设置。以后每次启动都要输入它；忘记它，数据将无法找回。")
                       : removing ? tr("启动密码已删除。")
                                  : tr("启动密码已修改。");
        if (backupsLeft > 0)
            done += tr("\n有 %1 个自动备份（backups 文件夹中）无法随之更改，仍按原来的方式打开。").arg(backupsLeft);
        Messages::inform(done);
        QDialog::accept();
        return;
    }
    case KeyChange::WrongPassword:
        // Only the current field is cleared; the new password stays in place for the retry.
        m_ui->currentEdit->clear();
        Messages::show(tr("当前密码不正确。"));
        m_ui->currentEdit->setFocus();
        return;
    case KeyChange::Failed:
        Messages::show(tr("无法更改启动密码：数据库没有改变，启动方式照旧。"));
        return;
    case KeyChange::Refused:
        // Result stays Refused when a field problem stopped the call, so that problem is shown;
        // with no problem, the store itself declined.
        Messages::show(problem.isEmpty() ? tr("现在无法更改启动密码。") : problem);
        return;
    }
}

void CSetStartupPasswordDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    FormWidgets::retranslateForm(this, [this] { m_ui->retranslateUi(this); }, false, {});
}
