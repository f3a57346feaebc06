// The bound on a data control's statement against the games' own queries on
// a 600,000-word dictionary: the work each normal query needs (the smallest
// bound it passes, found by halving), and how long and how large a view
// without end runs before the default bound stops it. Goals: the bound is at
// least 5 times the largest normal query; a view without end is stopped
// within 2 s and 256 MiB.
#include "data/datacontrol.h"
#include "data/dictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 600000;

void exec(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error);
        std::exit(1);
    }
    sqlite3_close(db);
}

// The best of three runs of one refresh, in seconds; -1 when it failed.
double timeRefresh(const QString &path, const QString &source, const QVariantList &values, QString *failure = nullptr)
{
    double best = -1;
    for (int run = 0; run < 3; ++run) {
        tarrow::DataControl control(QStringLiteral("dbBench"), path, source, 2);
        control.setRecordSource(source, values);
        QElapsedTimer clock;
        clock.start();
        try {
            control.refresh();
            if (failure)
                failure->clear();
        } catch (const tarrow::DataError &error) {
            if (failure)
                *failure = error.message();
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

long peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("French.mdb"));
    std::printf("Writing a dictionary of %d words...\n", kRows);
    tarrow::createDictionaryFile(path);
    exec(path, "BEGIN;"
               "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 600000)"
               " INSERT INTO Words (HomeWord, HomeType, HomeDesc, HomeSize, TargetWord, TargetType, TargetDesc,"
               " TargetSize, Category) SELECT 'word' || x, 'noun', 'a word of the list', 3 + x % 10, 'mot' || x, 'nom',"
               " 'un mot de la liste', 3 + x % 10, 'Animals' FROM n;"
               "INSERT INTO \"Default\" SELECT HomeWord, WordID FROM Words;"
               "CREATE VIEW Endless AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n)"
               " SELECT 'word' || x AS Word, x AS ID FROM n;"
               "COMMIT;");

    // First, while the process is small: the view without end.
    const long before = peakMiB();
    QString stopped;
    const double endless = timeRefresh(path, QStringLiteral("Endless"), {}, &stopped);
    const long endlessPeak = peakMiB();

    struct Query {
        const char *what;
        const char *source;
        QVariantList values;
    };
    const Query queries[] = {
        {"the whole Words table (data-entry window)", "Words", {}},
        {"a length list (Hangman, Anagram)",
         "select HomeWord as Word, WordID as ID from Words where HomeSize > 2 and HomeSize < 14", {}},
        {"the side's word list in order (Wordweave)",
         "select HomeWord as word, WordID as ID from Words where category <> 'Letter' and HomeWord is not null order by HomeWord", {}},
        {"Default in order (Wordweave)", "select Word, ID from \"Default\" order by Word", {}},
        {"one word looked up (every game)", "select HomeWord as Word, WordID as ID from Words where HomeWord = ?",
         {QStringLiteral("word599999")}},
    };
    std::int64_t largest = 0;
    for (const Query &query : queries) {
        QString failure;
        const double seconds = timeRefresh(path, QString::fromLatin1(query.source), query.values, &failure);
        // The smallest bound, to a million steps, under which the query still ends.
        std::int64_t low = 0, high = tarrow::kDefaultQueryWorkSteps;
        while (high - low > 1'000'000) {
            const std::int64_t middle = (low + high) / 2;
            tarrow::setQueryWorkSteps(middle);
            QString cut;
            tarrow::DataControl control(QStringLiteral("dbBench"), path, QString::fromLatin1(query.source), 2);
            control.setRecordSource(QString::fromLatin1(query.source), query.values);
            try {
                control.refresh();
                high = middle;
            } catch (const tarrow::DataError &) {
                low = middle;
            }
        }
        tarrow::setQueryWorkSteps(tarrow::kDefaultQueryWorkSteps);
        std::printf("%-50s %7.3f s  %4lld million steps%s\n", query.what, seconds, (long long)(high / 1'000'000),
                    failure.isEmpty() ? "" : "  STOPPED BY THE BOUND");
        largest = std::max(largest, high);
    }
    std::printf("%-50s %7.3f s%s\n", "a view without end, until stopped", endless,
                stopped.isEmpty() ? "  NOT STOPPED" : "");
    std::printf("\nbound / largest normal query: %.1f  (goal: at least 5)\n",
                double(tarrow::kDefaultQueryWorkSteps) / double(largest));
    std::printf("a view without end is stopped after %.2f s, the process peaking at %ld MiB (%ld MiB before)"
                "  (goal: under 2 s and 256 MiB)\n",
                endless, endlessPeak, before);
    return 0;
}
