// The rules of Word Search without a window: reading a selection, the
// selection's two states, judging, the look-up queries and the grid's rows.
#include "searchrules.h"

#include <QTest>

using search::Verdict;
Q_DECLARE_METATYPE(search::Verdict)

namespace {

// An 8 x 8 board whose cell (r, c) reads as the character 'A' + 8r + c, so
// every cell differs.
QString cellOf(int row, int column) { return QString(QChar(u'A' + row * 8 + column)); }

} // namespace

class TestSearchRules : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void readingVisitsCellsFromStartToEnd();
    void multiCharacterCellsReadWhole();
    void selectionStates();
    void judging_data();
    void judging();
    void acceptAndNewRound();
    void queries();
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

void TestSearchRules::selectionStates()
{
    search::SearchGame game;
    QVERIFY(!game.selectionStarted());
    QVERIFY(!game.choose(2, 3));
    QVERIFY(game.selectionStarted());
    QCOMPARE(game.startRow, 2);
    QCOMPARE(game.startColumn, 3);
    QVERIFY(game.choose(5, 6));
    QCOMPARE(game.endRow, 5);
    QCOMPARE(game.endColumn, 6);
    // A choice after a finished selection that nobody cleared starts anew.
    QVERIFY(!game.choose(1, 1));
    QCOMPARE(game.endColumn, -1);
    QCOMPARE(game.startColumn, 1);
    game.clearSelection();
    QVERIFY(!game.selectionStarted());
    QCOMPARE(game.startColumn, -1);
    QCOMPARE(game.startRow, -1);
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
    search::SearchGame game;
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
    search::SearchGame game;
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
    search::SearchGame game;
    QVERIFY(game.startupLookup());
    QCOMPARE(game.lookupQuery(), QStringLiteral("select Word, ID from \"Default\" where Word = ?;"));
    game.wordTable = QStringLiteral("words");
    for (const char *field : {"homeword", "targetword"}) {
        game.wordField = QString::fromLatin1(field);
        QVERIFY(!game.startupLookup());
        QCOMPARE(game.lookupQuery(),
                 QStringLiteral("select TargetWord as Word, WordID as ID from Words where TargetWord = ?;"));
    }
    QCOMPARE(search::wordListQuery(QStringLiteral("homeword"), QStringLiteral("words")),
             QStringLiteral("select homeword as word, WordID as ID from words where category <> 'Letter' and "
                            "homeword is not null order by homeword;"));
}

void TestSearchRules::rowHeights()
{
    QCOMPARE(search::rowHeightTwips(3270, 8), 409);
    QCOMPARE(search::rowHeightTwips(3272, 8), 410);
    QCOMPARE(search::rowHeightTwips(3270, 0), 0);
}

QTEST_APPLESS_MAIN(TestSearchRules)
#include "tst_searchrules.moc"
