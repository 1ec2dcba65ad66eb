// Kills the delivery tool with SIGKILL at random moments over its whole run and checks the folder after
// every kill: it holds either a complete pair (the database opens with the settings file's password and
// holds the delivered tables and rows) or no corvala.mdb at all. Then the tool runs again as the launcher
// runs it, when there is no database with content, and the folder must hold a working pair.
//
//   first_run_harness                  the short run: 100 kills, a random seed
//   first_run_harness --runs 1000      a longer run
//   first_run_harness --seed 1234      the same choices again (the delays are fractions of the measured run time)

#include "Database.h"
#include "SettingsFile.h"
#include "StoreTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kToolTimeoutMs = 120000;
constexpr int kTimingRuns = 5;
// One kill in kEdgeOneIn comes in the first milliseconds, one in kEdgeOneIn around the end of a normal run.
constexpr int kEdgeOneIn = 8;
constexpr qint64 kVeryEarlyUs = 3000;

struct HarnessOptions
{
    int runs = 100;
    bool seedGiven = false;
    quint32 seed = 0;
};

HarnessOptions g_options;

QProcessEnvironment toolEnvironment(const QString& password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CORVALA_DB_PASSWORD"));
    if (!password.isEmpty())
        env.insert(QStringLiteral("CORVALA_DB_PASSWORD"), password);
    return env;
}

// What the harness may find in a folder beside the pair: the tool's lock file, left by a kill after the
// pair was in place.
bool expectedName(const QString& name)
{
    return name == QLatin1String("corvala.mdb") || name == QLatin1String("corvala.ini") ||
           name == QLatin1String("corvala.makedb.lock");
}

// Empty when the folder holds a working pair keyed as the run asked.
QString pairProblem(const QString& folder, const QString& environmentPassword)
{
    const QString problem = StoreTest::deliveredPairProblem(folder);
    if (!problem.isEmpty())
        return problem;
    if (!environmentPassword.isEmpty() && databasePassword(folder) != environmentPassword)
        return QStringLiteral("the settings file does not hold CORVALA_DB_PASSWORD");
    return {};
}

} // namespace

class FirstRunHarness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void killedFirstRunRecovers();

private:
    // Runs the tool to its end; its exit code, or -1 when it did not end by itself.
    int runTool(const QString& folder, const QString& environmentPassword, QByteArray* errors = nullptr);

    QTemporaryDir m_root;
    // The latest full runs' times; the median is taken as a normal run's.
    QList<qint64> m_recentRunsUs;
    qint64 normalRunUs() const;
    void addRunTime(qint64 us);
};

int FirstRunHarness::runTool(const QString& folder, const QString& environmentPassword, QByteArray* errors)
{
    QProcess tool;
    tool.setProcessEnvironment(toolEnvironment(environmentPassword));
    tool.start(QStringLiteral(TESSALY_MAKEDB), {folder});
    if (!tool.waitForFinished(kToolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit) {
        tool.kill();
        tool.waitForFinished();
        return -1;
    }
    if (errors)
        *errors = tool.readAllStandardError();
    return tool.exitCode();
}

// The kills are spread over the time a normal run takes, measured here on this machine: the median of the
// latest runs, as the first one may wait for the disk's cache and the machine's load may change meanwhile.
qint64 FirstRunHarness::normalRunUs() const
{
    QList<qint64> sorted = m_recentRunsUs;
    std::sort(sorted.begin(), sorted.end());
    return sorted.isEmpty() ? 0 : sorted[sorted.size() / 2];
}

void FirstRunHarness::addRunTime(qint64 us)
{
    m_recentRunsUs << us;
    if (m_recentRunsUs.size() > kTimingRuns)
        m_recentRunsUs.removeFirst();
}

void FirstRunHarness::initTestCase()
{
    QVERIFY(m_root.isValid());
    qunsetenv("CORVALA_DB_PASSWORD");
    for (int i = 0; i < kTimingRuns; ++i) {
        const QString folder = m_root.filePath(QStringLiteral("timing%1").arg(i));
        QVERIFY(QDir().mkpath(folder));
        QElapsedTimer timer;
        timer.start();
        QByteArray errors;
        QCOMPARE(runTool(folder, {}, &errors), 0);
        addRunTime(timer.nsecsElapsed() / 1000);
        const QString problem = pairProblem(folder, {});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void FirstRunHarness::killedFirstRunRecovers()
{
    const quint32 seed = g_options.seedGiven ? g_options.seed : QRandomGenerator::system()->generate();
    qInfo("first run harness: seed %u, %d runs, a normal run takes %lld ms at first (replay with --seed %u)", seed,
          g_options.runs, normalRunUs() / 1000, seed);
    QRandomGenerator rng(seed);

    int violations = 0;
    int nothingLeft = 0;
    int pairLeft = 0;
    int endedBeforeKill = 0;
    int veryEarly = 0;
    int veryLate = 0;
    int orphans = 0;
    int leftovers = 0;
    QElapsedTimer clock;
    clock.start();

    for (int run = 1; run <= g_options.runs; ++run) {
        const QString folder = m_root.filePath(QStringLiteral("run%1").arg(run));
        QVERIFY(QDir().mkpath(folder));
        // Every third run keys the database with the variable, as an installation that sets it does.
        const QString environmentPassword =
            run % 3 == 0 ? QStringLiteral("env key %1").arg(rng.generate(), 8, 16, QLatin1Char('0')) : QString();
        const qint64 normalUs = normalRunUs();
        const int edge = int(rng.bounded(quint32(kEdgeOneIn)));
        qint64 delayUs;
        if (edge == 0) {
            delayUs = qint64(rng.bounded(quint32(kVeryEarlyUs)));
            ++veryEarly;
        } else if (edge == 1) {
            // Around the end: just before, and a little after, the time a normal run takes.
            delayUs = normalUs * 85 / 100 + qint64(rng.bounded(quint32(normalUs * 25 / 100 + 1)));
            ++veryLate;
        } else {
            delayUs = qint64(rng.bounded(quint32(normalUs + 1)));
        }

        QProcess tool;
        tool.setProcessEnvironment(toolEnvironment(environmentPassword));
        tool.start(QStringLiteral(TESSALY_MAKEDB), {folder});
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        tool.kill();
        QVERIFY(tool.waitForFinished(kToolTimeoutMs));
        const bool killed = tool.exitStatus() == QProcess::CrashExit;
        endedBeforeKill += killed ? 0 : 1;

        QStringList found;
        const QString database = QDir(folder).filePath(QStringLiteral("corvala.mdb"));
        const QFileInfo databaseInfo(database);
        if (!killed && tool.exitCode() != 0)
            found << QStringLiteral("the tool failed by itself: ") + QString::fromUtf8(tool.readAllStandardError());
        if (databaseInfo.exists()) {
            ++pairLeft;
            const QString problem = pairProblem(folder, environmentPassword);
            if (!problem.isEmpty())
                found << QStringLiteral("after the kill corvala.mdb is there, but: ") + problem;
        } else {
            ++nothingLeft;
            leftovers += QDir(folder).isEmpty(QDir::Files | QDir::Hidden | QDir::System) ? 0 : 1;
        }

        // The launcher's rule: the tool runs when there is no database with content.
        if (!databaseInfo.exists() || databaseInfo.size() == 0) {
            QByteArray errors;
            QElapsedTimer timer;
            timer.start();
            const int code = runTool(folder, environmentPassword, &errors);
            addRunTime(timer.nsecsElapsed() / 1000);
            if (code != 0)
                found << QStringLiteral("the next run failed (%1): %2").arg(code).arg(QString::fromUtf8(errors));
            // Every settings file here is the tool's own: one moved aside as a user's was misjudged.
            if (errors.contains("orphan")) {
                ++orphans;
                found << QStringLiteral("the next run moved a settings file aside: ") + QString::fromUtf8(errors);
            }
        }
        const QString problem = pairProblem(folder, environmentPassword);
        if (!problem.isEmpty())
            found << QStringLiteral("after the next run: ") + problem;
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!expectedName(name))
                found << QStringLiteral("left in the folder: ") + name;

        if (found.isEmpty()) {
            QDir(folder).removeRecursively();
            continue;
        }
        ++violations;
        qWarning("first run harness: seed %u, run %d (kill after %lld us%s): %s\n  folder kept in %s", seed, run,
                 delayUs, environmentPassword.isEmpty() ? "" : ", key from the variable",
                 qPrintable(found.join(QStringLiteral("; "))), qPrintable(folder));
    }

    qInfo("first run harness: seed %u: %d runs, %d with violations; at the kill %d left no database (%d of them "
          "other files), %d a pair, %d had ended already; %d kills very early, %d around the end; %d settings files "
          "moved aside; %.1f s",
          seed, g_options.runs, violations, nothingLeft, leftovers, pairLeft, endedBeforeKill, veryEarly, veryLate,
          orphans, clock.elapsed() / 1000.0);
    if (violations > 0)
        m_root.setAutoRemove(false);
    QCOMPARE(violations, 0);
    // A run of this length where no kill left files of unfinished work behind proved nothing.
    if (g_options.runs >= 20)
        QVERIFY2(leftovers > 0, "no kill struck while the tool was writing");
}

int main(int argc, char** argv)
{
    // --runs and --seed are the harness's own; everything else goes to Qt Test.
    std::vector<char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
            g_options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            g_options.seedGiven = true;
            g_options.seed = quint32(std::strtoul(argv[++i], nullptr, 10));
        } else {
            rest.push_back(argv[i]);
        }
    }
    // Qt Test stops a test function after five minutes; a run takes about a second at worst.
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(std::max(300000, g_options.runs * 3000 + 120000)));
    int restCount = int(rest.size());
    rest.push_back(nullptr);
    QCoreApplication app(restCount, rest.data());
    FirstRunHarness harness;
    return QTest::qExec(&harness, restCount, rest.data());
}

#include "first_run_harness.moc"
