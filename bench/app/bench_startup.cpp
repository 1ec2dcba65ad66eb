// Start-up of corvala20 against two floors built in the same tree: floor_window, one bare QMainWindow of the
// same size, and floor_font_database, the same window with one label in the program's CJK font that also
// opens the same database with the key of the same settings file, the least this program can do. Each run is
// a fresh process on the offscreen platform, the three programs alternating; all start in a folder holding a
// delivered database with 49 stored subjects, keyed with a random raw key as new databases are, and its
// settings file. Measured from outside: spawn to the report "shown and idle" (the TESSALY_EXIT_WHEN_IDLE
// hook prints a steady-clock reading), spawn to exit, and the peak resident memory from wait4(). Opening the
// database is timed on its own, in process: the same file with its raw key, and for comparison a database
// keyed with a password as the settings files of earlier versions hold, which SQLCipher stretches. The
// program runs in both looks, each with a configuration folder of its own naming the look.
//
// Instructions are the steady measure: the same on every run however busy the machine is. --callgrind counts
// them with valgrind's callgrind over one start to idle and exit of each look and each floor, and prints
// the ratios to the full floor.
//
//   bench_startup [--runs N] [--program PATH] [--callgrind]
// --program measures another build of corvala20 (an earlier one, say) against the same floors. Other
// arguments (./bench.sh passes its own to every benchmark) are ignored.

#include "BenchSubjects.h"
#include "Database.h"
#include "DeliveredDatabase.h"
#include "Messages.h"
#include "Schema.h"
#include "SubjectStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kDefaultRuns = 20;
// Against floor_font_database, the floor of what this program must do.
constexpr double kGoalRatio = 1.2;
constexpr double kMemoryGoalRatio = 1.15;
constexpr double kInstructionGoalRatio = 1.3;
constexpr int kRunTimeoutMs = 60000;
// Under callgrind a start takes some fifty times as long.
constexpr int kCallgrindTimeoutMs = 600000;

qint64 steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double msBetween(qint64 fromNs, qint64 toNs)
{
    return double(toNs - fromNs) / 1e6;
}

// One process run, as seen from outside plus what its report said.
struct Run
{
    double toMainMs = 0;
    double toIdleMs = 0;
    double toExitMs = 0;
    double cpuMs = 0;
    double peakRssMiB = 0;
    int width = 0;
    int height = 0;
    std::map<std::string, std::string> report;
};

std::map<std::string, std::string> parseReport(const std::string& output)
{
    std::map<std::string, std::string> fields;
    const std::string tag = "startup-report ";
    const size_t at = output.find(tag);
    if (at == std::string::npos)
        return fields;
    const size_t end = output.find('\n', at);
    const std::string line = output.substr(at + tag.size(), end == std::string::npos ? end : end - at - tag.size());
    size_t pos = 0;
    while (pos < line.size()) {
        size_t next = line.find(' ', pos);
        if (next == std::string::npos)
            next = line.size();
        const std::string token = line.substr(pos, next - pos);
        const size_t eq = token.find('=');
        if (eq != std::string::npos)
            fields[token.substr(0, eq)] = token.substr(eq + 1);
        pos = next + 1;
    }
    return fields;
}

// The children's environment: the caller's, with the offscreen platform, the report hook, quiet platform
// logging, and no password variable, so the password comes from the settings file as for a user.
std::vector<std::string> childEnvironment(const QString& runtimeDir)
{
    const char* const replaced[] = {"QT_QPA_PLATFORM=", "TESSALY_EXIT_WHEN_IDLE=", "TESSALY_PRINT_HELP_PATH=",
                                    "CORVALA_DB_PASSWORD=", "QT_LOGGING_RULES="};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool keep = true;
        for (const char* prefix : replaced)
            keep = keep && entry.rfind(prefix, 0) != 0;
        if (keep)
            env.push_back(entry);
    }
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    env.emplace_back("TESSALY_EXIT_WHEN_IDLE=1");
    env.emplace_back("QT_LOGGING_RULES=qt.qpa.*=false");
    // Without one Qt warns on every start; a private folder stands in for the session's.
    if (!std::getenv("XDG_RUNTIME_DIR") && QDir().mkpath(runtimeDir) &&
        QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        env.push_back("XDG_RUNTIME_DIR=" + runtimeDir.toStdString());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (std::string& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Spawns program in folder, reads its output until it ends and collects it with wait4(). False with a
// reason when it cannot be started, times out, fails or does not report.
bool runOnce(const std::string& program, std::vector<std::string> args, const std::string& folder,
             std::vector<std::string>& env, Run& run, std::string& error, int timeoutMs = kRunTimeoutMs,
             std::string* errorOutput = nullptr)
{
    args.insert(args.begin(), program);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return false;
    }
    // Standard error goes to a file when the caller wants it (callgrind's summary is written there).
    QTemporaryDir errorDir;
    const std::string errorPath = errorDir.filePath(QStringLiteral("stderr")).toStdString();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (errorOutput)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    pid_t pid = 0;
    const qint64 spawnNs = steadyNowNs();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        error = "cannot start " + program + ": " + std::strerror(spawned);
        return false;
    }

    std::string output;
    bool timedOut = false;
    const qint64 deadlineNs = spawnNs + qint64(timeoutMs) * 1000000;
    for (;;) {
        const qint64 leftMs = (deadlineNs - steadyNowNs()) / 1000000;
        if (leftMs <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{pipeFds[0], POLLIN, 0};
        const int ready = poll(&readable, 1, int(leftMs));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buffer, size_t(n));
    }
    close(pipeFds[0]);
    if (timedOut)
        kill(pid, SIGKILL);

    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const qint64 exitNs = steadyNowNs();

    if (errorOutput) {
        QFile file(QString::fromStdString(errorPath));
        if (file.open(QIODevice::ReadOnly))
            *errorOutput = file.readAll().toStdString();
    }
    if (timedOut) {
        error = program + " did not end within " + std::to_string(timeoutMs / 1000) + " s";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = program + " failed (status " + std::to_string(status) + ")";
        return false;
    }
    run.report = parseReport(output);
    if (!run.report.count("idle_ns") || !run.report.count("main_ns") || !run.report.count("rssanon_kb")) {
        error = program + " gave no start-up report";
        return false;
    }
    run.toMainMs = msBetween(spawnNs, std::stoll(run.report["main_ns"]));
    run.toIdleMs = msBetween(spawnNs, std::stoll(run.report["idle_ns"]));
    run.toExitMs = msBetween(spawnNs, exitNs);
    run.cpuMs = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3);
    run.peakRssMiB = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
    run.width = std::stoi(run.report["width"]);
    run.height = std::stoi(run.report["height"]);
    return true;
}

struct Summary
{
    double median = 0;
    double min = 0;
    double max = 0;
};

Summary summarize(std::vector<double> values)
{
    Summary s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.min = values.front();
    s.max = values.back();
    return s;
}

template <typename Field> Summary summarize(const std::vector<Run>& runs, Field field)
{
    std::vector<double> values;
    for (const Run& r : runs)
        values.push_back(field(r));
    return summarize(values);
}

std::string cell(const Summary& s, const char* unit)
{
    char text[96];
    std::snprintf(text, sizeof text, "%7.1f %s (%.1f-%.1f)", s.median, unit, s.min, s.max);
    return text;
}

double ratio(const Summary& program, const Summary& floor)
{
    return floor.median > 0 ? program.median / floor.median : 0.0;
}

// The program's figure, the bare window's, the font-and-database window's, and the program's ratio to each.
void printRow(const char* what, const Summary& program, const Summary& bare, const Summary& full, const char* unit)
{
    std::printf("  %-22s %-28s %-28s %-28s %5.2fx %5.2fx\n", what, cell(program, unit).c_str(),
                cell(bare, unit).c_str(), cell(full, unit).c_str(), ratio(program, bare), ratio(program, full));
}

class NumberedNamer : public SubjectNamer
{
public:
    bool askNameAndSex(const QString&, QString& name, QString& sex) override
    {
        ++m_count;
        name = QStringLiteral("对象%1").arg(m_count, 2, 10, QLatin1Char('0'));
        sex = m_count % 2 ? Subject::female() : Subject::male();
        return true;
    }

private:
    int m_count = 0;
};

// The delivered database and its settings file in folder, keyed with key, then 49 subjects stored through
// the store.
bool prepareDatabase(const QString& folder, const QString& password, std::string& error)
{
    QString reason;
    if (!createDeliveredDatabase(folder, password, &reason)) {
        error = "cannot create the delivered database: " + reason.toStdString();
        return false;
    }
    Database db;
    if (!db.open(QDir(folder).filePath(QStringLiteral("corvala.mdb")), password)) {
        error = "cannot open the delivered database";
        return false;
    }
    SubjectStore store(db);
    NumberedNamer namer;
    for (int i = 1; i <= Schema::kMaxSubjects; ++i) {
        Subject s;
        FillBenchSelections(s, i);
        if (!store.saveSubject(s, namer)) {
            error = "cannot store subject " + std::to_string(i);
            return false;
        }
    }
    SubjectList list;
    store.ReadSubjectList(list);
    if (list.size() != Schema::kMaxSubjects) {
        error = "the database holds " + std::to_string(list.size()) + " subjects";
        return false;
    }
    return true;
}

// The first three fields of /proc/loadavg: the machine is shared, and the figures mean little without it.
std::string loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readAll().split(' ').mid(0, 3).join(' ').toStdString();
}

double peakResidentMiBOfThisProcess()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

int fail(const std::string& error)
{
    std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Messages::setPresenter([](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });

    const QString binDir = QCoreApplication::applicationDirPath();
    int runs = kDefaultRuns;
    bool callgrind = false;
    std::string program = QDir(binDir).filePath(QStringLiteral("corvala20")).toStdString();
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            bool ok = false;
            runs = args[++i].toInt(&ok);
            if (!ok || runs < 1)
                return fail("--runs takes a positive number");
        } else if (args[i] == QLatin1String("--program") && i + 1 < args.size()) {
            program = QFileInfo(args[++i]).absoluteFilePath().toStdString();
        } else if (args[i] == QLatin1String("--callgrind")) {
            callgrind = true;
        }
    }

    const std::string floorProgram = QDir(binDir).filePath(QStringLiteral("floor_window")).toStdString();
    const std::string fullFloorProgram = QDir(binDir).filePath(QStringLiteral("floor_font_database")).toStdString();
    for (const std::string& p : {program, floorProgram, fullFloorProgram}) {
        if (!QFileInfo(QString::fromStdString(p)).isExecutable())
            return fail(p + " is not built");
    }

    QTemporaryDir dataDir;
    if (!dataDir.isValid())
        return fail("no temporary folder");
    const std::string folder = dataDir.path().toStdString();
    const QString key = randomDatabaseKey();
    std::string error;
    if (!prepareDatabase(dataDir.path(), key, error))
        return fail(error);
    // Only to time what opening costs when the settings file holds a password, as earlier versions made.
    QTemporaryDir passwordDir;
    if (!passwordDir.isValid())
        return fail("no temporary folder");
    const QString password = randomDatabasePassword();
    QString reason;
    if (!createDeliveredDatabase(passwordDir.path(), password, &reason))
        return fail("cannot create the password-keyed database: " + reason.toStdString());

    // The open the program does: key applied and proved by a read.
    auto timeOpens = [runs](const QString& file, const QString& secret, std::vector<double>& times) {
        Database db;
        for (int i = 0; i < runs; ++i) {
            const qint64 start = steadyNowNs();
            const bool opened = db.open(file, secret);
            const qint64 end = steadyNowNs();
            db.close();
            if (!opened)
                return false;
            times.push_back(msBetween(start, end));
        }
        return true;
    };
    std::vector<double> openMs;
    std::vector<double> passwordOpenMs;
    if (!timeOpens(dataDir.filePath(QStringLiteral("corvala.mdb")), key, openMs) ||
        !timeOpens(passwordDir.filePath(QStringLiteral("corvala.mdb")), password, passwordOpenMs))
        return fail("Database::open failed on a prepared file");

    QTemporaryDir runtimeDir;
    std::vector<std::string> env = childEnvironment(runtimeDir.filePath(QStringLiteral("runtime")));
    // The program in each look, from a configuration folder of its own that names it.
    std::vector<std::string> tessalyEnv = env;
    std::vector<std::string> standardEnv = env;
    for (const auto& [look, lookEnv] : {std::pair("tessaly", &tessalyEnv), std::pair("standard", &standardEnv)}) {
        const QString config = runtimeDir.filePath(QStringLiteral("config-") + QLatin1String(look));
        if (!QDir().mkpath(config + QStringLiteral("/Tessaly")))
            return fail("no configuration folder");
        QFile settings(config + QStringLiteral("/Tessaly/Tessaly.conf"));
        if (!settings.open(QIODevice::WriteOnly) || settings.write(QByteArray("[ui]\nlook=") + look + '\n') < 0)
            return fail("cannot write the look's settings");
        settings.close();
        lookEnv->erase(std::remove_if(lookEnv->begin(), lookEnv->end(),
                                      [](const std::string& e) { return e.rfind("XDG_CONFIG_HOME=", 0) == 0; }),
                       lookEnv->end());
        lookEnv->push_back("XDG_CONFIG_HOME=" + config.toStdString());
    }

    const std::string loadAtStart = loadAverage();
    // One untimed run of each warms the page cache and font caches alike, and gives the window size.
    Run warm;
    if (!runOnce(program, {}, folder, tessalyEnv, warm, error))
        return fail(error);
    if (warm.report["database"] != "open")
        return fail("corvala20 did not open the prepared database");
    if (warm.report["look"] != "tessaly")
        return fail("corvala20 did not start in the Tessaly look");
    const std::vector<std::string> floorArgs = {std::to_string(warm.width), std::to_string(warm.height)};
    Run warmOther;
    if (!runOnce(program, {}, folder, standardEnv, warmOther, error) ||
        !runOnce(floorProgram, floorArgs, folder, env, warmOther, error) ||
        !runOnce(fullFloorProgram, floorArgs, folder, env, warmOther, error))
        return fail(error);

    if (callgrind) {
        // One start of each under callgrind; its summary line "Collected : N" counts the instructions.
        struct Counted
        {
            const char* name;
            const std::string* program;
            const std::vector<std::string>* args;
            std::vector<std::string>* env;
            double instructions = 0;
        };
        const std::vector<std::string> none;
        std::vector<Counted> counted{{"corvala20, Tessaly look", &program, &none, &tessalyEnv},
                                     {"corvala20, standard look", &program, &none, &standardEnv},
                                     {"floor_window", &floorProgram, &floorArgs, &env},
                                     {"floor_font_database", &fullFloorProgram, &floorArgs, &env}};
        const QString outFile = runtimeDir.filePath(QStringLiteral("callgrind.out"));
        for (Counted& c : counted) {
            std::vector<std::string> valgrindArgs{"--tool=callgrind", "--callgrind-out-file=" + outFile.toStdString(),
                                                  *c.program};
            valgrindArgs.insert(valgrindArgs.end(), c.args->begin(), c.args->end());
            Run run;
            std::string errors;
            if (!runOnce("/usr/bin/valgrind", valgrindArgs, folder, *c.env, run, error, kCallgrindTimeoutMs, &errors))
                return fail(error + "\n" + errors);
            const size_t at = errors.find("Collected : ");
            if (at == std::string::npos)
                return fail(std::string("no instruction count for ") + c.name);
            c.instructions = std::stod(errors.substr(at + std::strlen("Collected : ")));
        }
        const double full = counted[3].instructions;
        std::printf("Instructions of one start to idle and exit (valgrind --tool=callgrind), ratio to "
                    "floor_font_database:\n\n");
        for (const Counted& c : counted)
            std::printf("  %-26s %8.1f million  %5.2fx\n", c.name, c.instructions / 1e6, c.instructions / full);
        for (int i = 0; i < 2; ++i)
            std::printf("  goal instructions <= %.2fx floor_font_database, %s: %.2fx, %s\n", kInstructionGoalRatio,
                        i == 0 ? "Tessaly look" : "standard look", counted[size_t(i)].instructions / full,
                        counted[size_t(i)].instructions / full <= kInstructionGoalRatio ? "met" : "missed");
        std::printf("\n");
        std::fflush(stdout);
    }

    std::vector<Run> programRuns;
    std::vector<Run> standardRuns;
    std::vector<Run> floorRuns;
    std::vector<Run> fullFloorRuns;
    for (int i = 0; i < runs; ++i) {
        Run p;
        Run s;
        Run f;
        Run ff;
        if (!runOnce(program, {}, folder, tessalyEnv, p, error) ||
            !runOnce(floorProgram, floorArgs, folder, env, f, error) ||
            !runOnce(program, {}, folder, standardEnv, s, error) ||
            !runOnce(fullFloorProgram, floorArgs, folder, env, ff, error))
            return fail(error);
        if (p.report["database"] != "open" || s.report["database"] != "open")
            return fail("corvala20 did not open the prepared database");
        if (p.report["look"] != "tessaly" || s.report["look"] != "standard")
            return fail("corvala20 did not start in the look asked for");
        if (ff.report["database"] != "open")
            return fail("floor_font_database did not open the prepared database");
        for (const Run* r : {&p, &s, &f, &ff}) {
            if (r->width != warm.width || r->height != warm.height)
                return fail("the windows are not all the same size");
        }
        programRuns.push_back(p);
        standardRuns.push_back(s);
        floorRuns.push_back(f);
        fullFloorRuns.push_back(ff);
    }

    auto of = [](const std::vector<Run>& from, double (*field)(const Run&)) { return summarize(from, field); };
    const auto toIdle = [](const Run& r) { return r.toIdleMs; };
    const auto peakRss = [](const Run& r) { return r.peakRssMiB; };

    std::printf("Start-up on the offscreen platform: window %dx%d, database with %d subjects (raw key), %d runs\n"
                "each, alternating. Median (min-max); ratios of %s to each floor.\n",
                warm.width, warm.height, Schema::kMaxSubjects, runs,
                QFileInfo(QString::fromStdString(program)).fileName().toUtf8().constData());
    for (const auto& [lookName, lookRuns] :
         {std::pair("Tessaly look", &programRuns), std::pair("standard look", &standardRuns)}) {
        const std::vector<Run>& measured = *lookRuns;
        auto row = [&](const char* what, double (*field)(const Run&), const char* unit) {
            printRow(what, of(measured, field), of(floorRuns, field), of(fullFloorRuns, field), unit);
        };
        std::printf("\n  %-22s %-28s %-28s %-28s %6s %6s\n", lookName,
                    QFileInfo(QString::fromStdString(program)).fileName().toUtf8().constData(), "floor_window",
                    "floor_font_database", "/bare", "/full");
        row(
            "spawn to main()", [](const Run& r) { return r.toMainMs; }, "ms");
        row("spawn to shown+idle", toIdle, "ms");
        row(
            "spawn to exit", [](const Run& r) { return r.toExitMs; }, "ms");
        // CPU time suffers far less than wall time from other work on the machine.
        row(
            "CPU time (user+sys)", [](const Run& r) { return r.cpuMs; }, "ms");
        row("peak resident memory", peakRss, "MiB");
        // The part of it that is the process's own (heap and other anonymous pages) rather than pages of
        // shared libraries and font files.
        row(
            "anonymous at idle", [](const Run& r) { return std::stod(r.report.at("rssanon_kb")) / 1024.0; }, "MiB");
    }
    std::printf("\n  Database::open of the same file with its raw key, in process, %d opens: %s\n", runs,
                cell(summarize(openMs), "ms").c_str());
    std::printf("  the same with a password (settings of earlier versions), for comparison: %s\n",
                cell(summarize(passwordOpenMs), "ms").c_str());
    std::printf("  peak resident memory of this runner: %.1f MiB (a child's figure can be no lower)\n",
                peakResidentMiBOfThisProcess());
    std::printf("  load average (1, 5, 15 min) before the runs: %s; after them: %s\n\n", loadAtStart.c_str(),
                loadAverage().c_str());

    const Summary fullIdle = of(fullFloorRuns, toIdle);
    const Summary fullRss = of(fullFloorRuns, peakRss);
    for (const auto& [lookName, lookRuns] :
         {std::pair("Tessaly look", &programRuns), std::pair("standard look", &standardRuns)}) {
        const double timeRatio = ratio(of(*lookRuns, toIdle), fullIdle);
        const double memoryRatio = ratio(of(*lookRuns, peakRss), fullRss);
        std::printf("  %s: goal time   <= %.2fx floor_font_database: %.2fx, %s\n", lookName, kGoalRatio, timeRatio,
                    timeRatio <= kGoalRatio ? "met" : "missed");
        std::printf("  %s: goal memory <= %.2fx floor_font_database: %.2fx, %s\n", lookName, kMemoryGoalRatio,
                    memoryRatio, memoryRatio <= kMemoryGoalRatio ? "met" : "missed");
    }
    return 0;
}
