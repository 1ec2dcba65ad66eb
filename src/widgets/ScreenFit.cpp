#include "ScreenFit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QVBoxLayout>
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

bool isFixedSize(const QWidget* window)
{
    const QLayout* layout = window->layout();
    return window->minimumSize() == window->maximumSize() ||
           (layout && layout->sizeConstraint() == QLayout::SetFixedSize);
}

// The window's form moves into a FormScrollArea that takes its place: a window built from a layout hands
// the layout, with every widget in it, to a new form widget.
ScreenFit::FormScrollArea* wrapInScrollArea(QWidget* window)
{
    if (auto* existing = window->findChild<ScreenFit::FormScrollArea*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    QLayout* layout = window->layout();
    if (!layout)
        return nullptr;
    auto* form = new QWidget;
    form->setObjectName(window->objectName() + QStringLiteral("Form"));
    form->setLayout(layout); // takes the layout off the window, with its widgets
    auto* area = new ScreenFit::FormScrollArea(form, window);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    return area;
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

FormScrollArea::FormScrollArea(QWidget* form, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("formScrollArea"));
    setFrameShape(QFrame::NoFrame);
    // Not a stop of its own for Tab: it scrolls to whichever control of the form takes the focus.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(form);
    // Painted by the window behind it, as the form was before it moved in: a scroll area fills its form with
    // the palette's colour, which a style sheet's window colour would not reach.
    form->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

QSize FormScrollArea::sizeHint() const
{
    // The form's own size, not bounded as QScrollArea bounds it: where there is room, nothing scrolls.
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

QSize roomOnScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - (window->frameGeometry().size() - window->size());
}

void keepOnScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    const QSize room = roomOnScreen(window);
    if (isFixedSize(window) && (window->width() > room.width() || window->height() > room.height())) {
        const QSize natural = window->size();
        if (FormScrollArea* area = wrapInScrollArea(window)) {
            // The form keeps the size it asks for and scrolls; the window takes what the screen has.
            area->widget()->setMinimumSize(area->widget()->sizeHint());
            window->setFixedSize(natural.boundedTo(room));
            frame = window->frameGeometry();
        }
    }
    if (!isFixedSize(window)) {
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
