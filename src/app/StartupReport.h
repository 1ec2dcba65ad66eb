#pragma once

// Start-up measurement hook for bench_startup, off unless TESSALY_EXIT_WHEN_IDLE=1 is set: once the main
// window is exposed and the event loop is about to wait with nothing left to do, the program prints one
// line of timings and quits. Users never set the variable, so it changes nothing for them. The floor
// program of the benchmark uses the same header, so both are judged "shown and idle" alike.
//
// The line: "startup-report main_ns=<n> idle_ns=<n> vmhwm_kb=<n> rssanon_kb=<n> width=<n> height=<n>" plus what the
// caller adds. Both times are steady-clock (CLOCK_MONOTONIC) readings, comparable across processes:
// main_ns when main() began, idle_ns when the loop went idle.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <memory>

namespace StartupReport {

inline qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline bool requested()
{
    return qEnvironmentVariable("TESSALY_EXIT_WHEN_IDLE") == QLatin1String("1");
}

// A figure in kB of the kernel's account of this process (VmHWM: peak resident set, RssAnon: resident
// memory not backed by a file); -1 where there is none.
inline qint64 processStatusKb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = field + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The object names of the window's shown push buttons that cannot be brought fully inside the available area
// of its screen, scrolling the form's scroll area to each as the keyboard focus would.
inline QByteArray unreachableButtons(QWidget* window)
{
    const QRect available = window->screen()->availableGeometry();
    QScrollArea* area = window->findChild<QScrollArea*>(QStringLiteral("formScrollArea"));
    QByteArray names;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window) || button->window() != window)
            continue;
        QRect inside = available;
        if (area && area->isAncestorOf(button)) {
            area->ensureWidgetVisible(button, 0, 0);
            inside &= QRect(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
        }
        if (!inside.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
            names += (names.isEmpty() ? "" : ",") + button->objectName().toUtf8();
    }
    if (area)
        area->ensureVisible(0, 0, 0, 0);
    return names.isEmpty() ? QByteArray("none") : names;
}

// Whether the window's form is larger than the window and scrolls in it.
inline QByteArray formScrolls(QWidget* window)
{
    const QScrollArea* area = window->findChild<QScrollArea*>(QStringLiteral("formScrollArea"));
    const bool scrolls = area && (area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible());
    return scrolls ? QByteArray("yes") : QByteArray("no");
}

// extra is called at report time, so it can describe the state start-up ended in.
template <typename Extra> void quitWhenIdle(QWidget* window, qint64 mainNs, Extra extra)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return;
    auto reported = std::make_shared<bool>(false);
    const QPointer<QWidget> watched(window);
    // aboutToBlock comes only when no posted event (paint requests included) is left to handle.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, window, [=] {
        if (*reported || !watched || !watched->isVisible() || !watched->windowHandle() ||
            !watched->windowHandle()->isExposed())
            return;
        *reported = true;
        const qint64 idleNs = steadyNowNs();
        const QByteArray line = "startup-report main_ns=" + QByteArray::number(mainNs) +
                                " idle_ns=" + QByteArray::number(idleNs) +
                                " vmhwm_kb=" + QByteArray::number(processStatusKb("VmHWM")) +
                                " rssanon_kb=" + QByteArray::number(processStatusKb("RssAnon")) +
                                " width=" + QByteArray::number(watched->width()) +
                                " height=" + QByteArray::number(watched->height()) + extra() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
        // exit(), not quit(): quit() first asks the windows to close, and the main window asks the user.
        QCoreApplication::exit(0);
    });
}

} // namespace StartupReport
