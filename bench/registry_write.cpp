// Writing values through the registry against writing the same rows through
// the SQLite C API in WAL mode, in the same run: N values by one program
// (1,000 and 8,000) and 8 programs of 500 values each, one transaction per
// value, every program in a process of its own starting on an empty store.
// Goals: the registry within 2x the baseline, and its cost per value at
// 8,000 values within 1.3x of that at 1,000 (a write's cost does not grow
// with the number of values stored).
#include "registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

using namespace tarrow::reg;

namespace {

// The one key every writer uses; the SQLite baseline stores it with the "HKEY_LOCAL_MACHINE\\"
// root in front as its key column, so both sides write rows of the same shape.
const char *const kKey = "Software\\Tarrow\\Bench";
// Each case runs this many times on each side and reports the median; with 5 rounds that is the
// third-smallest time.
constexpr int kRounds = 5;
// In the 8-program case the raw writers contend for the database's single write lock. BEGIN
// IMMEDIATE then waits up to 30 s for it instead of returning SQLITE_BUSY, which check would turn
// into an exit.
constexpr int kBusyTimeoutMs = 30000;

// The writers' start and end stamps are compared across processes in run, so the clock must be one
// that all processes of the machine share. For example, 2 s and 500 ns give 2,000,000,500.
qint64 nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// In a writer this exit code makes run's exitCode check fail, so one writer's failure ends the
// whole bench.
[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::exit(1);
}

void check(int rc, sqlite3 *db, const char *what)
{
    // SQLITE_DONE and SQLITE_ROW are the normal results of sqlite3_step, so check wraps steps as
    // well as opens, prepares and execs.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(std::string(what) + ": " + sqlite3_errmsg(db));
}

QString rawFile(const QString &dir)
{
    // The parent and every raw writer derive the same database path from the temporary folder
    // given to them.
    return dir + QLatin1String("/raw.sqlite");
}

// The baseline's table: the rows the registry keeps, by key and name.
void prepareRaw(const QString &dir)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(rawFile(dir)).constData(), &db), db, "open");
    // WAL mode is kept in the database file, so setting it once here carries over to every
    // writer's connection. The UNIQUE pair is the conflict target of the upsert in child.
    check(sqlite3_exec(db,
                       "PRAGMA journal_mode = WAL; CREATE TABLE reg (key BLOB NOT NULL, name BLOB NOT NULL, "
                       "type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE (key, name))",
                       nullptr, nullptr, nullptr),
          db, "create");
    sqlite3_close(db);
}

void prepareRegistry()
{
    HKEY key = 0;
    // A non-zero status is the error; it is printed in the message.
    if (const LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &key, nullptr))
        fail("cannot create the key: status " + std::to_string(status));
    RegCloseKey(key);
}

void waitForGo()
{
    // This handshake keeps opening and preparing out of the timed span. The flush is needed
    // because stdout on a pipe is buffered; without it run's waitForReadyRead would wait out its
    // timeout.
    std::puts("ready");
    std::fflush(stdout);
    char line[16];
    // End of input, for example a closed pipe, ends the writer with code 1.
    if (!std::fgets(line, sizeof line, stdin))
        fail("no go");
}

// One writer program: count values named w<writer>v<i>, each its own transaction.
int child(bool registry, const QString &dir, int writer, int count)
{
    char name[32];
    qint64 start = 0;
    if (registry) {
        HKEY key = 0;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            fail("cannot open the key");
        waitForGo();
        // Taken after go, so only the write loop is timed.
        start = nowNs();
        for (int i = 0; i < count; ++i) {
            // Unique across writers: writer 3 with count 500 at i = 10 writes 1510, stored
            // little-endian as the REG_DWORD data, under the name "w3v10".
            const qint32 value = qToLittleEndian(qint32(writer * count + i));
            std::snprintf(name, sizeof name, "w%dv%d", writer, i);
            if (const LONG status =
                    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value), sizeof value))
                fail("write refused: status " + std::to_string(status));
        }
        RegCloseKey(key);
    } else {
        sqlite3 *db = nullptr;
        // Opened read-write without create: the file must already hold prepareRaw's table.
        check(sqlite3_open_v2(QFile::encodeName(rawFile(dir)).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db,
              "open");
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // In WAL mode with NORMAL, a commit does not sync the file each time; main's header line
        // states this setting.
        check(sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr), db, "synchronous");
        sqlite3_stmt *begin = nullptr, *insert = nullptr, *commit = nullptr;
        // All three statements are prepared before go and reset after each step, so the loop times
        // only their execution.
        check(sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr), db, "prepare");
        check(sqlite3_prepare_v2(db,
                                 "INSERT INTO reg (key, name, type, data) VALUES (?1, ?2, ?3, ?4) ON CONFLICT "
                                 "(key, name) DO UPDATE SET type = excluded.type, data = excluded.data",
                                 -1, &insert, nullptr),
              db, "prepare");
        check(sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr), db, "prepare");
        const std::string key = std::string("HKEY_LOCAL_MACHINE\\") + kKey;
        waitForGo();
        start = nowNs();
        for (int i = 0; i < count; ++i) {
            const qint32 value = qToLittleEndian(qint32(writer * count + i));
            const int length = std::snprintf(name, sizeof name, "w%dv%d", writer, i);
            check(sqlite3_step(begin), db, "begin");
            sqlite3_reset(begin);
            // With SQLITE_STATIC, SQLite reads key, name and value in place. None of them changes
            // before the step that uses them ends.
            sqlite3_bind_blob(insert, 1, key.data(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_blob(insert, 2, name, length, SQLITE_STATIC);
            // The type column holds the same REG_DWORD type the registry side writes.
            sqlite3_bind_int64(insert, 3, REG_DWORD);
            sqlite3_bind_blob(insert, 4, &value, sizeof value, SQLITE_STATIC);
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
            check(sqlite3_step(commit), db, "commit");
            sqlite3_reset(commit);
        }
        sqlite3_finalize(begin);
        sqlite3_finalize(insert);
        sqlite3_finalize(commit);
        sqlite3_close(db);
    }
    // run expects exactly these two numbers after the ready line, so nothing else may go to stdout
    // after go.
    std::printf("%lld %lld\n", static_cast<long long>(start), static_cast<long long>(nowNs()));
    return 0;
}

// Seconds from the first program's go to the last one's last write.
double run(bool registry, int programs, int count)
{
    // The folder and everything in it are removed when run returns, so each run starts on an empty
    // store.
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    // Set before the writers start, which inherit the environment.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    if (registry)
        prepareRegistry();
    else
        prepareRaw(dir.path());

    std::vector<std::unique_ptr<QProcess>> children;
    for (int p = 0; p < programs; ++p) {
        auto child = std::make_unique<QProcess>();
        // Writers' fail messages reach the bench's stderr, while stdout stays free for the ready
        // line and the times.
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The bench starts itself again; main treats exactly these five arguments as a writer.
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--child"), registry ? QStringLiteral("registry") : QStringLiteral("raw"),
                      dir.path(), QString::number(p), QString::number(count)});
        if (!child->waitForStarted())
            fail("cannot start a writer");
        children.push_back(std::move(child));
    }
    // Every writer reports ready before any gets go, so all start together.
    for (auto &child : children)
        if (!child->waitForReadyRead(60000) || child->readLine() != "ready\n")
            fail("a writer did not get ready");
    for (auto &child : children) {
        child->write("go\n");
        child->waitForBytesWritten(10000);
    }
    // The span runs from the earliest start to the latest end: starts at 100 and 105 with ends at
    // 900 and 950 give 850 ns.
    qint64 first = std::numeric_limits<qint64>::max(), last = 0;
    for (auto &child : children) {
        // Each writer may take up to ten minutes.
        if (!child->waitForFinished(600000) || child->exitCode() != 0)
            fail("a writer failed");
        const QList<QByteArray> times = child->readAllStandardOutput().trimmed().split(' ');
        if (times.size() != 2)
            fail("a writer said nothing");
        first = std::min(first, times[0].toLongLong());
        last = std::max(last, times[1].toLongLong());
    }
    return double(last - first) / 1e9;
}

double median(std::vector<double> v)
{
    // Sorted in a copy, so the caller's order is kept; for an odd count the middle element is the
    // median.
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Writer mode: the registry or raw side, the folder, the writer's number and its count of
    // values.
    if (args.size() == 6 && args[1] == QLatin1String("--child"))
        return child(args[2] == QLatin1String("registry"), args[3], args[4].toInt(), args[5].toInt());

    struct Case {
        int programs;
        int count;
        std::vector<double> registry, raw;
    };
    // One program with 1,000 values, one with 8,000, and eight programs with 500 each.
    std::vector<Case> cases{{1, 1000, {}, {}}, {1, 8000, {}, {}}, {8, 500, {}, {}}};
    // Rounds alternate the two, so that both meet the same state of the machine.
    for (int round = 0; round < kRounds; ++round) {
        for (Case &c : cases) {
            c.registry.push_back(run(true, c.programs, c.count));
            c.raw.push_back(run(false, c.programs, c.count));
        }
    }
    std::printf("median of %d rounds, one transaction per value, WAL, synchronous=NORMAL\n", kRounds);
    std::printf("%-22s %12s %12s %8s\n", "", "registry s", "SQLite s", "ratio");
    for (const Case &c : cases) {
        // A ratio above 2 misses the goal.
        std::printf("%d program%s x %-5d     %12.3f %12.3f %8.2f  (goal: at most 2)\n", c.programs,
                    c.programs > 1 ? "s" : " ", c.count, median(c.registry), median(c.raw),
                    median(c.registry) / median(c.raw));
    }
    const auto perValue = [](const std::vector<double> &times, int count) { return median(times) / count; };
    // For example, 8,000 values in 9.6 s against 1,000 in 1 s gives 1.2 ms against 1 ms per value,
    // a ratio of 1.2.
    std::printf("cost per value, 8000 against 1000 values: registry %.2f (goal: at most 1.3), SQLite %.2f\n",
                perValue(cases[1].registry, 8000) / perValue(cases[0].registry, 1000),
                perValue(cases[1].raw, 8000) / perValue(cases[0].raw, 1000));
    return 0;
}
