// Playing hangman through its window: levels, the word draw, letter guesses,
// results and the sounds they play.
#include "hangmanfixture.h"
#include "hangmanrules.h"

using namespace hangmantest;

// Each slot drives the window through the Bed fixture: clicks on pictures, picks on letters and
// queued random draws. It then reads labels, counters and the sounds the fixture's player
// recorded.
class TestHangmanGame : public QObject {
    Q_OBJECT
private slots:
    void levelQuery();
    void levelMarkers_data();
    void levelMarkers();
    void listRebuildRule();
    void drawReachesEveryPlayableRow();
    void noPlayableWord_data();
    void noPlayableWord();
    void storedWordIsTrimmedAndLowered();
    void everyDrawnWordCanBeSolved_data();
    void everyDrawnWordCanBeSolved();
    void letterTwiceSolves();
    void sixthMissLoses();
    void winAfterThreeMisses();
    void emptyCellsAndEndedWord();
    void newWordMidWord();
    void soundsOnBothSides_data();
    void soundsOnBothSides();
    void missingWordIdPlaysNoRecording();
    void gridTakesOnlyPlayerChoices();
    void seededDrawsStay();
    void labelsReadWhatTheyShow();

private:
    // Sound paths under the CD folder are cut to the part after that prefix, so expectations stay
    // free of the test's temporary folder. Other paths are kept whole.
    static QStringList lettersOf(const QStringList &played, const QString &cd)
    {
        QStringList out;
        for (const QString &p : played)
            out << (p.startsWith(cd) ? p.mid(cd.size()) : p);
        return out;
    }
};

// The word query is checked as text for two levels. The start-up query equals the level-0 query
// for the same side.
void TestHangmanGame::levelQuery()
{
    QCOMPARE(hangman::levelWordQuery(QStringLiteral("home"), 0),
             QStringLiteral("select homeword as word from words where homesize > 2 and homesize < 5;"));
    QCOMPARE(hangman::levelWordQuery(QStringLiteral("target"), 9),
             QStringLiteral("select targetword as word from words where targetsize > 2 and targetsize < 14;"));
    QCOMPARE(hangman::startupWordQuery(QStringLiteral("home")),
             QStringLiteral("select homeword as word from words where homesize > 2 and homesize < 5;"));

    // The limits hold against a real list: level 0 takes 3 and 4 letters, level 9 up to 13.
    Bed bed;
    QList<Word> words;
    // The words have 2, 3, 4, 5, 13 and 14 letters. Level 0 takes the 3- and 4-letter words (2
    // words). Level 9 also takes 5 and 13 (4 words). 2 and 14 are never taken.
    for (int n : {2, 3, 4, 5, 13, 14})
        words << Word{QString(n, QLatin1Char('a'))};
    bed.makeDictionary(Bed::latinLetters(), words);
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(w.wordCount(), 2);
    // Clicking the level-9 gravestone only sets the level. The list is rebuilt at the next Image1
    // click.
    bed.click(QStringLiteral("Image5_9"));
    QCOMPARE(bed.window->rules().level(), 9);
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(w.wordCount(), 4);
}

void TestHangmanGame::levelMarkers_data()
{
    // Every row starts from level 4, set in the test itself. "face 0 after 4" checks that a face
    // click lowers the level.
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<int>("level");
    QTest::addRow("gravestone 4") << QStringLiteral("Image5_4") << 4;
    QTest::addRow("face 0 after 4") << QStringLiteral("Image4_0") << 0;
    QTest::addRow("gravestone 9") << QStringLiteral("Image5_9") << 9;
}

void TestHangmanGame::levelMarkers()
{
    QFETCH(QString, clicked);
    QFETCH(int, level);
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {});
    bed.start();
    bed.click(QStringLiteral("Image5_4"));
    bed.click(clicked);
    QCOMPARE(bed.window->rules().level(), level);
    // Faces 0…level are visible and gravestones level+1…9. At level 4 that means faces 0–4 and
    // gravestones 5–9.
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(bed.label(QStringLiteral("Image4_%1").arg(k))->isVisible(), k <= level);
        QCOMPARE(bed.label(QStringLiteral("Image5_%1").arg(k))->isVisible(), k > level);
    }
}

void TestHangmanGame::listRebuildRule()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("cat")}, {QStringLiteral("dog")}});
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(w.wordCount(), 2);
    // The first new word built the list for level 0, replacing the start-up value 1.
    QCOMPARE(bed.window->rules().wordListLevel(), 0);

    // A word added now is not seen while the level stays.
    bed.addWord({QStringLiteral("owl")});
    // Clicking face 0 keeps level 0, so the list is not rebuilt and owl stays unseen.
    bed.click(QStringLiteral("Image4_0"));
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(w.wordCount(), 2);

    // Another level rebuilds the list, at the next new word only.
    bed.click(QStringLiteral("Image5_2"));
    QCOMPARE(w.wordCount(), 2);
    QCOMPARE(bed.window->rules().wordListLevel(), 0);
    // Only now, at the new word, is the list rebuilt for level 2, and owl appears.
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(w.wordCount(), 3);
    QCOMPARE(bed.window->rules().wordListLevel(), 2);
}

// Only ant, bee and cow are playable. Rows with a hyphen or blank, or only spaces, are passed over
// without a message.
void TestHangmanGame::drawReachesEveryPlayableRow()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(),
                       {{QStringLiteral("ant")}, {QStringLiteral("a-b")}, {QStringLiteral("o x")}, {QStringLiteral("bee")},
                        {QStringLiteral("   ")}, {QStringLiteral("cow")}, {QStringLiteral("x-y")}});
    auto &w = bed.start();

    // draws() queues the next random value in [0, 1) for the word draw.
    bed.draws({0.0});
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(w.wordInPlay(), QStringLiteral("ant"));
    // A draw near 1 lands on cow, the last playable row, although x-y is stored after it.
    bed.draws({0.999999});
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(w.wordInPlay(), QStringLiteral("cow"));

    QSet<QString> seen;
    // Sixty evenly spread draws hit exactly the three playable words and nothing else.
    for (int i = 0; i < 60; ++i) {
        bed.draws({i / 60.0});
        bed.click(QStringLiteral("Image1"));
        seen.insert(w.wordInPlay());
    }
    QCOMPARE(seen, (QSet<QString>{QStringLiteral("ant"), QStringLiteral("bee"), QStringLiteral("cow")}));
    QVERIFY(bed.dialogs.messages.isEmpty());

    // The list's very last row, when it is playable.
    Bed last;
    // Here the last stored row is playable, and a draw near 1 must still reach it.
    last.makeDictionary(Bed::latinLetters(), {{QStringLiteral("x-y")}, {QStringLiteral("ant")}, {QStringLiteral("owl")}});
    auto &game = last.start();
    last.draws({0.999999});
    last.click(QStringLiteral("Image1"));
    QCOMPARE(game.wordInPlay(), QStringLiteral("owl"));
}

void TestHangmanGame::noPlayableWord_data()
{
    QTest::addColumn<QStringList>("words");
    // Level 0 takes 3 or 4 letters, so eight-letter "elephant" leaves the list empty.
    QTest::addRow("empty list") << QStringList{QStringLiteral("elephant")};
    QTest::addRow("hyphens and blanks only") << QStringList{QStringLiteral("a-b"), QStringLiteral("o x"), QStringLiteral("   ")};
    // No letter of the board is an apostrophe, a tab or a no-break space:
    // such words could never be solved.
    QTest::addRow("apostrophe") << QStringList{QStringLiteral("l'an")};
    QTest::addRow("tab") << QStringList{QStringLiteral("ab\tc")};
    QTest::addRow("no-break space") << QStringList{QStringLiteral("a\u00a0bc")};
    // Neither "İ" nor "ç" is one of the a–z board letters.
    QTest::addRow("letter the board lacks") << QStringList{QStringLiteral("İlk"), QStringLiteral("çay")};
}

// When no word is playable, one message starting "HANGMAN: " is shown, no word is set and later
// picks play nothing.
void TestHangmanGame::noPlayableWord()
{
    QFETCH(QStringList, words);
    Bed bed;
    QList<Word> list;
    for (const QString &word : words)
        list << Word{word};
    bed.makeDictionary(Bed::latinLetters(), list);
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(bed.dialogs.messages.size(), 1);
    QVERIFY(bed.dialogs.messages[0].startsWith(QLatin1String("HANGMAN: ")));
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QString());
    QCOMPARE(w.wordInPlay(), QString());
    bed.pick(QStringLiteral("a"));
    QVERIFY(bed.player.played.isEmpty());
    QCOMPARE(w.reprievedCount(), 0);
}

// The stored word has a capital and a trailing blank. It is played trimmed and lower-cased: four
// "?" and no miss for "k".
void TestHangmanGame::storedWordIsTrimmedAndLowered()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {});
    // The row is written with SQL so the blank and the capital reach the table, which Word{} might
    // not keep.
    bed.sql(QStringLiteral("insert into Words (HomeWord, HomeSize) values ('Kiwi ', 4)"));
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(w.wordInPlay(), QStringLiteral("kiwi"));
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QStringLiteral("????"));
    bed.pick(QStringLiteral("k"));
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QStringLiteral("k???"));
    QCOMPARE(w.wrongGuesses(), 0);
}

void TestHangmanGame::everyDrawnWordCanBeSolved_data()
{
    QTest::addColumn<QStringList>("extraLetters"); // after a to z
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("letters"); // how many the word row shows
    QTest::addColumn<QStringList>("picks");
    const QString e = QStringLiteral("é");
    // The stored word uses e plus a combining acute. The board's "é" still matches, giving 3
    // letters and 3 "?".
    QTest::addRow("word with decomposed accents") << QStringList{e} << QStringLiteral("e\u0301te\u0301") << 3 << 3
                                                  << QStringList{e, QStringLiteral("t")};
    // This time the letter table holds E plus a combining acute and the word holds precomposed
    // "Été". The pick "é" must match both.
    QTest::addRow("letter table with a decomposed accent")
        << QStringList{QStringLiteral("E\u0301")} << QStringLiteral("Été") << 3 << 3 << QStringList{e, QStringLiteral("t")};
    // "İ" lower-cased is "i" + a combining dot: one letter of a Turkish board.
    QTest::addRow("dotted capital I") << QStringList{QStringLiteral("İ")} << QStringLiteral("İlk") << 3 << 3
                                      << QStringList{QStringLiteral("i\u0307"), QStringLiteral("l"), QStringLiteral("k")};
    // "chat" is stored with size 4 but shows 3 "?", since "ch" is a single board letter.
    QTest::addRow("letter of two characters") << QStringList{QStringLiteral("ch")} << QStringLiteral("chat") << 4 << 3
                                              << QStringList{QStringLiteral("ch"), QStringLiteral("a"), QStringLiteral("t")};
}

// The word row shows one "?" for each letter of the board the word is made
// of, and picking those letters solves it.
void TestHangmanGame::everyDrawnWordCanBeSolved()
{
    QFETCH(QStringList, extraLetters);
    QFETCH(QString, stored);
    QFETCH(int, size);
    QFETCH(int, letters);
    QFETCH(QStringList, picks);
    Bed bed;
    bed.makeDictionary(Bed::latinLetters() + extraLetters, {});
    // The word is bound as a parameter, so its exact code points reach the table unchanged.
    bed.sql(QStringLiteral("insert into Words (HomeWord, HomeSize) values (?, %1)").arg(size), {stored});
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));
    QVERIFY(bed.dialogs.messages.isEmpty());
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QString(letters, QLatin1Char('?')));
    for (const QString &letter : picks)
        bed.pick(letter);
    // The picks must solve the word with no miss, so every letter of the word was matched to a
    // board letter.
    QCOMPARE(w.reprievedCount(), 1);
    QCOMPARE(w.wrongGuesses(), 0);
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), w.wordInPlay());
}

void TestHangmanGame::letterTwiceSolves()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("kiwi")}});
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(bed.visibleGallows(), 0);
    // One pick of "i" reveals both of its places.
    bed.pick(QStringLiteral("i"));
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QStringLiteral("?i?i"));
    bed.pick(QStringLiteral("k"));
    bed.pick(QStringLiteral("w"));
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QStringLiteral("kiwi"));
    QCOMPARE(bed.label(QStringLiteral("wins"))->text(), QStringLiteral("1"));
    QCOMPARE(bed.label(QStringLiteral("losses"))->text(), QString());
    QCOMPARE(w.reprievedCount(), 1);
    QCOMPARE(bed.visibleGallows(), 0);
    QVERIFY(!bed.grid()->isEnabled());
    // The chosen cell is emptied, the last one too.
    QCOMPARE(bed.grid()->cellText(3, 1), QString()); // w
    QCOMPARE(bed.grid()->cellText(1, 1), QString()); // i

    // Another word brings every letter back.
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(bed.grid()->cellText(3, 1), QStringLiteral("w"));
    QVERIFY(bed.grid()->isEnabled());
}

// The word is lost on the sixth wrong guess. Five misses leave the board open and no loss counted.
void TestHangmanGame::sixthMissLoses()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("kiwi")}});
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));
    for (const char *miss : {"a", "b", "c", "d", "e"})
        bed.pick(QLatin1String(miss));
    // The gallows picture shown equals the number of wrong guesses.
    QCOMPARE(bed.visibleGallows(), 5);
    QCOMPARE(w.wrongGuesses(), 5);
    QVERIFY(bed.grid()->isEnabled());
    QCOMPARE(bed.label(QStringLiteral("losses"))->text(), QString());
    // A right letter never moves the gallows.
    bed.pick(QStringLiteral("k"));
    QCOMPARE(bed.visibleGallows(), 5);
    bed.pick(QStringLiteral("f"));
    // "f" is letter 5, cell (0,5), and is emptied like any other pick.
    QCOMPARE(bed.visibleGallows(), 6);
    QCOMPARE(w.wrongGuesses(), 6);
    QCOMPARE(bed.label(QStringLiteral("losses"))->text(), QStringLiteral("1"));
    QCOMPARE(bed.label(QStringLiteral("wins"))->text(), QString());
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QStringLiteral("kiwi"));
    QVERIFY(!bed.grid()->isEnabled());
    QCOMPARE(bed.grid()->cellText(0, 5), QString()); // f
}

// A win keeps the gallows at the misses made, 3 here, and counts no loss.
void TestHangmanGame::winAfterThreeMisses()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("owl")}});
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));
    for (const char *letter : {"a", "b", "c", "o", "w", "l"})
        bed.pick(QLatin1String(letter));
    QCOMPARE(w.reprievedCount(), 1);
    QCOMPARE(bed.label(QStringLiteral("wins"))->text(), QStringLiteral("1"));
    QCOMPARE(bed.visibleGallows(), 3);
    QCOMPARE(w.hangedCount(), 0);
}

// Clicks on empty cells must play nothing and count no miss.
void TestHangmanGame::emptyCellsAndEndedWord()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("owl")}});
    // The update runs before start(), so the board loads a blank where "x" was, cell 23 = (3,2).
    bed.sql(QStringLiteral("update HomeLetters set Word = ' ' where Word = 'x'"));
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));

    // The two cells past the 26 letters, and the blank cell.
    bed.clickCell(3, 5);
    bed.clickCell(3, 6);
    bed.clickCell(3, 2);
    QVERIFY(bed.player.played.isEmpty());
    QCOMPARE(w.wrongGuesses(), 0);

    // A picked cell is empty and takes no second pick.
    bed.pick(QStringLiteral("a"));
    QCOMPARE(bed.player.played.size(), 1);
    // (0,0) was emptied by the pick of "a", so a second click there changes nothing.
    bed.clickCell(0, 0);
    QCOMPARE(bed.player.played.size(), 1);
    QCOMPARE(w.wrongGuesses(), 1);

    for (const char *letter : {"o", "w", "l"})
        bed.pick(QLatin1String(letter));
    // The sounds so far are counted, to check that nothing more is played once the word is over.
    const int sounds = bed.player.played.size();
    // The word is over: the board takes nothing until the next word.
    bed.pick(QStringLiteral("b"));
    QTest::keyClick(bed.grid(), Qt::Key_Space);
    QCOMPARE(bed.player.played.size(), sounds);
    // After the word ends the board is not emptied: "b" stays in its cell.
    QCOMPARE(bed.grid()->cellText(0, 1), QStringLiteral("b"));
    QCOMPARE(w.reprievedCount(), 1);
    QCOMPARE(w.wrongGuesses(), 1);
}

// Abandoning a word counts neither win nor loss. It resets the gallows and misses and refills
// every cell.
void TestHangmanGame::newWordMidWord()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("owl")}});
    auto &w = bed.start();
    bed.click(QStringLiteral("Image1"));
    bed.pick(QStringLiteral("a"));
    bed.pick(QStringLiteral("o"));
    QCOMPARE(bed.visibleGallows(), 1);
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(bed.visibleGallows(), 0);
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QStringLiteral("???"));
    QCOMPARE(bed.label(QStringLiteral("wins"))->text(), QString());
    QCOMPARE(bed.label(QStringLiteral("losses"))->text(), QString());
    QCOMPARE(w.wrongGuesses(), 0);
    QCOMPARE(bed.grid()->cellText(0, 0), QStringLiteral("a"));
}

// The recording folder is "home" on the home side and the target language code, FR, on the target
// side.
void TestHangmanGame::soundsOnBothSides_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<bool>("solve");
    QTest::addColumn<QString>("folder");
    QTest::addRow("home, solved") << QStringLiteral("home") << true << QStringLiteral("home");
    QTest::addRow("home, hanged") << QStringLiteral("home") << false << QStringLiteral("home");
    QTest::addRow("target, solved") << QStringLiteral("target") << true << QStringLiteral("FR");
    QTest::addRow("target, hanged") << QStringLiteral("target") << false << QStringLiteral("FR");
}

// Picks play letters/<letter>.wav, then right.wav or wrong.wav, then the word's recording. The
// path is compared relative to the CD folder.
void TestHangmanGame::soundsOnBothSides()
{
    QFETCH(QString, side);
    QFETCH(bool, solve);
    QFETCH(QString, folder);
    Bed bed;
    // Level 1 is used so five-letter hibou can be drawn. The test expects only owl or hibou, so
    // the six-letter row lies outside that level.
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("zzzzzz"), QStringLiteral("zzzzzz")},
                                             {QStringLiteral("Owl"), QStringLiteral("hibou")}});
    bed.start();
    // The side is set after start() but before the first new word. The list built at that word
    // then reads the chosen side.
    tarrow::globals().languageSide = side;
    tarrow::globals().targetLanguageCode = QStringLiteral("FR");
    bed.click(QStringLiteral("Image5_1"));
    bed.click(QStringLiteral("Image1"));
    // "Owl" is stored capitalised but played lower-cased, so its recording folder letter is "o".
    const QString word = side == QLatin1String("home") ? QStringLiteral("owl") : QStringLiteral("hibou");
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QString(word.size(), QLatin1Char('?')));

    QStringList picks;
    if (solve)
        picks = side == QLatin1String("home") ? QStringList{"w", "o", "l"} : QStringList{"h", "i", "b", "o", "u"};
    else
        picks = QStringList{"a", "c", "d", "e", "f", "g"};
    QStringList expected;
    for (const QString &letter : picks) {
        bed.pick(letter);
        expected << QLatin1String("letters/") + letter + QLatin1String(".wav");
    }
    expected << (solve ? QStringLiteral("right.wav") : QStringLiteral("wrong.wav"));
    // The last sound is the side folder, the word's first letter and 2.wav, for this word stored
    // as the second row.
    expected << folder + QLatin1Char('/') + word.left(1) + QLatin1String("/2.wav");
    QCOMPARE(lettersOf(bed.player.played, bed.cdDirectory()), expected);
}

// After a solve with no row found for the word, the right.wav sound still plays, but no recording
// follows and no message appears.
void TestHangmanGame::missingWordIdPlaysNoRecording()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {});
    // Stored with a trailing blank: the trimmed word finds no row.
    bed.sql(QStringLiteral("insert into Words (HomeWord, HomeSize) values ('owl ', 3)"));
    bed.start();
    bed.click(QStringLiteral("Image1"));
    for (const char *letter : {"o", "w", "l"})
        bed.pick(QLatin1String(letter));
    QCOMPARE(lettersOf(bed.player.played, bed.cdDirectory()),
             (QStringList{"letters/o.wav", "letters/w.wav", "letters/l.wav", "right.wav"}));
    QVERIFY(bed.dialogs.messages.isEmpty());
}

// The grid is tested on its own. cellChosen must fire only for a mouse click or Enter from the
// player.
void TestHangmanGame::gridTakesOnlyPlayerChoices()
{
    tarrow::LetterGrid grid;
    grid.setColumns(3);
    grid.setRows(2);
    for (int c = 0; c < 3; ++c)
        grid.setColumnWidth(c, 20);
    grid.resize(60, 48);
    int chosen = 0;
    QObject::connect(&grid, &tarrow::LetterGrid::cellChosen, [&] { ++chosen; });
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            grid.setCurrentCell(r, c);
            // Setting text through the current cell is the program's own change and emits nothing.
            grid.setText(QStringLiteral("x"));
        }
    QCOMPARE(chosen, 0);

    // A click chooses the cell and also makes it current.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(1, 2).center());
    QCOMPARE(chosen, 1);
    QCOMPARE(grid.currentRow(), 1);
    QCOMPARE(grid.currentColumn(), 2);
    // Moving with the arrows is no choice; Enter on the current cell is.
    QTest::keyClick(&grid, Qt::Key_Left);
    QCOMPARE(chosen, 1);
    // Enter chooses the current cell, (1,1) after the Left arrow.
    QTest::keyClick(&grid, Qt::Key_Enter);
    QCOMPARE(chosen, 2);
    QCOMPARE(grid.currentColumn(), 1);
    // A press on one cell and a release on another is no click.
    QTest::mousePress(&grid, Qt::LeftButton, {}, grid.cellRect(0, 0).center());
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.cellRect(1, 1).center());
    QCOMPARE(chosen, 2);
    // A disabled grid ignores clicks, as the ended word in emptyCellsAndEndedWord relies on.
    grid.setEnabled(false);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(0, 0).center());
    QCOMPARE(chosen, 2);
}

// A seeded source draws these words, across level changes, on a board with
// letters of two characters: the draw keeps its odds and its words.
void TestHangmanGame::seededDrawsStay()
{
    // The expected string records the draws of source seed 7. Any change to filtering, order or
    // odds of the draw changes it.
    Bed bed;
    QStringList letters = Bed::latinLetters();
    letters << QStringLiteral("ch") << QStringLiteral("ll") << QStringLiteral("ñ");
    QList<Word> words;
    for (const char *w : {"chico", "llama", "año", "calle", "a-b", "o x", "Perro ", "ça", "noche", "cama", "gato",
                          "mar", "sol", "luna", "chocolate", "caballo", "mañana", "árbol", "pollo", "leche", "río",
                          "queso", "pan", "Ciudad", "fuego", "agua", "hoja", "tierra", "lluvia", "ocho"})
        words << Word(QString::fromUtf8(w));
    bed.makeDictionary(letters, words);
    bed.seed(7);
    auto &w = bed.start();
    QStringList drawn;
    // A level is reached by clicking its face if visible, otherwise its gravestone; either sets
    // that level. Repeated levels check that draws keep coming from the same list.
    for (const int level : {0, 0, 0, 3, 3, 9, 9, 9, 1, 1, 6, 0, 0, 2, 9, 5, 5, 4, 4, 4}) {
        const QString face = QStringLiteral("Image4_%1").arg(level);
        bed.click(bed.label(face)->isVisible() ? face : QStringLiteral("Image5_%1").arg(level));
        bed.click(QStringLiteral("Image1"));
        drawn << w.wordInPlay() + QLatin1Char(':') + bed.label(QStringLiteral("lblword"))->text();
    }
    // Two-character letters count once: "llama" and "noche" show 4 "?". "ciudad" comes out
    // lower-cased, and "a-b", "o x" and "ça" never appear.
    QCOMPARE(drawn.join(QLatin1Char(' ')),
             QStringLiteral("agua:???? ocho:??? cama:???? tierra:?????? calle:???? llama:???? agua:???? "
                            "tierra:?????? noche:???? queso:????? ciudad:?????? luna:???? mar:??? gato:???? "
                            "agua:???? gato:???? ocho:??? ocho:??? hoja:???? cama:????"));
}

// A screen reader hears the word row and the counters as they change, with
// what they are for as their description.
void TestHangmanGame::labelsReadWhatTheyShow()
{
    using testbed::readAloud;
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("kiwi")}});
    bed.start();
    QLabel *word = bed.label(QStringLiteral("lblword"));
    QLabel *wins = bed.label(QStringLiteral("wins"));
    QLabel *losses = bed.label(QStringLiteral("losses"));
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(readAloud(word), QStringLiteral("????"));
    bed.pick(QStringLiteral("i"));
    QCOMPARE(readAloud(word), QStringLiteral("?i?i"));
    bed.pick(QStringLiteral("k"));
    bed.pick(QStringLiteral("w"));
    QCOMPARE(readAloud(word), QStringLiteral("kiwi"));
    QCOMPARE(readAloud(wins), QStringLiteral("1"));

    bed.click(QStringLiteral("Image1"));
    for (const char *miss : {"a", "b", "c", "d", "e", "f"})
        bed.pick(QLatin1String(miss));
    QCOMPARE(readAloud(losses), QStringLiteral("1"));
    QCOMPARE(readAloud(word), QStringLiteral("kiwi"));

    // The word row must carry some description, but its exact text is not fixed here.
    QVERIFY(!readAloud(word, QAccessible::Description).isEmpty());
    QCOMPARE(readAloud(wins, QAccessible::Description), QStringLiteral("Words solved"));
    QCOMPARE(readAloud(losses, QAccessible::Description), QStringLiteral("Words lost"));
    // The pictures that act keep their names.
    QCOMPARE(readAloud(bed.control<QWidget>(QStringLiteral("Image1"))), QStringLiteral("New word"));
    QCOMPARE(readAloud(bed.control<QWidget>(QStringLiteral("Image4_3"))), QStringLiteral("Level 3"));
}

QTEST_MAIN(TestHangmanGame)
#include "tst_hangmangame.moc"
