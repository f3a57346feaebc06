/*
 * Exercises the data-entry window against real dictionary files in a temporary folder, as a Qt
 * Test suite. Before each test, init makes a fresh bed, builds a three-word dictionary with
 * makeDictionary and shows a window pointed at it. cleanup destroys the window before checking the
 * file with SQLite's integrity check. Tests drive the window by clicking arrows (clickArrows) and
 * buttons. They then read the rows back through a separate DataControl in storedRows, so what is
 * checked is what reached the file. Any message the window would show lands in the bed's dialogs
 * log, which the tests count to tell a refused action from a silent success.
 */
#include "data/datacontrol.h"
#include "authoring/dataentry.h"
#include "data/dictionary.h"
#include "frame.h"
#include "testbed.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <sqlite3.h>

#include <memory>

using namespace tarrow;

namespace {

// Words home0..home(n-1), target cible0.., no sizes stored, categories Nature and Food.
void makeDictionary(const QString &path, int count)
{
    // Word i pairs home<i> with cible<i>, so a test can tell which record is shown from its text
    // alone, e.g. record 2 shows home1.
    QList<testbed::Word> words;
    for (int i = 0; i < count; ++i)
        words << testbed::Word(QStringLiteral("home%1").arg(i), QStringLiteral("cible%1").arg(i));
    testbed::makeDictionaryAt(path, {}, {}, words);
    // Sizes are cleared, so any size a test finds was written by the window. Every row starts in
    // Nature, which is why the first record shows that category.
    testbed::sqlAt(path, QStringLiteral("update Words set HomeSize = null, TargetSize = null, Category = 'Nature'"));
    // Nature goes in first and Food second, so the tests pick Food with setCurrentIndex(1).
    for (const char *name : {"Nature", "Food"})
        testbed::sqlAt(path, QStringLiteral("insert into Categories (Category) values (?)"), {QLatin1String(name)});
}

// The stored rows of Words, read afresh.
struct Row {
    // Kept as QVariant so a Null column stays distinguishable from an empty string, as the
    // homeDesc check in updateStoresSizes needs.
    QVariant home, homeSize, target, targetSize, homeDesc, category;
};
QList<Row> storedRows(const QString &path)
{
    // Opened with code 2, the same code that makes pointAt refuse changes in
    // readOnlyDictionaryRefusesChanges, under a name apart from the window's own control.
    DataControl words(QStringLiteral("dbRead"), path, QStringLiteral("Words"), 2);
    // Refreshed before reading so that rows written by the window since it was opened are seen.
    words.refresh();
    QList<Row> rows;
    // An empty table returns at once, without moveFirst being called on a set with no rows.
    if (words.recordCount() == 0)
        return rows;
    words.moveFirst();
    // Rows come back in the control's order. The tests rely on a row added through the window
    // coming last, e.g. index 3 after one Add New.
    while (!words.eof()) {
        rows << Row{words.value(QStringLiteral("HomeWord")), words.value(QStringLiteral("HomeSize")),
                    words.value(QStringLiteral("TargetWord")), words.value(QStringLiteral("TargetSize")),
                    words.value(QStringLiteral("HomeDesc")), words.value(QStringLiteral("Category"))};
        words.moveNext();
    }
    return rows;
}

// Every store into Words fails, as on a full disk.
const char *kRefuseStores = "CREATE TRIGGER full1 BEFORE UPDATE ON Words BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
                            "CREATE TRIGGER full2 BEFORE INSERT ON Words BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";
const char *kAcceptStores = "DROP TRIGGER full1; DROP TRIGGER full2;";

} // namespace

class TestDataEntry : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startsAtFirstRecord();
    void counter_data();
    void counter();
    void otherCodesClamp();
    void emptyTable();
    void updateStoresSizes_data();
    void updateStoresSizes();
    void screenReaderReadsTheWindow();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void buttonsShowWhole_data();
    void buttonsShowWhole();
    void addNewRecord();
    void editsStoredOnMove();
    void failedStoreOnMoveKeepsTheRecord_data();
    void failedStoreOnMoveKeepsTheRecord();
    void deleteRecord_data();
    void deleteRecord();
    void deleteLastRemaining();
    void readOnlyDictionaryRefusesChanges();
    void repointStartsAgain();

private:
    // Takes a string of arrow letters and clicks them in order.
    void clickArrows(const QString &arrows);
    // The temporary folder and the boxes' log, new for each test.
    std::unique_ptr<testbed::Bed> m_bed;
    // Reset before m_bed in cleanup so that the window lets go of the file before it is checked
    // and its folder removed.
    std::unique_ptr<frmData> m_window;
    // The dictionary built in init. Some tests point the window elsewhere, but cleanup only checks
    // this file.
    QString m_path;
};

void TestDataEntry::init()
{
    // A new bed per test keeps files and the message log from carrying over between tests.
    m_bed = std::make_unique<testbed::Bed>();
    m_path = m_bed->dictionaryPath();
    // Three words, so each counter total in the tests below is "/ 3".
    makeDictionary(m_path, 3);
    m_window = std::make_unique<frmData>(QStringLiteral("HANGMAN"));
    // Code 1 is the one under which the tests expect every store to succeed;
    // readOnlyDictionaryRefusesChanges uses 2.
    m_window->pointAt(m_path, 1);
    m_window->show();
}

void TestDataEntry::cleanup()
{
    // Destroyed first, so anything the window writes as it closes is in the file before the check
    // runs.
    m_window.reset();
    // Whatever the window wrote, SQLite's own tools find the file sound.
    if (QFile::exists(m_path))
        QCOMPARE(testbed::integrityCheck(m_path), QStringLiteral("ok"));
    // Dropped last, once the check has read the file in its folder.
    m_bed.reset();
}

// f first, p previous, n next, l last.
void TestDataEntry::clickArrows(const QString &arrows)
{
    RecordNavigator *bar = m_window->dbDataBar;
    for (QChar c : arrows) {
        // Any letter other than f, p or n falls through to the last-record arrow.
        QToolButton *button = c == u'f' ? bar->first : c == u'p' ? bar->previous : c == u'n' ? bar->next : bar->last;
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

void TestDataEntry::startsAtFirstRecord()
{
    // Never pointed or shown. It still starts with the bare "Record: 1" counter, with no total.
    frmData fresh(QStringLiteral("HANGMAN"));
    QVERIFY(!fresh.isVisible());
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Data Entry"));
    QCOMPARE(fresh.dbDataBar->caption(), QStringLiteral("Record: 1"));
    // The bar widget and the DataControl share the object name dbData, so findChild tells them
    // apart only by type.
    QCOMPARE(fresh.findChild<QWidget *>(QStringLiteral("dbData")), fresh.dbDataBar);
    QCOMPARE(fresh.findChild<DataControl *>(QStringLiteral("dbData")), fresh.dbData);

    QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 1"));
    QCOMPARE(m_window->txtHomeWord->text(), QStringLiteral("home0"));
    QCOMPARE(m_window->txtTargetWord->text(), QStringLiteral("cible0"));
    // Nature comes from makeDictionary's update; the count of 2 comes from the two inserted
    // categories.
    QCOMPARE(m_window->DBCombo1->currentText(), QStringLiteral("Nature"));
    QCOMPARE(m_window->DBCombo1->count(), 2);
    QCOMPARE(m_window->DBCombo1->itemText(1), QStringLiteral("Food"));
}

void TestDataEntry::counter_data()
{
    QTest::addColumn<QString>("arrows");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("word");
    // Once any arrow is clicked, the counter gains a total. Arrows at either end do not move past
    // it, e.g. "nnn" stays at 3 / 3 and "p" on the first record gives 1 / 3.
    QTest::newRow("next") << "n" << "Record: 2 / 3" << "home1";
    QTest::newRow("to the last") << "nn" << "Record: 3 / 3" << "home2";
    QTest::newRow("next at the last") << "nnn" << "Record: 3 / 3" << "home2";
    QTest::newRow("previous at the first") << "p" << "Record: 1 / 3" << "home0";
    QTest::newRow("last then previous") << "lp" << "Record: 2 / 3" << "home1";
    QTest::newRow("last then first") << "lf" << "Record: 1 / 3" << "home0";
    QTest::newRow("down and up again") << "nnnnpp" << "Record: 1 / 3" << "home0";
}

void TestDataEntry::counter()
{
    QFETCH(QString, arrows);
    QFETCH(QString, caption);
    QFETCH(QString, word);
    clickArrows(arrows);
    QCOMPARE(m_window->dbDataBar->caption(), caption);
    QCOMPARE(m_window->txtHomeWord->text(), word);
    // No move among three records, even a clamped one, shows a message.
    QVERIFY(m_bed->dialogs.messages.isEmpty());
}

void TestDataEntry::otherCodesClamp()
{
    clickArrows(QStringLiteral("l"));
    QCOMPARE(m_window->recordNumber(), 3);
    // Another program removes a row; the record set is read again.
    {
        // Its own scope closes the other control before the window re-reads the table.
        DataControl other(QStringLiteral("dbOther"), m_path, QStringLiteral("Words"), 1);
        other.refresh();
        other.deleteRecord();
    }
    m_window->dbData->refresh();
    // The control is sent code 9, which no arrow sends. With two rows left, the counter is brought
    // down from 3 to 2 / 2.
    emit m_window->dbData->validate(9);
    QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 2 / 2"));
    // Add New reports its own code: the counter stays.
    QTest::mouseClick(m_window->cmdAdd, Qt::LeftButton);
    QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 2 / 2"));
    QCOMPARE(m_window->txtHomeWord->text(), QString());
}

void TestDataEntry::emptyTable()
{
    // A second file in the same bed, built with no words.
    const QString empty = m_bed->path(QStringLiteral("Empty.mdb"));
    makeDictionary(empty, 0);
    m_window->pointAt(empty, 1);
    // Every arrow on an empty table keeps the counter at 0 / 0.
    for (const QString arrows : {"n", "p", "f", "l"}) {
        clickArrows(arrows);
        QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 0 / 0"));
    }
    // Update and Delete on an empty table each give one message, hence 2, and nothing is written.
    QTest::mouseClick(m_window->cmdUpdate, Qt::LeftButton);
    QTest::mouseClick(m_window->cmdDelete, Qt::LeftButton);
    QCOMPARE(m_bed->dialogs.messages.size(), 2);
    QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 0 / 0"));
    QVERIFY(storedRows(empty).isEmpty());
}

// Sizes count characters: blanks count, an accented letter is one, and so is
// a letter outside the basic plane, though it takes two UTF-16 units.
void TestDataEntry::updateStoresSizes_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<int>("homeSize");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("targetSize");
    // Worked sizes: "horse " is 6 with its blank, and "château" is 7 with é as one. "clef 𝄞" is 6,
    // though QString::size gives 7 because the clef is a surrogate pair.
    QTest::newRow("trailing blank, accent") << "horse " << 6 << "château" << 7;
    QTest::newRow("outside the basic plane") << "clef 𝄞" << 6 << "𝄞" << 1;
    QTest::newRow("two of them") << "𝄞𝄞" << 2 << "𝄞 sol" << 5;
}

void TestDataEntry::updateStoresSizes()
{
    QFETCH(QString, home);
    QFETCH(int, homeSize);
    QFETCH(QString, target);
    QFETCH(int, targetSize);
    clickArrows(QStringLiteral("n"));
    // Cleared first because the key event inserts its text rather than replacing home1.
    m_window->txtHomeWord->clear();
    // Typed as a keyboard of that language would send it, in one key.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, home);
    QCoreApplication::sendEvent(m_window->txtHomeWord, &typed);
    QCOMPARE(m_window->txtHomeWord->text(), home);
    m_window->txtTargetWord->setText(target);
    // Index 1 is Food, so the stored category shows the combo choice was written.
    m_window->DBCombo1->setCurrentIndex(1);
    QTest::mouseClick(m_window->cmdUpdate, Qt::LeftButton);
    QVERIFY(m_bed->dialogs.messages.isEmpty());

    const QList<Row> rows = storedRows(m_path);
    // Update on an existing record adds no row; only row 1 changes.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].home.toString(), home);
    QCOMPARE(rows[1].homeSize.toInt(), homeSize);
    QCOMPARE(rows[1].target.toString(), target);
    QCOMPARE(rows[1].targetSize.toInt(), targetSize);
    QCOMPARE(rows[1].category.toString(), QStringLiteral("Food"));
    // An untouched empty field stays empty (Null), not "".
    QVERIFY(rows[1].homeDesc.isNull());
    QCOMPARE(rows[0].home.toString(), QStringLiteral("home0"));
    // Update stores in place; the window stays on record 2 with the new text.
    QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 2 / 3"));
    QCOMPARE(m_window->txtHomeWord->text(), home);
}

// A screen reader hears the record counter as it reads, each box by its
// caption and each arrow by its move.
void TestDataEntry::screenReaderReadsTheWindow()
{
    using testbed::readAloud;
    // The counter is the label named "caption" inside the bar.
    auto *counter = m_window->dbDataBar->findChild<QLabel *>(QStringLiteral("caption"));
    QVERIFY(counter);
    clickArrows(QStringLiteral("n"));
    QCOMPARE(readAloud(counter), QStringLiteral("Record: 2 / 3"));
    clickArrows(QStringLiteral("l"));
    QCOMPARE(readAloud(counter), QStringLiteral("Record: 3 / 3"));
    // Besides its name, the counter carries a fixed description for the reader.
    QCOMPARE(readAloud(counter, QAccessible::Description), QStringLiteral("Record position"));

    const QList<QPair<QWidget *, QString>> boxes = {
        {m_window->txtHomeWord, QStringLiteral("Home word")},
        {m_window->txtWordType, QStringLiteral("Home type")},
        {m_window->txtHomeDesc, QStringLiteral("Home description")},
        {m_window->txtTargetWord, QStringLiteral("Target word")},
        {m_window->txtTargetType, QStringLiteral("Target type")},
        {m_window->txtTargetDesc, QStringLiteral("Target description")},
    };
    for (const auto &[box, caption] : boxes)
        QCOMPARE(readAloud(box), caption);
    // A combo box is read by its choice; its caption labels it.
    const auto labels =
        QAccessible::queryAccessibleInterface(m_window->DBCombo1)->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Category"));
    RecordNavigator *bar = m_window->dbDataBar;
    QCOMPARE(readAloud(bar->first), QStringLiteral("First record"));
    QCOMPARE(readAloud(bar->previous), QStringLiteral("Previous record"));
    QCOMPARE(readAloud(bar->next), QStringLiteral("Next record"));
    QCOMPARE(readAloud(bar->last), QStringLiteral("Last record"));
}

void TestDataEntry::addNewRecord()
{
    // Add New empties the boxes for the new record.
    QTest::mouseClick(m_window->cmdAdd, Qt::LeftButton);
    QVERIFY(m_window->txtHomeWord->text().isEmpty());
    QTest::keyClicks(m_window->txtHomeWord, QStringLiteral("apple"));
    QTest::keyClicks(m_window->txtTargetWord, QStringLiteral("pomme"));
    QTest::keyClicks(m_window->txtHomeDesc, QStringLiteral("a fruit"));
    m_window->DBCombo1->setCurrentIndex(1);
    QTest::mouseClick(m_window->cmdUpdate, Qt::LeftButton);
    QVERIFY(m_bed->dialogs.messages.isEmpty());

    const QList<Row> rows = storedRows(m_path);
    // The new record is stored as a fourth row, after the three from init.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[3].home.toString(), QStringLiteral("apple"));
    // Both sizes are 5, the lengths of "apple" and "pomme".
    QCOMPARE(rows[3].homeSize.toInt(), 5);
    QCOMPARE(rows[3].targetSize.toInt(), 5);
    QCOMPARE(rows[3].homeDesc.toString(), QStringLiteral("a fruit"));
    QCOMPARE(rows[3].category.toString(), QStringLiteral("Food"));
    // The first record was left as it was.
    QCOMPARE(rows[0].home.toString(), QStringLiteral("home0"));
    // After Update, the window shows the new record as the last of four.
    QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 4 / 4"));
    QCOMPARE(m_window->txtHomeWord->text(), QStringLiteral("apple"));
}

void TestDataEntry::editsStoredOnMove()
{
    // A word typed into the record on show is kept when an arrow is clicked.
    QTest::keyClicks(m_window->txtHomeWord, QStringLiteral("xyz"));
    // Leaving with n stores the edit; p comes back to see it.
    clickArrows(QStringLiteral("np"));
    QCOMPARE(m_window->txtHomeWord->text(), QStringLiteral("home0xyz"));
    QCOMPARE(storedRows(m_path)[0].home.toString(), QStringLiteral("home0xyz"));
    // 8 is the length of "home0xyz".
    QCOMPARE(storedRows(m_path)[0].homeSize.toInt(), 8);

    // So is a new record begun with Add New.
    QTest::mouseClick(m_window->cmdAdd, Qt::LeftButton);
    QTest::keyClicks(m_window->txtHomeWord, QStringLiteral("owl"));
    // Leaving the new record with f stores it as a fourth row, without Update being clicked.
    clickArrows(QStringLiteral("f"));
    QCOMPARE(storedRows(m_path).size(), 4);
    QCOMPARE(storedRows(m_path).last().home.toString(), QStringLiteral("owl"));
    QCOMPARE(m_window->txtHomeWord->text(), QStringLiteral("home0xyz"));
    QCOMPARE(m_bed->dialogs.messages.size(), 0);
}

void TestDataEntry::failedStoreOnMoveKeepsTheRecord_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("arrow");
    // Edits leave forward and new records leave backward. Both ways must leave the record
    // untouched on failure.
    QTest::newRow("edit, next") << false << "n";
    QTest::newRow("edit, last") << false << "l";
    QTest::newRow("new record, first") << true << "f";
    QTest::newRow("new record, previous") << true << "p";
}

// A store that fails on a move (a full disk, a file locked too long) shows
// its message and leaves the window on the record with what was typed, to be
// stored by a later try.
void TestDataEntry::failedStoreOnMoveKeepsTheRecord()
{
    QFETCH(bool, adding);
    QFETCH(QString, arrow);
    // Starts on record 2 so that n and l both leave the record being edited.
    clickArrows(QStringLiteral("n"));
    if (adding)
        QTest::mouseClick(m_window->cmdAdd, Qt::LeftButton);
    QTest::keyClicks(m_window->txtHomeWord, QStringLiteral("owl"));
    // For an edit this is home1owl; for a new record it is owl.
    const QString typed = m_window->txtHomeWord->text();
    const QString caption = m_window->dbDataBar->caption();
    testbed::execAt(m_path, kRefuseStores);

    // Two tries show that a failure leaves the window ready to try again, with one more message
    // each time.
    for (int attempt = 0; attempt < 2; ++attempt) {
        clickArrows(arrow);
        QCOMPARE(m_bed->dialogs.messages.size(), attempt + 1);
        QVERIFY2(m_bed->dialogs.messages.last().contains(QLatin1String("full")), qPrintable(m_bed->dialogs.messages.last()));
        QCOMPARE(m_window->txtHomeWord->text(), typed);
        QCOMPARE(m_window->dbDataBar->caption(), caption);
        // A new record stays new after the failure, so a later try still inserts it rather than
        // updating.
        QCOMPARE(m_window->dbData->isAddingNew(), adding);
    }
    // Nothing reached the file: still three rows, and row 1 still reads home1.
    QCOMPARE(storedRows(m_path).size(), 3);
    QCOMPARE(storedRows(m_path)[1].home.toString(), QStringLiteral("home1"));

    // Once the file takes stores again, the next arrow stores and moves.
    testbed::execAt(m_path, kAcceptStores);
    clickArrows(arrow);
    // The count stays at 2: a successful store adds no message.
    QCOMPARE(m_bed->dialogs.messages.size(), 2);
    const QList<Row> rows = storedRows(m_path);
    // A new record becomes row 3; an edit replaces row 1 in place.
    QCOMPARE(rows.size(), adding ? 4 : 3);
    QCOMPARE(adding ? rows[3].home.toString() : rows[1].home.toString(), typed);
    // This time the window moved off the record.
    QVERIFY(m_window->dbDataBar->caption() != caption);
}

void TestDataEntry::deleteRecord_data()
{
    QTest::addColumn<QString>("arrows");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("left");
    // Worked cases: deleting the first shows home1 as 1 / 2, the middle goes back to home0 at 1 /
    // 2, and the last goes back to home1 at 2 / 2.
    QTest::newRow("first") << "" << "Record: 1 / 2" << "home1" << QStringList{"home1", "home2"};
    QTest::newRow("middle") << "n" << "Record: 1 / 2" << "home0" << QStringList{"home0", "home2"};
    QTest::newRow("last") << "l" << "Record: 2 / 2" << "home1" << QStringList{"home0", "home1"};
}

void TestDataEntry::deleteRecord()
{
    QFETCH(QString, arrows);
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(QStringList, left);
    clickArrows(arrows);
    QTest::mouseClick(m_window->cmdDelete, Qt::LeftButton);
    QVERIFY(m_bed->dialogs.messages.isEmpty());
    QCOMPARE(m_window->dbDataBar->caption(), caption);
    QCOMPARE(m_window->txtHomeWord->text(), shown);
    QStringList stored;
    for (const Row &row : storedRows(m_path))
        stored << row.home.toString();
    QCOMPARE(stored, left);
}

void TestDataEntry::deleteLastRemaining()
{
    // Each click deletes whichever record is then shown, emptying the table without a message.
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(m_window->cmdDelete, Qt::LeftButton);
    QVERIFY(m_bed->dialogs.messages.isEmpty());
    QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 0 / 0"));
    QVERIFY(m_window->txtHomeWord->text().isEmpty());
    QVERIFY(storedRows(m_path).isEmpty());
}

void TestDataEntry::readOnlyDictionaryRefusesChanges()
{
    // Code 2 opens the dictionary so that each change is refused with its own message, three in
    // all.
    m_window->pointAt(m_path, 2);
    m_window->txtHomeWord->setText(QStringLiteral("changed"));
    QTest::mouseClick(m_window->cmdUpdate, Qt::LeftButton);
    QTest::mouseClick(m_window->cmdAdd, Qt::LeftButton);
    QTest::mouseClick(m_window->cmdDelete, Qt::LeftButton);
    QCOMPARE(m_bed->dialogs.messages.size(), 3);
    QVERIFY(m_bed->dialogs.messages.first().contains(QLatin1String("read-only")));
    // The text "changed" in the box was not stored, and no row was added or removed.
    QCOMPARE(storedRows(m_path).size(), 3);
    QCOMPARE(storedRows(m_path)[0].home.toString(), QStringLiteral("home0"));
}

void TestDataEntry::repointStartsAgain()
{
    // Moved to the last record first, so the reset to record 1 is seen.
    clickArrows(QStringLiteral("l"));
    const QString other = m_bed->path(QStringLiteral("SpanishDict.mdb"));
    makeDictionary(other, 5);
    m_window->pointAt(other, 1);
    // Pointing at a new file shows record 1 with the bare counter, as a fresh window does.
    QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 1"));
    QCOMPARE(m_window->txtHomeWord->text(), QStringLiteral("home0"));
    clickArrows(QStringLiteral("n"));
    // The total now counts the second file's five words.
    QCOMPARE(m_window->dbDataBar->caption(), QStringLiteral("Record: 2 / 5"));
}

void TestDataEntry::captionsShowWhole_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    // An empty family with 0 points leaves the window's font unchanged, since the if below is
    // skipped.
    QTest::newRow("the window's own font") << QString() << 0.0;
    QTest::newRow("a wide sans face") << "DejaVu Sans" << 10.0;
    QTest::newRow("larger") << "DejaVu Sans" << 13.0;
    QTest::newRow("far too large for two lines") << "DejaVu Serif" << 24.0;
}

// Each caption shows whole in the window's font, at its place, and covers
// no other control.
void TestDataEntry::captionsShowWhole()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    if (points > 0) {
        QFont font(family);
        font.setPointSizeF(points);
        m_window->setFont(font);
    }
    const QList<QLabel *> captions = {m_window->Label1, m_window->Label2, m_window->Label3, m_window->Label4,
                                      m_window->Label5, m_window->Label6, m_window->Label7};
    // Tops of Label1 to Label7 in order. Every caption has the same width and height.
    const QList<int> tops = {120, 600, 1080, 2040, 2520, 3000, 3960};
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QLabel *caption = captions[i];
        const QString name = caption->objectName();
        // A larger font must not move or widen a caption; its height is not compared here.
        QCOMPARE(caption->pos(), twipsRect(0, tops[i], 1455, 375).topLeft());
        QCOMPARE(caption->width(), twipsRect(0, tops[i], 1455, 375).width());
        const QFontMetrics metrics(caption->font());
        const QRect room = caption->contentsRect();
        // Each word alone must fit the width, since word wrap cannot break inside a word.
        for (const QString &word : caption->text().split(QLatin1Char(' ')))
            QVERIFY2(metrics.horizontalAdvance(word) <= room.width(), qPrintable(name + QLatin1String(": ") + word));
        // Measured with the label's own alignment, plus wrapping if the label wraps, so the box
        // matches how the label lays out its text.
        const QRect needed =
            metrics.boundingRect(room, int(caption->alignment()) | (caption->wordWrap() ? Qt::TextWordWrap : 0),
                                 caption->text());
        QVERIFY2(room.contains(needed), qPrintable(QStringLiteral("%1 is cut: needs %2 x %3 at %4, %5 in %6 x %7, %8 pt")
                                                       .arg(name)
                                                       .arg(needed.width())
                                                       .arg(needed.height())
                                                       .arg(needed.x())
                                                       .arg(needed.y())
                                                       .arg(room.width())
                                                       .arg(room.height())
                                                       .arg(caption->font().pointSizeF())));
        // Only visible direct children of the window are compared; hidden ones are skipped.
        for (QWidget *other : m_window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other == caption || !other->isVisibleTo(m_window.get()))
                continue;
            QVERIFY2(!caption->geometry().intersects(other->geometry()),
                     qPrintable(name + QLatin1String(" covers ") + other->objectName()));
        }
    }
}

void TestDataEntry::buttonsShowWhole_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::newRow("the window's own font") << QString() << 0.0;
    QTest::newRow("DejaVu Sans 12") << "DejaVu Sans" << 12.0;
    QTest::newRow("Liberation Sans 14.25") << "Liberation Sans" << 14.25;
    QTest::newRow("Liberation Serif 20.25") << "Liberation Serif" << 20.25;
}

// Each button keeps its place and size and shows its whole caption inside
// it, on more lines or in smaller letters where it must.
void TestDataEntry::buttonsShowWhole()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    if (points > 0) {
        // A missing font fails the run when the CI variable is set and skips the row otherwise.
        if (!QFontDatabase::families().contains(family)) {
            const QString missing = family + QLatin1String(" is not installed (tools/deps.sh test)");
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(missing));
            QSKIP(qPrintable(missing));
        }
        QFont font(family);
        font.setPointSizeF(points);
        m_window->setFont(font);
        // QFontInfo reports the face actually matched, so a substituted font cannot pass as the
        // one named.
        QCOMPARE(QFontInfo(m_window->font()).family(), family);
    }
    const struct {
        QPushButton *button;
        QString caption;
        QRect place;
    } buttons[] = {{m_window->cmdAdd, QStringLiteral("Add New"), twipsRect(0, 4680, 1695, 495)},
                   {m_window->cmdUpdate, QStringLiteral("Update this record"), twipsRect(2400, 4680, 1695, 495)},
                   {m_window->cmdDelete, QStringLiteral("Delete this record"), twipsRect(4920, 4680, 1695, 495)},
                   {m_window->cmdDone, QStringLiteral("&Done"), twipsRect(5400, 5400, 1215, 495)}};
    for (const auto &[button, caption, place] : buttons) {
        const QString name = button->objectName();
        QCOMPARE(button->geometry(), place);
        // A caption may be split across lines with newlines; joining them with blanks must give
        // back the plain caption.
        QCOMPARE(button->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), caption);
        // The accessible name is the caption without the mnemonic marker, e.g. "&Done" is read as
        // "Done".
        QCOMPARE(button->accessibleName(), QString(caption).remove(QLatin1Char('&')));
        QStyleOptionButton option;
        option.initFrom(button);
        option.rect = button->rect();
        // The style's contents area is the room inside the button's frame, where the text is
        // drawn.
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // TextShowMnemonic measures & as an underline on the next letter rather than as a
        // character.
        const QRect needed = QFontMetrics(button->font())
                                 .boundingRect(room, Qt::AlignCenter | Qt::TextShowMnemonic, button->text());
        QVERIFY2(room.contains(needed), qPrintable(QStringLiteral("%1 is cut: needs %2 x %3 in %4 x %5, %6 pt")
                                                       .arg(name)
                                                       .arg(needed.width())
                                                       .arg(needed.height())
                                                       .arg(room.width())
                                                       .arg(room.height())
                                                       .arg(button->font().pointSizeF())));
    }
}

// The moc include below is needed because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDataEntry)
#include "tst_dataentry.moc"
