// The suite's letter rule, the grid draw and the letter tables.
#include "data/datacontrol.h"
#include "data/dataerror.h"
#include "game/letters.h"
#include "game/lettertable.h"
#include "game/random.h"
#include "testbed.h"

#include <QtTest>
#include <algorithm>
#include <array>
#include <cmath>

using namespace tarrow;

// Qt Test suite for the letter code: splitting words into letters, checking words against a bag of
// letters, checking and loading letter tables, and drawing a letter index from a random number.
// Each slot with a _data twin is table-driven: QtTest runs the _data slot first, then runs the
// test slot once per row, and QFETCH reads that row's columns.
class TestLetters : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void canMake_data();
    void canMake();
    void bagIsReusable();
    void letterTableProblem_data();
    void letterTableProblem();

    void roundHalfEven_data();
    void roundHalfEven();
    void drawLetterIndex_data();
    void drawLetterIndex();
    void endLettersComeHalfAsOften_data();
    void endLettersComeHalfAsOften();

    void loadLetterTable_data();
    void loadLetterTable();
    void loadLetterTableOfMissingFile();
    void fillAlphabet();
};

namespace {
// A table where "ch" and "ll" are letters next to their single parts "c", "h" and "l", so a split
// must choose between one two-character letter and two single ones. It has no "t", so a "t" in a
// word always stands alone.
QStringList spanish()
{
    return {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("ch"), QStringLiteral("h"), QStringLiteral("l"),
            QStringLiteral("ll"), QStringLiteral("o"), QStringLiteral("e")};
}
// Built from a code point outside the basic plane, so the QString holds it as a surrogate pair;
// rows use it to check that no split or count cuts between the two units.
const QString kClef = QString::fromUcs4(U"\U0001D11E"); // one letter of two UTF-16 units
} // namespace

// Columns: the word, the letter table, and the parts it must split into. Where the whole word can
// be covered by letters, the expected parts favour the longest letter at each point; characters
// that no letter covers stand alone as one-character parts.
void TestLetters::split_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<QStringList>("parts");
    const QStringList latin = testbed::latinLetters();
    QTest::newRow("single letters") << "chat" << latin << QStringList{"c", "h", "a", "t"};
    QTest::newRow("empty word") << "" << latin << QStringList{};
    QTest::newRow("two-character letter first") << "chalet" << spanish()
                                                << QStringList{"ch", "a", "l", "e", "t"};
    QTest::newRow("ll in the middle") << "calle" << spanish() << QStringList{"c", "a", "ll", "e"};
    QTest::newRow("ch and ll together") << "chollo" << spanish() << QStringList{"ch", "o", "ll", "o"};
    // "c" alone is no letter here, so "ch" taken whole is the only split where every part is a
    // letter.
    QTest::newRow("no single c: ch only") << "ch" << QStringList{"ch", "h"} << QStringList{"ch"};
    // The longest letter is given up where it would leave the rest uncovered.
    QTest::newRow("longest first only where the rest fits")
        << "abc" << QStringList{"a", "ab", "bc"} << QStringList{"a", "bc"};
    // Taking "ch" first would leave a lone "h" that no letter covers, so the split falls back to
    // "c" and then "hh".
    QTest::newRow("overlap needs the short letter")
        << "chh" << QStringList{"c", "ch", "hh"} << QStringList{"c", "hh"};
    // "x" is in no letter of the table, so it becomes a part of its own and the split goes on with
    // "a".
    QTest::newRow("character of no letter stands alone") << "xa" << QStringList{"a"} << QStringList{"x", "a"};
    QTest::newRow("uncovered tail") << "chx" << spanish() << QStringList{"ch", "x"};
    // No letter starts "ca", so "c" stands alone, even though "ch" begins with it.
    QTest::newRow("c of ch alone is no letter") << "cat" << QStringList{"ch", "a", "t"}
                                                << QStringList{"c", "a", "t"};
    // Letters match by exact case: "C" is not in the table, so "Ch" cannot be "ch".
    QTest::newRow("exact case") << "Chat" << spanish() << QStringList{"C", "h", "a", "t"};
    QTest::newRow("surrogate pair stands whole") << kClef + "a" << QStringList{"a"} << QStringList{kClef, "a"};
    QTest::newRow("surrogate pair as a letter") << "a" + kClef << QStringList{"a", kClef} << QStringList{"a", kClef};
    // Duplicate rows and an empty row in the table do not change the split.
    QTest::newRow("letters repeated in the table") << "aa" << QStringList{"a", "a", ""} << QStringList{"a", "a"};
    // With an empty table, every character becomes its own part.
    QTest::newRow("no letters") << "ab" << QStringList{} << QStringList{"a", "b"};
    // Many ways to cover a long stretch must not take ages to try.
    QTest::newRow("long ambiguous word")
        << QString(60, u'a') + "b" << QStringList{"a", "aa", "aaa"}
        << QStringList(20, QStringLiteral("aaa")) + QStringList{"b"};
}

// Runs each row three ways and checks that they agree: splitIntoLetters on its own, and a
// LetterSplitter built once for the table and used twice. It then checks that the parts join back
// into the word, and that spellsWhole is true exactly when every expected part is a row of the
// table.
void TestLetters::split()
{
    QFETCH(QString, word);
    QFETCH(QStringList, letters);
    QFETCH(QStringList, parts);
    const QStringList got = splitIntoLetters(word, letters);
    QCOMPARE(got, parts);
    QCOMPARE(got.join(QString()), word); // every character in exactly one part
    // Prepared once for the table, the rule splits the same, word after word.
    const LetterSplitter splitter(letters);
    // Two calls check that a first split leaves nothing behind that changes the second.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(splitter.split(word), parts);
    // For example "xa" with table {"a"} has the part "x", which is not in the table, so
    // spellsWhole must be false.
    const bool whole = std::all_of(parts.begin(), parts.end(), [&](const QString &p) { return letters.contains(p); });
    QCOMPARE(splitter.spellsWhole(word), whole);
}

// A word can be made when some split of it into letters takes each letter from the bag no more
// often than the bag holds it. Columns: word, bag contents and whether it can be made.
void TestLetters::canMake_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<bool>("made");
    const QStringList grid{"c", "h", "a", "t", "a", "s"};
    QTest::newRow("all there") << "chat" << grid << true;
    QTest::newRow("order does not matter") << "tach" << grid << true;
    // "taas" needs two "a"s, and the grid holds exactly two.
    QTest::newRow("repeated letter present twice") << "taas" << grid << true;
    // "chatte" needs a second "t" and an "e", and the grid has neither.
    QTest::newRow("repeated letter present once") << "chatte" << grid << false;
    QTest::newRow("letter used more than it occurs") << "hh" << grid << false;
    QTest::newRow("letter absent") << "chut" << grid << false;
    QTest::newRow("empty word") << "" << grid << true;
    QTest::newRow("empty bag, empty word") << "" << QStringList{} << true;
    QTest::newRow("empty bag") << "a" << QStringList{} << false;
    QTest::newRow("exact case") << "Chat" << grid << false;
    QTest::newRow("a letter of two characters") << "chat" << QStringList{"ch", "a", "t"} << true;
    // With no "ch" in the bag, "chat" is made from the single "c" and "h".
    QTest::newRow("ch from c and h") << "chat" << QStringList{"c", "h", "a", "t", "ll"} << true;
    // A bag's "ch" is one piece; its "c" cannot be used without its "h".
    QTest::newRow("ch cannot give its c alone") << "cat" << QStringList{"ch", "a", "t"} << false;
    QTest::newRow("ch cannot give its h alone") << "hat" << QStringList{"ch", "a", "t"} << false;
    QTest::newRow("ch once, two wanted") << "chch" << QStringList{"ch", "c"} << false;
    QTest::newRow("ch and c and h together") << "chch" << QStringList{"ch", "c", "h"} << true;
    // The split "ch" + "h" fails for want of an "h", but "c" + "hh" fits, so more than one split
    // must be tried.
    QTest::newRow("one split fails, another fits") << "chh" << QStringList{"ch", "c", "hh"} << true;
    QTest::newRow("ll twice") << "llall" << QStringList{"ll", "a", "ll"} << true;
    // Two "ll" are needed. The single "l" can stand in for only one of the four "l"s that the word
    // would take as single letters.
    QTest::newRow("ll once for two") << "llall" << QStringList{"ll", "a", "l"} << false;
    QTest::newRow("surrogate pair as a letter") << kClef + "a" << QStringList{kClef, "a"} << true;
    QTest::newRow("surrogate pair absent") << kClef << QStringList{"a", "b"} << false;
    // A lone high surrogate is not the letter made of the whole pair.
    QTest::newRow("half a pair is no letter") << kClef.left(1) << QStringList{kClef} << false;
    QTest::newRow("surrogate pair used twice") << kClef + kClef << QStringList{kClef, "a"} << false;
    // Empty rows in the bag are not letters, so they never match anything.
    QTest::newRow("empty rows are no letters") << "a" << QStringList{"", "a", ""} << true;
}

void TestLetters::canMake()
{
    QFETCH(QString, word);
    QFETCH(QStringList, letters);
    QFETCH(bool, made);
    QCOMPARE(LetterBag(letters).canMake(word), made);
}

// A question leaves the bag as it was: the letters a word takes come back.
void TestLetters::bagIsReusable()
{
    // Each question goes to the same const bag. The failed "aa" between the others must not use up
    // the "a", which the last "a" proves. The second table repeats this with a letter of two
    // characters in the bag.
    for (const QStringList &letters : {QStringList{"a", "b", "c"}, QStringList{"ch", "a", "b"}}) {
        const LetterBag bag(letters);
        QVERIFY(bag.canMake(u"ab"));
        QVERIFY(bag.canMake(u"ab"));
        QVERIFY(bag.canMake(u"ba"));
        QVERIFY(!bag.canMake(u"aa"));
        QVERIFY(bag.canMake(u"a"));
    }
}

// Columns: the table, the most letters allowed, and the message expected; an empty message means
// the table is usable. Row numbers in messages count from 1, and a row holding only a blank counts
// as empty.
void TestLetters::letterTableProblem_data()
{
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<int>("maxLetters");
    QTest::addColumn<QString>("problem");
    // 26 letters with room for 26 is fine; the limit itself is allowed.
    QTest::newRow("fine") << testbed::latinLetters() << 26 << "";
    QTest::newRow("two-character letters are fine") << spanish() << 8 << "";
    QTest::newRow("empty") << QStringList{} << 26 << "The letter table has no letter.";
    QTest::newRow("too long") << testbed::latinLetters() << 25
                              << "The letter table has 26 letters; at most 25 can be used.";
    QTest::newRow("empty row") << QStringList{"a", "", "b"} << 26 << "Row 2 of the letter table holds no letter.";
    QTest::newRow("blank row") << QStringList{"a", "b", " "} << 26 << "Row 3 of the letter table holds no letter.";
}

// The whole message text is compared, so any change of wording must be made here too.
void TestLetters::letterTableProblem()
{
    QFETCH(QStringList, letters);
    QFETCH(int, maxLetters);
    QFETCH(QString, problem);
    QCOMPARE(tarrow::letterTableProblem(letters, maxLetters), problem);
}

// Ties go to the even neighbour (0.5 to 0, 2.5 to 2, 3.5 to 4, -1.5 to -2); values off a half
// round to the nearest whole number.
void TestLetters::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("whole");
    QTest::newRow("0.5 down to 0") << 0.5 << 0;
    QTest::newRow("1.5 up to 2") << 1.5 << 2;
    QTest::newRow("2.5 down to 2") << 2.5 << 2;
    QTest::newRow("3.5 up to 4") << 3.5 << 4;
    QTest::newRow("-0.5 to 0") << -0.5 << 0;
    QTest::newRow("-1.5 to -2") << -1.5 << -2;
    // 2.5000001 is not a tie, so it rounds up to 3 as any nearest rounding would.
    QTest::newRow("just above a half") << 2.5000001 << 3;
    QTest::newRow("just below a half") << 2.4999999 << 2;
    QTest::newRow("0") << 0.0 << 0;
    QTest::newRow("whole") << 7.0 << 7;
}

void TestLetters::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(int, whole);
    QCOMPARE(tarrow::roundHalfEven(value), whole);
}

void TestLetters::drawLetterIndex_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("index");
    QTest::newRow("one letter, r 0") << 1 << 0.0 << 0;
    QTest::newRow("one letter, r near 1") << 1 << 0.999 << 0;
    QTest::newRow("two letters, r 0.5 gives the first") << 2 << 0.5 << 0;
    // 0.5001 is past the tie, so it rounds to 1.
    QTest::newRow("two letters, above 0.5 the second") << 2 << 0.5001 << 1;
    QTest::newRow("two letters, r 0.25") << 2 << 0.25 << 0;
    QTest::newRow("three letters, r 0.25 halves to 0") << 3 << 0.25 << 0;
    QTest::newRow("three letters, r 0.75 halves to 2") << 3 << 0.75 << 2;
    QTest::newRow("five letters, r 0.375 halves to 2") << 5 << 0.375 << 2;
    QTest::newRow("five letters, r 0.625 halves to 2") << 5 << 0.625 << 2;
    QTest::newRow("26 letters, r 0") << 26 << 0.0 << 0;
    // The largest single-precision draw below 1 still lands on the last letter.
    QTest::newRow("26 letters, r just below 1") << 26 << double(std::nextafter(1.0f, 0.0f)) << 25;
    // A double draw so close to 1 that single precision makes it 1.
    QTest::newRow("151 letters, r rounding to 1") << 151 << std::nextafter(1.0, 0.0) << 150;
    // 150 × the largest float below 1 is just under 150 and rounds to 150, the last letter.
    QTest::newRow("151 letters, r just below 1") << 151 << double(std::nextafter(1.0f, 0.0f)) << 150;
    // The draw is taken in single precision: a hair above 0.5 is 0.5 there.
    QTest::newRow("two letters, r a hair above 0.5") << 2 << 0.5 + 1e-12 << 0;
    // With no letters, r × −1 is −0.5, which rounds half-even to 0.
    QTest::newRow("no letters") << 0 << 0.5 << 0;
}

void TestLetters::drawLetterIndex()
{
    QFETCH(int, count);
    QFETCH(double, r);
    QFETCH(int, index);
    QCOMPARE(tarrow::drawLetterIndex(count, r), index);
}

// Evenly spread draws, counted per letter: the two end letters come up half
// as often as each letter between.
void TestLetters::endLettersComeHalfAsOften_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("2 letters") << 2;
    QTest::newRow("3 letters") << 3;
    QTest::newRow("26 letters") << 26;
}

// Sweeps r over 65536 evenly spaced steps i/65536 and counts the hits on each index. With rounding
// to nearest, each inner index takes a width of 1 on the r × (count − 1) scale, and each end index
// takes only 0.5. For example, with 3 letters about 16384, 32768 and 16384 draws land on indexes
// 0, 1 and 2.
void TestLetters::endLettersComeHalfAsOften()
{
    QFETCH(int, count);
    constexpr int kDraws = 1 << 16; // exact in single precision
    std::vector<int> hits(size_t(count), 0);
    for (int i = 0; i < kDraws; ++i) {
        const int k = tarrow::drawLetterIndex(count, double(i) / kDraws);
        // The range is checked before the hit is counted, so a bad index fails the test instead of
        // writing outside hits.
        QVERIFY(k >= 0 && k < count);
        ++hits[size_t(k)];
    }
    // The two half-width ends add up to one full width, so the draws share out over count − 1 full
    // widths: 65536 / 2 = 32768 for 3 letters.
    const double between = double(kDraws) / (count - 1);
    for (int k = 0; k < count; ++k) {
        const double expected = (k == 0 || k == count - 1) ? between / 2 : between;
        // A slack of 2 hits allows for draws that fall exactly on a border between two indexes,
        // where the half-even rule picks the side.
        QVERIFY2(std::abs(hits[size_t(k)] - expected) <= 2,
                 qPrintable(QStringLiteral("letter %1: %2 hits, about %3 expected").arg(k).arg(hits[size_t(k)]).arg(expected)));
    }
}

// Columns: which table to load, the rows stored in it, and the list expected. The home table comes
// back lower-cased, "É" included, while the target table comes back as stored and in table order.
// An empty table gives an empty list.
void TestLetters::loadLetterTable_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("loaded");
    QTest::newRow("home, lower-cased")
        << "HomeLetters" << QStringList{"A", "b", "CH", "É"} << QStringList{"a", "b", "ch", "é"};
    QTest::newRow("target, in table order") << "TargetLetters" << QStringList{"z", "y", "ll"}
                                            << QStringList{"z", "y", "ll"};
    QTest::newRow("empty table") << "HomeLetters" << QStringList{} << QStringList{};
}

void TestLetters::loadLetterTable()
{
    QFETCH(QString, table);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, loaded);
    testbed::Bed bed;
    // The dictionary holds both tables. The one not under test holds just "q", so a load from the
    // wrong table shows up as {"q"}.
    const bool home = table == QLatin1String("HomeLetters");
    testbed::makeDictionaryAt(bed.dictionaryPath(), home ? stored : QStringList{"q"}, home ? QStringList{"q"} : stored,
                              {});
    DataControl control(QStringLiteral("dbLetters"), bed.dictionaryPath(), table, 2);
    BoundLabel *letter = control.bindLabel(QStringLiteral("Word"));
    QCOMPARE(tarrow::loadLetterTable(control, *letter), loaded);
    // A second load of the same control reads the table afresh.
    QCOMPARE(tarrow::loadLetterTable(control, *letter), loaded);
}

// The control points at a file name that is never created, and the load must throw DataError
// instead of giving an empty list.
void TestLetters::loadLetterTableOfMissingFile()
{
    testbed::Bed bed;
    DataControl control(QStringLiteral("dbLetters"), bed.path(QStringLiteral("Missing.mdb")),
                        QStringLiteral("HomeLetters"), 2);
    BoundLabel *letter = control.bindLabel(QStringLiteral("Word"));
    QVERIFY_THROWS_EXCEPTION(DataError, tarrow::loadLetterTable(control, *letter));
}

// Fills the array slots in table order and pads the remaining slots with the given filler. The
// second call writes all five slots, so nothing from the first call may remain.
void TestLetters::fillAlphabet()
{
    std::array<QString, 5> alphabet;
    tarrow::fillAlphabet(alphabet, {"a", "ch", "b"}, QStringLiteral("0"));
    QCOMPARE(QStringList(alphabet.begin(), alphabet.end()), (QStringList{"a", "ch", "b", "0", "0"}));
    // A table longer than the array fills it and stops.
    tarrow::fillAlphabet(alphabet, testbed::latinLetters(), QStringLiteral("0"));
    QCOMPARE(QStringList(alphabet.begin(), alphabet.end()), (QStringList{"a", "b", "c", "d", "e"}));
}

// Builds a QCoreApplication, with no GUI, and runs every slot of TestLetters.
QTEST_GUILESS_MAIN(TestLetters)
#include "tst_letters.moc"
