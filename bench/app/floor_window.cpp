// The floor of bench_startup: the least a Qt Widgets program does to show a main window of a given size.
//   floor_window <width> <height>
// With TESSALY_EXIT_WHEN_IDLE=1 it reports and quits once shown and idle, as corvala20 does.

#include "StartupReport.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    const qint64 mainNs = StartupReport::steadyNowNs();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool widthOk = false;
    bool heightOk = false;
    const int width = args.value(1).toInt(&widthOk);
    const int height = args.value(2).toInt(&heightOk);
    if (args.size() != 3 || !widthOk || !heightOk || width <= 0 || height <= 0) {
        std::fputs("usage: floor_window <width> <height>\n", stderr);
        return 2;
    }

    QMainWindow window;
    window.setFixedSize(width, height);
    window.show();
    if (StartupReport::requested())
        StartupReport::quitWhenIdle(&window, mainNs, [] { return QByteArray(); });
    return app.exec();
}
