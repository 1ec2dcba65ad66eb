#include "ScreenFit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

int placeOnAxis(int position, int length, int start, int availableLength)
{
    // The start edge wins last, so a window longer than the screen begins at it.
    return qMax(start, qMin(position, start + availableLength - length));
}

bool isKeptWindow(const QWidget* widget)
{
    if (!widget->isWindow())
        return false;
    // Menus, tool tips and the like are placed by Qt itself, next to what opened them.
    switch (widget->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

class WindowKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A spontaneous show is the window coming back from minimised: it stays where the user left it.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (isKeptWindow(widget))
                ScreenFit::keepOnScreen(widget);
        }
        return false;
    }
};

} // namespace

namespace ScreenFit {

QPoint placeInside(const QRect& frame, const QRect& available)
{
    return QPoint(placeOnAxis(frame.x(), frame.width(), available.x(), available.width()),
                  placeOnAxis(frame.y(), frame.height(), available.y(), available.height()));
}

void keepOnScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    if (window->minimumSize() != window->maximumSize()) {
        const QSize frameExtra = frame.size() - window->size();
        const QSize fitting = window->size().boundedTo(available.size() - frameExtra).expandedTo(window->minimumSize());
        if (fitting != window->size()) {
            window->resize(fitting);
            frame = window->frameGeometry();
        }
    }
    const QPoint topLeft = placeInside(frame, available);
    if (topLeft != frame.topLeft())
        window->move(topLeft);
}

QObject* keepWindowsOnScreen(QCoreApplication* application)
{
    auto* keeper = new WindowKeeper(application);
    application->installEventFilter(keeper);
    return keeper;
}

} // namespace ScreenFit
