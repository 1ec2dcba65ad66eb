/*
 * Sends every user message and question through callbacks that can be replaced. Each callback
 * lives in a function-local static, made on first use. show uses the presenter; inform uses the
 * informer and falls back to show. ask uses the questioner and answers false when there is none.
 * Recorder installs callbacks that record the texts and restores the previous ones when it is
 * destroyed.
 */
#include "Messages.h"

#include <QCoreApplication>

namespace Messages {
namespace {

Presenter& presenter()
{
    static Presenter current;
    return current;
}

Presenter& informer()
{
    static Presenter current;
    return current;
}

Questioner& questioner()
{
    static Questioner current;
    return current;
}

} // namespace

QString translated(const QString& text)
{
    // The text's UTF-8 bytes are the lookup key in the "Messages" context; without a translation,
    // the text comes back unchanged.
    return QCoreApplication::translate("Messages", text.toUtf8().constData());
}

void show(const QString& text)
{
    if (presenter())
        presenter()(translated(text));
}

void inform(const QString& text)
{
    // The fallback passes the untranslated text, so show translates it once, not twice.
    if (informer())
        informer()(translated(text));
    else
        show(text);
}

bool ask(const QString& text)
{
    // With no questioner installed, every question is answered no.
    return questioner() ? questioner()(translated(text)) : false;
}

Questioner setQuestioner(Questioner next)
{
    // The old callback is moved out before the new one is moved in, so the caller gets it back
    // intact.
    Questioner previous = std::move(questioner());
    questioner() = std::move(next);
    return previous;
}

Presenter setPresenter(Presenter next)
{
    Presenter previous = std::move(presenter());
    presenter() = std::move(next);
    return previous;
}

Presenter setInformer(Presenter next)
{
    Presenter previous = std::move(informer());
    informer() = std::move(next);
    return previous;
}

Recorder::Recorder()
{
    // The lambdas capture this, so the Recorder must outlive every message sent while it is
    // installed.
    m_previous = setPresenter([this](const QString& text) { m_texts << text; });
    m_previousInformer = setInformer([this](const QString& text) { m_texts << text; });
    m_previousQuestioner = setQuestioner([this](const QString& text) {
        m_questions << text;
        return m_answer;
    });
}

Recorder::~Recorder()
{
    // Restores in the reverse order of installation.
    setQuestioner(std::move(m_previousQuestioner));
    setInformer(std::move(m_previousInformer));
    setPresenter(std::move(m_previous));
}

} // namespace Messages
