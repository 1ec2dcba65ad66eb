// corvala20-makedb <folder> [--password <password>]
// Writes <folder>/corvala.mdb and <folder>/corvala.ini for a new installation, replacing what an
// interrupted earlier run left there. Never overwrites a database with content.

#include "DeliveredDatabase.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const char kPasswordVariable[] = "CORVALA_DB_PASSWORD";

int usage()
{
    std::fputs("usage: corvala20-makedb <folder> [--password <password>]\n"
               "Writes <folder>/corvala.mdb and <folder>/corvala.ini. The password is, in this order, the\n"
               "environment variable CORVALA_DB_PASSWORD when it is set and not empty, the one given with\n"
               "--password, or 16 random printable characters. A database with content is never overwritten.\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);

    QString folder;
    QString password;
    bool passwordGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--password")) {
            if (passwordGiven || i + 1 >= args.size())
                return usage();
            password = args[++i];
            passwordGiven = true;
        } else if (args[i].startsWith(QLatin1String("--")) || !folder.isEmpty()) {
            return usage();
        } else {
            folder = args[i];
        }
    }
    if (folder.isEmpty())
        return usage();

    // The program prefers the variable to the settings file, so a database keyed otherwise would not open.
    const QString fromEnvironment = qEnvironmentVariable(kPasswordVariable);
    if (!fromEnvironment.isEmpty()) {
        if (passwordGiven && password != fromEnvironment) {
            std::fprintf(stderr,
                         "corvala20-makedb: --password differs from %s, which the program would use; "
                         "nothing was written\n",
                         kPasswordVariable);
            return 1;
        }
        password = fromEnvironment;
    } else if (!passwordGiven) {
        password = randomDatabasePassword();
    }

    QString error;
    QStringList notes;
    const bool made = createDeliveredDatabase(folder, password, &error, &notes);
    for (const QString& note : std::as_const(notes))
        std::fprintf(stderr, "corvala20-makedb: %s\n", qPrintable(note));
    if (!made) {
        std::fprintf(stderr, "corvala20-makedb: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("corvala20-makedb: wrote the database and its settings in %s\n", qPrintable(folder));
    return 0;
}
