// The hangman window at start-up: the letter board, the controls below it,
// the captions and counters, and a start-up without a dictionary.
#include "hangmanfixture.h"
#include "hangmanrules.h"

#include <QAccessible>

using namespace hangmantest;
using tarrow::twips;

// Each slot builds its own Bed and window, so no counter, level or sound record carries from one
// test into the next.
class TestHangmanBoard : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void startState();
    void noPicksBeforeFirstWord();
    void screenReaderReachesEverything();
    void settingsCaptions();
    void startupWithoutDictionary_data();
    void startupWithoutDictionary();
};

// Each row gives a letter count and the board it must produce. 26 and 28 letters fit the 7×4 board
// of 28 cells. From 29 letters the board is 8×6, 48 cells, and it stays 8×6 at 60 letters. Width
// is columns × 410 twips (7 × 410 = 2870, 8 × 410 = 3280). scoreTop and levelTop move down by the
// same 825 on the larger board.
void TestHangmanBoard::layout_data()
{
    QTest::addColumn<int>("letters");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<int>("scoreTop");
    QTest::addColumn<int>("levelTop");
    QTest::addRow("26 letters") << 26 << 7 << 4 << 2870 << 1652 << 3360 << 5160;
    QTest::addRow("28 letters") << 28 << 7 << 4 << 2870 << 1652 << 3360 << 5160;
    QTest::addRow("29 letters") << 29 << 8 << 6 << 3280 << 2478 << 4185 << 5985;
    QTest::addRow("48 letters") << 48 << 8 << 6 << 3280 << 2478 << 4185 << 5985;
    QTest::addRow("60 letters") << 60 << 8 << 6 << 3280 << 2478 << 4185 << 5985;
}

void TestHangmanBoard::layout()
{
    QFETCH(int, letters);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);
    QFETCH(int, scoreTop);
    QFETCH(int, levelTop);

    // Capital rows load lower-cased; a row "0" shows as an empty cell.
    QStringList table;
    // Letters are named L0, L1, … so each cell's expected text can be rebuilt from its index
    // alone.
    for (int i = 0; i < letters; ++i)
        table << QStringLiteral("L%1").arg(i);
    // Row 2 is replaced by "0" to check the empty-cell rule; the loop below expects that one cell
    // blank.
    table[2] = QStringLiteral("0");
    Bed bed;
    bed.makeDictionary(table, {});
    auto &w = bed.start();
    QVERIFY(w.isVisible());

    // The layout is checked twice: once as the pure rule from hangmanrules.h and once as the grid
    // the window actually built.
    const auto layout = hangman::boardLayout(letters);
    QCOMPARE(layout.columns, columns);
    QCOMPARE(layout.rows, rows);
    QCOMPARE(w.letterCount(), letters);

    auto *grid = bed.grid();
    QCOMPARE(grid->columns(), columns);
    QCOMPARE(grid->rows(), rows);
    // Expected sizes are written in twips and turned into pixels by twips(), the same way the
    // window's design sizes are.
    QCOMPARE(grid->size(), QSize(twips(widthTwips), twips(heightTwips)));
    // Shape2 must match the grid's size at a fixed spot, so it has to grow with the larger board.
    auto *shadow = bed.control<QWidget>(QStringLiteral("Shape2"));
    QCOMPARE(shadow->size(), grid->size());
    QCOMPARE(shadow->pos(), QPoint(twips(240), twips(1680)));

    // empty counts the blank cells. For 26 letters on 28 cells that is 2 + 1 = 3. For 60 letters
    // on 48 cells, max(48 − 60, 0) + 1 = 1, so only the "0" cell is blank.
    int empty = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int i = r * columns + c;
            QString expected;
            // Cells are filled row by row, so cell (r, c) holds letter r × columns + c,
            // lower-cased from the "L" name.
            if (i < letters && i != 2)
                expected = QStringLiteral("l%1").arg(i);
            QCOMPARE(grid->cellText(r, c), expected);
            empty += grid->cellText(r, c).isEmpty();
            QCOMPARE(grid->columnWidth(c), twips(410));
            QCOMPARE(grid->columnAlignment(c), Qt::Alignment(Qt::AlignCenter));
        }
        QCOMPARE(grid->rowHeight(r), twips(410));
    }
    QCOMPARE(empty, std::max(rows * columns - letters, 0) + 1);
    // The letters past the board are held all the same, up to a hundred.
    QCOMPARE(w.alphabet()[letters - 1], QStringLiteral("l%1").arg(letters - 1));

    // Every caption under the board moves by the same shift: 0 on the 7×4 board, 4185 − 3360 = 825
    // on the 8×6 board.
    const int shift = scoreTop - 3360;
    QCOMPARE(bed.label(QStringLiteral("lblScTit"))->y(), twips(scoreTop));
    QCOMPARE(bed.label(QStringLiteral("lblHang"))->y(), twips(3960 + shift));
    QCOMPARE(bed.label(QStringLiteral("losses"))->y(), twips(3960 + shift));
    QCOMPARE(bed.label(QStringLiteral("lblScore"))->y(), twips(4560 + shift));
    QCOMPARE(bed.label(QStringLiteral("wins"))->y(), twips(4560 + shift));
    QCOMPARE(bed.label(QStringLiteral("Label1"))->y(), twips(levelTop));
    // Each level's face and gravestone share one 480-twip square. The squares step 360 twips from
    // x = 840, so neighbours overlap by 120.
    for (int k = 0; k < 10; ++k) {
        QCOMPARE(bed.label(QStringLiteral("Image4_%1").arg(k))->geometry(),
                 tarrow::twipsRect(840 + 360 * k, levelTop, 480, 480));
        QCOMPARE(bed.label(QStringLiteral("Image5_%1").arg(k))->geometry(),
                 tarrow::twipsRect(840 + 360 * k, levelTop, 480, 480));
    }
}

void TestHangmanBoard::startState()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("cat")}});
    auto &w = bed.start();

    QCOMPARE(w.windowTitle(), QStringLiteral("Hangman"));
    // Window geometry is the design's twip rectangle, converted the same way as the board.
    QCOMPARE(w.geometry(), tarrow::twipsRect(1005, 3480, 7920, 6855));
    QCOMPARE(bed.label(QStringLiteral("lblTitle"))->text(), QStringLiteral("HANGMAN"));
    QCOMPARE(bed.label(QStringLiteral("wins"))->text(), QString());
    QCOMPARE(bed.label(QStringLiteral("losses"))->text(), QString());
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), QString());
    // No gallows picture shows before a word is drawn. The game tests see 0 right after the first
    // draw.
    QCOMPARE(bed.visibleGallows(), -1);
    // The word-list level starts at 1, unlike the playing level 0. That difference makes the first
    // new word build the list, as listRebuildRule shows.
    QCOMPARE(bed.window->rules().level(), 0);
    QCOMPARE(bed.window->rules().wordListLevel(), 1);
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("home"));
    QCOMPARE(tarrow::globals().cdDirectory, bed.cdDirectory());
    // This is the marker pattern for level 0: the face is shown up to the current level and the
    // gravestone above it.
    QVERIFY(bed.label(QStringLiteral("Image4_0"))->isVisible());
    QVERIFY(!bed.label(QStringLiteral("Image5_0"))->isVisible());
    for (int k = 1; k < 10; ++k) {
        QVERIFY(!bed.label(QStringLiteral("Image4_%1").arg(k))->isVisible());
        QVERIFY(bed.label(QStringLiteral("Image5_%1").arg(k))->isVisible());
    }
    // Without a settings file the design captions stay, and the password box texts are empty.
    QCOMPARE(bed.label(QStringLiteral("lblScTit"))->text(), QStringLiteral("Score"));
    QCOMPARE(bed.label(QStringLiteral("lblHang"))->text(), QStringLiteral("Hanged"));
    QCOMPARE(bed.label(QStringLiteral("lblScore"))->text(), QStringLiteral("Reprieved"));
    QCOMPARE(bed.label(QStringLiteral("Label1"))->text(), QStringLiteral("Level"));
    QCOMPARE(w.passwordPrompt(), QString());
    QCOMPARE(w.authoringTitle(), QString());
    // Starting the window plays no sound and raises no message.
    QVERIFY(bed.player.played.isEmpty());
    QVERIFY(bed.dialogs.messages.isEmpty());
}

// Before the first new word the board must ignore every pick.
void TestHangmanBoard::noPicksBeforeFirstWord()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {{QStringLiteral("cat")}});
    auto &w = bed.start();
    for (const QString &letter : {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("t")})
        bed.pick(letter);
    // Return is tried as well, because the keyboard can also choose a cell.
    QTest::keyClick(bed.grid(), Qt::Key_Return);
    QVERIFY(bed.player.played.isEmpty());
    QCOMPARE(bed.label(QStringLiteral("wins"))->text(), QString());
    // Cell (0,0) still holds "a", so the ignored pick did not empty it.
    QCOMPARE(bed.grid()->cellText(0, 0), QStringLiteral("a"));
    QCOMPARE(w.reprievedCount(), 0);
}

// A screen reader finds the board as a table of its letters, and each
// picture that acts named by what it does.
void TestHangmanBoard::screenReaderReachesEverything()
{
    Bed bed;
    // The board has only four letters but keeps the 7×4 layout. "ch" sits in one cell as one
    // letter.
    bed.makeDictionary({"a", "b", "ch", "d"}, {{QStringLiteral("bach")}});
    bed.start();
    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(bed.grid());
    QCOMPARE(board->role(), QAccessible::Table);
    QCOMPARE(board->tableInterface()->rowCount(), 4);
    QCOMPARE(board->tableInterface()->columnCount(), 7);
    // Cell (0,5) lies past the four letters and reads as an empty name.
    QCOMPARE(board->tableInterface()->cellAt(0, 2)->text(QAccessible::Name), QStringLiteral("ch"));
    QCOMPARE(board->tableInterface()->cellAt(0, 5)->text(QAccessible::Name), QString());

    // The list holds pairs of object name and expected accessible name. The loop steps by two to
    // read each pair.
    QStringList names{"Image1", "New word", "Image2", "Authoring", "Image3", "Exit"};
    for (int k = 0; k < 10; ++k)
        names << QStringLiteral("Image4_%1").arg(k) << QStringLiteral("Level %1").arg(k) << QStringLiteral("Image5_%1").arg(k)
              << QStringLiteral("Level %1").arg(k);
    for (int i = 0; i < names.size(); i += 2) {
        QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(bed.control<QWidget>(names[i]));
        QCOMPARE(picture->role(), QAccessible::Button);
        QCOMPARE(picture->text(QAccessible::Name), names[i + 1]);
    }
    // Pressing "Level 3" through the reader picks that level.
    QAccessible::queryAccessibleInterface(bed.control<QWidget>(QStringLiteral("Image5_3")))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(bed.window->rules().level(), 3);
    QVERIFY(bed.dialogs.messages.isEmpty());
}

// A line starting with "#" is skipped, so "Never" must not win over "Pendu". A quoted value keeps
// its comma.
void TestHangmanBoard::settingsCaptions()
{
    Bed bed;
    bed.makeDictionary(Bed::latinLetters(), {});
    // The settings file is written before start(), since the captions are read while the window
    // starts.
    Bed::writeFile(bed.folder() + QLatin1String("/Hangman.ini"),
                   QStringLiteral("Level slider caption,Niveau\n"
                                  "Score frame,Points\n"
                                  "#Hanged label,Never\n"
                                  "Hanged label,Pendu\n"
                                  "Reprieved label,\"Sauvé, enfin\"\n"
                                  "Password label,Mot de passe\n"
                                  "Author name,Auteur\n"));
    auto &w = bed.start();
    QCOMPARE(bed.label(QStringLiteral("Label1"))->text(), QStringLiteral("Niveau"));
    QCOMPARE(bed.label(QStringLiteral("lblScTit"))->text(), QStringLiteral("Points"));
    QCOMPARE(bed.label(QStringLiteral("lblHang"))->text(), QStringLiteral("Pendu"));
    QCOMPARE(bed.label(QStringLiteral("lblScore"))->text(), QStringLiteral("Sauvé, enfin"));
    QCOMPARE(w.passwordPrompt(), QStringLiteral("Mot de passe"));
    QCOMPARE(w.authoringTitle(), QStringLiteral("Auteur"));
}

void TestHangmanBoard::startupWithoutDictionary_data()
{
    // The second row checks that a file which exists but cannot be read as the dictionary is
    // refused too.
    QTest::addColumn<QByteArray>("content"); // of French.mdb; empty: no file
    QTest::addRow("no file") << QByteArray();
    QTest::addRow("not a database") << QByteArray("this is not a dictionary\n");
}

void TestHangmanBoard::startupWithoutDictionary()
{
    QFETCH(QByteArray, content);
    Bed bed;
    // An empty row writes nothing, so the dictionary file is absent.
    if (!content.isEmpty()) {
        QFile file(bed.dictionaryPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The window is built by hand instead of through bed.start(), so the error from StartHangman
    // reaches this test.
    bed.window = std::make_unique<hangman::frmHangman>();
    // Start-up must throw tarrow::DataError; returning normally fails the test.
    try {
        bed.window->StartHangman();
        QFAIL("the start-up went on without a dictionary");
    } catch (const tarrow::DataError &error) {
        // The message must name French.mdb, so the user learns which file is at fault.
        QVERIFY2(error.message().contains(QLatin1String("French.mdb")), qPrintable(error.message()));
    }
    // A failed start must not leave a half-built window on screen.
    QVERIFY(!bed.window->isVisible());
}

QTEST_MAIN(TestHangmanBoard)
#include "tst_hangmanboard.moc"
