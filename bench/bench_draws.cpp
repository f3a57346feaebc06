// The word draws on big dictionaries, through the real windows: Hangman's
// new word after a level change, Anagram's start and its next anagram, at
// 15,000, 150,000 and 600,000 words. A teacher's list can hold a whole
// frequency list; no action may keep the window busy for more than 100 ms.
// Baseline in the same run: Hangman's level query read to its end through
// the SQLite C API, the least any draw from that list can cost. A query
// whose file has not changed is not run again, so Anagram's next anagram is
// also timed after another program has added a word.
// Goals: every action at most 100 ms at 600,000 words; Hangman's new word
// after a level change at most 50 ms at 150,000.
//
// Usage: bench_draws [repetitions] [largest word count]   (runs headless)
#include "benchsupport.h"
#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "frame.h"
#include "frmanag.h"
#include "frmhangman.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::check;
using bench::SilentPlayer;

// Spanish letters: a to z with "ch", "ll", "ñ" and the accented vowels, so
// that the letter rule meets letters of two characters.
const std::vector<std::string> kLetters = {"a", "b", "c", "ch", "d", "e", "f", "g", "h", "i", "j", "k", "l", "ll",
                                           "m", "n", "ñ", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y",
                                           "z", "á", "é", "í", "ó", "ú"};

// A dictionary of count generated words, lengths as in a frequency list
// (2 to 16 letters, most of 6 to 10), a few with a blank, a hyphen or an
// apostrophe; Words and Default hold the same words.
void makeDictionary(const QString &path, int count)
{
    tarrow::createDictionaryFile(path);
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db, "open");
    tarrow::installUnicodeNocase(db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *letter = nullptr;
    for (const char *table : {"HomeLetters", "TargetLetters"}) {
        const std::string sql = std::string("insert into ") + table + " (ID, Word) values (?, ?)";
        check(sqlite3_prepare_v2(db, sql.c_str(), -1, &letter, nullptr), db, "prepare");
        for (size_t i = 0; i < kLetters.size(); ++i) {
            sqlite3_bind_int(letter, 1, int(i + 1));
            sqlite3_bind_text(letter, 2, kLetters[i].data(), int(kLetters[i].size()), SQLITE_TRANSIENT);
            check(sqlite3_step(letter), db, "letter");
            sqlite3_reset(letter);
        }
        sqlite3_finalize(letter);
    }
    sqlite3_stmt *word = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into Words (WordID, HomeWord, HomeSize, TargetWord, TargetSize, Category) "
                             "values (?1, ?2, ?3, ?2, ?3, 'Noun')",
                             -1, &word, nullptr),
          db, "prepare");
    sqlite3_stmt *plain = nullptr;
    check(sqlite3_prepare_v2(db, "insert into \"Default\" (Word, ID) values (?, ?)", -1, &plain, nullptr), db, "prepare");
    std::mt19937 rng(2026);
    std::normal_distribution<double> lengths(8.0, 2.6);
    for (int i = 0; i < count; ++i) {
        const int length = std::clamp(int(lengths(rng) + 0.5), 2, 16);
        std::string w;
        int letters = 0;
        for (; letters < length; ++letters)
            w += kLetters[rng() % (i % 4 == 0 ? kLetters.size() : 26)];
        if (i % 53 == 0) {
            const std::string mark = i % 3 == 0 ? " " : i % 3 == 1 ? "-" : "'";
            w = w.substr(0, w.size() / 2) + mark + w.substr(w.size() / 2);
        }
        const int size = int(QString::fromStdString(w).size());
        sqlite3_bind_int(word, 1, i + 1);
        sqlite3_bind_text(word, 2, w.data(), int(w.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(word, 3, size);
        check(sqlite3_step(word), db, "word");
        sqlite3_reset(word);
        sqlite3_bind_text(plain, 1, w.data(), int(w.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(plain, 2, i + 1);
        check(sqlite3_step(plain), db, "default");
        sqlite3_reset(plain);
    }
    sqlite3_finalize(word);
    sqlite3_finalize(plain);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// The baseline: a level's word query read to its end, each word's text touched.
double baselineQuery(const QString &path, int level)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    const std::string sql = "select homeword from words where homesize > 2 and homesize < " + std::to_string(level + 5);
    sqlite3_stmt *stmt = nullptr;
    QElapsedTimer t;
    t.start();
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), db, "prepare");
    volatile long bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        bytes = bytes + sqlite3_column_bytes(stmt, 0);
    sqlite3_finalize(stmt);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    sqlite3_close(db);
    return ms;
}

struct Figures {
    std::vector<double> times;
    double median() const
    {
        std::vector<double> v = times;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
    double max() const { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
};

template <typename F> double timed(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void print(const char *what, const Figures &f, double baseline, double bound)
{
    std::printf("  %-34s median %7.1f ms  max %7.1f ms  ratio to baseline %5.2f  %s\n", what, f.median(), f.max(),
                f.median() / baseline, f.max() <= bound ? "within bound" : "OVER BOUND");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int largest = argc > 2 ? std::max(1000, std::atoi(argv[2])) : 600000;

    const bench::GameFolder folder({"Hangman.ini", "Anagram.ini"});

    SilentPlayer player;
    tarrow::setWavePlayer(&player);
    std::mt19937_64 engine(7);
    tarrow::setRandomSource([&engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(engine); });

    bool met = true;
    for (const int count : {15000, 150000, 600000}) {
        if (count > largest)
            break;
        const QString path = folder.filePath(QStringLiteral("French.mdb"));
        QFile::remove(path);
        makeDictionary(path, count);
        std::printf("%d words\n", count);
        baselineQuery(path, 5);
        std::vector<double> base;
        for (int i = 0; i < reps; ++i)
            base.push_back(baselineQuery(path, i % 2 ? 5 : 6));
        std::sort(base.begin(), base.end());
        const double baseline = base[base.size() / 2];
        std::printf("  %-34s median %7.1f ms\n", "baseline: a level query in C", baseline);

        {
            // The data control's part: the level query refreshed and walked, nothing else.
            tarrow::DataControl probe(QStringLiteral("probe"), path, QString(), 1);
            tarrow::BoundLabel *word = probe.bindLabel(QStringLiteral("Word"));
            Figures query, walk;
            for (int i = 0; i < reps; ++i) {
                probe.setRecordSource(hangman::levelWordQuery(QStringLiteral("home"), i % 2 ? 5 : 6));
                query.times.push_back(timed([&] { probe.refresh(); }));
                walk.times.push_back(timed([&] {
                    volatile qsizetype letters = 0;
                    for (probe.moveFirst(); !probe.eof(); probe.moveNext())
                        letters = letters + word->text().size();
                }));
            }
            std::printf("  %-34s median %7.1f ms\n", "data control: level query", query.median());
            std::printf("  %-34s median %7.1f ms\n", "data control: walk, each word read", walk.median());
        }

        const double bound = 100.0;
        {
            hangman::frmHangman window;
            window.StartHangman();
            window.NewWord();
            Figures levelChange, sameLevel;
            for (int i = 0; i < reps; ++i) {
                window.SelectLevel(i % 2 ? 5 : 6);
                levelChange.times.push_back(timed([&] { window.NewWord(); }));
                sameLevel.times.push_back(timed([&] { window.NewWord(); }));
            }
            const double levelBound = count == 150000 ? 50.0 : bound;
            print("Hangman: new word, level changed", levelChange, baseline, levelBound);
            print("Hangman: new word, same level", sameLevel, baseline, bound);
            met = met && levelChange.max() <= levelBound && sameLevel.max() <= bound;
        }
        {
            Figures start, next, changed, right;
            // Another program adds a word between two anagrams: the list is read anew.
            sqlite3 *other = nullptr;
            check(sqlite3_open(QFile::encodeName(path).constData(), &other), other, "open");
            sqlite3_stmt *add = nullptr;
            check(sqlite3_prepare_v2(other,
                                     "insert into Words (HomeWord, HomeSize, TargetWord, TargetSize) "
                                     "values ('added', 5, 'added', 5)",
                                     -1, &add, nullptr),
                  other, "prepare");
            for (int i = 0; i < reps; ++i) {
                auto window = std::make_unique<anagram::frmAnag>();
                start.times.push_back(timed([&] { window->StartAnagrams(); }));
                for (int j = 0; j < 3; ++j)
                    next.times.push_back(timed([&] { window->NextAnagram(); }));
                for (int j = 0; j < 3; ++j) {
                    check(sqlite3_step(add), other, "insert");
                    sqlite3_reset(add);
                    changed.times.push_back(timed([&] { window->NextAnagram(); }));
                }
                // Right answers up to a score of 50: every fifth asks longer words.
                auto *entry = window->findChild<QLineEdit *>(QStringLiteral("txtEnter"));
                for (int j = 0; j < 25; ++j) {
                    entry->setText(window->askedWord());
                    right.times.push_back(timed([&] { QTest::keyClick(entry, Qt::Key_Return); }));
                }
                window->hide();
            }
            print("Anagram: start", start, baseline, bound);
            sqlite3_finalize(add);
            sqlite3_close(other);
            print("Anagram: next anagram", next, baseline, bound);
            print("Anagram: next, file changed between", changed, baseline, bound);
            print("Anagram: right answer, next anagram", right, baseline, bound);
            met = met && start.max() <= bound && next.max() <= bound && changed.max() <= bound && right.max() <= bound;
        }
    }
    std::printf("bounds (no action over 100 ms; Hangman's level change at most 50 ms at 150,000 words): %s\n",
                met ? "met" : "NOT met");
    tarrow::setWavePlayer(nullptr);
    tarrow::setRandomSource({});
    return 0;
}
