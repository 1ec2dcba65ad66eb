// Start-up of corvala20 against a floor built in the same tree (floor_window: one bare QMainWindow of the
// same size). Each run is a fresh process on the offscreen platform, the two programs alternating; the
// program starts in a folder holding a delivered database with 49 stored subjects and its settings file.
// Measured from outside: spawn to the report "shown and idle" (the program's TESSALY_EXIT_WHEN_IDLE hook
// prints a steady-clock reading), spawn to exit, and the peak resident memory from wait4(). The key
// derivation of the encrypted database is timed on its own: Database::open of the same file, in process.
//
//   bench_startup [--runs N] [--program PATH]
// --program measures another build of corvala20 (an earlier one, say) against the same floor. Other arguments
// (./bench.sh passes its own to every benchmark) are ignored.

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
constexpr double kGoalRatio = 1.3;
constexpr int kRunTimeoutMs = 60000;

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
             std::vector<std::string>& env, Run& run, std::string& error)
{
    args.insert(args.begin(), program);
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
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
    const qint64 deadlineNs = spawnNs + qint64(kRunTimeoutMs) * 1000000;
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

    if (timedOut) {
        error = program + " did not end within " + std::to_string(kRunTimeoutMs / 1000) + " s";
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

void printRow(const char* what, const Summary& program, const Summary& floor, const char* unit)
{
    std::printf("  %-22s %-30s %-30s %5.2fx\n", what, cell(program, unit).c_str(), cell(floor, unit).c_str(),
                floor.median > 0 ? program.median / floor.median : 0.0);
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

// The delivered database and its settings file in folder, then 49 subjects stored through the store.
bool prepareDatabase(const QString& folder, QString& password, std::string& error)
{
    password = randomDatabasePassword();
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
        }
    }

    const std::string floorProgram = QDir(binDir).filePath(QStringLiteral("floor_window")).toStdString();
    for (const std::string& p : {program, floorProgram}) {
        if (!QFileInfo(QString::fromStdString(p)).isExecutable())
            return fail(p + " is not built");
    }

    QTemporaryDir dataDir;
    if (!dataDir.isValid())
        return fail("no temporary folder");
    const std::string folder = dataDir.path().toStdString();
    QString password;
    std::string error;
    if (!prepareDatabase(dataDir.path(), password, error))
        return fail(error);

    // Key derivation: the open of the same file the program opens, key applied and proved by a read.
    std::vector<double> openMs;
    {
        const QString file = dataDir.filePath(QStringLiteral("corvala.mdb"));
        Database db;
        for (int i = 0; i < runs; ++i) {
            const qint64 start = steadyNowNs();
            const bool opened = db.open(file, password);
            const qint64 end = steadyNowNs();
            db.close();
            if (!opened)
                return fail("Database::open failed on the prepared file");
            openMs.push_back(msBetween(start, end));
        }
    }

    QTemporaryDir runtimeDir;
    std::vector<std::string> env = childEnvironment(runtimeDir.filePath(QStringLiteral("runtime")));

    // One untimed run of each warms the page cache and font caches alike, and gives the window size.
    Run warm;
    if (!runOnce(program, {}, folder, env, warm, error))
        return fail(error);
    if (warm.report["database"] != "open")
        return fail("corvala20 did not open the prepared database");
    const std::vector<std::string> floorArgs = {std::to_string(warm.width), std::to_string(warm.height)};
    Run warmFloor;
    if (!runOnce(floorProgram, floorArgs, folder, env, warmFloor, error))
        return fail(error);

    std::vector<Run> programRuns;
    std::vector<Run> floorRuns;
    for (int i = 0; i < runs; ++i) {
        Run p;
        Run f;
        if (!runOnce(program, {}, folder, env, p, error) || !runOnce(floorProgram, floorArgs, folder, env, f, error))
            return fail(error);
        if (p.report["database"] != "open")
            return fail("corvala20 did not open the prepared database");
        if (p.width != warm.width || p.height != warm.height || f.width != warm.width || f.height != warm.height)
            return fail("the two windows are not the same size");
        programRuns.push_back(p);
        floorRuns.push_back(f);
    }

    const Summary idle = summarize(programRuns, [](const Run& r) { return r.toIdleMs; });
    const Summary floorIdle = summarize(floorRuns, [](const Run& r) { return r.toIdleMs; });
    const Summary rss = summarize(programRuns, [](const Run& r) { return r.peakRssMiB; });
    const Summary floorRss = summarize(floorRuns, [](const Run& r) { return r.peakRssMiB; });
    const Summary keyDerivation = summarize(openMs);

    std::printf("Start-up on the offscreen platform: window %dx%d, database with %d subjects, %d runs each,\n"
                "alternating. Median (min-max).\n\n",
                warm.width, warm.height, Schema::kMaxSubjects, runs);
    std::printf("  %-22s %-30s %-30s %s\n", "",
                QFileInfo(QString::fromStdString(program)).fileName().toUtf8().constData(), "floor_window", "ratio");
    printRow("spawn to main()", summarize(programRuns, [](const Run& r) { return r.toMainMs; }),
             summarize(floorRuns, [](const Run& r) { return r.toMainMs; }), "ms");
    printRow("spawn to shown+idle", idle, floorIdle, "ms");
    printRow("spawn to exit", summarize(programRuns, [](const Run& r) { return r.toExitMs; }),
             summarize(floorRuns, [](const Run& r) { return r.toExitMs; }), "ms");
    // CPU time suffers far less than wall time from other work on the machine.
    printRow("CPU time (user+sys)", summarize(programRuns, [](const Run& r) { return r.cpuMs; }),
             summarize(floorRuns, [](const Run& r) { return r.cpuMs; }), "ms");
    printRow("peak resident memory", rss, floorRss, "MiB");
    // The part of it that is the process's own (heap and other anonymous pages) rather than pages of
    // shared libraries and font files.
    auto anonymousMiB = [](const Run& r) { return std::stod(r.report.at("rssanon_kb")) / 1024.0; };
    printRow("anonymous at idle", summarize(programRuns, anonymousMiB), summarize(floorRuns, anonymousMiB), "MiB");
    std::printf("\n  key derivation (Database::open of the same file, in process, %d opens): %s\n", runs,
                cell(keyDerivation, "ms").c_str());
    std::printf("  corvala20 shown+idle without the key derivation: %.1f ms (%.2fx the floor)\n",
                idle.median - keyDerivation.median,
                floorIdle.median > 0 ? (idle.median - keyDerivation.median) / floorIdle.median : 0.0);
    std::printf("  peak resident memory of this runner: %.1f MiB (a child's figure can be no lower)\n\n",
                peakResidentMiBOfThisProcess());

    const double timeRatio = idle.median / floorIdle.median;
    const double memoryRatio = rss.median / floorRss.median;
    std::printf("  goal time   <= %.1fx floor: %.2fx, %s\n", kGoalRatio, timeRatio,
                timeRatio <= kGoalRatio ? "met" : "missed");
    std::printf("  goal memory <= %.1fx floor: %.2fx, %s\n", kGoalRatio, memoryRatio,
                memoryRatio <= kGoalRatio ? "met" : "missed");
    return 0;
}
