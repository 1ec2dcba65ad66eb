#include "CSaveSubjectDlg.h"
#include "ui_CSaveSubjectDlg.h"

#include "Messages.h"
#include "Subject.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QPushButton>

CSaveSubjectDlg::CSaveSubjectDlg(const QString& caption, QWidget* parent)
    : QDialog(parent), m_ui(new Ui::CSaveSubjectDlg), m_sexGroup(new QButtonGroup(this))
{
    m_ui->setupUi(this);
    // The caption is one of the store's two, in the source language.
    setWindowTitle(QCoreApplication::translate("SubjectStore", caption.toUtf8().constData()));
    m_sexGroup->addButton(m_ui->maleRadio, kMale);
    m_sexGroup->addButton(m_ui->femaleRadio, kFemale);

    connect(m_sexGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            m_sexIndex = id;
    });
    connect(m_ui->okButton, &QPushButton::clicked, this, &CSaveSubjectDlg::onOk);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->nameEdit->setFocus();
}

CSaveSubjectDlg::~CSaveSubjectDlg() = default;

void CSaveSubjectDlg::onOk()
{
    // The name is tested first: with neither given, only the name is asked for.
    const QString name = m_ui->nameEdit->text();
    if (name.isEmpty()) {
        Messages::show(tr("未输入姓名！"));
        return;
    }
    if (m_sexIndex == kNoSex) {
        Messages::show(tr("未选择性别！"));
        return;
    }
    m_name = name;
    m_sex = m_sexIndex == kMale ? Subject::male() : Subject::female();
    accept();
}
