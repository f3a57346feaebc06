// The data control against the raw SQLite C API on a 200,000-word dictionary:
// (a) one word looked up by a bound parameter, (b) a whole word list read as
// the games read it, through the one data control they keep. Prints both
// ratios and the peak memory of (b), taken in a fresh process. Both
// sides run the same query and read its whole result, so the ratio is the
// cost of the layer itself. The word columns carry no index (other SQLite
// tools must be able to write the files), so a look-up reads the table.
#include "data/datacontrol.h"
#include "data/dictionary.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr int kRows = 200000;
QString g_path;
const char *kListQuery = "select HomeWord as Word from Words where HomeSize > 2 and HomeSize < 14";
const char *kLookUp = "select HomeWord as Word, WordID as ID from Words where HomeWord = ?";
// The same look-up compared as the games compare words: case-insensitive for every letter.
const char *kLookUpRaw = "select HomeWord as Word, WordID as ID from Words where HomeWord = ? collate UNICODE_NOCASE";

QString wordFor(int i)
{
    // Distinct words of 3 to 13 letters.
    static const char *syllables[] = {"ka", "lo", "mi", "ne", "ru", "sa", "ti", "vo", "zu", "pe"};
    std::string w;
    int n = i;
    do {
        w += syllables[n % 10];
        n /= 10;
    } while (n > 0);
    w += char('a' + i % 26);
    if (w.size() > 13)
        w.resize(13);
    return QString::fromStdString(w);
}

void makeDictionary(const QString &path)
{
    tarrow::createDictionaryFile(path);
    tarrow::DataControl words(QStringLiteral("dbFill"), path, QStringLiteral("Words"), 1);
    words.refresh();
    words.beginBatch();
    for (int i = 0; i < kRows; ++i) {
        const QString w = wordFor(i);
        words.addNew();
        words.setField(QStringLiteral("HomeWord"), w);
        words.setField(QStringLiteral("HomeSize"), w.size());
        words.setField(QStringLiteral("TargetWord"), w.toUpper());
        words.setField(QStringLiteral("TargetSize"), w.size());
        words.setField(QStringLiteral("Category"), QStringLiteral("Bench"));
        words.update();
    }
    words.commitBatch();
}

QString lookUpWord(int i) { return wordFor((i * 7919) % kRows); }

void BM_LookUpDataControl(benchmark::State &state)
{
    tarrow::DataControl control(QStringLiteral("dbWords"), g_path, QStringLiteral("Default"), 2);
    tarrow::BoundLabel *id = control.bindLabel(QStringLiteral("ID"));
    int i = 0;
    for (auto _ : state) {
        control.setRecordSource(QString::fromLatin1(kLookUp), {lookUpWord(i++)});
        control.refresh();
        benchmark::DoNotOptimize(id->text());
    }
}

void BM_LookUpRaw(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    tarrow::installUnicodeNocase(db);
    // Prepared once, as a careful hand-written loop would.
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, kLookUpRaw, -1, &stmt, nullptr);
    int i = 0;
    for (auto _ : state) {
        const QByteArray word = lookUpWord(i++).toUtf8();
        sqlite3_bind_text(stmt, 1, word.constData(), int(word.size()), SQLITE_TRANSIENT);
        // The whole result, as a record set holds it; the first row's ID is the answer.
        std::string id;
        bool first = true;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (first)
                id = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
            first = false;
        }
        benchmark::DoNotOptimize(id);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// The whole list, read as the games read theirs: the count from the last
// row, then every row from the first through the bound label.
long long walk(tarrow::DataControl &control, tarrow::BoundLabel *word)
{
    control.refresh();
    control.moveLast();
    const int count = control.recordCount();
    control.moveFirst();
    long long letters = 0;
    while (!control.eof()) {
        letters += word->text().size();
        control.moveNext();
    }
    return letters + count;
}

// A game keeps its data control for the life of its window and refreshes it
// for each list; so does this loop. A data control keeps a query's rows while
// the file is unchanged, so another program commits before each read (out of
// the timing), as after a teacher's edit: every read is a real one.
void BM_WalkDataControl(benchmark::State &state)
{
    tarrow::DataControl control(QStringLiteral("dbLetters"), g_path, QString::fromLatin1(kListQuery), 1);
    tarrow::BoundLabel *word = control.bindLabel(QStringLiteral("Word"));
    sqlite3 *other = nullptr;
    sqlite3_open(QFile::encodeName(g_path).constData(), &other);
    sqlite3_exec(other, "create table if not exists BenchTouch (n)", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(other, "insert into BenchTouch values (1)", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(walk(control, word));
    }
    sqlite3_close(other);
}

void BM_WalkRaw(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    tarrow::installUnicodeNocase(db);
    // Prepared once, as a careful hand-written loop would.
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, kListQuery, -1, &stmt, nullptr);
    for (auto _ : state) {
        long long letters = 0;
        int count = 0;
        std::string word;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            word.assign(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)), sqlite3_column_bytes(stmt, 0));
            letters += static_cast<long long>(word.size());
            ++count;
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(letters + count);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

BENCHMARK(BM_LookUpDataControl);
BENCHMARK(BM_LookUpRaw);
BENCHMARK(BM_WalkDataControl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkRaw)->Unit(benchmark::kMillisecond);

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

// This process's own peak resident memory. Not getrusage's figure: across
// fork and exec that keeps the parent's peak.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Child mode: read the list once and report this process's peak memory.
    if (argc == 3 && std::string(argv[1]) == "--peak-walk") {
        g_path = QString::fromLocal8Bit(argv[2]);
        const long before = peakKiB();
        tarrow::DataControl control(QStringLiteral("dbLetters"), g_path, QString::fromLatin1(kListQuery), 1);
        walk(control, control.bindLabel(QStringLiteral("Word")));
        std::printf("%ld %ld\n", before, peakKiB());
        return 0;
    }

    QTemporaryDir dir;
    g_path = dir.filePath(QStringLiteral("Bench.mdb"));
    std::printf("Writing a dictionary of %d words...\n", kRows);
    makeDictionary(g_path);

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--peak-walk"), g_path});
    child.waitForFinished(-1);
    const QList<QByteArray> peak = child.readAllStandardOutput().trimmed().split(' ');

    const double lookUp = collector.times["BM_LookUpDataControl"] / collector.times["BM_LookUpRaw"];
    const double walk = collector.times["BM_WalkDataControl"] / collector.times["BM_WalkRaw"];
    std::printf("\nlook-up ratio (data control / raw SQLite): %.2f  (goal: at most 1.5)\n", lookUp);
    std::printf("word list ratio (data control / raw SQLite): %.2f  (goal: at most 1.5)\n", walk);
    if (peak.size() == 2)
        std::printf("peak memory reading the word list: %.1f MiB (process before the read: %.1f MiB; goal: under 64 MiB)\n",
                    peak[1].toDouble() / 1024.0, peak[0].toDouble() / 1024.0);
    return 0;
}
