// What a screen reader finds of the frame's controls: the letter grid as a
// table of named cells, acting pictures as buttons named by what they do.
#include "widgets/clickablepicture.h"
#include "widgets/lettergrid.h"
#include "widgets/window.h"

#include <QAccessible>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using tarrow::LetterGrid;

// Each slot builds its own grid or picture, so no interface or widget state carries from one test
// to the next; each _data slot feeds its rows to the slot of the same name.
class TestAccessible : public QObject {
    Q_OBJECT
private slots:
    void gridIsATableOfItsCells_data();
    void gridIsATableOfItsCells();
    void cellsFollowTheGrid();
    void cellsLieWhereTheyAreDrawn();
    void pressingACellChoosesIt();
    void aDisabledGridOffersNoPress();
    void theFocusedCellIsTheCurrentOne();
    void pictureIsANamedButton_data();
    void pictureIsANamedButton();
};

namespace {
// A grid whose cells show "r<row>c<column>", "ch" in cell (1, 1).
void fill(LetterGrid &grid, int rows, int columns)
{
    // Rows and columns are set before any text, so every setCellText call addresses a cell already
    // on the board; with 0 rows or 0 columns the loops never run and the grid stays empty.
    grid.setRows(rows);
    grid.setColumns(columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.setCellText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    // The guard keeps the "ch" override off boards that have no cell (1, 1); on the 4 by 7 board
    // it replaces "r1c1", so one cell holds two letters not made from its position.
    if (rows > 1 && columns > 1)
        grid.setCellText(1, 1, QStringLiteral("ch"));
}
} // namespace

// The rows cover the usual board, a bigger one, the smallest non-empty one, and a 0 by 0 board on
// which the cell loops never run and only the counts and out-of-range checks apply.
void TestAccessible::gridIsATableOfItsCells_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("hangman's board") << 4 << 7;
    QTest::newRow("larger board") << 6 << 8;
    QTest::newRow("one cell") << 1 << 1;
    QTest::newRow("empty") << 0 << 0;
}

void TestAccessible::gridIsATableOfItsCells()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    LetterGrid grid;
    grid.setObjectName(QStringLiteral("grLetters"));
    fill(grid, rows, columns);

    // The grid itself must answer as a Table with a table interface whose counts match the
    // widget's rows and columns, and its child count is their product, 28 for the 4 by 7 board.
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(table);
    QCOMPARE(table->role(), QAccessible::Table);
    QAccessibleTableInterface *cells = table->tableInterface();
    QVERIFY(cells);
    QCOMPARE(cells->rowCount(), rows);
    QCOMPARE(cells->columnCount(), columns);
    QCOMPARE(table->childCount(), rows * columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            QAccessibleInterface *cell = cells->cellAt(r, c);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            // Name and Value both carry the cell's text, read back from the grid, so the "ch" cell
            // is checked the same way as the others.
            QCOMPARE(cell->text(QAccessible::Name), grid.cellText(r, c));
            QCOMPARE(cell->text(QAccessible::Value), grid.cellText(r, c));
            QVERIFY(cell->tableCellInterface());
            QCOMPARE(cell->tableCellInterface()->rowIndex(), r);
            QCOMPARE(cell->tableCellInterface()->columnIndex(), c);
            // Every cell must point back to the very same table interface, compared by pointer, so
            // cells reached by cellAt and by child share one parent.
            QCOMPARE(cell->tableCellInterface()->table(), table);
            QCOMPARE(cell->parent(), table);
            // The children run row by row, and the same cell is found either way.
            const int index = r * columns + c;
            // For cell (2, 5) on the 4 by 7 board the index is 2 * 7 + 5 = 19, and indexOfChild
            // must give 19 back for that same interface.
            QCOMPARE(table->child(index), cell);
            QCOMPARE(table->indexOfChild(cell), index);
        }
    }
    if (rows > 1 && columns > 1)
        QCOMPARE(cells->cellAt(1, 1)->text(QAccessible::Name), QStringLiteral("ch"));
    // One past the last row or column, or a negative index, must give null rather than a cell; on
    // the empty board (0, 0) is already out of range, so these still hold.
    QCOMPARE(cells->cellAt(rows, 0), nullptr);
    QCOMPARE(cells->cellAt(0, columns), nullptr);
    QCOMPARE(cells->cellAt(-1, 0), nullptr);
    // rows * columns is the first child index past the last cell.
    QCOMPARE(table->child(rows * columns), nullptr);
}

// The interfaces fetched before the changes are held across them, so this checks that a cell
// interface reads the grid's current text and size, not what held when it was made.
void TestAccessible::cellsFollowTheGrid()
{
    LetterGrid grid;
    fill(grid, 4, 7);
    QAccessibleTableInterface *cells = QAccessible::queryAccessibleInterface(&grid)->tableInterface();
    QAccessibleInterface *last = cells->cellAt(3, 6);
    QAccessibleInterface *first = cells->cellAt(0, 0);

    // A letter picked off the board leaves its cell empty.
    grid.setCellText(0, 0, QString());
    // An empty cell must read as an empty Name, and the accented "é" then shows non-ASCII text
    // passing through unchanged.
    QCOMPARE(first->text(QAccessible::Name), QString());
    grid.setCellText(0, 0, QStringLiteral("é"));
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("é"));

    // A smaller board: the cells beyond it are gone.
    grid.setRows(2);
    grid.setColumns(3);
    QCOMPARE(cells->rowCount(), 2);
    QCOMPARE(cells->columnCount(), 3);
    QCOMPARE(QAccessible::queryAccessibleInterface(&grid)->childCount(), 6);
    QCOMPARE(cells->cellAt(3, 6), nullptr);
    // Shrinking to 2 by 3 drops cell (3, 6): its old interface must report itself invalid, read as
    // empty and no longer be found among the 6 children, while (0, 0), still inside, keeps its
    // text.
    QVERIFY(!last->isValid());
    QCOMPARE(last->text(QAccessible::Name), QString());
    QCOMPARE(QAccessible::queryAccessibleInterface(&grid)->indexOfChild(last), -1);
    QVERIFY(first->isValid());
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("é"));
}

// The grid sits at (20, 30) in its window with column 1 and row 1 resized, so cell (1, 1) is off
// the default spacing and its accessible rectangle must come from cellRect.
void TestAccessible::cellsLieWhereTheyAreDrawn()
{
    QWidget window;
    auto *grid = new LetterGrid(&window);
    grid->move(20, 30);
    fill(*grid, 2, 3);
    grid->setColumnWidth(1, 50);
    grid->setRowHeight(1, 40);
    grid->resize(200, 100);
    window.resize(300, 200);
    window.show();
    // Global coordinates are only settled once the window is exposed, so the test waits for that
    // before mapping.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QAccessibleInterface *cell = table->tableInterface()->cellAt(1, 1);
    const QRect drawn = grid->cellRect(1, 1);
    // rect() is in screen coordinates: the drawn top-left goes through mapToGlobal while the size
    // stays as drawn.
    QCOMPARE(cell->rect(), QRect(grid->mapToGlobal(drawn.topLeft()), drawn.size()));
    // A reader's point inside the cell finds it.
    const QPoint inside = grid->mapToGlobal(drawn.center());
    QCOMPARE(table->childAt(inside.x(), inside.y()), cell);
}

// Press is the only action a cell offers; doing it on (2, 5) must emit cellChosen once and make
// that cell the current one.
void TestAccessible::pressingACellChoosesIt()
{
    LetterGrid grid;
    fill(grid, 4, 7);
    QSignalSpy chosen(&grid, &LetterGrid::cellChosen);
    QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(&grid)->tableInterface()->cellAt(2, 5);
    QAccessibleActionInterface *actions = cell->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(chosen.size(), 1);
    // The spy stores the signal's arguments as a QVariantList, row first, then column.
    QCOMPARE(chosen.at(0), (QVariantList{2, 5}));
    QCOMPARE(grid.currentRow(), 2);
    QCOMPARE(grid.currentColumn(), 5);
    // Reading the cells is no choice.
    cell->text(QAccessible::Name);
    QAccessible::queryAccessibleInterface(&grid)->tableInterface()->cellAt(0, 0);
    // Reading a cell's text or looking a cell up must not emit cellChosen, so the count stays at
    // the single press.
    QCOMPARE(chosen.size(), 1);
}

// While the board is closed (a word solved or lost), nothing can be picked.
void TestAccessible::aDisabledGridOffersNoPress()
{
    LetterGrid grid;
    fill(grid, 4, 7);
    grid.setEnabled(false);
    QSignalSpy chosen(&grid, &LetterGrid::cellChosen);
    QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(&grid)->tableInterface()->cellAt(0, 0);
    // A disabled grid empties each cell's action list and marks the cell disabled, and a press
    // asked for anyway must still emit nothing.
    QVERIFY(cell->actionInterface()->actionNames().isEmpty());
    QVERIFY(cell->state().disabled);
    cell->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(chosen.size(), 0);
}

// A line edit takes the focus first, so the table starts with no focus child; once the grid has
// focus, the focus child follows the current cell, also when Right moves it from column 3 to
// column 4.
void TestAccessible::theFocusedCellIsTheCurrentOne()
{
    QWidget window;
    auto *other = new QLineEdit(&window);
    auto *grid = new LetterGrid(&window);
    grid->move(0, 40);
    fill(*grid, 4, 7);
    grid->resize(300, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    other->setFocus();
    // QTRY_VERIFY polls because focus changes arrive as window-system events rather than at once.
    QTRY_VERIFY(other->hasFocus());
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QCOMPARE(table->focusChild(), nullptr);
    grid->setFocus();
    QTRY_VERIFY(grid->hasFocus());
    grid->setCurrentCell(1, 3);
    QAccessibleInterface *current = table->tableInterface()->cellAt(1, 3);
    QCOMPARE(table->focusChild(), current);
    QVERIFY(current->state().focused);
    QVERIFY(!table->tableInterface()->cellAt(0, 0)->state().focused);
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(table->focusChild(), table->tableInterface()->cellAt(1, 4));
}

// Each name is the label handed to makePicture, and the test expects it back as the button's
// accessible Name.
void TestAccessible::pictureIsANamedButton_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("new word") << "New word";
    QTest::newRow("level") << "Level 3";
    QTest::newRow("exit") << "Exit";
}

void TestAccessible::pictureIsANamedButton()
{
    QFETCH(QString, name);
    QWidget window;
    tarrow::ClickablePicture *picture =
        tarrow::makePicture(&window, QStringLiteral("Image1"), QRect(0, 0, 32, 32), QStringLiteral(":/frame/door.png"), name);
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(picture);
    QVERIFY(button);
    // Until something acts on its click, the picture only shows.
    QCOMPARE(button->role(), QAccessible::Graphic);
    QVERIFY(button->actionInterface()->actionNames().isEmpty());
    int clicks = 0;
    // Connecting a receiver to clicked is what turns the graphic into a Button with a press
    // action; the lambda counts deliveries so the press is seen to reach a real slot, not only the
    // spy.
    QObject::connect(picture, &tarrow::ClickablePicture::clicked, picture, [&clicks] { ++clicks; });
    QSignalSpy clicked(picture, &tarrow::ClickablePicture::clicked);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), name);
    QVERIFY(button->actionInterface());
    QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicks, 1);
    // Once the picture is disabled, a further press must not emit clicked, so the spy stays at 1.
    picture->setEnabled(false);
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked.size(), 1);
}

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
