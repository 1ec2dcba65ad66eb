#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Every message to the user goes through here: a modal box with the caption "corvala20", a warning
// icon and one OK button. The window itself is installed by the application (the store has no
// widgets); tests install a recorder instead, so no window ever appears in a test.
namespace Messages {

using Presenter = std::function<void(const QString& text)>;

void show(const QString& text);

// Replaces the presenter and returns the previous one. With no presenter, a message is dropped.
Presenter setPresenter(Presenter presenter);

// Test hook: records every message shown while it lives, and restores the previous presenter after.
class Recorder
{
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const QStringList& texts() const { return m_texts; }
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
    Presenter m_previous;
};

} // namespace Messages
