#pragma once

#include "Identity.h"

#include "StoreResult.h"

#include <QString>
#include <QStringList>

#include <functional>

// Every message to the user goes through here: a modal box with the caption "corvala20", a warning
// icon and one OK button. The window itself is installed by the application; tests install a recorder
// instead, so no window ever appears in a test. The store never comes here: it answers with a
// StoreResult, and its caller shows what the answer tells.
namespace Messages {

using Presenter = std::function<void(const QString& text)>;
using Questioner = std::function<bool(const QString& text)>;

// "corvala20": the caption of every message box, and the program's application name.
inline QString caption()
{
    return Identity::programName();
}

// Fixed messages, written here once for every place that shows one. They stay in the source language here;
// show() and ask() put them into the current language, so a test compares them with or without a translation.
using StoreText::kConnectFailed;
using StoreText::kNotConnectedForBackup;
using StoreText::kReadFailed;
using StoreText::kSaveFailed;
inline const QString kTypeAnInteger = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "请键入一个整数。"));

// A fixed message marked with QT_TRANSLATE_NOOP("Messages", ...) in the current language; any other text
// (already translated, or built with arguments) comes back unchanged.
QString translated(const QString& text);

// Shows the text, translated as translated() does.
void show(const QString& text);

// Shows every text of a store's answer, in order; true when the call succeeded.
bool show(const StoreResult& result);

// Shows news of something done, such as a finished backup: in the languages whose readers expect it, with
// the information icon instead of the warning. Without an informer of its own, it goes to the presenter.
void inform(const QString& text);

// A yes/no question (是/否). True only for 是; with no questioner installed the answer is 否, so nothing
// that needs consent happens unasked.
bool ask(const QString& text);

// Replaces the presenter and returns the previous one. With no presenter, a message is dropped.
Presenter setPresenter(Presenter presenter);
Questioner setQuestioner(Questioner questioner);
Presenter setInformer(Presenter informer);

// Test hook: records every message shown and every question asked while it lives, answers the questions
// with the answer chosen (否 until told otherwise), and restores the previous presenter and questioner after.
class Recorder
{
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const QStringList& texts() const { return m_texts; }
    const QStringList& questions() const { return m_questions; }
    void setAnswer(bool yes) { m_answer = yes; }
    void clear()
    {
        m_texts.clear();
        m_questions.clear();
    }

private:
    QStringList m_texts;
    QStringList m_questions;
    bool m_answer = false;
    Presenter m_previous;
    Presenter m_previousInformer;
    Questioner m_previousQuestioner;
};

} // namespace Messages
