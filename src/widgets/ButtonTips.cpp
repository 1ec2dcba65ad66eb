/*
 * Shows a translated tooltip on each push button by looking it up in one fixed table. The table
 * holds untranslated source texts and is turned into a hash on first use. A lookup tries
 * "WindowClass/name" before the bare name and translates the hit in the "ButtonTips" context at
 * that moment, so the tip follows the current language. An application-wide event filter calls
 * apply() whenever a push button is shown or told of a language change. A dynamic property marks
 * the tips apply() set, so only those are replaced later.
 */
#include "ButtonTips.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHash>
#include <QPushButton>

namespace {

// One row of the table: the lookup key and the untranslated source text, which is translated only
// when looked up.
struct Tip
{
    const char* key; // "Window/button", or "button" for every window
    const char* text;
};

// The source texts, marked for translation in the ButtonTips context.
const Tip kTips[] = {
    {"facePageButton", QT_TRANSLATE_NOOP("ButtonTips", "显示相貌特征页，按脸部各部位选择特征")},
    {"mannerPageButton", QT_TRANSLATE_NOOP("ButtonTips", "显示言谈举止页，勾选对象的言行举止")},
    {"selectionResultsButton", QT_TRANSLATE_NOOP("ButtonTips", "列出当前对象的所有选择，可逐项删除")},
    {"lifeIndicesButton", QT_TRANSLATE_NOOP("ButtonTips", "显示当前对象的十大人生指数")},
    {"physiognomyPkButton", QT_TRANSLATE_NOOP("ButtonTips", "按相理指数比较两个已保存的对象")},
    {"overallPkButton", QT_TRANSLATE_NOOP("ButtonTips", "按各项评分全面比较两个已保存的对象")},
    {"descriptionButton", QT_TRANSLATE_NOOP("ButtonTips", "显示当前项目的释义")},
    {"meaningButton", QT_TRANSLATE_NOOP("ButtonTips", "显示当前选项的相理意义")},
    {"strategyButton", QT_TRANSLATE_NOOP("ButtonTips", "显示针对当前选项的恋爱策略")},
    {"indexChangeButton", QT_TRANSLATE_NOOP("ButtonTips", "显示当前选项使十大人生指数如何变化")},
    {"temperamentButton", QT_TRANSLATE_NOOP("ButtonTips", "显示当前举止所反映的性情")},
    {"fateButton", QT_TRANSLATE_NOOP("ButtonTips", "显示当前举止所预示的命运")},
    {"clearButton", QT_TRANSLATE_NOOP("ButtonTips", "清除此项目中的选择")},
    {"optionLabel", QT_TRANSLATE_NOOP("ButtonTips", "选中此行，以查看此选项的文字")},
    {"helpButton", QT_TRANSLATE_NOOP("ButtonTips", "打开帮助")},
    {"closeButton", QT_TRANSLATE_NOOP("ButtonTips", "关闭此窗口")},
    {"cancelButton", QT_TRANSLATE_NOOP("ButtonTips", "不作更改，关闭此窗口")},
    {"okButton", QT_TRANSLATE_NOOP("ButtonTips", "确认并关闭此窗口")},
    {"COpenSubjectDlg/okButton", QT_TRANSLATE_NOOP("ButtonTips", "打开所选或输入的对象")},
    {"CSaveSubjectDlg/okButton", QT_TRANSLATE_NOOP("ButtonTips", "以此姓名和性别保存对象")},
    {"CRenameSubjectDlg/okButton", QT_TRANSLATE_NOOP("ButtonTips", "把对象改为此名字")},
    {"CAboutDlg/okButton", QT_TRANSLATE_NOOP("ButtonTips", "关闭此窗口")},
    {"CExitConfirmDlg/okButton", QT_TRANSLATE_NOOP("ButtonTips", "退出程序")},
    {"CExitConfirmDlg/cancelButton", QT_TRANSLATE_NOOP("ButtonTips", "不退出，继续使用")},
    {"CStoredSubjectsDlg/deleteButton", QT_TRANSLATE_NOOP("ButtonTips", "删除所选的对象及其全部数据")},
    {"CStoredSubjectsDlg/renameButton", QT_TRANSLATE_NOOP("ButtonTips", "给所选的对象改名")},
    {"CSelectionResultsDlg/deleteButton", QT_TRANSLATE_NOOP("ButtonTips", "去掉所选的选择")},
    {"yesButton", QT_TRANSLATE_NOOP("ButtonTips", "先保存当前对象")},
    {"noButton", QT_TRANSLATE_NOOP("ButtonTips", "不保存，放弃这些更改")},
    {"openButton", QT_TRANSLATE_NOOP("ButtonTips", "打开所选的对象")},
    {"exportButton", QT_TRANSLATE_NOOP("ButtonTips", "把排行榜导出为CSV文件")},
    {"detailButton", QT_TRANSLATE_NOOP("ButtonTips", "显示每项指数的明细")},
    {"saveImageButton", QT_TRANSLATE_NOOP("ButtonTips", "把雷达图保存为PNG图片")},
    {"saveButton", QT_TRANSLATE_NOOP("ButtonTips", "保存这些重要值并关闭")},
    {"zeroButton", QT_TRANSLATE_NOOP("ButtonTips", "把所有重要值设为零")},
    {"defaultsButton", QT_TRANSLATE_NOOP("ButtonTips", "恢复默认的重要值")},
    {"reportButton", QT_TRANSLATE_NOOP("ButtonTips", "把比较结果导出为PDF报告")},
    {"weightsButton", QT_TRANSLATE_NOOP("ButtonTips", "设定此比较所用的重要值")},
    {"radarButton", QT_TRANSLATE_NOOP("ButtonTips", "以雷达图对比两个对象")},
    {"aSaveButton", QT_TRANSLATE_NOOP("ButtonTips", "保存此对象的各项评分")},
    {"bSaveButton", QT_TRANSLATE_NOOP("ButtonTips", "保存此对象的各项评分")},
    {"aResetButton", QT_TRANSLATE_NOOP("ButtonTips", "把此对象的各项评分清零")},
    {"bResetButton", QT_TRANSLATE_NOOP("ButtonTips", "把此对象的各项评分清零")},
    {"aRestoreButton", QT_TRANSLATE_NOOP("ButtonTips", "恢复此对象已保存的评分")},
    {"bRestoreButton", QT_TRANSLATE_NOOP("ButtonTips", "恢复此对象已保存的评分")},
    {"QDialogButtonBox/ok", QT_TRANSLATE_NOOP("ButtonTips", "确认并关闭此窗口")},
    {"QDialogButtonBox/cancel", QT_TRANSLATE_NOOP("ButtonTips", "不作更改，关闭此窗口")},
};

// Built once, on the first call, from every row of kTips; QHash::insert replaces, so of two rows
// with the same key the later one wins.
const QHash<QString, const char*>& table()
{
    static const QHash<QString, const char*> tips = [] {
        QHash<QString, const char*> built;
        for (const Tip& tip : kTips)
            built.insert(QString::fromLatin1(tip.key), tip.text);
        return built;
    }();
    return tips;
}

// Marks a tip as the table's, so a change of language replaces it and a tip the code set stays.
const char* const kFromTable = "tessalyTableTip";

// The name a button is known by in the table: its object name, the option labels by their common stem, and
// a dialog button box's buttons by their role.
QString tableName(const QAbstractButton* button)
{
    // Buttons that a QDialogButtonBox makes are known by their standard role, not by object name;
    // any role other than Ok or Cancel gives an empty name, which no key matches, so such a button
    // gets no tip.
    if (const auto* box = qobject_cast<const QDialogButtonBox*>(button->parentWidget())) {
        // QDialogButtonBox::standardButton takes a non-const pointer; it only reads the button.
        switch (box->standardButton(const_cast<QAbstractButton*>(button))) {
        case QDialogButtonBox::Ok:
            return QStringLiteral("QDialogButtonBox/ok");
        case QDialogButtonBox::Cancel:
            return QStringLiteral("QDialogButtonBox/cancel");
        default:
            return {};
        }
    }
    const QString name = button->objectName();
    // Every numbered label shares one row, e.g. "optionLabel12" is looked up as "optionLabel".
    if (name.startsWith(QLatin1String("optionLabel")))
        return QStringLiteral("optionLabel");
    return name;
}

class TipGiver : public QObject
{
public:
    using QObject::QObject;

protected:
    // Always returns false so the button still gets the event. Show comes on every showing, and
    // apply() runs each time.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only QPushButton and its subclasses, COptionButton among them, are handled.
        if ((event->type() == QEvent::Show || event->type() == QEvent::LanguageChange) &&
            qobject_cast<QPushButton*>(watched))
            ButtonTips::apply(static_cast<QAbstractButton*>(watched));
        return false;
    }
};

} // namespace

namespace ButtonTips {

// Example: ("CAboutDlg", "okButton") finds its own row; ("CHintDlg", "okButton") has none and
// falls back to the shared "okButton" row.
QString tipFor(const QString& windowClass, const QString& objectName)
{
    const char* text = table().value(windowClass + QLatin1Char('/') + objectName, nullptr);
    if (!text)
        text = table().value(objectName, nullptr);
    return text ? QCoreApplication::translate("ButtonTips", text) : QString();
}

void apply(QAbstractButton* button)
{
    // A tooltip that is set but not marked came from the code or the form and is kept; a marked
    // one came from here and may be replaced.
    if (!button->toolTip().isEmpty() && !button->property(kFromTable).toBool())
        return;
    // The key uses the class of the button's top-level window, e.g. the dialog it sits in, not its
    // direct parent.
    const QString tip = tipFor(QString::fromLatin1(button->window()->metaObject()->className()), tableName(button));
    // With no row, any tip already on the button stays as it is.
    if (tip.isEmpty())
        return;
    button->setToolTip(tip);
    // The mark lets the next language change replace this tip.
    button->setProperty(kFromTable, true);
}

QObject* applyToEveryButton(QCoreApplication* application)
{
    // Parented to the application, which owns and deletes it; the caller gets it back.
    auto* giver = new TipGiver(application);
    // A filter on the application sees the events of every object, so buttons created later are
    // covered as well.
    application->installEventFilter(giver);
    return giver;
}

} // namespace ButtonTips
