// corvala20-makedb <folder> [--password-stdin] | --help | --version
// Writes <folder>/corvala.mdb and <folder>/corvala.ini for a new installation, replacing what an
// interrupted earlier run left there. Never overwrites a database with content.

#include "DeliveredDatabase.h"
#include "ProgramVersion.h"
#include "Secrets.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

const char kPasswordVariable[] = "CORVALA_DB_PASSWORD";
// Far beyond any password typed or generated; a longer line is more likely a file piped in by mistake.
constexpr qsizetype kLongestPassword = 1024;

// Asked for (--help), the text goes to standard output with success; after a wrong command line, to
// standard error with status 2.
int usage(bool asked = false)
{
    std::fputs("usage: corvala20-makedb <folder> [--password-stdin]\n"
               "       corvala20-makedb --help | --version\n"
               "Writes <folder>/corvala.mdb and <folder>/corvala.ini. The database is keyed with, in this\n"
               "order, the environment variable CORVALA_DB_PASSWORD when it is set and not empty, the first\n"
               "line of standard input with --password-stdin (without its line break; an empty line is\n"
               "refused), or a new random 256-bit key. A password never goes on the command line, where\n"
               "every local user could read it. A database with content is never overwritten.\n",
               asked ? stdout : stderr);
    return asked ? 0 : 2;
}

int refuse(const char* why)
{
    std::fprintf(stderr, "corvala20-makedb: %s; nothing was written\n", why);
    return 1;
}

// Turns echo off while a password is typed on a terminal, and back on when it goes.
class NoEcho
{
public:
    NoEcho()
    {
        if (::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &m_saved) == 0) {
            termios quiet = m_saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            m_active = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~NoEcho()
    {
        if (m_active) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &m_saved);
            std::fputc('\n', stderr);
        }
    }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    termios m_saved{};
    bool m_active = false;
};

// One line of standard input, read byte by byte so that nothing after it is consumed and no stdio buffer
// keeps a copy. Ends at the line break or at the end of the input. False when it is longer than allowed
// or reading fails.
bool readPasswordLine(QByteArray* line)
{
    NoEcho noEcho;
    line->reserve(kLongestPassword + 1);
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0 || c == '\n')
            return true;
        if (line->size() >= kLongestPassword)
            return false;
        line->append(c);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    keepSecretsOutOfCoreDumps();
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args == QStringList{QStringLiteral("--help")})
        return usage(true);
    if (args == QStringList{QStringLiteral("--version")}) {
        std::fputs(qPrintable(versionText(QStringLiteral("corvala20-makedb"))), stdout);
        return 0;
    }

    QString folder;
    bool fromStandardInput = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--password-stdin")) {
            if (fromStandardInput)
                return usage();
            fromStandardInput = true;
        } else if (args[i].startsWith(QLatin1String("--")) || !folder.isEmpty()) {
            return usage();
        } else {
            folder = args[i];
        }
    }
    if (folder.isEmpty())
        return usage();

    QString password;
    const WipeOnExit wipePassword(password);
    if (fromStandardInput) {
        QByteArray line;
        const bool read = readPasswordLine(&line);
        QStringDecoder utf8(QStringDecoder::Utf8);
        password = utf8.decode(line);
        const bool valid = !utf8.hasError();
        wipeSecret(line);
        if (!read)
            return refuse("the password on standard input could not be read or is too long");
        if (password.isEmpty())
            return refuse("the line on standard input is empty");
        if (!valid)
            return refuse("the password on standard input is not UTF-8 text");
    }

    // The program prefers the variable to the settings file, so a database keyed otherwise would not open.
    QString fromEnvironment = qEnvironmentVariable(kPasswordVariable);
    const WipeOnExit wipeEnvironmentCopy(fromEnvironment);
    if (!fromEnvironment.isEmpty()) {
        if (fromStandardInput && password != fromEnvironment) {
            std::fprintf(stderr,
                         "corvala20-makedb: the password on standard input differs from %s, which the program "
                         "would use; nothing was written\n",
                         kPasswordVariable);
            return 1;
        }
        password = fromEnvironment;
    } else if (!fromStandardInput) {
        password = randomDatabaseKey();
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
