#pragma once

#include <QApplication>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>

// Runs a test object in an application on the offscreen platform with the screens given, written as the
// platform's configuration file describes them ({"screens": [{"name": ..., "x": ..., ...}]}). The platform
// reads its screens once, when the application starts, so this stands in for QTEST_MAIN.
inline int runOnScreens(QObject* test, int argc, char** argv, const QByteArray& screens)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(screens) != screens.size())
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    return QTest::qExec(test, argc, argv);
}
