// Wordweave's rules without a window: the grid test, the deal, the
// computer's scan, the judging state and the query texts.
#include "testbed.h"
#include "wordweaverules.h"

#include <QTest>
#include <map>

using wordweave::WordweaveRules;

namespace {

// Rules holding these sixteen cells, dealt from their own distinct letters.
WordweaveRules rulesWithCells(const QStringList &cells)
{
    // Builds the table of distinct letters in the order they first appear, so each cell's letter
    // has one fixed index to aim the deal at.
    QStringList table;
    for (const QString &c : cells)
        if (!table.contains(c))
            table << c;
    WordweaveRules rules;
    rules.setLetters(table);
    QList<double> draws;
    for (const QString &c : cells)
        draws << (table.size() > 1 ? double(table.indexOf(c)) / double(table.size() - 1) : 0.0);
    // Replays the draws in order, one for each cell. QList::value returns 0.0 once the list runs
    // out.
    tarrow::setRandomSource([draws, i = 0]() mutable { return draws.value(i++); });
    rules.rollLetters();
    // Clears the source straight after the deal so that later rolls draw afresh and do not replay
    // or run past these values.
    tarrow::setRandomSource({});
    return rules;
}

// Splits on spaces and drops the empty pieces. The text is read as UTF-8, so accented letters and
// two-character letters each stay one cell.
QStringList split(const char *cells) { return QString::fromUtf8(cells).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

// Qt Test runs the private slots in order. Each *_data slot supplies rows to the slot of the same
// name without the suffix.
class tst_WordweaveRules : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function. deal() installs a random source and never clears it, so this
    // reset is what keeps its draws out of the next test.
    void cleanup() { tarrow::setRandomSource({}); }

    void gridTest_data()
    {
        // normalised is the text canFormWord leaves in its argument: the word, trimmed and
        // lower-cased in place.
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("formable");
        QTest::addColumn<QString>("normalised");
        const QStringList plain = split("c a t s d o g e x y z q r u n p");
        QTest::newRow("plain word") << plain << "cat" << true << "cat";
        QTest::newRow("far apart") << plain << "cup" << true << "cup";
        QTest::newRow("any order") << plain << "tacos" << true << "tacos";
        // "toot" needs two t cells and two o cells, and this grid has one of each. It fails even
        // though every letter in it is on the grid.
        QTest::newRow("letter used twice, one cell") << plain << "toot" << false << "toot";
        QTest::newRow("letter not on grid") << plain << "cab" << false << "cab";
        const QStringList twoTs = split("t a t s d o g e x y z q r u n p");
        QTest::newRow("repeated letter, two cells") << twoTs << "tat" << true << "tat";
        // twoTs holds exactly two t cells, so a word needing a third fails.
        QTest::newRow("repeated letter thrice, two cells") << twoTs << "tatt" << false << "tatt";
        QTest::newRow("blanks and capitals") << plain << "  CaT " << true << "cat";
        QTest::newRow("empty word") << plain << "" << false << "";
        QTest::newRow("only blanks") << plain << "   " << false << "";
        // Uses all sixteen cells once each. Adding one more "a" makes it fail, because each cell
        // is used at most once.
        QTest::newRow("whole grid") << plain << "catsdogexyzqrunp" << true << "catsdogexyzqrunp";
        QTest::newRow("one more than the grid") << plain << "catsdogexyzqrunpa" << false << "catsdogexyzqrunpa";
        // Here a two-character cell counts as one letter. "cat" fails because this grid has no
        // lone "c", and "sello" passes by using the "ll" cell whole.
        const QStringList digraphs = split("ch a t ll e o s r i n u p m d g b");
        QTest::newRow("two-character letter") << digraphs << "chat" << true << "chat";
        QTest::newRow("two-character letter twice") << digraphs << "chach" << false << "chach";
        QTest::newRow("first character of a digraph alone") << digraphs << "cat" << false << "cat";
        QTest::newRow("digraph in the middle") << digraphs << "calle" << false << "calle";
        QTest::newRow("digraph with its letters") << digraphs << "pollo" << false << "pollo";
        QTest::newRow("digraph used whole") << digraphs << "sello" << true << "sello";
        // This grid has c and h as separate cells as well as a "ch" cell, so "chch" can be formed
        // from either split. "chchch" would need a third way to make "ch".
        const QStringList split = ::split("c h a t ch e o s r i n u p m d g");
        QTest::newRow("either split of ch") << split << "chch" << true << "chch";
        QTest::newRow("ch three times") << split << "chchch" << false << "chchch";
        // The grid holds "é" twice. The capital "É" in the word is lower-cased before matching, so
        // "ÉTÉ" comes out as "été".
        QTest::newRow("accented") << ::split("é t é a b c d f g h i j k l m n") << "ÉTÉ" << true << "été";
    }
    void gridTest()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, word);
        const WordweaveRules rules = rulesWithCells(cells);
        // Checks first that the aimed deal reproduced the grid, so a wrong formability answer
        // cannot come from a wrong grid.
        QCOMPARE(rules.cells(), cells);
        // Works on a copy, because canFormWord normalises its argument in place and that change is
        // compared below.
        QString w = word;
        QFETCH(bool, formable);
        QFETCH(QString, normalised);
        QCOMPARE(rules.canFormWord(w), formable);
        QCOMPARE(w, normalised);
    }

    // A grid test leaves the grid as it was: the next word has all sixteen cells again.
    void gridTestUsesNoCells()
    {
        // canFormWord is called on a const object. The second word needs the same c, a and t cells
        // as the first.
        const WordweaveRules rules = rulesWithCells(split("c a t s d o g e x y z q r u n p"));
        QString a = QStringLiteral("cat"), b = QStringLiteral("act");
        QVERIFY(rules.canFormWord(a));
        QVERIFY(rules.canFormWord(b));
    }

    void deal_data()
    {
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<QList<double>>("draws");
        QTest::addColumn<QStringList>("cells");
        // With a single letter, every draw scales to index 0, whatever its value. Only two draws
        // are given, and the rest read as 0.0, which still yields "e".
        QTest::newRow("one letter fills the grid") << QStringList{"e"} << QList<double>{0.9, 0.1}
                                                   << QStringList(16, QStringLiteral("e"));
        QStringList two;
        QList<double> twoDraws;
        for (int i = 0; i < 16; ++i) {
            // With two letters a draw is multiplied by 1 and rounded. 0.5 rounds down to 0, giving
            // "a", while 0.5000001 rounds up to 1, giving "b". Even cells therefore get "b" and
            // odd cells get "a".
            twoDraws << (i % 2 ? 0.5 : 0.5000001);
            two << (i % 2 ? QStringLiteral("a") : QStringLiteral("b"));
        }
        QTest::newRow("two letters: half goes to the first") << QStringList{"a", "b"} << twoDraws << two;
        QStringList digraph(16, QStringLiteral("ch"));
        digraph[15] = QStringLiteral("ll");
        // A draw of 0.0 picks "ch" and 0.99 rounds to index 1, giving "ll". Each two-character
        // letter fills a single cell.
        QList<double> digraphDraws(16, 0.0);
        digraphDraws[15] = 0.99;
        QTest::newRow("two-character letters whole") << QStringList{"ch", "ll"} << digraphDraws << digraph;
        // 0.25 × 2 = 0.5 rounds to 0, 0.75 × 2 = 1.5 rounds to 2: halves to the even neighbour.
        QStringList halves;
        QList<double> halfDraws;
        for (int i = 0; i < 16; ++i) {
            halfDraws << (i % 2 ? 0.75 : 0.25);
            halves << (i % 2 ? QStringLiteral("z") : QStringLiteral("x"));
        }
        // Neither draw lands on index 1, so "y" never appears although it is in the table.
        QTest::newRow("halves to even") << QStringList{"x", "y", "z"} << halfDraws << halves;
    }
    void deal()
    {
        QFETCH(QStringList, table);
        QFETCH(QList<double>, draws);
        QFETCH(QStringList, cells);
        WordweaveRules rules;
        rules.setLetters(table);
        tarrow::setRandomSource([draws, i = 0]() mutable { return draws.value(i++); });
        rules.rollLetters();
        QCOMPARE(rules.cells(), cells);
        // cell(row, column) is row-major. For example, index 6 is row 6 / 4 = 1 and column 6 % 4 =
        // 2.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(rules.cell(i / 4, i % 4), cells[i]);
    }

    // Over many seeded deals the two end letters of the table come up about
    // half as often as each letter between them.
    void endLettersHalfAsOften()
    {
        // Because draws are scaled and rounded, an end letter takes half a step of draw values
        // while each inner letter takes a full step. With five letters, "a" covers draws below
        // 0.125 and each inner letter covers a band 0.25 wide.
        const QStringList table = split("a b c d e");
        WordweaveRules rules;
        rules.setLetters(table);
        testbed::Bed bed;
        // A fixed seed makes the 4000 × 16 = 64000 cell counts the same on every run, so the
        // tolerances below give the same result every time.
        bed.seed(12345);
        std::map<QString, int> counts;
        for (int deal = 0; deal < 4000; ++deal) {
            rules.rollLetters();
            for (const QString &cell : rules.cells())
                ++counts[cell];
        }
        // The mean of the three inner counts is the yardstick. The ends must fall between 0.45 and
        // 0.55 of it, and each inner letter within 5% of it.
        const double inner = (counts["b"] + counts["c"] + counts["d"]) / 3.0;
        for (const char *end : {"a", "e"}) {
            const double ratio = counts[end] / inner;
            QVERIFY2(ratio > 0.45 && ratio < 0.55, qPrintable(QStringLiteral("%1: %2").arg(end).arg(ratio)));
        }
        for (const char *middle : {"b", "c", "d"})
            QVERIFY(std::abs(counts[middle] / inner - 1.0) < 0.05);
    }

    void letterTables_data()
    {
        QTest::addColumn<QStringList>("letters");
        QTest::addColumn<bool>("usable");
        // letterTableProblem returns an empty text for a usable table. Tables are refused when
        // they are empty, hold more than 151 letters, or contain an empty or blank letter.
        QTest::newRow("empty") << QStringList() << false;
        QTest::newRow("one") << QStringList{"a"} << true;
        QStringList full;
        // Letters are built from consecutive code points starting at U+0100, so all 151 are
        // distinct and one character long.
        for (int i = 0; i < 151; ++i)
            full << QString(QChar(0x100 + i));
        QTest::newRow("151") << full << true;
        QTest::newRow("152") << (full + QStringList{"a"}) << false;
        QTest::newRow("empty letter") << QStringList{"a", "", "b"} << false;
        QTest::newRow("blank letter") << QStringList{"a", " "} << false;
    }
    void letterTables()
    {
        QFETCH(QStringList, letters);
        QFETCH(bool, usable);
        QCOMPARE(WordweaveRules::letterTableProblem(letters).isEmpty(), usable);
        if (usable) {
            WordweaveRules rules;
            rules.setLetters(letters);
            QCOMPARE(rules.letterCount(), int(letters.size()));
            // alphabet() keeps the letters in the order given, so the last letter passed in is at
            // the last index.
            QCOMPARE(rules.alphabet()[std::size_t(letters.size() - 1)], letters.last());
        }
    }

    void judging()
    {
        QString side;
        // The rules are built around a side string owned by the caller.
        WordweaveRules rules(side);
        QCOMPARE(wordweave::normalisedWord(QStringLiteral("  Cat ")), QStringLiteral("cat"));
        rules.acceptWord(QStringLiteral("cat"));
        rules.acceptWord(QStringLiteral("dog"));
        // Each accepted word is wrapped in a space on either side, so two words run together as "
        // cat  dog ". The score counts the words accepted.
        QCOMPARE(rules.foundText(), QStringLiteral(" cat  dog "));
        QCOMPARE(rules.playerScore(), 2);
        QVERIFY(rules.alreadyFound(QStringLiteral("cat")));
        QVERIFY(rules.alreadyFound(QStringLiteral("dog")));
        // Matching works on whole words and is case-sensitive: "ca" inside " cat " and the
        // capitalised "Cat" are both refused.
        QVERIFY(!rules.alreadyFound(QStringLiteral("ca")));
        QVERIFY(!rules.alreadyFound(QStringLiteral("Cat")));
        // A new round empties the found list and zeroes the score.
        rules.newRound();
        QCOMPARE(rules.playerScore(), 0);
        QCOMPARE(rules.foundText(), QString());
    }

    // The computer's scan: trimmed, lower-cased, at least three characters,
    // formable, and not the word it listed last.
    void scan()
    {
        const tarrow::LetterBag bag(split("c a t s d o g e x y z q r u n p"));
        wordweave::WordScan scan(bag);
        // Tracing the rows: "" and "at" are too short, and " ox " trims to "ox", also too short.
        // "act" is kept, and "Cat" becomes "cat" and is kept. The next "cat" and "CAT" repeat the
        // last listed word and are refused. "cats" and "dog" are kept, and "toot" cannot be
        // formed. "  dogs  " is kept, then "cat" is kept again since the last word was "dogs".
        // "géo" needs an "é" the grid lacks, and "CUP" becomes "cup" and is kept, making seven
        // words.
        const QStringList rows = {"", "at", " ox ", "act", "Cat", "cat", "CAT", "cats", "dog", "toot",
                                  "  dogs  ", "cat", "g\u00e9o", "CUP"};
        QStringList kept;
        for (const QString &row : rows) {
            QString buffer = row;
            if (scan.take(buffer))
                kept << row;
        }
        // The list puts a space before each word, so it begins with a space and has no trailing
        // one.
        QCOMPARE(scan.list(), QStringLiteral(" act cat cats dog dogs cat cup"));
        QCOMPARE(scan.count(), 7);
    }

    void queries()
    {
        QString side;
        WordweaveRules rules(side);
        // After resetLookups the start-up forms are in use, reading the "Default" table. The list
        // query is the look-up query lower-cased, with ordering in place of the parameter.
        rules.resetLookups();
        const tarrow::WordLookup &lookup = rules.lookup();
        QVERIFY(lookup.startupForms());
        QCOMPARE(lookup.lookupQuery(), QStringLiteral("select Word, ID from \"Default\" where Word = ?;"));
        QCOMPARE(lookup.listQuery(), QStringLiteral("select word,id from \"default\" order by word;"));
        // The user dictionary's query is unaffected by these switches, as the authoring test below
        // also checks.
        QCOMPARE(rules.userLookupQuery(), QStringLiteral("select HomeWord from UserWords where HomeWord = ?;"));
        // Returning from authoring without Target selected moves both queries to the Words table,
        // keyed on its target-word field.
        rules.lookup().returnFromAuthoring(false);
        QVERIFY(!lookup.startupForms());
        QCOMPARE(lookup.lookupQuery(),
                 QStringLiteral("select TargetWord as Word, WordID as ID from Words where TargetWord = ?;"));
        QCOMPARE(lookup.listQuery(), QStringLiteral("select targetword as word, wordid as id from words where "
                                                    "(targetword is not null) and category <> 'Letter' order by "
                                                    "targetword;"));
        QCOMPARE(lookup.sideWordListQuery(),
                 QStringLiteral("select homeword as word, WordID as ID from words where category <> 'Letter' and "
                                "homeword is not null order by homeword;"));
    }

    // The look-up state through the authoring steps: the side options
    // clicked, then Return with the Target option selected or not, or the
    // close box (no Return). The user dictionary's look-up never changes
    // with them.
    void lookupThroughAuthoring_data()
    {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<int>("returnedWith"); // -1: no Return; else whether Target was selected then
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("sideList");
        const QString none;
        const QString homeList = QStringLiteral("select homeword as word, WordID as ID from words where category <> "
                                                "'Letter' and homeword is not null order by homeword;");
        const QString targetList = QStringLiteral("select targetword as word, WordID as ID from words where "
                                                  "category <> 'Letter' and targetword is not null order by "
                                                  "targetword;");
        // Going by these rows, any click leaves the side string "target" and no click leaves it
        // "home". The field and letter table after Return follow only whether Target was selected
        // then, not which sides were clicked.
        QTest::newRow("close box only") << "" << -1 << "Word" << "HomeLetters" << "home" << none;
        QTest::newRow("a side, then the close box") << "0" << -1 << "Word" << "HomeLetters" << "target" << none;
        QTest::newRow("no side, Return") << "" << 0 << "homeword" << "HomeLetters" << "home" << homeList;
        QTest::newRow("home, Return") << "0" << 0 << "homeword" << "HomeLetters" << "target" << homeList;
        QTest::newRow("target, Return") << "1" << 1 << "targetword" << "TargetLetters" << "target" << targetList;
        QTest::newRow("home target home, Return") << "010" << 0 << "homeword" << "HomeLetters" << "target"
                                                  << homeList;
        QTest::newRow("target home target, Return") << "101" << 1 << "targetword" << "TargetLetters" << "target"
                                                    << targetList;
    }
    void lookupThroughAuthoring()
    {
        QFETCH(QString, clicks);
        QFETCH(int, returnedWith);
        QFETCH(QString, field);
        QFETCH(QString, letters);
        QFETCH(QString, side);
        QFETCH(QString, sideList);
        QString languageSide = QStringLiteral("target");
        // The rules keep a reference to languageSide: the constructor leaves it as "target", and
        // resetLookups writes "home" into it.
        WordweaveRules rules(languageSide);
        QCOMPARE(languageSide, QStringLiteral("target"));
        // Taking an entry and looking it up turns userQuery into a full select. The checks below
        // show that resetLookups brings it back to the bare "UserWords".
        rules.takeEntry(QStringLiteral("cat"));
        rules.lookUpInUserDictionary();
        rules.resetLookups();
        QCOMPARE(languageSide, QStringLiteral("home"));
        QCOMPARE(rules.userQuery(), QStringLiteral("UserWords"));
        QCOMPARE(rules.userWordField(), QStringLiteral("HomeWord"));
        QCOMPARE(rules.lookup().wordTable(), QStringLiteral("Default"));
        QCOMPARE(rules.lookup().wordField(), QStringLiteral("Word"));
        QCOMPARE(rules.lookup().letterTable(), QStringLiteral("HomeLetters"));

        for (const QChar c : clicks)
            rules.lookup().chooseSide(c.digitValue());
        if (returnedWith >= 0) {
            rules.lookup().returnFromAuthoring(returnedWith == 1);
            // The side word-list query is checked only after Return, since rows without Return
            // give it no expected value.
            QCOMPARE(rules.lookup().sideWordListQuery(), sideList);
        }
        QCOMPARE(rules.lookup().wordField(), field);
        // The "words" table and a cleared startupForms both follow Return alone. The close box
        // leaves the start-up forms on "Default".
        QCOMPARE(rules.lookup().wordTable(), returnedWith >= 0 ? QStringLiteral("words") : QStringLiteral("Default"));
        QCOMPARE(rules.lookup().letterTable(), letters);
        QCOMPARE(languageSide, side);
        QCOMPARE(rules.lookup().startupForms(), returnedWith < 0);
        QCOMPARE(rules.userQuery(), QStringLiteral("UserWords"));
        QCOMPARE(rules.userLookupQuery(), QStringLiteral("select HomeWord from UserWords where HomeWord = ?;"));
    }

    // The word being judged: the entry trimmed and lower-cased, tested on
    // the grid, refused once found, and looked up in the user dictionary.
    void wordBeingJudged()
    {
        WordweaveRules rules = rulesWithCells(split("c a t s d o g e x y z q r u n p"));
        // There is no current word until an entry is taken.
        QCOMPARE(rules.currentWord(), QString());
        rules.takeEntry(QStringLiteral("  CaTs "));
        QCOMPARE(rules.currentWord(), QStringLiteral("cats"));
        QVERIFY(rules.canFormCurrentWord());
        QVERIFY(!rules.currentWordFound());
        // Until lookUpInUserDictionary runs, userQuery holds only the table name. The look-up
        // replaces it with the full select.
        QCOMPARE(rules.userQuery(), QStringLiteral("UserWords"));
        rules.lookUpInUserDictionary();
        QCOMPARE(rules.userQuery(), QStringLiteral("select HomeWord from UserWords where HomeWord = ?;"));
        // Accepting the current word adds it to the found list and raises the score, the same as
        // acceptWord.
        rules.acceptCurrentWord();
        QCOMPARE(rules.foundText(), QStringLiteral(" cats "));
        QCOMPARE(rules.playerScore(), 1);
        rules.takeEntry(QStringLiteral("cats"));
        QVERIFY(rules.currentWordFound());
        rules.takeEntry(QStringLiteral("toot"));
        QVERIFY(!rules.canFormCurrentWord());
        // A new deal keeps the word; it is judged afresh against the empty list.
        rules.takeEntry(QStringLiteral("cats"));
        // newRound empties the found list but keeps the current word. That is why the word that
        // was found a moment ago now counts as not found.
        rules.newRound();
        QCOMPARE(rules.currentWord(), QStringLiteral("cats"));
        QVERIFY(!rules.currentWordFound());
    }
};

// Builds main() with a QCoreApplication rather than a GUI application, since none of these tests
// opens a window.
QTEST_GUILESS_MAIN(tst_WordweaveRules)
#include "tst_wordweaverules.moc"
