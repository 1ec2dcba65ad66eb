// corvala20-makedb <folder> [--password <password>]
// Writes <folder>/corvala.mdb and <folder>/corvala.ini for a new installation. Never overwrites either.

#include "DeliveredDatabase.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fputs("usage: corvala20-makedb <folder> [--password <password>]\n"
               "Writes <folder>/corvala.mdb and <folder>/corvala.ini; without --password the password is\n"
               "16 random printable characters. Existing files are never overwritten.\n",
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
    if (!passwordGiven)
        password = RandomDatabasePassword();

    QString error;
    if (!CreateDeliveredDatabase(folder, password, &error)) {
        std::fprintf(stderr, "corvala20-makedb: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("corvala20-makedb: wrote the database and its settings in %s\n", qPrintable(folder));
    return 0;
}
