// The computer's turn of Wordweave on a large word list: FindAllWords of the
// real window on a dictionary of 200,000 generated words and a fixed grid,
// against a baseline in the same run that reads the same query through the
// SQLite C API and keeps the words with a plain count of letters.
// Goal: at most 1.5 times the baseline.
//
// Usage: bench_wordweave [repetitions]   (runs headless)
#include "benchsupport.h"
#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "frame.h"
#include "wordweave.h"
#include "wordweaverules.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWords = 200000;
const char *const kGrid = "eartsoinldcupmgh";

using bench::check;
using bench::median;
using bench::SilentPlayer;

// French.mdb with the letters a to z and Default holding the generated words:
// 3 to 9 letters, a few in capitals or with blanks around them, some twice.
void makeDictionary(const QString &path)
{
    tarrow::createDictionaryFile(path);
    sqlite3 *db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db, "open");
    tarrow::installUnicodeNocase(db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt *letter = nullptr;
    check(sqlite3_prepare_v2(db, "insert into HomeLetters (ID, Word) values (?, ?)", -1, &letter, nullptr), db, "prepare");
    for (int i = 0; i < 26; ++i) {
        const char c = char('a' + i);
        sqlite3_bind_int(letter, 1, i + 1);
        sqlite3_bind_text(letter, 2, &c, 1, SQLITE_TRANSIENT);
        check(sqlite3_step(letter), db, "letter");
        sqlite3_reset(letter);
    }
    sqlite3_finalize(letter);
    sqlite3_stmt *word = nullptr;
    check(sqlite3_prepare_v2(db, "insert into \"Default\" (Word, ID) values (?, ?)", -1, &word, nullptr), db, "prepare");
    std::mt19937 rng(2026);
    // Letters about as often as in English text, so that many words fit the grid.
    const std::string weighted = "eeeeeeeeeeeetttttttttaaaaaaaaoooooooiiiiiiinnnnnnnsssssshhhhhhrrrrrrddddlllluuucccmmmwwffggyyppbbvkjxqz";
    for (int i = 0; i < kWords; ++i) {
        const int length = 3 + int(rng() % 7);
        std::string w;
        for (int k = 0; k < length; ++k)
            w += weighted[rng() % weighted.size()];
        if (i % 50 == 0)
            std::transform(w.begin(), w.end(), w.begin(), [](char c) { return char(c - 32); });
        if (i % 97 == 0)
            w = "  " + w + " ";
        sqlite3_bind_text(word, 1, w.data(), int(w.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(word, 2, i + 1);
        check(sqlite3_step(word), db, "word");
        sqlite3_reset(word);
    }
    sqlite3_finalize(word);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

// The baseline: the same query through the C API, each row trimmed and
// lower-cased (ASCII), kept when it has 3 letters or more, every letter is
// on the grid often enough, and it differs from the word kept last.
struct Baseline {
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    std::array<int, 256> grid{};

    explicit Baseline(const QString &path)
    {
        check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
        tarrow::installUnicodeNocase(db);
        check(sqlite3_prepare_v2(db, "select word,id from \"default\" order by word;", -1, &stmt, nullptr), db, "prepare");
        for (const char *c = kGrid; *c; ++c)
            ++grid[static_cast<unsigned char>(*c)];
    }
    ~Baseline()
    {
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }

    long run(std::string &list)
    {
        list.clear();
        std::string previous, w;
        long count = 0;
        sqlite3_reset(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            int n = sqlite3_column_bytes(stmt, 0);
            if (!text)
                continue;
            int b = 0;
            while (b < n && text[b] == ' ')
                ++b;
            while (n > b && text[n - 1] == ' ')
                --n;
            if (n - b < 3)
                continue;
            w.assign(text + b, std::size_t(n - b));
            std::array<int, 256> left = grid;
            bool fits = true;
            for (char &c : w) {
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
                if (--left[static_cast<unsigned char>(c)] < 0) {
                    fits = false;
                    break;
                }
            }
            if (!fits || w == previous)
                continue;
            previous = w;
            list += ' ';
            list += w;
            ++count;
        }
        return count;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;

    // No settings and no recordings.
    const bench::GameFolder folder({"Wordweave.ini"});
    std::printf("Making a dictionary of %d words ...\n", kWords);
    makeDictionary(folder.filePath(QStringLiteral("French.mdb")));
    tarrow::createUserDictionaryFile(folder.filePath(QStringLiteral("User.mdb")));

    SilentPlayer player;
    tarrow::setWavePlayer(&player);
    // The fixed grid: each draw picks the next letter of kGrid out of a to z.
    int next = 0;
    tarrow::setRandomSource([&next] { return double(kGrid[next++ % 16] - 'a') / 25.0; });

    wordweave::Wordweave window;
    window.StartWordweave();
    if (window.rules().cells().join(QString()) != QLatin1String(kGrid)) {
        std::fprintf(stderr, "the grid is not the fixed one\n");
        return 1;
    }
    auto *found = window.findChild<QPlainTextEdit *>(QStringLiteral("txtWordsFound"));

    Baseline baseline(folder.filePath(QStringLiteral("French.mdb")));
    std::string baseList;
    // One warm-up of each: the file in the page cache, the statements prepared.
    baseline.run(baseList);
    window.FindAllWords();

    // The data control's part: the same query refreshed, nothing else.
    tarrow::DataControl control(QStringLiteral("probe"), QStringLiteral("French.mdb"),
                                window.rules().lookup().listQuery(), 2);
    control.refresh();
    // A data control keeps a query's rows while the file is unchanged; a
    // commit by another program before each timed read makes it read them
    // again, as after a teacher's edit (the words stay the same).
    sqlite3 *other = nullptr;
    check(sqlite3_open(QFile::encodeName(folder.filePath(QStringLiteral("French.mdb"))).constData(), &other), other,
          "open");
    check(sqlite3_exec(other, "create table BenchTouch (n)", nullptr, nullptr, nullptr), other, "touch table");
    const auto touch = [other] {
        check(sqlite3_exec(other, "insert into BenchTouch values (1)", nullptr, nullptr, nullptr), other, "touch");
    };
    std::vector<double> game, base, query;
    long baseCount = 0;
    for (int i = 0; i < reps; ++i) {
        QElapsedTimer t;
        touch();
        t.start();
        window.FindAllWords();
        game.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        baseCount = baseline.run(baseList);
        base.push_back(double(t.nsecsElapsed()) / 1e6);
        touch();
        t.restart();
        control.refresh();
        query.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const QString list = found->toPlainText();
    if (list.toStdString() != baseList) {
        std::fprintf(stderr, "the lists differ: %lld and %ld words\n", list.count(QLatin1Char(' ')), baseCount);
        return 1;
    }
    const double g = median(game), b = median(base);
    std::printf("words listed: %ld of %d\n", baseCount, kWords);
    std::printf("FindAllWords  median %.1f ms over %d runs\n", g, reps);
    std::printf("baseline      median %.1f ms (SQLite C API and a plain letter count)\n", b);
    std::printf("of FindAllWords, the data control's query alone: median %.1f ms\n", median(query));
    std::printf("ratio FindAllWords/baseline: %.2f (goal <= 1.5): %s\n", g / b, g / b <= 1.5 ? "met" : "NOT met");
    sqlite3_close(other);
    tarrow::setWavePlayer(nullptr);
    tarrow::setRandomSource({});
    return 0;
}
