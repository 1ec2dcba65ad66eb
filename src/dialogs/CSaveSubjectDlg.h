#pragma once

#include <QDialog>
#include <QScopedPointer>
#include <QString>

class QButtonGroup;

namespace Ui {
class CSaveSubjectDlg;
}

// Asks the name and sex under which a subject is stored. Both start empty: nothing is assumed.
class CSaveSubjectDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kNoSex = -1;
    static constexpr int kMale = 0;
    static constexpr int kFemale = 1;

    // caption: "保存对象" for a first save, "另存为对象" for a copy of a stored subject.
    explicit CSaveSubjectDlg(const QString& caption = QStringLiteral(QT_TRANSLATE_NOOP("SubjectStore", "保存对象")),
                             QWidget* parent = nullptr);
    ~CSaveSubjectDlg() override;

    // Valid once the dialog was accepted: the name exactly as typed, and "先生" or "小姐".
    QString name() const { return m_name; }
    QString sex() const { return m_sex; }
    int sexIndex() const { return m_sexIndex; }

private:
    void onOk();

    QScopedPointer<Ui::CSaveSubjectDlg> m_ui;
    QButtonGroup* m_sexGroup;
    int m_sexIndex = kNoSex;
    QString m_name;
    QString m_sex;
};
