#include "Messages.h"

namespace Messages {
namespace {

Presenter& presenter()
{
    static Presenter current;
    return current;
}

} // namespace

void show(const QString& text)
{
    if (presenter())
        presenter()(text);
}

Presenter setPresenter(Presenter next)
{
    Presenter previous = std::move(presenter());
    presenter() = std::move(next);
    return previous;
}

Recorder::Recorder()
{
    m_previous = setPresenter([this](const QString& text) { m_texts << text; });
}

Recorder::~Recorder()
{
    setPresenter(std::move(m_previous));
}

} // namespace Messages
