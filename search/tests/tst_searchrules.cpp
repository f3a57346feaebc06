// The rules of Word Search without a window: the deal, reading a selection
// from the dealt grid, the selection's two states, judging, where the
// look-ups go through the authoring steps, and the grid's rows.
#include "searchrules.h"
#include "testbed.h"

#include <QTest>

using search::Verdict;
Q_DECLARE_METATYPE(search::Verdict)

namespace {

// An 8 x 8 board whose cell (r, c) reads as the character 'A' + 8r + c, so
// every cell differs.
QString cellOf(int row, int column) { return QString(QChar(u'A' + row * 8 + column)); }

// Rules whose grid shows these 64 cells, row by row, dealt from their own
// distinct letters in the order they first appear.
void dealCells(search::SearchRules &rules, const QStringList &cells)
{
    QStringList table;
    for (const QString &c : cells)
        if (!table.contains(c))
            table << c;
    rules.setLetters(table);
    QList<double> draws;
    for (const QString &c : cells)
        draws << (table.size() > 1 ? double(table.indexOf(c)) / double(table.size() - 1) : 0.0);
    tarrow::setRandomSource([draws, i = 0]() mutable { return draws.value(i++); });
    rules.rollLetters();
    tarrow::setRandomSource({});
}

QStringList everyCell()
{
    QStringList cells;
    for (int i = 0; i < 64; ++i)
        cells << cellOf(i / 8, i % 8);
    return cells;
}

// The grid, a row a string, cells joined by "|".
QStringList rowsOf(const search::SearchRules &rules)
{
    QStringList rows;
    for (int r = 0; r < search::kGridRows; ++r) {
        QStringList cells;
        for (int c = 0; c < search::kGridColumns; ++c)
            cells << rules.cell(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestSearchRules : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { tarrow::setRandomSource({}); }
    void reading_data();
    void reading();
    void readingVisitsCellsFromStartToEnd();
    void multiCharacterCellsReadWhole();
    void seededDeal();
    void dealClearsTheSelection();
    void letterTables_data();
    void letterTables();
    void readingTheGrid_data();
    void readingTheGrid();
    void readingTheGridVisitsItsCells();
    void readingStopsAtTheGridsEdge();
    void noLettersDealNothing();
    void selectionStates();
    void judging_data();
    void judging();
    void acceptAndNewRound();
    void queries();
    void lookupThroughAuthoring_data();
    void lookupThroughAuthoring();
    void rowHeights();
};

void TestSearchRules::reading_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("startColumn");
    QTest::addColumn<int>("endRow");
    QTest::addColumn<int>("endColumn");
    QTest::addColumn<QList<int>>("cells"); // row * 8 + column, in reading order

    QTest::addRow("right") << 2 << 1 << 2 << 5 << QList<int>{17, 18, 19, 20, 21};
    QTest::addRow("left") << 2 << 5 << 2 << 1 << QList<int>{21, 20, 19, 18, 17};
    QTest::addRow("down") << 1 << 6 << 4 << 6 << QList<int>{14, 22, 30, 38};
    QTest::addRow("up") << 7 << 0 << 5 << 0 << QList<int>{56, 48, 40};
    QTest::addRow("down right") << 0 << 0 << 7 << 7 << QList<int>{0, 9, 18, 27, 36, 45, 54, 63};
    QTest::addRow("up right") << 6 << 0 << 3 << 3 << QList<int>{48, 41, 34, 27};
    QTest::addRow("down left") << 1 << 5 << 4 << 2 << QList<int>{13, 20, 27, 34};
    QTest::addRow("up left") << 7 << 7 << 5 << 5 << QList<int>{63, 54, 45};
    QTest::addRow("same cell") << 4 << 4 << 4 << 4 << QList<int>{36};
    QTest::addRow("neighbours across") << 3 << 3 << 3 << 4 << QList<int>{27, 28};
    QTest::addRow("neighbours on a diagonal") << 3 << 3 << 2 << 2 << QList<int>{27, 18};
    QTest::addRow("knight's move") << 2 << 1 << 4 << 2 << QList<int>{};
    QTest::addRow("off line far") << 0 << 0 << 7 << 6 << QList<int>{};
}

void TestSearchRules::reading()
{
    QFETCH(int, startRow);
    QFETCH(int, startColumn);
    QFETCH(int, endRow);
    QFETCH(int, endColumn);
    QFETCH(QList<int>, cells);
    QString expected;
    for (int cell : cells)
        expected += cellOf(cell / 8, cell % 8);
    QCOMPARE(search::readSelection(startRow, startColumn, endRow, endColumn, cellOf), expected);
}

void TestSearchRules::readingVisitsCellsFromStartToEnd()
{
    // The window moves its current cell over the cells read, in this order:
    // a word read backwards still visits each of its cells once.
    QList<QPoint> visited;
    const auto record = [&visited](int row, int column) {
        visited << QPoint(column, row);
        return QStringLiteral("x");
    };
    search::readSelection(5, 2, 5, 0, record);
    QCOMPARE(visited, (QList<QPoint>{{0, 5}, {1, 5}, {2, 5}}));
    visited.clear();
    search::readSelection(4, 4, 1, 1, record);
    QCOMPARE(visited, (QList<QPoint>{{4, 4}, {3, 3}, {2, 2}, {1, 1}}));
    visited.clear();
    search::readSelection(0, 0, 1, 2, record);
    QVERIFY(visited.isEmpty());
}

void TestSearchRules::multiCharacterCellsReadWhole()
{
    const auto board = [](int row, int column) {
        return (row + column) % 2 ? QStringLiteral("ch") : QStringLiteral("a");
    };
    QCOMPARE(search::readSelection(0, 0, 0, 3, board), QStringLiteral("achach"));
    QCOMPARE(search::readSelection(0, 3, 0, 0, board), QStringLiteral("chacha"));
    QCOMPARE(search::readSelection(0, 1, 0, 1, board), QStringLiteral("ch"));
}

// A seeded source deals the same grids as the game always has: these are
// the first two deals of the seed 11 from the letters a to z.
void TestSearchRules::seededDeal()
{
    const QStringList first = {"e|t|j|r|b|h|w|r", "n|w|h|c|w|k|g|i", "j|a|v|y|i|x|t|w", "i|m|l|a|c|p|k|u",
                               "w|x|g|f|g|m|z|b", "y|q|k|j|q|i|c|j", "h|c|n|d|k|p|z|j", "e|h|b|w|j|s|k|t"};
    const QStringList second = {"y|g|v|e|h|g|g|p", "s|l|z|h|u|x|f|o", "m|e|w|p|r|j|i|e", "g|t|j|e|z|j|k|c",
                                "v|p|t|r|m|u|c|m", "n|u|b|z|d|k|s|n", "k|f|l|l|n|o|m|d", "t|n|t|f|u|m|s|o"};
    testbed::Bed bed;
    bed.seed(11);
    search::SearchRules rules;
    rules.setLetters(testbed::latinLetters());
    QCOMPARE(rules.letterCount(), 26);
    rules.rollLetters();
    QCOMPARE(rowsOf(rules), first);
    rules.rollLetters();
    QCOMPARE(rowsOf(rules), second);
}

void TestSearchRules::dealClearsTheSelection()
{
    search::SearchRules rules;
    dealCells(rules, everyCell());
    QVERIFY(!rules.choose(1, 1));
    QVERIFY(rules.selectionStarted());
    dealCells(rules, everyCell());
    QVERIFY(!rules.selectionStarted());
    QCOMPARE(rules.startRow(), -1);
    QCOMPARE(rules.startColumn(), -1);
    // So the next choice only starts a selection.
    QVERIFY(!rules.choose(2, 2));
}

void TestSearchRules::letterTables_data()
{
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<bool>("usable");
    QTest::newRow("empty") << QStringList() << false;
    QTest::newRow("one") << QStringList{"k"} << true;
    QStringList full;
    for (int i = 0; i < 151; ++i)
        full << QString(QChar(0x100 + i));
    QTest::newRow("151") << full << true;
    QTest::newRow("152") << (full + QStringList{"a"}) << false;
    QTest::newRow("empty letter") << QStringList{"a", "", "b"} << false;
    QTest::newRow("blank letter") << QStringList{"a", " "} << false;
}

void TestSearchRules::letterTables()
{
    QFETCH(QStringList, letters);
    QFETCH(bool, usable);
    QCOMPARE(search::SearchRules::letterTableProblem(letters).isEmpty(), usable);
    if (!usable)
        return;
    search::SearchRules rules;
    rules.setLetters(letters);
    QCOMPARE(rules.letterCount(), int(letters.size()));
    QCOMPARE(rules.alphabet()[std::size_t(letters.size() - 1)], letters.last());
    // Whatever the draws, every cell holds a letter of the table.
    testbed::Bed bed;
    bed.seed(7);
    rules.rollLetters();
    for (int i = 0; i < 64; ++i)
        QVERIFY(letters.contains(rules.cell(i / 8, i % 8)));
}

// The word of a selection read from the rules' own grid, in the eight
// directions and off them.
void TestSearchRules::readingTheGrid_data()
{
    reading_data();
}

void TestSearchRules::readingTheGrid()
{
    QFETCH(int, startRow);
    QFETCH(int, startColumn);
    QFETCH(int, endRow);
    QFETCH(int, endColumn);
    QFETCH(QList<int>, cells);
    search::SearchRules rules;
    dealCells(rules, everyCell());
    QString expected;
    for (int cell : cells)
        expected += cellOf(cell / 8, cell % 8);
    rules.setCurrentWord(QStringLiteral("earlier"));
    QVERIFY(!rules.choose(startRow, startColumn));
    QVERIFY(rules.choose(endRow, endColumn));
    rules.readSelectedWord();
    QCOMPARE(rules.currentWord(), expected);
}

void TestSearchRules::readingTheGridVisitsItsCells()
{
    search::SearchRules rules;
    QStringList cells(64, QStringLiteral("x"));
    cells[0] = QStringLiteral("ch");
    cells[1] = QStringLiteral("a");
    cells[2] = QStringLiteral("t");
    dealCells(rules, cells);
    QList<QPoint> visited;
    rules.choose(0, 2);
    rules.choose(0, 0);
    rules.readSelectedWord([&visited](int row, int column) { visited << QPoint(column, row); });
    QCOMPARE(rules.currentWord(), QStringLiteral("tach"));
    QCOMPARE(visited, (QList<QPoint>{{0, 0}, {1, 0}, {2, 0}}));
}

// Cells named past the grid's edge hold nothing: the word keeps only the
// cells on the grid, never those of the next row.
void TestSearchRules::readingStopsAtTheGridsEdge()
{
    search::SearchRules rules;
    dealCells(rules, everyCell());
    rules.choose(0, 6);
    rules.choose(0, 9);
    rules.readSelectedWord();
    QCOMPARE(rules.currentWord(), cellOf(0, 6) + cellOf(0, 7));
    rules.choose(6, 7);
    rules.choose(8, 7);
    rules.readSelectedWord();
    QCOMPARE(rules.currentWord(), cellOf(6, 7) + cellOf(7, 7));
}

// Without letters a deal draws nothing and leaves the grid as it was.
void TestSearchRules::noLettersDealNothing()
{
    search::SearchRules rules;
    dealCells(rules, everyCell());
    rules.setLetters({});
    QCOMPARE(rules.letterCount(), 0);
    int drawn = 0;
    tarrow::setRandomSource([&drawn] {
        ++drawn;
        return 0.0;
    });
    rules.choose(3, 3);
    rules.rollLetters();
    QCOMPARE(drawn, 0);
    QCOMPARE(rules.cell(0, 0), cellOf(0, 0));
    QCOMPARE(rules.cell(7, 7), cellOf(7, 7));
    QVERIFY(!rules.selectionStarted());
}

void TestSearchRules::selectionStates()
{
    search::SearchRules game;
    QVERIFY(!game.selectionStarted());
    QVERIFY(!game.choose(2, 3));
    QVERIFY(game.selectionStarted());
    QCOMPARE(game.startRow(), 2);
    QCOMPARE(game.startColumn(), 3);
    QVERIFY(game.choose(5, 6));
    QCOMPARE(game.endRow(), 5);
    QCOMPARE(game.endColumn(), 6);
    // A choice after a finished selection that nobody cleared starts anew.
    QVERIFY(!game.choose(1, 1));
    QCOMPARE(game.endColumn(), -1);
    QCOMPARE(game.startColumn(), 1);
    game.clearSelection();
    QVERIFY(!game.selectionStarted());
    QCOMPARE(game.startColumn(), -1);
    QCOMPARE(game.startRow(), -1);
}

void TestSearchRules::judging_data()
{
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("word");
    QTest::addColumn<Verdict>("verdict");
    QTest::addRow("empty") << QString() << QString() << Verdict::TooShort;
    QTest::addRow("two letters") << QString() << QStringLiteral("ab") << Verdict::TooShort;
    QTest::addRow("three letters") << QString() << QStringLiteral("cat") << Verdict::LookUp;
    QTest::addRow("found") << QStringLiteral(" dog  cat ") << QStringLiteral("cat") << Verdict::AlreadyFound;
    QTest::addRow("part of a found word") << QStringLiteral(" cats ") << QStringLiteral("cat") << Verdict::LookUp;
    QTest::addRow("capitals differ") << QStringLiteral(" cat ") << QStringLiteral("Cat") << Verdict::LookUp;
    QTest::addRow("reversed") << QStringLiteral(" tac ") << QStringLiteral("cat") << Verdict::LookUp;
}

void TestSearchRules::judging()
{
    QFETCH(QString, found);
    QFETCH(QString, word);
    QFETCH(Verdict, verdict);
    search::SearchRules game;
    for (const QString &w : found.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        game.setCurrentWord(w);
        game.accept();
    }
    QCOMPARE(game.wordsFound(), found);
    game.setCurrentWord(word);
    QCOMPARE(game.judge(), verdict);
}

void TestSearchRules::acceptAndNewRound()
{
    search::SearchRules game;
    game.setCurrentWord(QStringLiteral("owl"));
    game.accept();
    QCOMPARE(game.playerScore(), 1);
    QCOMPARE(game.judge(), Verdict::AlreadyFound);
    game.newRound();
    QCOMPARE(game.playerScore(), 0);
    QCOMPARE(game.wordsFound(), QString());
    // The last word survives the new round and is judged afresh.
    QCOMPARE(game.currentWord(), QStringLiteral("owl"));
    QCOMPARE(game.judge(), Verdict::LookUp);
}

void TestSearchRules::queries()
{
    QString side = QStringLiteral("home");
    search::SearchRules game(side);
    QCOMPARE(game.lookup().lookupQuery(), QStringLiteral("select Word, ID from \"Default\" where Word = ?;"));
    for (const bool target : {false, true}) {
        game.lookup().returnFromAuthoring(target);
        QCOMPARE(game.lookup().lookupQuery(),
                 QStringLiteral("select TargetWord as Word, WordID as ID from Words where TargetWord = ?;"));
    }
    game.lookup().returnFromAuthoring(false);
    QCOMPARE(game.lookup().sideWordListQuery(),
             QStringLiteral("select homeword as word, WordID as ID from words where category <> 'Letter' and "
                            "homeword is not null order by homeword;"));
}

// Where the look-up goes after the side options clicked and a Return (or
// none: the close box): the look-up's form, its table and field, the letter
// table of the next deal and the folder of the recordings.
void TestSearchRules::lookupThroughAuthoring_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("returnedWith"); // -1: no Return; else the option selected then (0 none, 1 target)
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("side");
    QTest::addRow("close box only") << QList<int>{} << -1 << "Word" << "HomeLetters" << "home";
    QTest::addRow("a side, then the close box") << QList<int>{1} << -1 << "Word" << "HomeLetters" << "target";
    QTest::addRow("no side, Return") << QList<int>{} << 0 << "homeword" << "HomeLetters" << "home";
    QTest::addRow("home, Return") << QList<int>{0} << 0 << "homeword" << "HomeLetters" << "target";
    QTest::addRow("target, Return") << QList<int>{1} << 1 << "targetword" << "TargetLetters" << "target";
    QTest::addRow("home, target, home, Return") << QList<int>{0, 1, 0} << 0 << "homeword" << "HomeLetters"
                                                << "target";
}

void TestSearchRules::lookupThroughAuthoring()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, returnedWith);
    QFETCH(QString, field);
    QFETCH(QString, letters);
    QFETCH(QString, side);
    QString languageSide = QStringLiteral("target");
    search::SearchRules rules(languageSide);
    // Making the rules leaves the program's side alone; the start-up sets it.
    QCOMPARE(languageSide, QStringLiteral("target"));
    rules.lookup().reset();
    QCOMPARE(languageSide, QStringLiteral("home"));
    QCOMPARE(rules.lookup().wordTable(), QStringLiteral("Default"));
    QCOMPARE(rules.lookup().wordField(), QStringLiteral("Word"));
    QCOMPARE(rules.lookup().letterTable(), QStringLiteral("HomeLetters"));

    for (int index : clicks)
        rules.lookup().chooseSide(index);
    if (returnedWith >= 0)
        rules.lookup().returnFromAuthoring(returnedWith == 1);
    QCOMPARE(rules.lookup().wordField(), field);
    QCOMPARE(rules.lookup().wordTable(), returnedWith >= 0 ? QStringLiteral("words") : QStringLiteral("Default"));
    QCOMPARE(rules.lookup().letterTable(), letters);
    QCOMPARE(languageSide, side);
    QCOMPARE(rules.lookup().languageSide(), side);
    QCOMPARE(rules.lookup().startupForms(), returnedWith < 0);
    const QString expected =
        returnedWith < 0 ? QStringLiteral("select Word, ID from \"Default\" where Word = ?;")
                         : QStringLiteral("select TargetWord as Word, WordID as ID from Words where TargetWord = ?;");
    QCOMPARE(rules.lookup().lookupQuery(), expected);
}

void TestSearchRules::rowHeights()
{
    QCOMPARE(search::rowHeightTwips(3270, 8), 409);
    QCOMPARE(search::rowHeightTwips(3272, 8), 410);
    QCOMPARE(search::rowHeightTwips(3270, 0), 0);
}

QTEST_GUILESS_MAIN(TestSearchRules)
#include "tst_searchrules.moc"
