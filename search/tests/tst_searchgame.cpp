// Playing Word Search through its window: the start-up, the deal, selections
// in every direction, judging, the found-words list, the score and sounds,
// the traffic light, new rounds and broken files.
#include "searchfixture.h"

#include "data/dataerror.h"
#include "widgets/clickablepicture.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

using namespace searchtest;
using testbed::Word;

// Most tests lay kBoard with Latin letters and the kWords dictionary, then drive the window only
// through clicks and keys on its controls.
class TestSearchGame : public QObject {
    Q_OBJECT
private slots:
    void startUp();
    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void headingWithoutSetting();
    void dealDrawsEndLettersHalfAsOften_data();
    void dealDrawsEndLettersHalfAsOften();
    void oneLetterFillsTheGrid();
    void dealIsSeeded();
    void selections_data();
    void selections();
    void keyboardChoice();
    void heldEnterActsOnceAcrossTheBox_data();
    void heldEnterActsOnceAcrossTheBox();
    void programMovesAreNoChoices();
    void foundTwice();
    void scoreReadsWhatItShows();
    void acceptedThroughQuestion();
    void enterOnTheQuestionRefuses();
    void trafficLight();
    void selectionSurvivesTrafficLight();
    void newRound();
    void wordsBoxTakesNoTyping();
    void twoCharacterLetterReadsWhole();
    void specialFolderForAccentedWord();
    void brokenLetterTable_data();
    void brokenLetterTable();
    void missingDictionary();
    void lookUpFails();
};

// The start-up reads Search.ini and the dictionary, plays laser.wav, deals the scripted board and
// shows the window at a fixed size.
void TestSearchGame::startUp()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    QCOMPARE(w.objectName(), QStringLiteral("Wordweave"));
    QCOMPARE(w.windowTitle(), QStringLiteral("WORD SEARCH"));
    QVERIFY(w.isVisible());
    QCOMPARE(w.size(), QSize(438, 400));
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.letterCount(), 26);
    QCOMPARE(bed.played(), QStringList{QStringLiteral("laser.wav")});
    QCOMPARE(bed.board(), QStringList({"c|a|t|n|u|s|x|x", "o|a|x|x|x|x|x|x", "w|x|n|x|x|x|h|x",
                                       "x|x|x|t|x|e|x|x", "x|x|x|g|n|x|x|x", "x|x|e|x|i|x|x|l",
                                       "x|e|x|x|x|f|x|w", "b|x|x|x|x|x|x|o"}));
    // The deal leaves the current cell on the last cell, row 7 and column 7, which keyboardChoice
    // starts from.
    QCOMPARE(bed.grid()->currentRow(), 7);
    QCOMPARE(bed.grid()->currentColumn(), 7);
    QCOMPARE(bed.score(), QStringLiteral("0"));
    QCOMPARE(bed.wordsBox()->toPlainText(), QString());
    QVERIFY(!w.rules().selectionStarted());
    // Before any authoring visit, the look-up reads the Word field of the Default table, on the
    // home side.
    QCOMPARE(w.rules().lookup().wordTable(), QStringLiteral("Default"));
    QCOMPARE(w.rules().lookup().wordField(), QStringLiteral("Word"));
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("home"));
    // FR comes from the "Target Language" line of the bed's Search.ini.
    QCOMPARE(tarrow::globals().targetLanguageCode, QStringLiteral("FR"));
    QCOMPARE(w.unknownWordPrompt(), kUnknownPrompt);
    QCOMPARE(w.passwordPrompt(), QStringLiteral("Please type the password"));
    QCOMPARE(bed.label(QStringLiteral("Label2"))->text(), QStringLiteral("Words found"));
    QVERIFY(bed.dialogs.messages.isEmpty());

    // Columns of 440 twips, rows of Int(3270 / 8) + 1 = 409 twips, letters centred.
    for (int i = 0; i < 8; ++i) {
        // twips() converts the grid's twip sizes to the pixels the grid reports.
        QCOMPARE(bed.grid()->columnWidth(i), tarrow::twips(440));
        QCOMPARE(bed.grid()->rowHeight(i), tarrow::twips(409));
        QCOMPARE(bed.grid()->columnAlignment(i), Qt::AlignCenter);
    }
    // Every picture that acts on a click says what it does.
    const QStringList pictures{"Image1", "Image2", "Image3", "Image5"};
    for (const QString &name : pictures)
        QVERIFY2(!bed.control<QWidget>(name)->accessibleName().isEmpty(), qPrintable(name));
}

// Each rectangle is x, y, width and height in twips; the test converts it with twipsRect and
// compares it with the control's geometry.
void TestSearchGame::controlsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addRow("title") << "cmdRoll" << QRect(1695, 120, 3135, 495);
    QTest::addRow("pen") << "Image3" << QRect(5880, 120, 480, 480);
    QTest::addRow("words found") << "txtWordsFound" << QRect(0, 1710, 2775, 2415);
    QTest::addRow("grid") << "grLetters" << QRect(3000, 855, 3525, 3270);
    QTest::addRow("dice") << "Image1" << QRect(240, 5280, 480, 480);
    QTest::addRow("traffic light") << "Image2" << QRect(1800, 5280, 480, 480);
    QTest::addRow("score caption") << "Label3" << QRect(3960, 5265, 1215, 495);
    QTest::addRow("score") << "lblScore" << QRect(5040, 5280, 735, 495);
    QTest::addRow("door") << "Image5" << QRect(5880, 5280, 480, 480);
}

void TestSearchGame::controlsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.start();
    QCOMPARE(bed.control<QWidget>(name)->geometry(),
             tarrow::twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
}

// With only the target language in Search.ini, Label2 keeps its object name as its text and sits
// at twip 1065, and the unknown-word prompt stays empty.
void TestSearchGame::headingWithoutSetting()
{
    SearchBed bed;
    testbed::writeFile(bed.path(QStringLiteral("Search.ini")), "Target Language,FR\n");
    bed.makeDictionary(testbed::latinLetters(), kWords);
    auto &w = bed.start();
    QLabel *heading = bed.label(QStringLiteral("Label2"));
    QCOMPARE(heading->text(), QStringLiteral("Label2"));
    QCOMPARE(heading->pos(), QPoint(0, tarrow::twips(1065)));
    QCOMPARE(w.unknownWordPrompt(), QString());
}

// The expected cells fit a rounding of draw × (letters − 1) with halves going to the even index.
// With three letters, 0.25 × 2 = 0.5 rounds to index 0 ("p") and 0.75 × 2 = 1.5 rounds to index 2
// ("r"), so each end letter gets half the share of a middle one.
void TestSearchGame::dealDrawsEndLettersHalfAsOften_data()
{
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("cells");
    QTest::addRow("two letters: a half gives the first")
        << QStringList{"p", "q"} << QList<double>{0.0, 0.25, 0.5, 0.5000001, 0.75, 0.999999} << "ppp" "qqq";
    // Halves go to the even neighbour: 0.25 gives the first letter, 0.75 the last.
    QTest::addRow("three letters: the ends take a quarter each")
        << QStringList{"p", "q", "r"} << QList<double>{0.24, 0.25, 0.2500001, 0.5, 0.7499999, 0.75}
        << "ppq" "qqr";
    // Four letters: 1/6 × 3 = 0.5, 1/2 × 3 = 1.5 and 5/6 × 3 = 2.5 are the edges, tested just
    // below and just above each.
    QTest::addRow("four letters") << QStringList{"p", "q", "r", "s"}
                                  << QList<double>{1.0 / 6.0 - 1e-6, 1.0 / 6.0 + 1e-6, 0.5 - 1e-6, 0.5 + 1e-6,
                                                   5.0 / 6.0 - 1e-6, 5.0 / 6.0 + 1e-6}
                                  << "pqqrrs";
}

// One draw is queued for each cell from column 0 of row 0; only those cells are read back.
void TestSearchGame::dealDrawsEndLettersHalfAsOften()
{
    QFETCH(QStringList, letters);
    QFETCH(QList<double>, draws);
    QFETCH(QString, cells);
    SearchBed bed;
    bed.makeDictionary(letters, {});
    for (double r : draws)
        bed.draws({r});
    bed.start();
    QString dealt;
    for (int c = 0; c < draws.size(); ++c)
        dealt += bed.grid()->cellText(0, c);
    QCOMPARE(dealt, cells);
}

// A one-letter table deals that letter into all 64 cells whatever the seed, and the upper-case "K"
// is shown as "k".
void TestSearchGame::oneLetterFillsTheGrid()
{
    SearchBed bed;
    bed.makeDictionary({QStringLiteral("K")}, {});
    bed.seed(3);
    auto &w = bed.start();
    QCOMPARE(w.letterCount(), 1);
    QCOMPARE(bed.board(), QStringList(8, QStringLiteral("k|k|k|k|k|k|k|k")));
}

// Two beds with seed 11 must deal the same two grids; seed 12 must deal another; and the new
// round, drawing on from the same source, must differ from the first grid.
void TestSearchGame::dealIsSeeded()
{
    QStringList first, again, other;
    for (auto [seed, out] : {std::pair{11u, &first}, std::pair{11u, &again}, std::pair{12u, &other}}) {
        SearchBed bed;
        bed.makeDictionary(testbed::latinLetters(), {});
        bed.seed(seed);
        bed.start();
        *out = bed.board();
        // A new round deals afresh from the same source.
        bed.click(QStringLiteral("Image1"));
        *out += bed.board();
    }
    QCOMPARE(again, first);
    // The window shows the grid the rules deal: the seed 11 gives the grid it always has.
    QCOMPARE(first.mid(0, 8), QStringList({"e|t|j|r|b|h|w|r", "n|w|h|c|w|k|g|i", "j|a|v|y|i|x|t|w", "i|m|l|a|c|p|k|u",
                                           "w|x|g|f|g|m|z|b", "y|q|k|j|q|i|c|j", "h|c|n|d|k|p|z|j",
                                           "e|h|b|w|j|s|k|t"}));
    QVERIFY(other != first);
    QVERIFY(first.mid(0, 8) != first.mid(8));
}

// from and to are QPoints of (column, row); selections swaps them into row and column for
// clickCell.
void TestSearchGame::selections_data()
{
    QTest::addColumn<QPoint>("from"); // (column, row)
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<QString>("score");

    // A found word plays its recording, cd/home/<first letter>/<WordID>.wav, then right.wav.
    const auto found = [](const QString &w, int id) {
        return QStringList{QStringLiteral("cd/home/%1/%2.wav").arg(w.left(1)).arg(id), QStringLiteral("right.wav")};
    };
    const QStringList none;
    const QStringList shortWord{kTooShort};
    const QStringList wrong{QStringLiteral("wrong.wav")};
    QTest::addRow("right") << QPoint(0, 0) << QPoint(2, 0) << "cat" << none << found("cat", 1) << "1";
    QTest::addRow("left") << QPoint(5, 0) << QPoint(3, 0) << "sun" << none << found("sun", 2) << "1";
    QTest::addRow("down") << QPoint(0, 0) << QPoint(0, 2) << "cow" << none << found("cow", 3) << "1";
    // The dictionary holds "Owl": its look-up ignores capitals.
    QTest::addRow("up") << QPoint(7, 7) << QPoint(7, 5) << "owl" << none << found("owl", 4) << "1";
    QTest::addRow("down right") << QPoint(1, 1) << QPoint(3, 3) << "ant" << none << found("ant", 5) << "1";
    QTest::addRow("up right") << QPoint(0, 7) << QPoint(2, 5) << "bee" << none << found("bee", 6) << "1";
    QTest::addRow("down left") << QPoint(6, 2) << QPoint(4, 4) << "hen" << none << found("hen", 7) << "1";
    QTest::addRow("up left") << QPoint(5, 6) << QPoint(3, 4) << "fig" << none << found("fig", 8) << "1";
    // "tac" is not in the dictionary, so the question comes up; the scripted boxes refuse it by
    // default, which plays wrong.wav.
    QTest::addRow("reversed, refused") << QPoint(2, 0) << QPoint(0, 0) << "tac" << QStringList{kQuestion} << wrong
                                       << "0";
    QTest::addRow("neighbours upwards") << QPoint(0, 1) << QPoint(0, 0) << "oc" << shortWord << wrong << "0";
    // Cells that are on no row, column or diagonal give an empty word, judged too short like any
    // word under 3 letters.
    QTest::addRow("off line") << QPoint(0, 0) << QPoint(1, 2) << "" << shortWord << wrong << "0";
    QTest::addRow("same cell") << QPoint(3, 3) << QPoint(3, 3) << "t" << shortWord << wrong << "0";
    QTest::addRow("neighbours") << QPoint(0, 0) << QPoint(1, 0) << "ca" << shortWord << wrong << "0";
    QTest::addRow("diagonal neighbours") << QPoint(4, 4) << QPoint(3, 3) << "nt" << shortWord << wrong << "0";
    // A full 8-cell diagonal reads from corner to corner but is not in the dictionary.
    QTest::addRow("whole diagonal") << QPoint(0, 0) << QPoint(7, 7) << "cantnxxo" << QStringList{kQuestion}
                                    << wrong << "0";
}

void TestSearchGame::selections()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QString, word);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, played);
    QFETCH(QString, score);
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    bed.forget();

    // The first choice only starts a selection: no sound and no judgement yet.
    bed.clickCell(from.y(), from.x());
    QVERIFY(w.rules().selectionStarted());
    QVERIFY(bed.player.played.isEmpty());
    bed.clickCell(to.y(), to.x());
    QCOMPARE(w.rules().currentWord(), word);
    QCOMPARE(bed.dialogs.messages, messages);
    QCOMPARE(bed.played(), played);
    QCOMPARE(bed.score(), score);
    // An accepted word appears in the list with a space on each side.
    QCOMPARE(bed.wordsBox()->toPlainText(), score == QLatin1String("1") ? QLatin1Char(' ') + word + QLatin1Char(' ')
                                                                         : QString());
    // Whatever the judgement, the next choice starts a new selection.
    QVERIFY(!w.rules().selectionStarted());
    // Both ends go back to -1 after any judgement, so no old end cell leaks into the next
    // selection.
    QCOMPARE(w.rules().startColumn(), -1);
    QCOMPARE(w.rules().endColumn(), -1);
}

// Return chooses the current cell, the arrows move without choosing, and Space chooses the end
// cell.
void TestSearchGame::keyboardChoice()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    bed.forget();
    // The deal leaves the current cell on row 7, column 7: owl reads upwards.
    QTest::keyClick(bed.grid(), Qt::Key_Return);
    QVERIFY(w.rules().selectionStarted());
    QTest::keyClick(bed.grid(), Qt::Key_Up);
    QTest::keyClick(bed.grid(), Qt::Key_Up);
    QVERIFY(w.rules().selectionStarted());
    QTest::keyClick(bed.grid(), Qt::Key_Space);
    QCOMPARE(w.rules().currentWord(), QStringLiteral("owl"));
    QCOMPARE(bed.score(), QStringLiteral("1"));
}

// Each of the three choosing keys is run with its repeats flagged and unflagged.
void TestSearchGame::heldEnterActsOnceAcrossTheBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("flagged");
    for (const bool flagged : {true, false}) {
        const char *how = flagged ? "flagged" : "x11 pairs";
        QTest::addRow("return, %s", how) << int(Qt::Key_Return) << flagged;
        QTest::addRow("keypad enter, %s", how) << int(Qt::Key_Enter) << flagged;
        QTest::addRow("space, %s", how) << int(Qt::Key_Space) << flagged;
    }
}

// Held down, the key that chose the cell twice brings up one length message;
// its repeats, once the box is closed, choose nothing more.
void TestSearchGame::heldEnterActsOnceAcrossTheBox()
{
    QFETCH(int, key);
    QFETCH(bool, flagged);
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    bed.forget();
    quint64 clock = 1000;
    // A press and a second press choose the same cell twice, giving a one-letter word and the
    // too-short message.
    testbed::pressKey(bed.grid(), Qt::Key(key), false, clock);
    testbed::pressAgain(bed.grid(), Qt::Key(key), clock);
    QCOMPARE(bed.dialogs.messages, QStringList{kTooShort});
    QCOMPARE(bed.played(), QStringList{QStringLiteral("wrong.wav")});
    // Eight repeats while the key is held must not start or judge another selection.
    for (int repeat = 0; repeat < 8; ++repeat)
        testbed::repeatKey(bed.grid(), Qt::Key(key), flagged, clock);
    QCOMPARE(bed.dialogs.messages, QStringList{kTooShort});
    QCOMPARE(bed.played(), QStringList{QStringLiteral("wrong.wav")});
    QVERIFY(!w.rules().selectionStarted());
    // Let go and press again: a new selection starts.
    testbed::pressAgain(bed.grid(), Qt::Key(key), clock);
    QVERIFY(w.rules().selectionStarted());
}

// cellChosen counts only the player's two clicks, not the cells read for the word or the 64 cells
// set by the deal.
void TestSearchGame::programMovesAreNoChoices()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    QSignalSpy chosen(bed.grid(), &tarrow::LetterGrid::cellChosen);
    bed.select(0, 0, 0, 2); // reads three cells
    // Two signals: the start and end clicks of the selection just made.
    QCOMPARE(chosen.count(), 2);
    bed.click(QStringLiteral("Image1")); // deals 64 cells
    QCOMPARE(chosen.count(), 2);
    QVERIFY(!w.rules().selectionStarted());
    // So the next single click only starts a selection.
    bed.forget();
    bed.clickCell(4, 4);
    QVERIFY(w.rules().selectionStarted());
    QVERIFY(bed.dialogs.messages.isEmpty());
    QVERIFY(bed.player.played.isEmpty());
}

// A word already in the list is ignored in silence, with no sound, message or score change.
void TestSearchGame::foundTwice()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    bed.start();
    bed.select(0, 0, 0, 2);
    bed.select(0, 0, 2, 0);
    QCOMPARE(bed.score(), QStringLiteral("2"));
    QCOMPARE(bed.wordsBox()->toPlainText(), QStringLiteral(" cat  cow "));
    bed.forget();
    bed.select(0, 0, 0, 2);
    QCOMPARE(bed.score(), QStringLiteral("2"));
    QVERIFY(bed.dialogs.messages.isEmpty());
    QVERIFY(bed.player.played.isEmpty());
    QCOMPARE(bed.wordsBox()->toPlainText(), QStringLiteral(" cat  cow "));
    // The same letters the other way are another word.
    bed.select(0, 2, 0, 0);
    QCOMPARE(bed.dialogs.messages, QStringList{kQuestion});
}

// A screen reader hears the score as it changes; its purpose is its description.
void TestSearchGame::scoreReadsWhatItShows()
{
    using testbed::readAloud;
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    bed.start();
    QLabel *score = bed.label(QStringLiteral("lblScore"));
    QCOMPARE(readAloud(score), QStringLiteral("0"));
    bed.select(0, 0, 0, 2);
    QCOMPARE(readAloud(score), QStringLiteral("1"));
    bed.select(0, 0, 2, 0);
    QCOMPARE(readAloud(score), QStringLiteral("2"));
    QCOMPARE(readAloud(score, QAccessible::Description), QStringLiteral("Your score"));
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(readAloud(score), QStringLiteral("0"));
    // The list box is read aloud by its caption from Search.ini.
    QCOMPARE(readAloud(bed.wordsBox()), QStringLiteral("Words found"));
}

// A Yes to the question adds the unknown word to the list and the score like a dictionary word.
void TestSearchGame::acceptedThroughQuestion()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    bed.start();
    bed.forget();
    bed.dialogs.answers << QMessageBox::Yes;
    bed.select(0, 2, 0, 0);
    QCOMPARE(bed.dialogs.messages, QStringList{kQuestion});
    // No recording of its own: only "right".
    QCOMPARE(bed.played(), QStringList{QStringLiteral("right.wav")});
    QCOMPARE(bed.score(), QStringLiteral("1"));
    QCOMPARE(bed.wordsBox()->toPlainText(), QStringLiteral(" tac "));
    bed.forget();
    // Once accepted, "tac" counts as found and is ignored the second time.
    bed.select(0, 2, 0, 0);
    QVERIFY(bed.dialogs.messages.isEmpty());
    QVERIFY(bed.player.played.isEmpty());
    QCOMPARE(bed.score(), QStringLiteral("1"));
}

// Clearing the scripted boxes makes the game open a real QMessageBox; the timer fires once the
// modal box runs inside select(), records its look, presses Return, and rejects the box if it is
// still open, so the test cannot hang.
void TestSearchGame::enterOnTheQuestionRefuses()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    bed.start();
    bed.forget();
    // The real message box: a player who presses Enter does not add a word.
    tarrow::setDialogs(nullptr);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        QTest::keyClick(box, Qt::Key_Return);
        if (box->isVisible())
            box->reject();
    });
    bed.select(0, 2, 0, 0);
    // The scripted boxes are put back before the checks, so a failing QCOMPARE leaves later code
    // on the bed's dialogs.
    tarrow::setDialogs(&bed.dialogs);
    QCOMPARE(title, QStringLiteral("WORDWEAVE"));
    QCOMPARE(text, kUnknownPrompt);
    QCOMPARE(icon, QMessageBox::Warning);
    // Return must pick No here, since the word is refused with wrong.wav and no score.
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(bed.played(), QStringList{QStringLiteral("wrong.wav")});
    QCOMPARE(bed.score(), QStringLiteral("0"));
}

// The traffic light judges the current word again, whatever selection state the window is in.
void TestSearchGame::trafficLight()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    bed.start();
    bed.forget();
    // Before any selection it judges the empty word.
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.dialogs.messages, QStringList{kTooShort});
    QCOMPARE(bed.played(), QStringList{QStringLiteral("wrong.wav")});

    // A word accepted in this round is ignored.
    bed.select(0, 0, 0, 2);
    bed.forget();
    bed.click(QStringLiteral("Image2"));
    QVERIFY(bed.dialogs.messages.isEmpty());
    QVERIFY(bed.player.played.isEmpty());
    QCOMPARE(bed.score(), QStringLiteral("1"));

    // After a new round the last word is judged against the emptied list.
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(bed.score(), QStringLiteral("0"));
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.played(), QStringList({"cd/home/c/1.wav", "right.wav"}));
    QCOMPARE(bed.score(), QStringLiteral("1"));
    QCOMPARE(bed.wordsBox()->toPlainText(), QStringLiteral(" cat "));
}

// The light keeps judging the last finished word, even while a new selection has been started.
void TestSearchGame::selectionSurvivesTrafficLight()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    // A refused word is asked about again; a short one brings the message again.
    bed.select(0, 2, 0, 0);
    bed.forget();
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.dialogs.messages, QStringList{kQuestion});
    QCOMPARE(bed.played(), QStringList{QStringLiteral("wrong.wav")});

    bed.clickCell(7, 7);
    bed.forget();
    bed.click(QStringLiteral("Image2"));
    // With a selection started at (7, 7), the light still asks about "tac" and leaves the
    // selection open.
    QCOMPARE(bed.dialogs.messages, QStringList{kQuestion});
    QVERIFY(w.rules().selectionStarted());
    bed.clickCell(5, 7);
    QCOMPARE(w.rules().currentWord(), QStringLiteral("owl"));
    QCOMPARE(bed.score(), QStringLiteral("1"));

    // "ca" has two letters, so the light repeats the too-short message.
    bed.select(0, 0, 0, 1);
    bed.forget();
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.dialogs.messages, QStringList{kTooShort});
}

// The round ends with "cat" found and a selection half made, to show that the new round clears
// both.
void TestSearchGame::newRound()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    bed.select(0, 0, 0, 2);
    bed.clickCell(3, 3); // a selection in progress
    QVERIFY(w.rules().selectionStarted());
    // The letters in memory deal the new grid: the file is not read again.
    bed.sql(QStringLiteral("delete from HomeLetters"));
    // A draw just under 1 gives the last index, "z"; only the first cell is scripted.
    bed.draws({1.0 - 1e-9});
    bed.forget();
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(bed.score(), QStringLiteral("0"));
    QCOMPARE(bed.wordsBox()->toPlainText(), QString());
    QCOMPARE(bed.grid()->cellText(0, 0), QStringLiteral("z"));
    QCOMPARE(bed.grid()->cellText(0, 1), QStringLiteral("a"));
    QVERIFY(!w.rules().selectionStarted());
    // The current word survives the new round, as trafficLight relies on.
    QCOMPARE(w.rules().currentWord(), QStringLiteral("cat"));
    QVERIFY(bed.player.played.isEmpty());
    QVERIFY(bed.dialogs.messages.isEmpty());
}

// Typing and Backspace in the list must change nothing, so the list only holds words the game
// accepted.
void TestSearchGame::wordsBoxTakesNoTyping()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    bed.start();
    bed.select(0, 0, 0, 2);
    QPlainTextEdit *box = bed.wordsBox();
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral(" cow "));
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(box->toPlainText(), QStringLiteral(" cat "));
    // So typing cannot pass a word off as found.
    bed.forget();
    bed.select(0, 0, 2, 0);
    // "cow" is still judged as new and plays its recording, WordID 3.
    QCOMPARE(bed.played(), QStringList({"cd/home/c/3.wav", "right.wav"}));
}

// "ch" is one entry of the letter table, so a single cell holds two characters and layBoard takes
// its rows as lists.
void TestSearchGame::twoCharacterLetterReadsWhole()
{
    SearchBed bed;
    const QStringList letters = testbed::latinLetters() + QStringList{QStringLiteral("ch")};
    bed.makeDictionary(letters, {Word(QStringLiteral("chat")), Word(QStringLiteral("tach"))});
    QList<QStringList> rows;
    rows << QStringList{"ch", "a", "t", "x", "x", "x", "x", "x"};
    for (int r = 1; r < 8; ++r)
        rows << QStringList(8, QStringLiteral("x"));
    rows[1][0] = QStringLiteral("ch");
    bed.layBoard(letters, rows);
    auto &w = bed.start();
    bed.forget();
    bed.select(0, 0, 0, 2);
    QCOMPARE(w.rules().currentWord(), QStringLiteral("chat"));
    QCOMPARE(bed.played(), QStringList({"cd/home/c/1.wav", "right.wav"}));
    bed.select(0, 2, 0, 0);
    QCOMPARE(w.rules().currentWord(), QStringLiteral("tach"));
    QCOMPARE(bed.score(), QStringLiteral("2"));
    // One two-character cell is still a word of two characters.
    bed.forget();
    // One cell holding "ch" gives a two-character word, too short, so the length counts
    // characters, not cells.
    bed.select(1, 0, 1, 0);
    QCOMPARE(w.rules().currentWord(), QStringLiteral("ch"));
    QCOMPARE(bed.dialogs.messages, QStringList{kTooShort});
}

// A word starting with "é" plays from the "special" folder instead of a folder named by its first
// letter.
void TestSearchGame::specialFolderForAccentedWord()
{
    SearchBed bed;
    const QStringList letters = testbed::latinLetters() + QStringList{QStringLiteral("é")};
    bed.makeDictionary(letters, {Word(QStringLiteral("été"))});
    QList<QStringList> rows;
    rows << QStringList{"é", "t", "é", "x", "x", "x", "x", "x"};
    for (int r = 1; r < 8; ++r)
        rows << QStringList(8, QStringLiteral("x"));
    bed.layBoard(letters, rows);
    bed.start();
    bed.forget();
    bed.select(0, 0, 0, 2);
    QCOMPARE(bed.played(), QStringList({"cd/home/special/1.wav", "right.wav"}));
}

// The table may hold at most 151 letters; rows are counted from 1, and a row of spaces counts as
// empty.
void TestSearchGame::brokenLetterTable_data()
{
    QTest::addColumn<QStringList>("letters");
    QTest::addColumn<QString>("problem");
    QStringList many;
    for (int i = 0; i < 152; ++i)
        many << QStringLiteral("l%1").arg(i);
    QTest::addRow("empty") << QStringList{} << "The letter table has no letter.";
    QTest::addRow("152 rows") << many << "The letter table has 152 letters; at most 151 can be used.";
    QTest::addRow("empty letter") << QStringList{"a", "", "c"} << "Row 2 of the letter table holds no letter.";
    QTest::addRow("blank letter") << QStringList{"a", "b", " "} << "Row 3 of the letter table holds no letter.";
}

void TestSearchGame::brokenLetterTable()
{
    QFETCH(QStringList, letters);
    QFETCH(QString, problem);
    SearchBed bed;
    bed.makeDictionary(letters, {});
    // StartWordSearch is called directly, not through start(), so the DataError can be caught
    // here.
    bed.window = std::make_unique<search::WordSearch>();
    try {
        bed.window->StartWordSearch();
        QFAIL("the start-up went on");
    } catch (const tarrow::DataError &error) {
        QVERIFY2(error.message().contains(problem), qPrintable(error.message()));
        // The message names the bed's dictionary file and the table it read.
        QVERIFY2(error.message().contains(QLatin1String("French.mdb")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QLatin1String("HomeLetters")), qPrintable(error.message()));
    }
    QVERIFY(!bed.window->isVisible());
}

// No dictionary is written, so the start-up must fail; the file name is matched without regard to
// case.
void TestSearchGame::missingDictionary()
{
    SearchBed bed;
    bed.window = std::make_unique<search::WordSearch>();
    try {
        bed.window->StartWordSearch();
        QFAIL("the start-up went on");
    } catch (const tarrow::DataError &error) {
        QVERIFY2(error.message().contains(QLatin1String("French.mdb"), Qt::CaseInsensitive),
                 qPrintable(error.message()));
    }
    QVERIFY(!bed.window->isVisible());
}

void TestSearchGame::lookUpFails()
{
    SearchBed bed;
    bed.makeDictionary(testbed::latinLetters(), kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    // Dropping the Default table makes the next look-up fail after a normal start-up.
    bed.sql(QStringLiteral("drop table \"Default\""));
    bed.forget();
    bed.select(0, 0, 0, 2);
    QCOMPARE(bed.dialogs.messages.size(), 1);
    const QString message = bed.dialogs.messages.first();
    QVERIFY2(message.startsWith(QLatin1String("WORDWEAVE: ")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("French.mdb")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("Default")), qPrintable(message));
    // A failed look-up plays nothing, changes no score and closes the selection.
    QVERIFY(bed.player.played.isEmpty());
    QCOMPARE(bed.score(), QStringLiteral("0"));
    QVERIFY(!w.rules().selectionStarted());
    // The game plays on: the next selection starts afresh.
    bed.clickCell(1, 1);
    QVERIFY(w.rules().selectionStarted());
}

QTEST_MAIN(TestSearchGame)
#include "tst_searchgame.moc"
