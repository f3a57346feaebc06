// Anagram's rules without a window: the length query, the draw from a list
// of rows, the scramble and its odds, the letter test, the special letters
// and where their buttons go.
#include "anagramrules.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <random>

using namespace anagram;

namespace {

// A source that gives the values in order, then 0.
std::function<double()> scripted(std::deque<double> values)
{
    auto left = std::make_shared<std::deque<double>>(std::move(values));
    return [left] {
        if (left->empty())
            return 0.0;
        const double r = left->front();
        left->pop_front();
        return r;
    };
}

// Rows as the window's data control would hand them: WordID 10 × k, and a
// count of the words read.
class ListRows : public WordRows {
public:
    explicit ListRows(QStringList words) : m_words(std::move(words)) {}
    int count() const override { return int(m_words.size()); }
    QString word(int k) const override
    {
        ++reads;
        return m_words.at(k - 1);
    }
    QString wordId(int k) const override { return QString::number(10 * k); }
    mutable int reads = 0;

private:
    QStringList m_words;
};

} // namespace

class TestAnagramRules : public QObject {
    Q_OBJECT
private slots:
    void lengthQuery_data();
    void lengthQuery();
    void drawNumber_data();
    void drawNumber();
    void drawEnds();
    void scramble_data();
    void scramble();
    void scrambleOdds_data();
    void scrambleOdds();
    void stuckSourceEnds();
    void longWordTakesLittleWork();
    void scrambleOrderOdds();
    void canBeAsked_data();
    void canBeAsked();
    void letterTest_data();
    void letterTest();
    void specialLetter_data();
    void specialLetter();
    void specialGeometry_data();
    void specialGeometry();
    void scoreStaysInRange();
    void roundOfOneAnagram();
    void drawFromRows_data();
    void drawFromRows();
    void drawFindsNothing_data();
    void drawFindsNothing();
    void drawWithStuckSource();
    void drawReadsFewRows();
};

void TestAnagramRules::lengthQuery_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("longest");
    const QString home = QStringLiteral("select homeword as Word, WordID as ID from words where homesize > 2 and homesize <");
    const QString target =
        QStringLiteral("select targetword as Word, WordID as ID from words where targetsize > 2 and targetsize <");
    QTest::newRow("home 0") << "home" << 0 << home + " 5;" << 4;
    QTest::newRow("home 9") << "home" << 9 << home + "5;" << 4;
    QTest::newRow("home -4") << "home" << -4 << home + " 5;" << 4;
    QTest::newRow("home 10") << "home" << 10 << home + "6;" << 5;
    QTest::newRow("home 19") << "home" << 19 << home + "6;" << 5;
    QTest::newRow("target 23") << "target" << 23 << target + "7;" << 6;
    QTest::newRow("home 57") << "home" << 57 << home + "10;" << 9;
    QTest::newRow("home 32767") << "home" << 32767 << home + "3281;" << 3280;
    QTest::newRow("home -32768") << "home" << -32768 << home + " 5;" << 4;
}

void TestAnagramRules::lengthQuery()
{
    QFETCH(QString, side);
    QFETCH(int, score);
    QFETCH(QString, query);
    QFETCH(int, longest);
    QCOMPARE(anagram::lengthQuery(side, score), query);
    QCOMPARE(lengthBound(score) - 1, longest);
}

void TestAnagramRules::drawNumber_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("k");
    QTest::newRow("0 of 4") << 4 << 0.0 << 1;
    QTest::newRow("half of a step, to even") << 4 << 0.125 << 2; // 1.5 -> 2
    QTest::newRow("2.5 to even") << 4 << 0.375 << 2;            // 2.5 -> 2
    QTest::newRow("just below the half") << 4 << 0.12 << 1;
    QTest::newRow("last") << 4 << 0.99 << 5;                    // 4.96 -> 5, past the records
    QTest::newRow("one record, low") << 1 << 0.49 << 1;
    QTest::newRow("one record, half") << 1 << 0.5 << 2;         // 1.5 -> 2
    QTest::newRow("more than 32767") << 40000 << 0.9 << 36001;
}

void TestAnagramRules::drawNumber()
{
    QFETCH(int, n);
    QFETCH(double, r);
    QFETCH(int, k);
    QCOMPARE(anagram::drawNumber(n, r), k);
}

// k runs over 1 .. n + 1, the two ends half as often as each number between.
void TestAnagramRules::drawEnds()
{
    const int n = 4;
    const int steps = 80000;
    std::map<int, int> counts;
    for (int i = 0; i < steps; ++i)
        ++counts[anagram::drawNumber(n, (i + 0.5) / steps)];
    QCOMPARE(int(counts.size()), n + 1);
    QCOMPARE(counts.begin()->first, 1);
    QCOMPARE(counts.rbegin()->first, n + 1);
    QCOMPARE(counts[1], steps / (2 * n));
    QCOMPARE(counts[n + 1], steps / (2 * n));
    for (int k = 2; k <= n; ++k)
        QCOMPARE(counts[k], steps / n);
}

void TestAnagramRules::scramble_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("spaced");
    QTest::addColumn<QString>("plain");
    // p = round(rest × r), drawn again outside 1 .. rest.
    QTest::newRow("cat, last first") << "cat" << QList<double>{0.9, 0.9, 0.9} << "t a c " << "tac";
    QTest::newRow("cat, in order") << "cat" << QList<double>{0.3, 0.4, 0.9} << "c a t " << "cat";
    QTest::newRow("zero draws are thrown away") << "cat" << QList<double>{0.1, 0.0, 0.5, 0.6, 0.0, 0.99}
                                                << "a c t " << "act";
    QTest::newRow("a half goes to even") << "dog" << QList<double>{0.5, 0.75, 0.9} << "o g d " << "ogd"; // 1.5 -> 2; 1.5 -> 2
    QTest::newRow("accented letters") << "été" << QList<double>{0.9, 0.9, 0.9} << "é t é " << "été";
    QTest::newRow("empty") << "" << QList<double>{} << "" << "";
}

void TestAnagramRules::scramble()
{
    QFETCH(QString, word);
    QFETCH(QList<double>, draws);
    QFETCH(QString, spaced);
    QFETCH(QString, plain);
    const Scramble s = anagram::scramble(word, scripted(std::deque<double>(draws.begin(), draws.end())));
    QCOMPARE(s.spaced, spaced);
    QCOMPARE(s.plain, plain);
    QCOMPARE(spacedLetters(s.plain), s.spaced);
}

void TestAnagramRules::scrambleOdds_data()
{
    QTest::addColumn<int>("m");
    for (int m : {1, 2, 3, 5, 8})
        QTest::newRow(qPrintable(QStringLiteral("%1 left").arg(m))) << m;
}

// With m characters left, each of the first m − 1 places is taken with
// chance 2 / (2m − 1), the last with 1 / (2m − 1): counted over an even
// spread of r, the draws of 0 thrown away.
void TestAnagramRules::scrambleOdds()
{
    QFETCH(int, m);
    const int steps = 2 * (2 * m - 1) * 1000;
    std::map<int, int> counts;
    int kept = 0;
    for (int i = 0; i < steps; ++i) {
        const int p = scramblePlace(m, (i + 0.5) / steps);
        if (p < 1 || p > m)
            continue;
        ++counts[p];
        ++kept;
    }
    for (int p = 1; p <= m; ++p) {
        const double expected = (p < m ? 2.0 : 1.0) / (2 * m - 1);
        QVERIFY2(qAbs(double(counts[p]) / kept - expected) < 1e-3, qPrintable(QStringLiteral("place %1").arg(p)));
    }
}

// A source stuck at 0 gives no place in the rest: the scramble still ends,
// and every character lands once.
void TestAnagramRules::stuckSourceEnds()
{
    const Scramble s = anagram::scramble(QStringLiteral("word"), [] { return 0.0; });
    QCOMPARE(s.plain, QStringLiteral("word"));
    QCOMPARE(otherOrder(QStringLiteral("word")), QStringLiteral("ordw"));
    QCOMPARE(otherOrder(QStringLiteral("abab")), QStringLiteral("baba"));
    QCOMPARE(otherOrder(QStringLiteral("aaa")), QString());
}

// A word of thousands of characters (a stored size that another tool got
// wrong lets it be drawn) is scrambled in about n log n steps, not n².
void TestAnagramRules::longWordTakesLittleWork()
{
    const int n = 5000;
    QString word;
    for (int i = 0; i < n; ++i)
        word += QChar(u'a' + i % 26);
    std::mt19937_64 engine(5);
    const Scramble s = anagram::scramble(word, [&] { return std::uniform_real_distribution<double>(0.0, 1.0)(engine); });
    QString sorted = s.plain, expected = word;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(sorted, expected);
    QCOMPARE(s.spaced.size(), 2 * n);
    const qint64 bound = 4LL * n * qint64(std::ceil(std::log2(n + 1)));
    QVERIFY2(s.steps <= bound, qPrintable(QStringLiteral("%1 steps for %2 characters").arg(s.steps).arg(n)));
}

// The odds of whole scrambles, seeded: taking each character with chance
// 2 / (2m − 1), or 1 / (2m − 1) for the last of the m left, gives each order
// of "abcd" the product of its steps' chances.
void TestAnagramRules::scrambleOrderOdds()
{
    const QString word = QStringLiteral("abcd");
    std::map<QString, double> expected;
    QString order = word;
    std::sort(order.begin(), order.end());
    do {
        QString rest = word;
        double chance = 1.0;
        for (const QChar c : order) {
            const qsizetype m = rest.size();
            const qsizetype at = rest.indexOf(c);
            chance *= (at == m - 1 ? 1.0 : 2.0) / double(2 * m - 1);
            rest.remove(at, 1);
        }
        expected[order] = chance;
    } while (std::next_permutation(order.begin(), order.end()));

    std::mt19937_64 engine(17);
    const auto random = [&] { return std::uniform_real_distribution<double>(0.0, 1.0)(engine); };
    const int runs = 60000;
    std::map<QString, int> counts;
    for (int i = 0; i < runs; ++i)
        ++counts[anagram::scramble(word, random).plain];
    QCOMPARE(counts.size(), expected.size());
    for (const auto &[scrambled, chance] : expected) {
        const double seen = double(counts[scrambled]) / runs;
        // About four standard deviations of the count.
        const double allowed = 4.0 * std::sqrt(chance * (1 - chance) / runs);
        QVERIFY2(std::abs(seen - chance) <= allowed,
                 qPrintable(QStringLiteral("%1: %2 against %3").arg(scrambled).arg(seen).arg(chance)));
    }
}

void TestAnagramRules::canBeAsked_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("asked");
    QTest::newRow("plain") << "cat" << true;
    QTest::newRow("two letters alike") << "aab" << true;
    QTest::newRow("one letter repeated") << "aaa" << false;
    QTest::newRow("blank") << "ice cream" << false;
    QTest::newRow("apostrophe") << "o'clock" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("hyphen is a character") << "x-ray" << true;
    QTest::newRow("accented") << "été" << true;
}

void TestAnagramRules::canBeAsked()
{
    QFETCH(QString, word);
    QFETCH(bool, asked);
    QCOMPARE(anagram::canBeAsked(word), asked);
}

void TestAnagramRules::letterTest_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("passes");
    QTest::newRow("same letters") << "act" << "cat" << true;
    QTest::newRow("shorter") << "at" << "cats" << true;
    QTest::newRow("letters repeated") << "tatt" << "cat" << true;
    QTest::newRow("another letter") << "cut" << "cat" << false;
    QTest::newRow("capital") << "Cat" << "cat" << false;
    QTest::newRow("accent differs") << "ete" << "été" << false;
    QTest::newRow("empty") << "" << "cat" << true;
}

void TestAnagramRules::letterTest()
{
    QFETCH(QString, typed);
    QFETCH(QString, asked);
    QFETCH(bool, passes);
    QCOMPARE(passesLetterTest(typed, asked), passes);
}

void TestAnagramRules::specialLetter_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("button");
    QTest::newRow("a") << "a" << false;
    QTest::newRow("z") << "z" << false;
    QTest::newRow("e acute") << "é" << true;
    QTest::newRow("n tilde") << "ñ" << true;
    QTest::newRow("digit") << "7" << true;
    QTest::newRow("sign") << "!" << true;
    QTest::newRow("z and more") << "zh" << true;
    QTest::newRow("c and more") << "ch" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("capital") << "E" << true; // the game lower-cases first
}

void TestAnagramRules::specialLetter()
{
    QFETCH(QString, letter);
    QFETCH(bool, button);
    QCOMPARE(isSpecialLetter(letter), button);
}

void TestAnagramRules::specialGeometry_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPoint>("last");
    QTest::newRow("1") << 1 << 1695 << 895 << QPoint(200, 200);
    QTest::newRow("2") << 2 << 1870 << 895 << QPoint(935, 200);
    QTest::newRow("7") << 7 << 5545 << 895 << QPoint(4610, 200);
    QTest::newRow("8") << 8 << 6280 << 1390 << QPoint(5345, 200);
    QTest::newRow("9") << 9 << 6280 << 1390 << QPoint(200, 695);
    QTest::newRow("16") << 16 << 6280 << 1885 << QPoint(5345, 695);
    QTest::newRow("17") << 17 << 6280 << 1885 << QPoint(200, 1190);
}

void TestAnagramRules::specialGeometry()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPoint, last);
    QCOMPARE(specialFrameSize(count), QSize(width, height));
    QCOMPARE(specialButtonPlace(count - 1), last);
    QCOMPARE(specialFrameLeft(width), (kOuterWidth - width) / 2.0);
}

void TestAnagramRules::scoreStaysInRange()
{
    AnagramRules rules;
    for (int i = 0; i < 40000; ++i)
        rules.chargeEmptyAnswer();
    QCOMPARE(rules.score(), -32768);
    QCOMPARE(rules.scoreText(), QStringLiteral("-32768"));
    rules.resetScore();
    rules.newAnagram();
    rules.countTry();
    for (int i = 0; i < 20000; ++i)
        rules.scoreAnswer();
    QCOMPARE(rules.score(), 32767);
    QCOMPARE(rules.lengthQuery(QStringLiteral("home")).right(5), QStringLiteral("3281;"));
}

// The game holds the anagram on show: the word asked, its WordID and its
// scramble; an accepted other word takes the word's place and scores.
void TestAnagramRules::roundOfOneAnagram()
{
    AnagramRules game;
    game.newAnagram();
    QVERIFY(!game.hasAnagram());
    QCOMPARE(game.askedWord(), QString());
    game.ask(QStringLiteral("cat"), QStringLiteral("7"), Scramble{QStringLiteral("t a c "), QStringLiteral("tac"), 9});
    QVERIFY(game.hasAnagram());
    QCOMPARE(game.scramble().plain, QStringLiteral("tac"));
    QVERIFY(game.isRight(QStringLiteral("cat")));
    QVERIFY(!game.isRight(QStringLiteral("Cat")));
    QVERIFY(!game.mayBeOtherWord(QString()));
    QVERIFY(game.mayBeOtherWord(QStringLiteral("act")));
    QVERIFY(!game.mayBeOtherWord(QStringLiteral("dog")));
    game.countTry();
    game.countTry();
    QVERIFY(game.revealsWord());
    game.acceptOtherWord(QStringLiteral(" act "), QStringLiteral("12"));
    QCOMPARE(game.score(), 1);
    QCOMPARE(game.askedWord(), QStringLiteral("act"));
    QCOMPARE(game.askedWordId(), QStringLiteral("12"));
    game.newAnagram();
    QCOMPARE(game.tries(), 0);
    QVERIFY(!game.hasAnagram());
    QCOMPARE(game.score(), 1);
}

// Draws of a record (k = r × n + 1, halves to even) and of the places of
// its scramble, in the order the game takes them from its random source.
void TestAnagramRules::drawFromRows_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("plain");

    // cat: 3 × 0.9 gives place 3 (t), 2 × 0.9 place 2 (a), then c.
    QTest::newRow("asked in lower case") << QStringList{"Cat", "dog"} << QList<double>{0.1, 0.9, 0.9, 0.9} << 1 << "cat"
                                         << "tac";
    QTest::newRow("blank: drawn again from the same rows")
        << QStringList{"ice cream", "owl"} << QList<double>{0.1, 0.6, 0.9, 0.9, 0.9} << 2 << "owl" << "lwo";
    QTest::newRow("apostrophe") << QStringList{"o'er", "owl"} << QList<double>{0.1, 0.6, 0.9, 0.9, 0.9} << 2 << "owl"
                                << "lwo";
    // n = 1: 0.5 gives 1.5, to the even 2, past the last record.
    QTest::newRow("past the last record") << QStringList{"owl"} << QList<double>{0.5, 0.2, 0.9, 0.9, 0.9} << 1 << "owl"
                                          << "lwo";
    QTest::newRow("scramble spells the word")
        << QStringList{"owl"} << QList<double>{0.2, 0.3, 0.3, 0.9, 0.2, 0.9, 0.9, 0.9} << 1 << "owl" << "lwo";
    QTest::newRow("one letter repeated")
        << QStringList{"aaa", "bee"} << QList<double>{0.1, 0.9, 0.9, 0.9, 0.9, 0.6, 0.9, 0.9, 0.9} << 2 << "bee" << "eeb";
}

void TestAnagramRules::drawFromRows()
{
    QFETCH(QStringList, words);
    QFETCH(QList<double>, draws);
    QFETCH(int, record);
    QFETCH(QString, word);
    QFETCH(QString, plain);
    AnagramRules game;
    game.countTry();
    auto left = std::make_shared<std::deque<double>>(draws.begin(), draws.end());
    const bool asked = game.draw(ListRows(words), [left] {
        if (left->empty())
            return 0.0;
        const double r = left->front();
        left->pop_front();
        return r;
    });
    QVERIFY(asked);
    QVERIFY(game.hasAnagram());
    QCOMPARE(game.tries(), 0);
    QCOMPARE(game.drawnRecord(), record);
    QCOMPARE(game.askedWord(), word);
    QCOMPARE(game.askedWordId(), QString::number(10 * record));
    QCOMPARE(game.scramble().plain, plain);
    QCOMPARE(game.scramble().spaced, spacedLetters(plain));
    // Every draw taken, and no more.
    QVERIFY(left->empty());
}

void TestAnagramRules::drawFindsNothing_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::newRow("no rows") << QStringList{};
    QTest::newRow("blanks and apostrophes") << QStringList{"ice cream", "o'er"};
    QTest::newRow("one letter repeated") << QStringList{"aaa", "Bbbb"};
    QTest::newRow("empty") << QStringList{""};
}

// Nothing can be asked: the draw says so at once, without drawing.
void TestAnagramRules::drawFindsNothing()
{
    QFETCH(QStringList, words);
    AnagramRules game;
    game.ask(QStringLiteral("cat"), QStringLiteral("1"), Scramble{QStringLiteral("t a c "), QStringLiteral("tac"), 0});
    int draws = 0;
    QVERIFY(!game.draw(ListRows(words), [&draws] {
        ++draws;
        return 0.5;
    }));
    QCOMPARE(draws, 0);
    QVERIFY(!game.hasAnagram());
    QCOMPARE(game.askedWord(), QString());
    QCOMPARE(game.drawnRecord(), 0);
}

// A source stuck at 0 draws record 1 and no place in the rest: after the
// bounded draws one of the words that can be asked is taken, turned.
void TestAnagramRules::drawWithStuckSource()
{
    AnagramRules game;
    QVERIFY(game.draw(ListRows({QStringLiteral("cat"), QStringLiteral("o'er")}), [] { return 0.0; }));
    QCOMPARE(game.askedWord(), QStringLiteral("cat"));
    QCOMPARE(game.drawnRecord(), 1);
    QCOMPARE(game.scramble().plain, QStringLiteral("atc"));
}

// A long list is not read word by word for one anagram: only the records
// drawn and as many as it takes to find one that can be asked.
void TestAnagramRules::drawReadsFewRows()
{
    QStringList words;
    for (int i = 0; i < 20000; ++i)
        words << QStringLiteral("w%1").arg(i);
    const ListRows rows(words);
    AnagramRules game;
    std::mt19937 engine(5);
    QVERIFY(game.draw(rows, [&] { return std::uniform_real_distribution<double>(0.0, 1.0)(engine); }));
    QVERIFY2(rows.reads <= 10, qPrintable(QString::number(rows.reads)));
}

QTEST_APPLESS_MAIN(TestAnagramRules)
#include "tst_anagramrules.moc"
