// Every action a player of Hangman and Anagram can take, through the real
// windows, on dictionaries of 15,000, 150,000 and 600,000 words whose rows
// are filled like the sample's (word types, descriptions and categories on
// both sides): a teacher's list can hold a whole frequency list, and no
// action may keep the window busy for more than 100 ms.
//
// Each action is printed against its own queries run through the SQLite C
// API on the same file in the same run (prepared, stepped to the end, every
// column's text touched): the least that action's reads can cost. Hangman:
// the level query; the WordID look-up of a finished word. Anagram: the
// length query of the score; the look-up of a typed word. An action that
// runs no query of its own is printed against the query it spares.
// A query whose file has not changed is not run again, so Anagram's next
// anagram is also timed after another program has added a word.
// Goals: every action at most 100 ms at 600,000 words; Hangman's new word
// after a level change at most 50 ms at 150,000.
//
// Usage: bench_draws [repetitions] [largest word count]   (runs headless)
#include "anagramrules.h"
#include "benchsupport.h"
#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "frame.h"
#include "frmanag.h"
#include "frmhangman.h"
#include "game/letters.h"
#include "hangmanrules.h"
#include "widgets/lettergrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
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

// The sample's fields as they come: word types of a few letters, a
// description of some twenty characters on each side, and a category.
const std::vector<std::string> kTypes = {"noun", "noun", "noun", "noun", "noun", "noun", "noun",
                                         "adjective", "verb", "number", "adverb"};
const std::vector<std::string> kCategories = {"Animals", "Food", "Home",   "Body",    "Clothes",
                                              "Nature",  "Travel", "School", "Colours"};
const std::vector<std::string> kDescWords = {"a",     "small", "large", "animal", "that",  "lives",  "in",
                                             "the",   "house", "for",   "eating", "of",    "colour", "part",
                                             "body",  "to",    "wear",  "place",  "time",  "water", "tree"};

std::string randomWord(std::mt19937 &rng, int length, bool wide)
{
    std::string w;
    for (int letters = 0; letters < length; ++letters)
        w += kLetters[rng() % (wide ? kLetters.size() : 26)];
    return w;
}

std::string description(std::mt19937 &rng)
{
    std::string d;
    const int words = 2 + int(rng() % 5); // about 19 characters on average
    for (int i = 0; i < words; ++i) {
        if (i)
            d += ' ';
        d += kDescWords[rng() % kDescWords.size()];
    }
    return d;
}

// A dictionary of count generated pairs, lengths as in a frequency list (2 to
// 16 letters, most of 6 to 10), a few words with a blank, a hyphen or an
// apostrophe; every field of Words filled as in the sample; Default holds
// the home words.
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
    for (const std::string &category : kCategories) {
        const std::string sql = "insert into Categories (Category) values ('" + category + "')";
        check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, "category");
    }
    sqlite3_stmt *word = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into Words (WordID, HomeWord, HomeType, HomeDesc, HomeSize, TargetWord, TargetType, "
                             "TargetDesc, TargetSize, Category) values (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                             -1, &word, nullptr),
          db, "prepare");
    sqlite3_stmt *plain = nullptr;
    check(sqlite3_prepare_v2(db, "insert into \"Default\" (Word, ID) values (?, ?)", -1, &plain, nullptr), db, "prepare");
    std::mt19937 rng(2026);
    std::normal_distribution<double> lengths(8.0, 2.6);
    auto text = [](sqlite3_stmt *stmt, int index, const std::string &value) {
        sqlite3_bind_text(stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    };
    for (int i = 0; i < count; ++i) {
        std::string w = randomWord(rng, std::clamp(int(lengths(rng) + 0.5), 2, 16), i % 4 == 0);
        if (i % 53 == 0) {
            const std::string mark = i % 3 == 0 ? " " : i % 3 == 1 ? "-" : "'";
            w = w.substr(0, w.size() / 2) + mark + w.substr(w.size() / 2);
        }
        const std::string t = randomWord(rng, std::clamp(int(lengths(rng) + 0.5), 2, 16), i % 3 == 0);
        const std::string type = kTypes[rng() % kTypes.size()];
        sqlite3_bind_int(word, 1, i + 1);
        text(word, 2, w);
        text(word, 3, type);
        text(word, 4, description(rng));
        sqlite3_bind_int(word, 5, int(QString::fromStdString(w).size()));
        text(word, 6, t);
        text(word, 7, type);
        text(word, 8, description(rng));
        sqlite3_bind_int(word, 9, int(QString::fromStdString(t).size()));
        text(word, 10, kCategories[rng() % kCategories.size()]);
        check(sqlite3_step(word), db, "word");
        sqlite3_reset(word);
        text(plain, 1, w);
        sqlite3_bind_int(plain, 2, i + 1);
        check(sqlite3_step(plain), db, "default");
        sqlite3_reset(plain);
    }
    sqlite3_finalize(word);
    sqlite3_finalize(plain);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_close(db);
}

template <typename F> double timed(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Figures {
    std::vector<double> times;
    double median() const { return bench::median(times); }
    double max() const { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
};

// A game query through the C API on a connection of its own, as a program
// with no data control would run it: the text as the game gives it, on the
// file's own tables, "?" bound to value; read to its end.
class Baseline {
public:
    explicit Baseline(const QString &path)
    {
        check(sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr), m_db, "open");
    }
    ~Baseline() { sqlite3_close(m_db); }
    Baseline(const Baseline &) = delete;
    Baseline &operator=(const Baseline &) = delete;

    double run(const QString &sql, const QString &value = QString())
    {
        const QByteArray text = sql.toUtf8();
        const QByteArray bound = value.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        return timed([&] {
            check(sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr), m_db, "prepare");
            if (sqlite3_bind_parameter_count(stmt) > 0)
                sqlite3_bind_text(stmt, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT);
            volatile long bytes = 0;
            const int columns = sqlite3_column_count(stmt);
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    sqlite3_column_text(stmt, c);
                    bytes = bytes + sqlite3_column_bytes(stmt, c);
                }
            }
            check(rc, m_db, "step");
            sqlite3_finalize(stmt);
        });
    }
    // The median of reps runs, after one to warm the file's pages.
    double median(const QString &sql, const QString &value, int reps)
    {
        run(sql, value);
        Figures f;
        for (int i = 0; i < reps; ++i)
            f.times.push_back(run(sql, value));
        return f.median();
    }

private:
    sqlite3 *m_db = nullptr;
};

struct Row {
    const char *what;
    Figures figures;
    double baseline; // ms
    const char *against;
    double bound;    // ms
};

bool report(const std::vector<Row> &rows)
{
    bool met = true;
    for (const Row &row : rows) {
        const bool within = row.figures.max() <= row.bound;
        met = met && within;
        std::printf("  %-44s median %7.1f ms  max %7.1f ms  %5.2f x %-28s %s\n", row.what, row.figures.median(),
                    row.figures.max(), row.figures.median() / row.baseline, row.against,
                    within ? "within bound" : "OVER BOUND");
    }
    return met;
}

// Hangman's board cell that shows letter, or (-1, -1).
QPoint cellOf(tarrow::LetterGrid *grid, const QString &letter)
{
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->columns(); ++c)
            if (grid->cellText(r, c) == letter)
                return {c, r};
    return {-1, -1};
}

void clickCell(tarrow::LetterGrid *grid, QPoint cell)
{
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(cell.y(), cell.x()).center());
}

// A wrong answer that passes Anagram's letter test, so that the look-up runs:
// the asked word backwards, or for the second try the word with its first
// letter again (each differs from the word and from the other).
QString wrongAnswer(const QString &asked, int attempt)
{
    if (attempt == 1)
        return asked.left(1) + asked;
    QString reversed;
    for (auto it = asked.crbegin(); it != asked.crend(); ++it)
        reversed += *it;
    return reversed == asked ? asked + asked.left(1) : reversed;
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

    const QString home = QStringLiteral("home");
    bool met = true;
    for (const int count : {15000, 150000, 600000}) {
        if (count > largest)
            break;
        const QString path = folder.filePath(QStringLiteral("French.mdb"));
        QFile::remove(path);
        makeDictionary(path, count);
        std::printf("%d words, %.0f MB\n", count, double(QFileInfo(path).size()) / 1e6);
        Baseline c(path);
        const double bound = 100.0;
        std::vector<Row> rows;

        // Hangman's level queries and the look-up of a finished word.
        std::map<int, double> levelQuery;
        for (int level : {5, 6})
            levelQuery[level] = c.median(hangman::levelWordQuery(home, level), QString(), reps);
        std::printf("  %-44s median %7.1f ms (level 5), %.1f ms (level 6)\n", "C API: Hangman's level query",
                    levelQuery[5], levelQuery[6]);
        {
            // The data control's part: the level query refreshed and walked, nothing else.
            tarrow::DataControl probe(QStringLiteral("probe"), path, QString(), 1);
            tarrow::BoundLabel *word = probe.bindLabel(QStringLiteral("Word"));
            Figures query, walk;
            for (int i = 0; i < reps; ++i) {
                probe.setRecordSource(hangman::levelWordQuery(home, i % 2 ? 5 : 6));
                query.times.push_back(timed([&] { probe.refresh(); }));
                walk.times.push_back(timed([&] {
                    volatile qsizetype letters = 0;
                    for (probe.moveFirst(); !probe.eof(); probe.moveNext())
                        letters = letters + word->text().size();
                }));
            }
            std::printf("  %-44s median %7.1f ms\n", "data control: level query", query.median());
            std::printf("  %-44s median %7.1f ms\n", "data control: walk, each word read", walk.median());
        }
        {
            hangman::frmHangman window;
            window.StartHangman();
            window.NewWord();
            auto *grid = window.findChild<tarrow::LetterGrid *>(QStringLiteral("grLetters"));
            Figures levelChange, sameLevel, pick, lastPick;
            double levelBase = 0, lookUpBase = 0;
            for (int i = 0; i < reps; ++i) {
                const int level = i % 2 ? 5 : 6;
                window.SelectLevel(level);
                levelChange.times.push_back(timed([&] { window.NewWord(); }));
                levelBase += levelQuery[level] / reps;
                sameLevel.times.push_back(timed([&] { window.NewWord(); }));
                // Solve the word: each of its letters picked once; the last ends it and looks its WordID up.
                const QString word = window.wordInPlay();
                const tarrow::LetterSplitter board(hangman::boardLetters(window.alphabet(), window.letterCount()));
                QStringList letters = board.split(word);
                letters.removeDuplicates();
                for (qsizetype k = 0; k < letters.size(); ++k) {
                    const QPoint cell = cellOf(grid, letters[k]);
                    if (cell.x() < 0) {
                        std::fprintf(stderr, "no cell shows %s\n", qPrintable(letters[k]));
                        return 1;
                    }
                    const double ms = timed([&] { clickCell(grid, cell); });
                    (k + 1 < letters.size() ? pick : lastPick).times.push_back(ms);
                }
                if (window.rules().takesLetters()) {
                    std::fprintf(stderr, "the word %s was not solved\n", qPrintable(word));
                    return 1;
                }
                lookUpBase += c.median(hangman::wordIdQuery(home), word, 1) / reps;
            }
            const double levelBound = count == 150000 ? 50.0 : bound;
            rows.push_back({"Hangman: new word, level changed", levelChange, levelBase, "the level query", levelBound});
            rows.push_back({"Hangman: new word, same level (no query)", sameLevel, levelBase, "the level query", bound});
            rows.push_back({"Hangman: a letter, word goes on (no query)", pick, lookUpBase, "the word look-up", bound});
            rows.push_back({"Hangman: last letter, word looked up", lastPick, lookUpBase, "the word look-up", bound});
        }
        {
            Figures start, next, changed, right, wrong, rightSecond, wrongSecond, empty;
            double lengthBase = 0, lookUpBase = 0;
            int lengthRuns = 0, lookUpRuns = 0;
            auto lengthQuery = [&](int score) {
                lengthBase += c.median(anagram::lengthQuery(home, score), QString(), 1);
                ++lengthRuns;
            };
            auto lookUp = [&](const QString &value) {
                lookUpBase += c.median(anagram::lookupQuery(home), value, 1);
                ++lookUpRuns;
            };
            // Another program adds a word between two anagrams: the list is read anew.
            sqlite3 *other = nullptr;
            check(sqlite3_open(QFile::encodeName(path).constData(), &other), other, "open");
            sqlite3_stmt *add = nullptr;
            check(sqlite3_prepare_v2(other,
                                     "insert into Words (HomeWord, HomeType, HomeDesc, HomeSize, TargetWord, TargetType, "
                                     "TargetDesc, TargetSize, Category) values ('added', 'verb', 'put in', 5, "
                                     "'ajouté', 'verb', 'mis dedans', 6, 'School')",
                                     -1, &add, nullptr),
                  other, "prepare");
            for (int i = 0; i < reps; ++i) {
                auto window = std::make_unique<anagram::frmAnag>();
                start.times.push_back(timed([&] { window->StartAnagrams(); }));
                lengthQuery(window->rules().score());
                for (int j = 0; j < 3; ++j)
                    next.times.push_back(timed([&] { window->NextAnagram(); }));
                for (int j = 0; j < 3; ++j) {
                    check(sqlite3_step(add), other, "insert");
                    sqlite3_reset(add);
                    changed.times.push_back(timed([&] { window->NextAnagram(); }));
                }
                auto *entry = window->findChild<QLineEdit *>(QStringLiteral("txtEnter"));
                auto enter = [&](const QString &text) {
                    entry->setText(text);
                    return timed([&] { QTest::keyClick(entry, Qt::Key_Return); });
                };
                // A wrong answer another word of the list happens to spell is
                // accepted and waits for the traffic light: go on from there.
                auto ready = [&] {
                    if (!entry->isEnabled())
                        window->NextAnagram();
                };
                // Right answers up to a score of 50, every fifth asking longer
                // words; between them the other ways a word can go.
                for (int j = 0; j < 25; ++j) {
                    right.times.push_back(enter(window->askedWord()));
                    lengthQuery(window->rules().score());
                    switch (j % 3) {
                    case 0: { // wrong, then right on the second try
                        const QString asked = window->askedWord();
                        wrong.times.push_back(enter(wrongAnswer(asked, 0)));
                        lookUp(wrongAnswer(asked, 0));
                        ready();
                        if (entry->isEnabled())
                            rightSecond.times.push_back(enter(window->askedWord()));
                        break;
                    }
                    case 1: { // wrong twice: the word is revealed and the next one drawn
                        const QString asked = window->askedWord();
                        wrong.times.push_back(enter(wrongAnswer(asked, 0)));
                        ready();
                        if (entry->isEnabled())
                            wrongSecond.times.push_back(enter(wrongAnswer(window->askedWord(), 1)));
                        break;
                    }
                    default: // an empty answer costs a point
                        empty.times.push_back(enter(QString()));
                        ready();
                        break;
                    }
                }
                window->hide();
            }
            sqlite3_finalize(add);
            sqlite3_close(other);
            const double length = lengthBase / lengthRuns;
            const double look = lookUpBase / lookUpRuns;
            rows.push_back({"Anagram: start", start, length, "the length query", bound});
            rows.push_back({"Anagram: next anagram", next, length, "the length query", bound});
            rows.push_back({"Anagram: next, file changed between", changed, length, "the length query", bound});
            rows.push_back({"Anagram: right answer, next anagram", right, length, "the length query", bound});
            rows.push_back({"Anagram: wrong try (look-up)", wrong, look, "the look-up", bound});
            rows.push_back({"Anagram: right on the second try, next", rightSecond, length, "the length query", bound});
            rows.push_back({"Anagram: second wrong try, reveal, next", wrongSecond, look + length,
                            "the look-up + length query", bound});
            rows.push_back({"Anagram: empty answer", empty, look, "the look-up", bound});
        }
        met = report(rows) && met;
    }
    std::printf("bounds (no action over 100 ms; Hangman's level change at most 50 ms at 150,000 words): %s\n",
                met ? "met" : "NOT met");
    tarrow::setWavePlayer(nullptr);
    tarrow::setRandomSource({});
    return 0;
}
