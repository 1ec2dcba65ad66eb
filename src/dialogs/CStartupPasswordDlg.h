#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QString>

namespace Ui {
class CStartupPasswordDlg;
}

// Asks for the start-up password before the database opens. From the second attempt on it says that the
// last one was wrong.
class CStartupPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    // prompt replaces "请输入启动密码：" when given.
    explicit CStartupPasswordDlg(int attempt, QWidget* parent = nullptr, const QString& prompt = {});
    ~CStartupPasswordDlg() override;

    // The password typed, taken out of the field, which is left empty; empty when cancelled.
    static QString ask(int attempt, QWidget* parent = nullptr, const QString& prompt = {});

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateOkButton();

    QScopedPointer<Ui::CStartupPasswordDlg> m_ui;
};
