#pragma once

#include <QStringList>
#include <QWidget>

// The object names of the widgets in the window's focus chain, the order Tab follows, starting after the
// window itself: those visible, enabled and taking focus. Radio buttons count whatever their Tab policy,
// which Qt moves within an exclusive group to the one that last had focus.
inline QStringList tabChain(QWidget* window)
{
    QStringList names;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->isVisibleTo(window) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            names << w->objectName();
    }
    return names;
}
