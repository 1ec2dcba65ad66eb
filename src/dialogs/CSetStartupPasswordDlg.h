#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QString>

class Database;

namespace Ui {
class CSetStartupPasswordDlg;
}

// The command 设置启动密码...: sets the start-up password (typed twice), or changes or removes it (the
// current one first). OK carries the change out and closes the dialog only when it was done; every outcome
// is told through Messages.
class CSetStartupPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    // `folder` holds the open database and its settings file.
    CSetStartupPasswordDlg(Database& database, const QString& folder, QWidget* parent = nullptr);
    ~CSetStartupPasswordDlg() override;

    // Says why the command cannot run (no connection, the key given by the environment), or opens the
    // dialog. True when the start-up password was set, changed or removed.
    static bool run(Database& database, QWidget* parent);

    void accept() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateFields();
    void clearFields();

    Database& m_database;
    QString m_folder;
    bool m_passwordSet;
    QScopedPointer<Ui::CSetStartupPasswordDlg> m_ui;
};
