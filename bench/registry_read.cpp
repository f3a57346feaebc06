// Looking a value up in the registry against the same look-up through the
// SQLite C API on the same database, for one key of 10,000 and one of 200,000
// values. The stores are made by carrying over a store file of earlier
// versions, as a program meets one. A look-up costs the same however many
// values there are when the time per look-up stays about the same from
// 10,000 to 200,000 values.
#include "registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace tarrow::reg;

namespace {

// The key path without its root; writeStore puts HKEY_LOCAL_MACHINE in front of it and splits it
// at each backslash, and both benchmarks open or look up this same key.
const char *const kKey = "Software\\Tarrow\\Bench";
constexpr int kSmall = 10000;
constexpr int kLarge = 200000;
// One temporary configuration folder per value count, held here for the whole process so that
// useStore can point XDG_CONFIG_HOME at a store that still exists; each folder goes away when its
// QTemporaryDir is destroyed at exit.
std::map<int, std::unique_ptr<QTemporaryDir>> g_configs;

// A store of n 32-bit values in one key, written as the store writes it.
void writeStore(const QString &file, int n)
{
    QJsonArray values;
    for (int i = 0; i < n; ++i) {
        // Value i holds the little-endian bytes of i, stored as base64 text, so for n = 10,000 the
        // last value, Value9999, holds 9999, which is what BM_QueryValue checks.
        const qint32 v = qToLittleEndian(qint32(i));
        const QByteArray data(reinterpret_cast<const char *>(&v), 4);
        values.append(QJsonObject{{QLatin1String("name"), QStringLiteral("Value%1").arg(i)},
                                  {QLatin1String("type"), double(REG_DWORD)},
                                  {QLatin1String("data"), QString::fromLatin1(data.toBase64())}});
    }
    // Every key of the path has an entry of its own, the last one holds the values.
    QJsonArray keys;
    QString path = QStringLiteral("HKEY_LOCAL_MACHINE");
    const QStringList parts = QString::fromLatin1(kKey).split(QLatin1Char('\\'));
    // For Software\Tarrow\Bench this adds three keys, HKEY_LOCAL_MACHINE\Software, then
    // \Software\Tarrow, then \Software\Tarrow\Bench, and only the third gets the values array.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('\\') + parts[i];
        keys.append(QJsonObject{{QLatin1String("path"), path},
                                {QLatin1String("values"), i + 1 == parts.size() ? values : QJsonArray()}});
    }
    const QJsonObject top{{QLatin1String("format"), QLatin1String("tarrow-registry 1")},
                          {QLatin1String("keys"), keys}};
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    // A store that cannot be written ends the run, since every benchmark after it would only read
    // nothing.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(top).toJson(QJsonDocument::Indented)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
}

void useStore(int n)
{
    // at() throws for a count main did not prepare, so only kSmall and kLarge can be passed; each
    // benchmark calls this first so that it reads the store of its own size.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_configs.at(n)->path()));
}

// One look-up of the last value.
void BM_QueryValue(benchmark::State &state)
{
    const int n = int(state.range(0));
    useStore(n);
    HKEY key = 0;
    // Any nonzero status is a failure, and the benchmark is skipped instead of timing look-ups on
    // a key that is not open.
    if (const LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE, &key)) {
        state.SkipWithError(("cannot open the key: status " + std::to_string(status)).c_str());
        return;
    }
    const QByteArray name = "Value" + QByteArray::number(n - 1);
    for (auto _ : state) {
        qint32 value = 0;
        // Set again on each pass because the call takes it as the room in the buffer and writes
        // back the bytes it read.
        DWORD size = sizeof value;
        const LONG status =
            RegQueryValueExA(key, name.constData(), nullptr, nullptr, reinterpret_cast<BYTE *>(&value), &size);
        if (status != ERROR_SUCCESS || qFromLittleEndian(value) != n - 1) {
            state.SkipWithError("wrong value read");
            break;
        }
    }
    RegCloseKey(key);
}

// The baseline: the same row by the same index, straight from SQLite.
void BM_SqliteSelect(benchmark::State &state)
{
    const int n = int(state.range(0));
    useStore(n);
    sqlite3 *db = nullptr;
    sqlite3_stmt *s = nullptr;
    // The folded columns are matched with lower-cased blobs, which is why key and name below are
    // lowered before binding.
    if (sqlite3_open_v2(QFile::encodeName(storeFilePath()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK
        || sqlite3_prepare_v2(db,
                              "SELECT v.type, v.data FROM reg_keys k JOIN reg_values v ON v.key = k.id "
                              "AND v.folded = ?2 WHERE k.folded = ?1",
                              -1, &s, nullptr)
            != SQLITE_OK) {
        state.SkipWithError("cannot open the store");
        sqlite3_close(db);
        return;
    }
    // For n = 200,000 this binds hkey_local_machine\software\tarrow\bench and value199999, the
    // same last value the registry benchmark reads.
    const QByteArray key = QByteArray("HKEY_LOCAL_MACHINE\\").append(kKey).toLower();
    const QByteArray name = "value" + QByteArray::number(n - 1);
    for (auto _ : state) {
        sqlite3_bind_blob(s, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(s, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        qint32 value = 0;
        if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_bytes(s, 1) != sizeof value) {
            state.SkipWithError("wrong value read");
            break;
        }
        std::memcpy(&value, sqlite3_column_blob(s, 1), sizeof value);
        benchmark::DoNotOptimize(value);
        // Without the reset the next sqlite3_step would not run the query again.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

BENCHMARK(BM_QueryValue)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SqliteSelect)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

// Keeps each run's adjusted real time under names such as BM_QueryValue/10000, and still prints
// the usual console report.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int n : {kSmall, kLarge}) {
        auto dir = std::make_unique<QTemporaryDir>();
        // Set before writeStore and the first open, so that the former store file and the store
        // made from it land in this folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir->path()));
        writeStore(formerStoreFilePath(), n);
        QElapsedTimer timer;
        // The first open after the former file is written is the step timed as carrying over the
        // store.
        timer.start();
        HKEY key = 0;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
            std::fprintf(stderr, "cannot carry over the store of %d values\n", n);
            return 1;
        }
        RegCloseKey(key);
        std::printf("carrying over a store file of %d values: %.2f s\n", n, double(timer.nsecsElapsed()) / 1e9);
        // Moved into g_configs only once the key opened, so the benchmarks find a store that was
        // carried over.
        g_configs.emplace(n, std::move(dir));
    }

    // Called after the stores exist; it takes the benchmark flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const auto time = [&](const char *name, int n) {
        std::string run(name);
        run += '/';
        run += std::to_string(n);
        // operator[] gives 0 for a run that was not made, for example one left out by a filter, so
        // its ratio then prints as 0, inf or nan.
        return collector.times[run];
    };
    for (int n : {kSmall, kLarge})
        std::printf("look-up ratio (registry / SQLite), %d values: %.2f\n", n,
                    time("BM_QueryValue", n) / time("BM_SqliteSelect", n));
    // Each figure divides the time at 200,000 values by the time at 10,000; a value near 1 means
    // twenty times as many values left a look-up about as fast.
    std::printf("time per look-up, %d against %d values: registry %.2f, SQLite %.2f  (goal: about 1, constant)\n",
                kLarge, kSmall, time("BM_QueryValue", kLarge) / time("BM_QueryValue", kSmall),
                time("BM_SqliteSelect", kLarge) / time("BM_SqliteSelect", kSmall));
    return 0;
}
