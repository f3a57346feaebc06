// Reading the registry store against reading its file's bytes, for one key of
// 10,000 and one of 200,000 values. Every registry call reads the store file
// afresh, so a look-up costs one read of the whole store; the ratio is what
// the store adds on top of the bytes. Reading is linear when the ratio stays
// about the same from 10,000 to 200,000 values.
#include "registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace tarrow::reg;

namespace {

const char *const kKey = "Software\\Tarrow\\Bench";
constexpr int kSmall = 10000;
constexpr int kLarge = 200000;
std::map<int, std::unique_ptr<QTemporaryDir>> g_configs;

// A store of n 32-bit values in one key, written as the store writes it.
void writeStore(const QString &file, int n)
{
    QJsonArray values;
    for (int i = 0; i < n; ++i) {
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
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('\\') + parts[i];
        keys.append(QJsonObject{{QLatin1String("path"), path},
                                {QLatin1String("values"), i + 1 == parts.size() ? values : QJsonArray()}});
    }
    const QJsonObject top{{QLatin1String("format"), QLatin1String("tarrow-registry 1")},
                          {QLatin1String("keys"), keys}};
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(top).toJson(QJsonDocument::Indented)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
}

void useStore(int n)
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_configs.at(n)->path()));
}

// One look-up of the last value: a whole read of the store.
void BM_QueryValue(benchmark::State &state)
{
    const int n = int(state.range(0));
    useStore(n);
    HKEY key = 0;
    if (const LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE, &key)) {
        state.SkipWithError(("cannot open the key: status " + std::to_string(status)).c_str());
        return;
    }
    const QByteArray name = "Value" + QByteArray::number(n - 1);
    for (auto _ : state) {
        qint32 value = 0;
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

// The baseline: the same file's bytes, read whole.
void BM_ReadBytes(benchmark::State &state)
{
    useStore(int(state.range(0)));
    const QString path = storeFilePath();
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot read the store");
            break;
        }
        benchmark::DoNotOptimize(f.readAll());
    }
}

BENCHMARK(BM_QueryValue)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond);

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
        writeStore(dir->filePath(QStringLiteral("tarrow/registry")), n);
        g_configs.emplace(n, std::move(dir));
    }

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    const auto ratio = [&](int n) {
        const std::string arg = "/" + std::to_string(n);
        return collector.times["BM_QueryValue" + arg] / collector.times["BM_ReadBytes" + arg];
    };
    const auto perValue = [&](int n) { return collector.times["BM_QueryValue/" + std::to_string(n)] / n; };
    std::printf("\nlook-up ratio (registry / file bytes), %d values: %.1f\n", kSmall, ratio(kSmall));
    std::printf("look-up ratio (registry / file bytes), %d values: %.1f\n", kLarge, ratio(kLarge));
    std::printf("cost per value, %d against %d values: %.2f  (goal: about 1, linear reading)\n", kLarge, kSmall,
                perValue(kLarge) / perValue(kSmall));
    return 0;
}
