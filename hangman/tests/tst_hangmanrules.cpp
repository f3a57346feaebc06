// Hangman's game without a window: which rows can be drawn on a board, the
// draw, the levels and their lists, the judging of letters and the counters.
#include "hangmanrules.h"

#include <QtTest>

class TestHangmanRules : public QObject {
    Q_OBJECT
private slots:
    void candidateCheck_data();
    void candidateCheck();
    void candidateBytes_data();
    void candidateBytes();
    void guessRule();
    void wordEnds_data();
    void wordEnds();
    void listFollowsLevel();
    void drawTakesPlayableRows();
};

namespace {
QStringList spanishBoard()
{
    QStringList letters;
    for (char c = 'a'; c <= 'z'; ++c) {
        if (c != 'i')
            letters << QString(QLatin1Char(c));
    }
    letters << QStringLiteral("ch") << QStringLiteral("ll") << QStringLiteral("ñ") << QStringLiteral("é")
            << QStringLiteral("i̇"); // i with a dot above, two characters: what "İ" lowers to
    return letters;
}
} // namespace

void TestHangmanRules::candidateCheck_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<bool>("drawable");
    QTest::newRow("plain") << "gato" << true;
    QTest::newRow("letter the board lacks") << "gatito" << false;
    QTest::newRow("blanks and capitals") << "  Gato \t" << true;
    QTest::newRow("letters of two characters") << "Chollo" << true;
    QTest::newRow("accented capital") << "ÑANDÉ" << true;
    QTest::newRow("accent the board lacks") << "café" << true;
    QTest::newRow("character the board lacks") << "garçon" << false;
    QTest::newRow("hyphen") << "a-b" << false;
    QTest::newRow("inner blank") << "o x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("apostrophe") << "l'eau" << false;
    QTest::newRow("composed by normal form C") << QStringLiteral("cafe\u0301") << true;
    // The board has "i̇" but no plain "i": only the full lowering finds it.
    QTest::newRow("capital I with a dot lowers to two") << QStringLiteral("\u0130nd") << true;
    QTest::newRow("longer than the quick buffer") << QString(40, u'a') << true;
    QTest::newRow("long with a letter the board lacks") << QString(40, u'a') + u'ç' << false;
    QTest::newRow("no-break space around") << QStringLiteral("\u00a0gato\u00a0") << true;
}

// The quick check of a list's row agrees with the rule it stands for.
void TestHangmanRules::candidateCheck()
{
    QFETCH(QString, candidate);
    QFETCH(bool, drawable);
    const QStringList letters = spanishBoard();
    const tarrow::LetterSplitter board(letters);
    QCOMPARE(hangman::isDrawable(hangman::playedWord(candidate), board), drawable);
    QCOMPARE(hangman::isDrawableCandidate(candidate, board), drawable);
    // A list's rows are checked as the dictionary holds them, in UTF-8.
    const QByteArray bytes = candidate.toUtf8();
    QCOMPARE(hangman::isDrawableCandidate(QUtf8StringView(bytes), board), drawable);
}

// A row in UTF-8 is judged as the text its bound label would show, the
// malformed ones included (decoded with replacement characters).
void TestHangmanRules::candidateBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("drawable");
    QTest::newRow("two-byte letters") << QByteArray("a\xc3\xb1o") << true;            // año
    QTest::newRow("two-byte capital") << QByteArray("\xc3\x91" "and\xc3\xa9") << true; // Ñandé
    QTest::newRow("overlong a") << QByteArray("g\xc1\xa1to") << false;
    QTest::newRow("lone continuation byte") << QByteArray("ga\xa9to") << false;
    QTest::newRow("lead byte at the end") << QByteArray("gato\xc3") << false;
    QTest::newRow("three bytes, composed") << QByteArray("cafe\xcc\x81") << true; // e + U+0301
    QTest::newRow("three bytes, no letter") << QByteArray("ga\xe2\x82\xac") << false; // €
    QTest::newRow("no-break space around") << QByteArray("\xc2\xa0gato\xc2\xa0") << true;
    QTest::newRow("longer than the quick buffer") << QByteArray(70, 'a') << true;
    QTest::newRow("long, hyphen at its end") << QByteArray(70, 'a') + '-' << false;
    QTest::newRow("zero byte") << QByteArray("ga\0to", 5) << false;
}

void TestHangmanRules::candidateBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, drawable);
    const tarrow::LetterSplitter board(spanishBoard());
    QCOMPARE(hangman::isDrawableCandidate(QUtf8StringView(bytes), board), drawable);
    QCOMPARE(hangman::isDrawableCandidate(QString::fromUtf8(bytes), board), drawable);
}

namespace {
QStringList latinBoard()
{
    QStringList letters;
    for (char c = 'a'; c <= 'z'; ++c)
        letters << QString(QLatin1Char(c));
    return letters;
}

// A game on these letters with word in play.
void play(hangman::HangmanRules &game, const QStringList &letters, const QString &word)
{
    game.setLetters(letters);
    game.beginList(1);
    game.offerRow(word);
    game.playWord(word);
}
} // namespace

void TestHangmanRules::guessRule()
{
    using hangman::WordState;
    hangman::HangmanRules game;
    play(game, latinBoard(), QStringLiteral("llama"));
    QCOMPARE(game.row(), QStringLiteral("?????"));
    QVERIFY(game.guess(QStringLiteral("l")).found);
    QCOMPARE(game.row(), QStringLiteral("ll???"));
    const auto miss = game.guess(QStringLiteral("e"));
    QVERIFY(!miss.found);
    QCOMPARE(game.wrongGuesses(), 1);
    QCOMPARE(miss.state, WordState::Going);
    // The comparison is exact: an accented letter matches only itself.
    QVERIFY(!game.guess(QStringLiteral("á")).found);
    QVERIFY(!game.guess(QStringLiteral("L")).found);
    QCOMPARE(game.wrongGuesses(), 3);
    // A right letter picked twice costs nothing.
    QVERIFY(game.guess(QStringLiteral("l")).found);
    QCOMPARE(game.wrongGuesses(), 3);

    // A letter of the table written with two characters ("ch", "ll") is found
    // wherever it stands, rather than being a miss every time.
    hangman::HangmanRules chGame;
    play(chGame, latinBoard() << QStringLiteral("ch"), QStringLiteral("chocolate"));
    QCOMPARE(chGame.row(), QStringLiteral("????????"));
    QVERIFY(chGame.guess(QStringLiteral("ch")).found);
    QCOMPARE(chGame.row(), QStringLiteral("ch???????"));
    QVERIFY(!chGame.guess(QStringLiteral("ll")).found);
    QCOMPARE(chGame.wrongGuesses(), 1);

    QCOMPARE(hangman::drawIndex(5, 0.0), 0);
    QCOMPARE(hangman::drawIndex(5, 0.9999999), 4);
    QCOMPARE(hangman::drawIndex(40000, 0.99999), 39999);
}

void TestHangmanRules::wordEnds_data()
{
    QTest::addColumn<QStringList>("picks");
    QTest::addColumn<int>("reprieved");
    QTest::addColumn<int>("hanged");
    QTest::addColumn<int>("misses");
    QTest::newRow("solved") << QStringList{"c", "a", "t"} << 1 << 0 << 0;
    QTest::newRow("solved after three misses") << QStringList{"x", "y", "z", "t", "a", "c"} << 1 << 0 << 3;
    QTest::newRow("five misses go on") << QStringList{"b", "d", "e", "f", "g"} << 0 << 0 << 5;
    QTest::newRow("sixth miss hangs") << QStringList{"b", "d", "e", "f", "g", "h"} << 0 << 1 << 6;
    QTest::newRow("picks after the end change nothing") << QStringList{"c", "a", "t", "x", "y"} << 1 << 0 << 0;
}

// A finished word raises its counter once and takes no more letters.
void TestHangmanRules::wordEnds()
{
    QFETCH(QStringList, picks);
    QFETCH(int, reprieved);
    QFETCH(int, hanged);
    QFETCH(int, misses);
    hangman::HangmanRules game;
    play(game, latinBoard(), QStringLiteral("cat"));
    for (const QString &letter : picks)
        game.guess(letter);
    QCOMPARE(game.reprievedCount(), reprieved);
    QCOMPARE(game.hangedCount(), hanged);
    QCOMPARE(game.wrongGuesses(), misses);
    QCOMPARE(game.takesLetters(), reprieved + hanged == 0);
    QVERIFY(game.hasWord());
    QCOMPARE(game.word(), QStringLiteral("cat"));
}

// A list serves the level it was made for; another level, new letters or a
// return from authoring ask for a new one.
void TestHangmanRules::listFollowsLevel()
{
    hangman::HangmanRules game;
    game.start();
    QCOMPARE(game.level(), 0);
    QCOMPARE(game.wordListLevel(), 1);
    QVERIFY(game.needsList());
    QCOMPARE(game.word(), QString());
    play(game, latinBoard(), QStringLiteral("owl"));
    QCOMPARE(game.wordListLevel(), 0);
    QVERIFY(!game.needsList());
    game.selectLevel(0);
    QVERIFY(!game.needsList());
    game.selectLevel(3);
    QVERIFY(game.needsList());
    game.selectLevel(0);
    QVERIFY(!game.needsList());
    game.setLetters(latinBoard());
    QVERIFY(game.needsList());

    // Back from authoring: level 2 after a list of level 1, else level 1.
    hangman::HangmanRules one;
    one.start();
    one.selectLevel(1);
    play(one, latinBoard(), QStringLiteral("owl"));
    one.returnFromAuthoring();
    QCOMPARE(one.level(), 2);
    QVERIFY(one.needsList());
    hangman::HangmanRules five;
    five.start();
    five.selectLevel(5);
    play(five, latinBoard(), QStringLiteral("owl"));
    five.returnFromAuthoring();
    QCOMPARE(five.level(), 1);
    QVERIFY(five.needsList());
}

// The draw goes over the rows that can be played, and names their place in the list.
void TestHangmanRules::drawTakesPlayableRows()
{
    hangman::HangmanRules game;
    game.setLetters(latinBoard() << QStringLiteral("ch"));
    game.beginList(6);
    for (const char *row : {"a-b", "Chat ", "o x", "çava", "owl", "   "})
        game.offerRow(QString::fromUtf8(row));
    QCOMPARE(game.wordCount(), 6);
    QVERIFY(game.hasPlayableWord());
    QCOMPARE(game.drawRow(0.0), 1);
    QCOMPARE(game.drawRow(0.49), 1);
    QCOMPARE(game.drawRow(0.5), 4);
    QCOMPARE(game.drawRow(0.999999), 4);
    game.playWord(QStringLiteral("Chat "));
    QCOMPARE(game.word(), QStringLiteral("chat"));
    QCOMPARE(game.row(), QStringLiteral("???"));

    game.beginList(2);
    game.offerRow(QStringLiteral("a-b"));
    game.offerRow(QString());
    QVERIFY(!game.hasPlayableWord());
    game.stopPlay();
    QVERIFY(!game.hasWord());
    QVERIFY(!game.takesLetters());
    QCOMPARE(game.word(), QString());
}

QTEST_MAIN(TestHangmanRules)
#include "tst_hangmanrules.moc"
