// The second floor of bench_startup: what corvala20 cannot go below. The bare window of floor_window that
// also shows one label in the program's font, a CJK Song face at 10 pt, and opens the subject database of
// its current folder with the key of the settings file beside it, as the program does.
//   floor_font_database <width> <height>
// With TESSALY_EXIT_WHEN_IDLE=1 it reports and quits once shown and idle, as corvala20 does; the report
// says whether the database opened, so a floor that skipped the decryption cannot pass unnoticed.

#include "Database.h"
#include "SettingsFile.h"
#include "StartupReport.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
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
        std::fputs("usage: floor_font_database <width> <height>\n", stderr);
        return 2;
    }

    // The face the program chooses where fonts-noto-cjk is installed; fontconfig stands in another
    // Song face elsewhere, as the program's own fallbacks do.
    QFont font(QStringLiteral("Noto Serif CJK SC"), 10);
    font.setStyleHint(QFont::Serif);
    QApplication::setFont(font);

    Database database;
    database.open(databaseFileName(), settingsFilePassword(QDir::currentPath()));

    QMainWindow window;
    window.setFixedSize(width, height);
    window.setCentralWidget(new QLabel(QStringLiteral("相貌特征　言谈举止　十大人生指数")));
    window.show();
    if (StartupReport::requested()) {
        StartupReport::quitWhenIdle(&window, mainNs, [&database] {
            return QByteArray(database.isOpen() ? " database=open" : " database=closed");
        });
    }
    return app.exec();
}
