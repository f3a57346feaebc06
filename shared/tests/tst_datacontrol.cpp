/*
 * Checks the data layer's DataControl against small SQLite dictionary files kept in one temporary
 * folder, reading rows through bound labels and raw column access. The shared French.mdb is built
 * once from the sample pairs and is read by most cases; cases that write, replace or damage a file
 * make their own copy or a fresh file. Raw sqlite3 connections stand for other programs that
 * change, lock or replace a file between refreshes. The cases cover look-ups, moves, refresh
 * rules, writes, errors, work bounds, replaced files, collation and row ids, and the shared file
 * must still pass SQLite's integrity check after all of them.
 */
#include "authoring/dataentry.h"
#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "data/pointat.h"
#include "testbed.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <thread>

using tarrow::BoundLabel;
using tarrow::frmData;
using tarrow::DataControl;
using tarrow::DataError;

namespace {

// One Words row to write. A null QString leaves that word and its size column Null, while an empty
// but non-null text would still be stored.
struct Pair {
    QString home;
    QString target;
    QString category;
};

// A tiny dictionary written through the data layer itself.
void fillDictionary(const QString &path, const QList<Pair> &pairs)
{
    // Creates the dictionary through the data layer, then writes every pair with a read-write
    // (kind 1) control on Words and three letters on TargetLetters; callers that reuse a name
    // clear it first (see freshSample).
    tarrow::createDictionaryFile(path);
    DataControl words(QStringLiteral("dbFill"), path, QStringLiteral("Words"), 1);
    words.refresh();
    // The word rows are stored in one batch, committed after the loop; the letter rows below are
    // stored one update at a time.
    words.beginBatch();
    for (const Pair &p : pairs) {
        words.addNew();
        // For the pair with a null home word (the "rien" row) HomeWord and HomeSize stay Null,
        // which nullFieldShowsEmpty and the coalesce in writesFollowAReplacedFile rely on.
        if (!p.home.isNull()) {
            words.setField(QStringLiteral("HomeWord"), p.home);
            // Sizes are QString::size, counted in UTF-16 units: "Été" stores 3 and "say \"hi\""
            // stores 8; the size filters in later queries are worked out against these numbers.
            words.setField(QStringLiteral("HomeSize"), p.home.size());
        }
        if (!p.target.isNull()) {
            words.setField(QStringLiteral("TargetWord"), p.target);
            words.setField(QStringLiteral("TargetSize"), p.target.size());
        }
        // Category is set for every pair, even when both words are Null.
        words.setField(QStringLiteral("Category"), p.category);
        words.update();
    }
    words.commitBatch();

    // Three letters with explicit IDs 1 to 3: one lower case, one capital and one accented.
    // namesMatchWhateverTheirCase reads them back in this order, and pointControlsAtAnotherFile
    // expects a count of 3.
    DataControl letters(QStringLiteral("dbFillLetters"), path, QStringLiteral("TargetLetters"), 1);
    letters.refresh();
    int id = 1;
    for (const QString &l : {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("é")}) {
        letters.addNew();
        letters.setField(QStringLiteral("ID"), id++);
        letters.setField(QStringLiteral("Word"), l);
        letters.update();
    }
}

// The shared sample: ten rows whose order is the table order that later cases index into. The
// first row is summer/Été and the last is island/île. The rows mix quotes, a semicolon, a Null
// home word and two words that differ only in case.
QList<Pair> samplePairs()
{
    return {
        {QStringLiteral("summer"), QStringLiteral("Été"), QStringLiteral("Nature")},
        {QStringLiteral("Paris"), QStringLiteral("Paris"), QStringLiteral("Travel")},
        {QStringLiteral("o'clock"), QStringLiteral("heure"), QStringLiteral("Time")},
        {QStringLiteral("say \"hi\""), QStringLiteral("salut"), QStringLiteral("Talk")},
        {QStringLiteral("semi;colon"), QStringLiteral("point-virgule"), QStringLiteral("School")},
        {QString(), QStringLiteral("rien"), QStringLiteral("Misc")},
        {QStringLiteral("apple"), QStringLiteral("pomme"), QStringLiteral("Food")},
        {QStringLiteral("Apple"), QStringLiteral("Pomme"), QStringLiteral("Food")},
        {QStringLiteral("banana"), QStringLiteral("banane"), QStringLiteral("Food")},
        {QStringLiteral("island"), QStringLiteral("île"), QStringLiteral("Nature")},
    };
}

// Two words the sample has not: the rows of a file that replaces it.
QList<Pair> otherPairs()
{
    // cat/chat and dog/chien. Written into a new file they take the first two row ids, so
    // writesFollowAReplacedFile can put other words under the same ids the sample used.
    return {
        {QStringLiteral("cat"), QStringLiteral("chat"), QStringLiteral("Animals")},
        {QStringLiteral("dog"), QStringLiteral("chien"), QStringLiteral("Animals")},
    };
}

// The sample dictionary made afresh as name in dir; the name with ".new"
// beside it is left free for the file that replaces it.
QString freshSample(const QTemporaryDir &dir, const QString &name)
{
    // Both the name and its ".new" neighbour are removed before filling, so files left at these
    // names by an earlier case are not filled on top of.
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QFile::remove(path + QLatin1String(".new"));
    fillDictionary(path, samplePairs());
    return path;
}

// Returns the text the bound label shows on each row of the control's answer, in row order. Each
// call refreshes first, so calling it again reads the file anew.
QStringList readAll(DataControl &control, BoundLabel *label)
{
    QStringList out;
    control.refresh();
    // An empty answer returns at once, because moveFirst throws DataError when there are no rows
    // (see emptyResult).
    if (control.recordCount() == 0)
        return out;
    // The count is taken after moving to the last row; the walk below must then reach exactly that
    // many rows.
    control.moveLast();
    const int count = control.recordCount();
    control.moveFirst();
    // Each moveNext reloads the bound label. eof turns true one step past the last row, so every
    // row is read once.
    while (!control.eof()) {
        out << label->text();
        control.moveNext();
    }
    // Q_ASSERT is compiled out in builds with QT_NO_DEBUG, so this cross-check runs only in debug
    // builds.
    Q_ASSERT(out.size() == count);
    return out;
}

} // namespace

// Each private slot is one Qt Test case, and a slot ending in _data supplies the rows for the case
// of the same name. Cases run in declaration order, between initTestCase and cleanupTestCase.
class TestDataControl : public QObject {
    Q_OBJECT

private:
    // The folder for every file the cases make. QTemporaryDir removes it with its contents when
    // the test object is destroyed.
    QTemporaryDir m_dir;
    // The shared sample file, French.mdb. Cases only read it, except through controls that are
    // expected to refuse changes.
    QString m_path;

private slots:
    // Runs once before every case. The sample file must exist before the first look-up.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("French.mdb"));
        fillDictionary(m_path, samplePairs());
    }

    // Runs once after every case. It checks the shared file, which several cases tried to change
    // through refused writes.
    void cleanupTestCase()
    {
        // After every write of these tests, SQLite's own check finds no damage.
        QCOMPARE(testbed::integrityCheck(m_path), QStringLiteral("ok"));
    }

    // Rows for lookUp: a query, one bound value, and the word expected in the Word label, or empty
    // when no row should match.
    void lookUp_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");

        // The two queries spell keywords, tables and fields in different letter cases; both alias
        // the word to Word and the id to ID, which lookUp binds.
        const QString byHome = QStringLiteral("select HomeWord as Word, WordID as ID from Words where homeword = ?");
        const QString byTarget = QStringLiteral("SELECT targetWord AS word, wordid AS id FROM words WHERE TARGETWORD = ?");
        QTest::newRow("same case") << byHome << "apple" << "apple";
        // The stored word is "Paris", so equality in the look-up must ignore case.
        QTest::newRow("capitalised noun typed in lower case") << byHome << "paris" << "Paris";
        QTest::newRow("accented lower finds capital") << byTarget << QStringLiteral("été") << QStringLiteral("Été");
        QTest::newRow("accented all capitals") << byTarget << QStringLiteral("ÉTÉ") << QStringLiteral("Été");
        QTest::newRow("accented first letter") << byTarget << QStringLiteral("ÎLE") << QStringLiteral("île");
        QTest::newRow("apostrophe") << byHome << "o'clock" << "o'clock";
        QTest::newRow("double quote") << byHome << "say \"hi\"" << "say \"hi\"";
        QTest::newRow("semicolon") << byHome << "semi;colon" << "semi;colon";
        // The value is passed as a bound parameter and compared as one whole text, so it matches
        // no row and the expected word is empty.
        QTest::newRow("quote that would end a pasted value") << byHome << "x' or '1'='1" << "";
        QTest::newRow("not there") << byHome << "zebra" << "";
    }

    // Binds the data row's value, refreshes, and expects the Word label to show the expected word.
    // The ID label and eof must both be empty exactly when no row is expected.
    void lookUp()
    {
        QFETCH(QString, query);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Kind 2 is the read-only kind (see writerAndReaderShareOneFile_data); a look-up needs no
        // writes.
        DataControl control(QStringLiteral("dbWords"), m_path, QStringLiteral("Default"), 2);
        BoundLabel *word = control.bindLabel(QStringLiteral("Word"));
        BoundLabel *id = control.bindLabel(QStringLiteral("ID"));
        control.setRecordSource(query, {value});
        control.refresh();
        QCOMPARE(word->text(), expected);
        QCOMPARE(id->text().isEmpty(), expected.isEmpty());
        QCOMPARE(control.eof(), expected.isEmpty());
        // The table is never harmed by a value.
        DataControl check(QStringLiteral("dbCheck"), m_path, QStringLiteral("Words"), 2);
        check.refresh();
        // The count is read after moveLast, as readAll does. It must still be the ten sample rows.
        check.moveLast();
        QCOMPARE(check.recordCount(), samplePairs().size());
    }

    // The file on disk is French.mdb, its table is TargetLetters and its field is Word. The
    // control is given other letter cases for all three and is expected to find them.
    void namesMatchWhateverTheirCase()
    {
        // File, table and field names in other letter cases.
        DataControl control(QStringLiteral("dbLetters"), m_dir.filePath(QStringLiteral("french.MDB")),
                            QStringLiteral("Targetletters"), 1);
        BoundLabel *letter = control.bindLabel(QStringLiteral("word"));
        QCOMPARE(readAll(control, letter), (QStringList{"a", "B", QStringLiteral("é")}));

        DataControl words(QStringLiteral("dbWords"), m_dir.filePath(QStringLiteral("FRENCH.mdb")),
                          QStringLiteral("select homeWord from WORDS where HOMESIZE = 6 and homeword = 'summer'"), 2);
        BoundLabel *home = words.bindLabel(QStringLiteral("HomeWord"));
        words.refresh();
        QCOMPARE(home->text(), QStringLiteral("summer"));
    }

    // Ordered by HomeWord, apple and Apple must be neighbours with banana after both. In plain
    // byte order the list would start Apple, Paris, apple, so the two would be two places apart
    // and the check would fail.
    void sortingIgnoresCase()
    {
        DataControl control(QStringLiteral("dbWords"), m_path,
                            QStringLiteral("select HomeWord as Word from Words where HomeWord is not null order by HomeWord"), 2);
        BoundLabel *word = control.bindLabel(QStringLiteral("Word"));
        const QStringList words = readAll(control, word);
        const int a = words.indexOf(QStringLiteral("apple"));
        const int b = words.indexOf(QStringLiteral("Apple"));
        QVERIFY(a >= 0 && b >= 0);
        QCOMPARE(qAbs(a - b), 1);
        QVERIFY(words.indexOf(QStringLiteral("banana")) > qMax(a, b));
    }

    // No sample word is longer than 10 letters, so HomeSize > 100 matches nothing. On an empty
    // answer the count is 0, eof is true, the label is a null text, and both moves throw.
    void emptyResult()
    {
        DataControl control(QStringLiteral("dbWords"), m_path,
                            QStringLiteral("select HomeWord as Word from Words where HomeSize > 100"), 2);
        BoundLabel *word = control.bindLabel(QStringLiteral("Word"));
        control.refresh();
        QCOMPARE(control.recordCount(), 0);
        QVERIFY(control.eof());
        QCOMPARE(word->text(), QString());
        QVERIFY_THROWS_EXCEPTION(DataError, control.moveFirst());
        QVERIFY_THROWS_EXCEPTION(DataError, control.moveNext());
        // The game may still write the label.
        word->setText(QStringLiteral("typed"));
        QCOMPARE(word->text(), QStringLiteral("typed"));
    }

    // The "rien" row has Null HomeWord and HomeSize. Each label must show a null QString rather
    // than text such as "0", and value() must return a null QVariant.
    void nullFieldShowsEmpty()
    {
        DataControl control(QStringLiteral("dbWords"), m_path,
                            QStringLiteral("select HomeWord as Word, HomeSize from Words where TargetWord = ?"), 2);
        // Keeps the query given to the constructor and only supplies the parameter.
        control.setRecordSource(control.recordSource(), {QStringLiteral("rien")});
        BoundLabel *word = control.bindLabel(QStringLiteral("Word"));
        BoundLabel *size = control.bindLabel(QStringLiteral("HomeSize"));
        control.refresh();
        QCOMPARE(control.recordCount(), 1);
        QCOMPARE(word->text(), QString());
        QCOMPARE(size->text(), QString());
        QVERIFY(control.value(QStringLiteral("Word")).isNull());
    }

    // Walks the ten sample rows: 0 Été, 1 Paris, 2 heure, 3 salut, and 9 île is the last. move
    // steps relative to the current row.
    void movesAndCount()
    {
        DataControl control(QStringLiteral("dbWords"), m_path, QStringLiteral("Words"), 2);
        BoundLabel *target = control.bindLabel(QStringLiteral("TargetWord"));
        control.refresh();
        QCOMPARE(target->text(), QStringLiteral("Été")); // first row is current after refresh
        control.moveLast();
        QCOMPARE(control.recordCount(), samplePairs().size());
        QCOMPARE(target->text(), QStringLiteral("île"));
        control.moveFirst();
        // From row 0, move(3) lands on row 3 (salut). move(-2) then lands on row 1 (Paris).
        control.move(3);
        QCOMPARE(target->text(), QStringLiteral("salut"));
        control.move(-2);
        QCOMPARE(target->text(), QStringLiteral("Paris"));
        // Moving 100 rows past the end does not throw: it leaves the control at eof with the label
        // empty.
        control.move(100);
        QVERIFY(control.eof());
        QCOMPARE(target->text(), QString());
        control.moveLast();
        // moveNext from the last row also ends at eof.
        control.moveNext();
        QVERIFY(control.eof());
    }

    // A long list is read row by row in place: the current row stays.
    void rowsReadInPlace()
    {
        DataControl control(QStringLiteral("dbWords"), m_path,
                            QStringLiteral("select HomeWord as Word, TargetWord from Words"), 2);
        BoundLabel *word = control.bindLabel(QStringLiteral("Word"));
        control.refresh();
        // fieldIndex matches names whatever their case: "word" finds the aliased Word as column 0.
        const int column = control.fieldIndex(QStringLiteral("word"));
        QCOMPARE(column, 0);
        // HomeSize is in the table but not in this query's columns, so its index is -1.
        QCOMPARE(control.fieldIndex(QStringLiteral("HomeSize")), -1);
        // Row 2 (o'clock) is made current. The loop below must leave it current.
        control.move(2);
        const QString current = word->text();
        // For each row, the text the label shows when that row is current is compared with utf8At
        // read while row 2 is current again. This shows that utf8At reads any row without moving.
        for (int row = 0; row < control.recordCount(); ++row) {
            control.moveFirst();
            control.move(row);
            const QString shown = word->text();
            control.moveFirst();
            control.move(2);
            QCOMPARE(QString::fromUtf8(control.utf8At(row, column)), shown);
            // Null must match too: row 5 (rien) has a Null HomeWord, so both the label text and
            // the utf8At view are null.
            QCOMPARE(control.utf8At(row, column).isNull(), shown.isNull());
        }
        QCOMPARE(word->text(), current);
        // Rows before 0 or at recordCount, and column 2 of a two-column answer, all give a null
        // view instead of throwing.
        QVERIFY(control.utf8At(-1, column).isNull());
        QVERIFY(control.utf8At(control.recordCount(), column).isNull());
        QVERIFY(control.utf8At(0, 2).isNull());
    }

    // A query is refreshed without being run again only while its answer
    // cannot have changed: any commit to the file, another file, another
    // value or another query reads the rows anew.
    void refreshSeesEveryChange_data()
    {
        // Rows for refreshSeesEveryChange: a change to make between two refreshes, and the Word
        // list expected after it.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("after");
        // Target words of rows whose HomeWord is shorter than 7: summer 6, Paris 5, apple 5, Apple
        // 5, banana 6 and island 6. o'clock has 7 letters and the Null home word has a Null
        // length, so both rows are left out.
        const QString base = QStringLiteral("Été,Paris,pomme,Pomme,banane,île");
        QTest::newRow("nothing") << "" << base.split(u',');
        // owl has 3 letters, so its target hibou joins the end of the list.
        QTest::newRow("another connection adds a word")
            << "insert into Words (HomeWord, HomeSize, TargetWord, TargetSize) values ('owl', 3, 'hibou', 5)"
            << (base + QStringLiteral(",hibou")).split(u',');
        QTest::newRow("another connection changes a word")
            << "update Words set TargetWord = 'Étè' where TargetWord = 'Été'" << base.split(u',').replaceInStrings(QStringLiteral("Été"), QStringLiteral("Étè"));
        QTest::newRow("another connection deletes a word")
            << "delete from Words where TargetWord = 'banane'" << QStringLiteral("Été,Paris,pomme,Pomme,île").split(u',');
        // A copy of the file cut down to the Été and Paris rows, so the rows differ even though
        // the query and value do not.
        QTest::newRow("same file content, another file") << "file" << QStringLiteral("Été,Paris").split(u',');
        // With a bound value of 6 only Paris, apple and Apple are shorter, giving Paris, pomme,
        // Pomme.
        QTest::newRow("another value") << "value" << QStringLiteral("Paris,pomme,Pomme").split(u',');
        // The new query returns HomeWord as Word for lengths under 9, which also admits o'clock
        // (7) and say "hi" (8) and still excludes semi;colon (10).
        QTest::newRow("another query") << "query" << QStringLiteral("summer,Paris,o'clock,say \"hi\",apple,Apple,banana,island").split(u',');
        // Changing only the recordset type must not change the rows.
        QTest::newRow("another kind") << "kind" << base.split(u',');
    }

    // Refreshes once, makes the data row's change, refreshes again and compares the rows. After
    // the second refresh the first row must be current and the label's written text gone, and a
    // dropped table must make the next refresh throw.
    void refreshSeesEveryChange()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, after);
        // Each data row gets its own copy, named from its tag with spaces removed (for example
        // "another value" gives Changesanothervalue.mdb), so the changes never reach the shared
        // file.
        const QString path = m_dir.filePath(QStringLiteral("Changes%1.mdb").arg(QTest::currentDataTag()).remove(u' '));
        QFile::remove(path);
        QVERIFY(QFile::copy(m_path, path));
        const QString query = QStringLiteral("select TargetWord as Word, HomeWord from Words where length(HomeWord) < ?");
        DataControl control(QStringLiteral("dbWords"), path, query, 2);
        // The constructor's query gets its parameter here, 7; the "value" row later binds 6 to the
        // same text.
        control.setRecordSource(query, {7});
        BoundLabel *word = control.bindLabel(QStringLiteral("Word"));
        // Reads the Word column of every row through utf8At, without moving the current row.
        auto rows = [&] {
            QStringList out;
            for (int row = 0; row < control.recordCount(); ++row)
                out << QString::fromUtf8(control.utf8At(row, 0));
            return out;
        };
        // Another connection, as another program would hold.
        auto exec = [](const QString &file, const QString &sql) {
            // Opens a separate connection, runs the SQL and closes the connection. It returns true
            // only if the open and the statement both succeed.
            sqlite3 *db = nullptr;
            bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK;
            ok = ok && sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
            sqlite3_close(db);
            return ok;
        };
        control.refresh();
        QCOMPARE(rows(), QStringLiteral("Été,Paris,pomme,Pomme,banane,île").split(u','));
        // The current row is moved to the last one and the label is written over, so that the
        // second refresh can be seen to reset both.
        control.moveLast();
        word->setText(QStringLiteral("typed"));

        if (change == QLatin1String("file")) {
            // Other.mdb starts as a copy of this case's file and is cut down to two rows by a raw
            // connection before the control is pointed at it.
            const QString other = m_dir.filePath(QStringLiteral("Other.mdb"));
            QFile::remove(other);
            QVERIFY(QFile::copy(path, other));
            QVERIFY(exec(other, QStringLiteral("delete from Words where TargetWord not in ('Été', 'Paris')")));
            control.setDatabaseName(other);
        } else if (change == QLatin1String("value")) {
            control.setRecordSource(query, {6});
        } else if (change == QLatin1String("query")) {
            // Another query text with another parameter; both differ from the first refresh.
            control.setRecordSource(QStringLiteral("select HomeWord as Word, HomeWord from Words where length(HomeWord) < ?"), {9});
        } else if (change == QLatin1String("kind")) {
            // Switches from kind 2 to kind 1 on the same query and file.
            control.setRecordsetType(1);
        } else if (!change.isEmpty()) {
            // The data row's SQL runs through a separate connection on the file the control has
            // open.
            QVERIFY(exec(path, change));
        }
        // A single refresh must show the change, with no reopening in between.
        control.refresh();
        QCOMPARE(rows(), after);
        // Either way the first row is current and the written text is gone.
        QCOMPARE(control.absolutePosition(), 0);
        QCOMPARE(word->text(), after.first());
        // A dropped table fails the next refresh, however little else changed.
        QVERIFY(exec(control.databaseName(), QStringLiteral("drop table Words")));
        QVERIFY_THROWS_EXCEPTION(DataError, control.refresh());
    }

    // A word list comes in the order of the table, whatever the file keeps
    // to read lists quickly: a seeded draw picks the same word it always did.
    void wordListsInTableOrder_data()
    {
        // Rows for wordListsInTableOrder: a query and the words expected in table order. The first
        // two end in a semicolon, which is still a single query.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Home sizes strictly between 2 and 8 are summer 6, Paris 5, o'clock 7, apple 5, Apple 5,
        // banana 6 and island 6. say "hi" (8) and semi;colon (10) are left out, as is the Null
        // row.
        QTest::newRow("home lengths") << "select homeword as word from words where homesize > 2 and homesize < 8;"
                                      << QStringLiteral("summer,Paris,o'clock,apple,Apple,banana,island").split(u',');
        // Target sizes between 3 and 6 keep every row except point-virgule (13). The rien row has
        // a target size of 4, so it stays.
        QTest::newRow("target lengths with ids")
            << "select targetword as Word, WordID as ID from words where targetsize > 2 and targetsize < 7;"
            << QStringLiteral("Été,Paris,heure,salut,rien,pomme,Pomme,banane,île").split(u',');
        // The comparison with 'apple' ignores case, so the seventh and eighth rows both match and
        // come in table order.
        QTest::newRow("a look-up") << "select HomeWord as Word, WordID as ID from Words where HomeWord = 'apple'"
                                   << QStringList{QStringLiteral("apple"), QStringLiteral("Apple")};
    }
    void wordListsInTableOrder()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // A read-only control per query; readAll yields the rows in the order the control returns
        // them.
        DataControl control(QStringLiteral("dbWords"), m_path, query, 2);
        QCOMPARE(readAll(control, control.bindLabel(QStringLiteral("Word"))), expected);
    }

    // Whole numbers read as the text SQLite itself makes of them.
    void wholeNumbersAsText()
    {
        // Five literal values followed by one WordID per Words row. The literals are zero, a
        // negative number, the largest and smallest 64-bit integers, and the real 1.5.
        DataControl control(QStringLiteral("dbWords"), m_path,
                            QStringLiteral("select v, cast(v as text) as t from (select 0 as v union all select -5 "
                                           "union all select 9223372036854775807 union all select -9223372036854775808 "
                                           "union all select 1.5 union all select WordID from Words)"),
                            2);
        BoundLabel *number = control.bindLabel(QStringLiteral("v"));
        BoundLabel *text = control.bindLabel(QStringLiteral("t"));
        control.refresh();
        // 5 literals plus 10 sample rows gives 15 rows.
        QCOMPARE(control.recordCount(), 5 + samplePairs().size());
        QStringList seen;
        for (; !control.eof(); control.moveNext()) {
            // The label of the raw value must show the same text as SQLite's own cast of it to
            // text, row by row.
            QCOMPARE(number->text(), text->text());
            seen << number->text();
        }
        // The first five texts show that neither end of the 64-bit range is widened, rounded or
        // shown as a real.
        QCOMPARE(seen.mid(0, 5), (QStringList{"0", "-5", "9223372036854775807", "-9223372036854775808", "1.5"}));
    }

    void writtenLabelLastsUntilTheRowChanges()
    {
        DataControl control(QStringLiteral("dbWords"), m_path, QStringLiteral("Words"), 2);
        BoundLabel *home = control.bindLabel(QStringLiteral("HomeWord"));
        control.refresh();
        // setText changes only the label and writes nothing to the file.
        home->setText(QStringLiteral("SUMMER "));
        QCOMPARE(home->text(), QStringLiteral("SUMMER "));
        // Moving to another row reloads the label from the row.
        control.moveNext();
        QCOMPARE(home->text(), QStringLiteral("Paris"));
        control.moveFirst();
        QCOMPARE(home->text(), QStringLiteral("summer")); // nothing was written to the file
    }

    void addEditUpdateDelete()
    {
        // A file of its own with one row, cat, since this case adds, edits and deletes.
        const QString path = m_dir.filePath(QStringLiteral("Edit.mdb"));
        fillDictionary(path, {{QStringLiteral("cat"), QStringLiteral("chat"), QStringLiteral("Animals")}});
        // A read-write control on the table; the two labels show the current row's word and id.
        DataControl data(QStringLiteral("dbData"), path, QStringLiteral("Words"), 1);
        BoundLabel *home = data.bindLabel(QStringLiteral("HomeWord"));
        BoundLabel *id = data.bindLabel(QStringLiteral("WordID"));
        data.refresh();
        const int firstId = id->text().toInt();

        // addNew starts an empty record, so the bound label shows a null text until fields are
        // set.
        data.addNew();
        QCOMPARE(home->text(), QString());
        // Field names in setField ignore case, as "homeword" shows.
        data.setField(QStringLiteral("homeword"), QStringLiteral("dog"));
        data.setField(QStringLiteral("TargetWord"), QStringLiteral("chien"));
        // After update the new row is current and its id label shows an id above the first row's.
        data.update();
        QCOMPARE(home->text(), QStringLiteral("dog"));
        const int newId = id->text().toInt();
        QVERIFY(newId > firstId);

        // edit works on the current row, which is still the dog row just stored.
        data.edit();
        data.setField(QStringLiteral("HomeWord"), QStringLiteral("hound"));
        data.setField(QStringLiteral("HomeSize"), 5);
        data.update();

        DataControl reader(QStringLiteral("dbReader"), path,
                           QStringLiteral("select WordID as ID, HomeSize from Words where HomeWord = ?"), 2);
        // A second control reads the stored row back. "HOUND" still finds "hound" because the
        // comparison ignores case.
        reader.setRecordSource(reader.recordSource(), {QStringLiteral("HOUND")});
        BoundLabel *readId = reader.bindLabel(QStringLiteral("ID"));
        BoundLabel *readSize = reader.bindLabel(QStringLiteral("HomeSize"));
        reader.refresh();
        QCOMPARE(readId->text().toInt(), newId);
        // The size was stored as the integer 5 and reads back as the text "5".
        QCOMPARE(readSize->text(), QStringLiteral("5"));

        // Delete the first row: the next move shows the row after it.
        data.moveFirst();
        // After the delete the labels are empty until a move. The next row is then hound, and the
        // count drops to 1 both before and after a refresh.
        data.deleteRecord();
        QCOMPARE(home->text(), QString());
        data.moveNext();
        QCOMPARE(home->text(), QStringLiteral("hound"));
        QCOMPARE(data.recordCount(), 1);
        data.refresh();
        QCOMPARE(data.recordCount(), 1);

        // A deleted identifier is never handed out again.
        data.deleteRecord();
        // The table is empty at this point, yet the id of the new row must still exceed newId, the
        // id of the row just deleted.
        data.addNew();
        data.setField(QStringLiteral("HomeWord"), QStringLiteral("bird"));
        data.update();
        QVERIFY(id->text().toInt() > newId);
    }

    void readOnlyAndQueriesRefuseChanges()
    {
        // Kind 2 refuses addNew and deleteRecord with DataError.
        DataControl snapshot(QStringLiteral("dbWords"), m_path, QStringLiteral("Words"), 2);
        snapshot.refresh();
        QVERIFY_THROWS_EXCEPTION(DataError, snapshot.addNew());
        QVERIFY_THROWS_EXCEPTION(DataError, snapshot.deleteRecord());

        // Kind 1 on a query rather than a table name still refuses edit.
        DataControl query(QStringLiteral("dbWords"), m_path, QStringLiteral("select * from Words"), 1);
        query.refresh();
        QVERIFY_THROWS_EXCEPTION(DataError, query.edit());
    }

    void recordSourceRunsOneQueryOnly_data()
    {
        // Rows for recordSourceRunsOneQueryOnly: a source with a second statement after a query,
        // and a source that is not a query at all.
        QTest::addColumn<QString>("source");
        QTest::newRow("second statement") << "select * from Words; drop table Words";
        QTest::newRow("not a query") << "delete from Words";
    }

    void recordSourceRunsOneQueryOnly()
    {
        QFETCH(QString, source);
        // The refresh must throw. A separate control then still counts the ten sample rows, so
        // neither the drop nor the delete ran.
        DataControl control(QStringLiteral("dbWords"), m_path, source, 1);
        QVERIFY_THROWS_EXCEPTION(DataError, control.refresh());
        DataControl check(QStringLiteral("dbCheck"), m_path, QStringLiteral("Words"), 2);
        check.refresh();
        QCOMPARE(check.recordCount(), samplePairs().size());
    }

    void failuresNameTheFileAndTheProblem_data()
    {
        // Rows for failuresNameTheFileAndTheProblem: the file name, the source, an optional field
        // to bind, and a piece the error message must contain.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("mentions");
        // Missing.mdb is never made; the case checks at its end that opening did not create it.
        QTest::newRow("missing file") << "Missing.mdb" << "Words" << "" << "does not exist";
        // Text.mdb holds 4096 bytes of 'x', which is not a SQLite file.
        QTest::newRow("not a database") << "Text.mdb" << "Words" << "" << "not a dictionary database";
        // Empty.mdb has zero bytes, so it opens but has no Words table.
        QTest::newRow("empty file has no table") << "Empty.mdb" << "Words" << "" << "no table Words";
        QTest::newRow("missing table") << "French.mdb" << "Verbs" << "" << "no table Verbs";
        QTest::newRow("missing field in query") << "French.mdb" << "select Colour from Words" << "" << "Colour";
        // The table exists in a dictionary file, so the expected message names the missing bound
        // field rather than the table.
        QTest::newRow("missing bound field") << "French.mdb" << "HomeLetters" << "Letter" << "no field Letter";
        // Opening a pipe would wait for a writer for ever.
        QTest::newRow("named pipe") << "Pipe.mdb" << "Words" << "" << "cannot be read";
        // Zero.mdb is a symbolic link to /dev/zero and Folder.mdb is a folder. Both must be
        // refused before reading, as the pipe is.
        QTest::newRow("device") << "Zero.mdb" << "Words" << "" << "cannot be read";
        QTest::newRow("folder") << "Folder.mdb" << "Words" << "" << "cannot be read";
    }

    // Makes the odd files, then expects refresh to throw a DataError naming both the file and the
    // problem, and to leave the control empty.
    void failuresNameTheFileAndTheProblem()
    {
        QFETCH(QString, file);
        QFETCH(QString, source);
        QFETCH(QString, label);
        QFETCH(QString, mentions);
        {
            QFile text(m_dir.filePath(QStringLiteral("Text.mdb")));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write(QByteArray(4096, 'x'));
            QFile empty(m_dir.filePath(QStringLiteral("Empty.mdb")));
            QVERIFY(empty.open(QIODevice::WriteOnly));
            const QByteArray pipe = QFile::encodeName(m_dir.filePath(QStringLiteral("Pipe.mdb")));
            // mkfifo is called only when Pipe.mdb does not yet exist, since a second call on an
            // existing name would fail.
            QVERIFY(QFile::exists(QString::fromLocal8Bit(pipe)) || mkfifo(pipe.constData(), 0644) == 0);
            // The result of QFile::link is not checked, so a link left by an earlier data row is
            // simply kept.
            QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("Zero.mdb")));
            QDir().mkpath(m_dir.filePath(QStringLiteral("Folder.mdb")));
        }
        DataControl control(QStringLiteral("dbWords"), m_dir.filePath(file), source, 1);
        // Only the "missing bound field" row binds a label.
        BoundLabel *bound = label.isEmpty() ? nullptr : control.bindLabel(label);
        try {
            control.refresh();
            QFAIL("refresh should fail");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(file), qPrintable(e.message()));
            QVERIFY2(e.message().contains(mentions), qPrintable(e.message()));
        }
        // After the failure the control is at eof, any bound label is empty, and moving throws.
        QVERIFY(control.eof());
        if (bound)
            QCOMPARE(bound->text(), QString());
        QVERIFY_THROWS_EXCEPTION(DataError, control.moveFirst());
        // A missing dictionary is never created by opening it.
        QCOMPARE(QFile::exists(m_dir.filePath(QStringLiteral("Missing.mdb"))), false);
    }

    // A teacher's file whose Default is a view without end (a recursive
    // query): the read is stopped with a message naming the file, the rows
    // read so far are let go, and the control serves again afterwards.
    void queryWithoutEndIsStopped_data()
    {
        // Rows for queryWithoutEndIsStopped: the view read as a table, a query over it, and a
        // recursive query given directly.
        QTest::addColumn<QString>("source");
        QTest::newRow("the view as a table") << "Default";
        QTest::newRow("a query on the view") << "select Word, ID from \"Default\" where length(Word) > 2";
        QTest::newRow("a recursive query itself")
            << "with recursive n(x) as (select 1 union all select x + 1 from n) select x as Word from n";
    }
    void queryWithoutEndIsStopped()
    {
        QFETCH(QString, source);
        // A smaller bound than the games', so that the test is quick: ample
        // for every query on the small dictionaries here.
        tarrow::setQueryWorkSteps(5'000'000);
        // The scope guard puts the default bound back even when a QVERIFY returns early, so later
        // cases run with the normal bound.
        const auto restore = qScopeGuard([] { tarrow::setQueryWorkSteps(tarrow::kDefaultQueryWorkSteps); });
        const QString path = m_dir.filePath(QStringLiteral("Endless.mdb"));
        // The view is made only once, on the first data row; the other rows reuse Endless.mdb.
        if (!QFile::exists(path)) {
            fillDictionary(path, samplePairs());
            // Replaces the dictionary's Default table with a view that counts up with no stop
            // condition, keeping the column names Word and ID.
            testbed::execAt(path, "DROP TABLE \"Default\";"
                                  "CREATE VIEW \"Default\" AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n)"
                                  " SELECT 'word' || x AS Word, x AS ID FROM n;");
        }
        DataControl control(QStringLiteral("dbWords"), path, source, 2);
        control.bindLabel(QStringLiteral("Word"));
        QString message;
        // The error is caught, not left to fail the case, so its message can be checked.
        try {
            control.refresh();
        } catch (const DataError &error) {
            message = error.message();
        }
        // The message begins with the file path followed by ": ", and says the read was stopped.
        QVERIFY2(message.startsWith(path + QLatin1String(": ")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("was stopped")), qPrintable(message));
        // No rows read before the stop are kept: the control is at eof with a count of 0.
        QVERIFY(control.eof());
        QCOMPARE(control.recordCount(), 0);
        // The same control, given a bounded look-up, must refresh and show its row.
        control.setRecordSource(QStringLiteral("select HomeWord as Word from Words where HomeWord = ?"),
                                {QStringLiteral("apple")});
        control.refresh();
        QCOMPARE(control.text(QStringLiteral("Word")), QStringLiteral("apple"));
    }

    // Two controls move to another file together or not at all: on a fault
    // each goes back on its own file and kind, with the sources put back.
    void pointControlsAtAnotherFile_data()
    {
        // Rows for pointControlsAtAnotherFile: the file to move to and whether the move should
        // succeed.
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("moves");
        QTest::newRow("a dictionary") << "Other.mdb" << true;
        // A dictionary with its TargetLetters table dropped, so the letters control cannot open
        // its table there.
        QTest::newRow("no letter table") << "NoLetters.mdb" << false;
        // A plain text file named like a dictionary.
        QTest::newRow("not a database") << "Words.txt.mdb" << false;
    }

    void pointControlsAtAnotherFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, moves);
        const QString path = m_dir.filePath(file);
        if (file == QLatin1String("Words.txt.mdb")) {
            // A single line of text; the "not a database" row expects the move to fail on it.
            testbed::writeFile(path, "pear\n");
        } else {
            // A fresh dictionary with one row, pear, in its Default table, which words reads after
            // a successful move.
            tarrow::createDictionaryFile(path);
            testbed::sqlAt(path, QStringLiteral("insert into \"Default\" (Word, ID) values ('pear', 1)"));
            if (!moves)
                testbed::execAt(path, "drop table TargetLetters");
        }
        const QString homeWords = QStringLiteral("select HomeWord as Word, WordID as ID from Words");
        // Before the move, words is kind 1 on the shared file with a query, and letters is kind 2
        // on TargetLetters.
        DataControl words(QStringLiteral("dbWords"), m_path, homeWords, 1);
        DataControl letters(QStringLiteral("dbLetters"), m_path, QStringLiteral("TargetLetters"), 2);
        BoundLabel *word = words.bindLabel(QStringLiteral("Word"));
        // Counts calls of the restore callback.
        int restored = 0;
        QString message;
        try {
            // Points both controls at path with kind 2. The first callback gives words the Default
            // source, and the second puts the old query back and counts the call.
            tarrow::pointControlsAt(
                {&words, &letters}, path, 2, [&] { words.setRecordSource(QStringLiteral("Default")); },
                [&] {
                    ++restored;
                    words.setRecordSource(homeWords);
                });
        } catch (const DataError &e) {
            message = e.message();
        }
        // The error message is empty exactly when the move succeeds. A failure must name the file
        // and call the restore callback once; a success never calls it.
        QCOMPARE(message.isEmpty(), moves);
        QVERIFY2(moves || message.contains(file), qPrintable(message));
        QCOMPARE(restored, moves ? 0 : 1);
        // Both controls end on the same file: the new one after a success, the shared one after a
        // failure.
        QCOMPARE(words.databaseName(), moves ? path : m_path);
        QCOMPARE(letters.databaseName(), moves ? path : m_path);
        // On a failure words is back to kind 1. letters is kind 2 either way, which is its kind
        // both before and after.
        QCOMPARE(words.recordsetType(), moves ? 2 : 1);
        QCOMPARE(letters.recordsetType(), 2);
        QCOMPARE(words.recordSource(), moves ? QStringLiteral("Default") : homeWords);
        // Both read again: the new file's rows, or the old file's.
        DataControl before(QStringLiteral("dbBefore"), m_path, homeWords, 2);
        BoundLabel *first = before.bindLabel(QStringLiteral("Word"));
        before.refresh();
        QCOMPARE(words.recordCount(), moves ? 1 : before.recordCount());
        QCOMPARE(word->text(), moves ? QStringLiteral("pear") : first->text());
        // The new dictionary's TargetLetters has no rows, while the shared file has the three
        // letters.
        QCOMPARE(letters.recordCount(), moves ? 0 : 3);
    }

    void editOfARowAnotherProgramDeleted()
    {
        // A file with one row, cat; freshSample is not used here.
        const QString path = m_dir.filePath(QStringLiteral("Gone.mdb"));
        fillDictionary(path, {{QStringLiteral("cat"), QStringLiteral("chat"), QStringLiteral("Animals")}});
        // Two read-write controls on the same row; the second deletes it while the first still has
        // it as its current row.
        DataControl data(QStringLiteral("dbData"), path, QStringLiteral("Words"), 1);
        data.refresh();
        DataControl other(QStringLiteral("dbOther"), path, QStringLiteral("Words"), 1);
        other.refresh();
        other.deleteRecord();

        // The first control can still enter edit and set a field. Its update must throw, with a
        // message saying the row was deleted.
        data.edit();
        data.setField(QStringLiteral("HomeWord"), QStringLiteral("kitten"));
        try {
            data.update();
            QFAIL("storing a deleted row must fail");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QLatin1String("deleted")), qPrintable(e.message()));
        }
        // What was typed is still there to store elsewhere.
        QVERIFY(data.isEditing());
        QCOMPARE(data.text(QStringLiteral("HomeWord")), QStringLiteral("kitten"));
    }

    void readOnlyReaderAfterAWriterDied()
    {
        // A writer that died mid-write leaves its journal behind; a read-only
        // control must still open the file, as it was before that write.
        const QString path = m_dir.filePath(QStringLiteral("Died.mdb"));
        // A fresh user dictionary with a UserWords table.
        tarrow::createUserDictionaryFile(path);
        const QString copy = m_dir.filePath(QStringLiteral("DiedCopy.mdb"));
        {
            // One committed row, kept, written and closed before the raw writer starts.
            DataControl user(QStringLiteral("dbUser"), path, QStringLiteral("UserWords"), 1);
            user.refresh();
            user.addNew();
            user.setField(QStringLiteral("HomeWord"), QStringLiteral("kept"));
            user.update();
        }
        {
            // The other program: a small page cache makes it write into the
            // file before its transaction ends.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            // Registers UNICODE_NOCASE on the raw connection before it writes to UserWords.
            tarrow::installUnicodeNocase(db);
            // A two-page cache and an open transaction: the 3000 inserts overflow the cache, so
            // changed pages reach the file before commit and the old pages wait in the -journal
            // file.
            sqlite3_exec(db, "PRAGMA cache_size = 2; BEGIN", nullptr, nullptr, nullptr);
            for (int i = 0; i < 3000; ++i) {
                const QByteArray sql = "INSERT INTO UserWords VALUES ('lost word number " + QByteArray::number(i)
                                       + " with some length to fill the pages')";
                sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
            }
            // The journal must exist at this moment, or the copy below would not hold an
            // unfinished write.
            QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
            // The file and its journal are copied while the transaction is still open, as a writer
            // that died would leave them.
            QVERIFY(QFile::copy(path, copy));
            QVERIFY(QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
            // The original is rolled back and closed; only the copy keeps the unfinished state.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        // A kind 2 control on the copy must see only kept, that is, the file as it was before the
        // unfinished write.
        DataControl reader(QStringLiteral("dbWords"), copy, QStringLiteral("UserWords"), 2);
        BoundLabel *word = reader.bindLabel(QStringLiteral("HomeWord"));
        QCOMPARE(readAll(reader, word), QStringList{QStringLiteral("kept")});
    }

    void writerAndReaderShareOneFile_data()
    {
        // Rows for writerAndReaderShareOneFile: the reader's kind, 1 for read-write and 2 for
        // read-only.
        QTest::addColumn<int>("readerKind");
        QTest::newRow("read-write reader") << 1;
        QTest::newRow("read-only reader") << 2;
    }

    void writerAndReaderShareOneFile()
    {
        QFETCH(int, readerKind);
        // One file per reader kind.
        const QString path = m_dir.filePath(QStringLiteral("Shared%1.mdb").arg(readerKind));
        tarrow::createUserDictionaryFile(path);
        constexpr int kWords = 300;
        // Set by the writer thread when it ends, whether it finished or failed, so the reader loop
        // can stop.
        std::atomic<bool> done{false};
        std::atomic<int> readerFailures{0};
        // Written only on the writer thread and read only after join.
        QString writerError;

        // The writer uses its own control on its own thread and stores 300 words one update at a
        // time.
        std::thread writer([&] {
            try {
                DataControl user(QStringLiteral("dbUser"), path, QStringLiteral("UserWords"), 1);
                user.refresh();
                for (int i = 0; i < kWords; ++i) {
                    user.addNew();
                    user.setField(QStringLiteral("HomeWord"), QStringLiteral("word%1").arg(i));
                    user.update();
                }
            } catch (const DataError &e) {
                writerError = e.message();
            }
            // Set after a failure too; otherwise the loop below would never end.
            done = true;
        });

        // A look-up of one word per refresh, on the same file as the writer.
        DataControl reader(QStringLiteral("dbUser"), path, QStringLiteral("select HomeWord from UserWords where HomeWord = ?"),
                           readerKind);
        BoundLabel *found = reader.bindLabel(QStringLiteral("HomeWord"));
        int reads = 0;
        // The loop keeps reading while the writer runs, and at least 20 times in any case.
        while (!done || reads < 20) {
            // Looks up WORD0 to WORD299 in upper case. A word may not be stored yet, so the found
            // text is read but not checked.
            reader.setRecordSource(reader.recordSource(), {QStringLiteral("WORD%1").arg(reads % kWords)});
            try {
                reader.refresh();
                (void)found->text();
            } catch (const DataError &) {
                // Any DataError from a refresh is counted; the case expects none, whatever the
                // timing.
                ++readerFailures;
            }
            ++reads;
        }
        writer.join();
        QCOMPARE(writerError, QString());
        QCOMPARE(readerFailures.load(), 0);

        // After the writer ends, all 300 rows are there, with word299 last.
        DataControl check(QStringLiteral("dbCheck"), path, QStringLiteral("UserWords"), 2);
        BoundLabel *word = check.bindLabel(QStringLiteral("HomeWord"));
        const QStringList all = readAll(check, word);
        QCOMPARE(all.size(), kWords);
        QCOMPARE(all.last(), QStringLiteral("word%1").arg(kWords - 1));
    }

    // A dictionary another tool made, with an index over a NOCASE column:
    // look-ups find the right rows, still ignoring the case of every letter,
    // and our writes leave the index in SQLite's own order.
    void otherToolsNocaseIndex_data()
    {
        // Rows for otherToolsNocaseIndex: a value to look up and the stored words it must find.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("capital accent") << QStringLiteral("Éz") << QStringList{QStringLiteral("Éz")};
        QTest::newRow("small accent") << QStringLiteral("éa") << QStringList{QStringLiteral("éa")};
        QTest::newRow("other case of an accent") << QStringLiteral("ÉA") << QStringList{QStringLiteral("éa")};
        // An e followed by a combining acute accent must find the same row as the composed
        // capital.
        QTest::newRow("decomposed accent") << QStringLiteral("e\u0301z") << QStringList{QStringLiteral("Éz")};
        QTest::newRow("plain letters") << QStringLiteral("ABC") << QStringList{QStringLiteral("abc")};
    }

    void otherToolsNocaseIndex()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        // One file per data row, named after its tag.
        const QString path = m_dir.filePath(QStringLiteral("Indexed%1.mdb").arg(QTest::currentDataTag()));
        // Made by raw SQL: a NOCASE column with an index on it and three rows, the words the data
        // rows expect to find.
        testbed::execAt(path, "CREATE TABLE Words(WordID INTEGER PRIMARY KEY, HomeWord TEXT COLLATE NOCASE, HomeSize INTEGER);"
                        "CREATE INDEX ix ON Words(HomeWord);"
                        "INSERT INTO Words(HomeWord) VALUES ('\xc3\x89" "z'),('\xc3\xa9" "a'),('abc');");

        // The look-up runs through the data layer with a bound value.
        DataControl lookUp(QStringLiteral("dbWavs"), path, QStringLiteral("select WordID as ID, HomeWord from Words where homeword = ?;"), 1);
        BoundLabel *found = lookUp.bindLabel(QStringLiteral("HomeWord"));
        lookUp.setRecordSource(lookUp.recordSource(), {value});
        QCOMPARE(readAll(lookUp, found), expected);

        // Adds one word and changes the first row through the data layer. SQLite's integrity check
        // then compares the index with the table, so any index entry out of NOCASE order fails it.
        DataControl words(QStringLiteral("dbData"), path, QStringLiteral("Words"), 1);
        words.refresh();
        words.addNew();
        words.setField(QStringLiteral("HomeWord"), QStringLiteral("éc"));
        words.update();
        words.moveFirst();
        words.edit();
        words.setField(QStringLiteral("HomeWord"), QStringLiteral("Éb"));
        words.update();
        QCOMPARE(testbed::integrityCheck(path), QStringLiteral("ok"));

        // The stored words are found again, by our look-up and by the other tool's index.
        lookUp.setRecordSource(lookUp.recordSource(), {QStringLiteral("ÉC")});
        // The added word is found by a capitalised value.
        QCOMPARE(readAll(lookUp, found), QStringList{QStringLiteral("éc")});
        // COLLATE BINARY on the comparison makes SQLite compare bytes exactly, so only the stored
        // Éb matches.
        lookUp.setRecordSource(QStringLiteral("select HomeWord from Words where HomeWord = ? collate binary"), {QStringLiteral("Éb")});
        QCOMPARE(readAll(lookUp, found), QStringList{QStringLiteral("Éb")});
    }

    // A list long enough to outgrow its room several times, with Null rows
    // and one word longer than the room made ready at a time, is read whole
    // and in order, also a second time into the room of the first.
    void longListReadWhole()
    {
        const QString path = m_dir.filePath(QStringLiteral("LongList.mdb"));
        tarrow::createDictionaryFile(path);
        // 150000 rows, enough to need many regrowths of the room the rows are read into.
        const int count = 150000;
        const int longRow = 70000;
        // One word of 1.5 MiB, larger than the room readied at a time.
        const QByteArray longWord(1536 * 1024, 'q');
        // Every 997th id has a Null word (997, 1994 and so on). Id 70000 has the long word, since
        // 70000 % 997 is 210. Any other id gets a fixed UTF-8 prefix followed by its number.
        auto wordOf = [&](int id) -> QByteArray {
            if (id % 997 == 0)
                return QByteArray();
            if (id == longRow)
                return longWord;
            return "w\xc3\xa9" + QByteArray::number(id);
        };
        {
            // A raw connection fills the table quickly. The guard closes it on every return path,
            // including a failed QCOMPARE.
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
            const auto closer = qScopeGuard([db] { sqlite3_close(db); });
            // One transaction around all 150000 inserts, committed and checked after the loop.
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt *insert = nullptr;
            QCOMPARE(sqlite3_prepare_v2(db, "INSERT INTO Words (WordID, HomeWord, HomeSize) VALUES (?, ?, 5)", -1,
                                        &insert, nullptr),
                     SQLITE_OK);
            for (int id = 1; id <= count; ++id) {
                const QByteArray word = wordOf(id);
                sqlite3_bind_int(insert, 1, id);
                if (word.isNull())
                    sqlite3_bind_null(insert, 2);
                else
                    sqlite3_bind_text(insert, 2, word.constData(), int(word.size()), SQLITE_TRANSIENT);
                QCOMPARE(sqlite3_step(insert), SQLITE_DONE);
                // Resetting lets the one prepared insert be reused for the next id.
                sqlite3_reset(insert);
            }
            sqlite3_finalize(insert);
            QCOMPARE(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        // A read-only control with one label bound.
        DataControl list(QStringLiteral("dbWords"), path, QStringLiteral("select HomeWord as Word, WordID as ID from Words"), 2);
        list.bindLabel(QStringLiteral("Word"));
        // Two queries with the same rows; the second run reads into a control that has already
        // held the full list once.
        for (const QString &source : {QStringLiteral("select HomeWord as Word, WordID as ID from Words"),
                                      QStringLiteral("select HomeWord as Word, WordID as ID from Words where HomeSize = 5")}) {
            list.setRecordSource(source);
            list.refresh();
            QCOMPARE(list.recordCount(), count);
            const int word = list.fieldIndex(QStringLiteral("Word"));
            const int id = list.fieldIndex(QStringLiteral("ID"));
            // Row r must hold id r + 1: a Null word where wordOf gives Null, otherwise the same
            // bytes, and the id as its decimal text.
            for (int row = 0; row < count; ++row) {
                const QByteArray expected = wordOf(row + 1);
                const QUtf8StringView found = list.utf8At(row, word);
                if (found.isNull() != expected.isNull() || QByteArray(found.data(), found.size()) != expected
                    || list.utf8At(row, id) != QByteArray::number(row + 1))
                    QFAIL(qPrintable(QStringLiteral("row %1 is not as stored").arg(row)));
            }
        }
    }

    // A control told to keep more of its file in memory keeps that much, on
    // the file it has open and on the next one it is pointed at; the others
    // keep SQLite's own.
    void pageCacheSetting()
    {
        // Reads the connection's cache_size as a one-row answer.
        const QString query = QStringLiteral("select cache_size as Size from pragma_cache_size");
        DataControl plain(QStringLiteral("dbWavs"), m_path, query, 1);
        BoundLabel *plainSize = plain.bindLabel(QStringLiteral("Size"));
        plain.refresh();
        // The size the plain control's connection starts with. It must not already equal -4096, or
        // the checks below would prove nothing.
        const QString ownSize = plainSize->text();
        QVERIFY(!ownSize.isEmpty());
        QVERIFY(ownSize != QLatin1String("-4096"));

        DataControl list(QStringLiteral("dbLetters"), m_path, query, 1);
        BoundLabel *size = list.bindLabel(QStringLiteral("Size"));
        // The setting is made before the first refresh. In SQLite a negative cache_size counts
        // KiB, so 4096 KiB reads back as -4096.
        list.setPageCacheKiB(4096);
        list.refresh();
        QCOMPARE(size->text(), QStringLiteral("-4096"));

        const QString other = m_dir.filePath(QStringLiteral("CacheOther.mdb"));
        QFile::remove(other);
        QVERIFY(QFile::copy(m_path, other));
        // After the move to another file, the new connection keeps the setting.
        list.setDatabaseName(other);
        list.refresh();
        QCOMPARE(list.openedPath(), other);
        QCOMPARE(size->text(), QStringLiteral("-4096"));
        // The plain control, which was never set, still reports its own size.
        plain.refresh();
        QCOMPARE(plainSize->text(), ownSize);
        // Set on a control that has its file open already.
        plain.setPageCacheKiB(8192);
        // Adding a semicolon changes the query text, so the refresh runs it again rather than
        // keeping its earlier answer.
        plain.setRecordSource(query + QLatin1Char(';'));
        plain.refresh();
        QCOMPARE(plainSize->text(), QStringLiteral("-8192"));
    }

    // The collation of the look-ups: the case of every letter ignored,
    // composed and decomposed accents one letter; texts of Latin letters,
    // which take a shorter road, are matched and ordered exactly as the
    // full comparison of any other text.
    void unicodeCollation_data()
    {
        // Rows for unicodeCollation: two texts and their expected order, -1, 0 or 1, under
        // UNICODE_NOCASE.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // Ten copies of an eight-letter word, 80 letters in all, to compare long texts.
        const QString longWord = QStringLiteral("\u00e9tranger").repeated(10);
        QTest::newRow("plain letters") << QStringLiteral("Apple") << QStringLiteral("aPPLE") << 0;
        QTest::newRow("accent, other case") << QStringLiteral("\u00e9cole") << QStringLiteral("\u00c9COLE") << 0;
        QTest::newRow("tilde first") << QStringLiteral("\u00f1and\u00fa") << QStringLiteral("\u00d1AND\u00da") << 0;
        QTest::newRow("slashed o") << QStringLiteral("\u00f8l") << QStringLiteral("\u00d8L") << 0;
        QTest::newRow("long s folds to s") << QStringLiteral("\u017Fea") << QStringLiteral("SEA") << 0;
        QTest::newRow("composed and decomposed") << QStringLiteral("\u00e9t\u00e9") << QStringLiteral("e\u0301te\u0301") << 0;
        QTest::newRow("capital composed, decomposed") << QStringLiteral("\u00cele") << QStringLiteral("i\u0302le") << 0;
        QTest::newRow("micro sign and Greek mu") << QStringLiteral("\u00b5m") << QStringLiteral("\u039cM") << 0;
        // Folding keeps ß as one letter. At the fifth letter ß sorts after s, so straße orders
        // after STRASSE.
        QTest::newRow("sharp s is not ss") << QStringLiteral("stra\u00dfe") << QStringLiteral("STRASSE") << 1;
        // è sorts after e at the second letter.
        QTest::newRow("accent after its letter") << QStringLiteral("z\u00e8bre") << QStringLiteral("zebre") << 1;
        // The first letters match once case is ignored, so c against D decides the order.
        QTest::newRow("accented first, later letter decides") << QStringLiteral("\u00e1bc") << QStringLiteral("\u00c1BD") << -1;
        QTest::newRow("shorter first") << QStringLiteral("\u00e0") << QStringLiteral("\u00e0b") << -1;
        QTest::newRow("plain before accented") << QStringLiteral("ea") << QStringLiteral("\u00e9a") << -1;
        QTest::newRow("long word") << longWord << longWord.toUpper() << 0;
        // The two texts are equal up to their last letter, where a comes before À.
        QTest::newRow("long word, last letter") << longWord + QStringLiteral("a") << longWord.toUpper() + QStringLiteral("\u00c0")
                                                << -1;
    }

    void unicodeCollation()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        sqlite3 *db = nullptr;
        // An in-memory database is enough to test the collation alone. The guard closes it on
        // every return path.
        QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
        const auto closer = qScopeGuard([db] { sqlite3_close(db); });
        tarrow::installUnicodeNocase(db);
        sqlite3_stmt *stmt = nullptr;
        // The statement turns the collation's order into 0, -1 or 1.
        QCOMPARE(sqlite3_prepare_v2(db,
                                    "SELECT CASE WHEN ?1 = ?2 COLLATE UNICODE_NOCASE THEN 0 "
                                    "WHEN ?1 < ?2 COLLATE UNICODE_NOCASE THEN -1 ELSE 1 END",
                                    -1, &stmt, nullptr),
                 SQLITE_OK);
        const auto finalizer = qScopeGuard([stmt] { sqlite3_finalize(stmt); });
        // Binds both texts and steps. It returns 99 when no row comes back, a value no expected
        // order can equal.
        auto compared = [stmt](const QString &x, const QString &y) {
            const QByteArray bx = x.toUtf8(), by = y.toUtf8();
            sqlite3_reset(stmt);
            sqlite3_bind_text(stmt, 1, bx.constData(), int(bx.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, by.constData(), int(by.size()), SQLITE_TRANSIENT);
            return sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 99;
        };
        // The full comparison: both texts composed, every letter folded.
        const int full = QString::compare(a.normalized(QString::NormalizationForm_C),
                                          b.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive);
        // The expected order is first checked against Qt's comparison of the NFC forms ignoring
        // case, so every data row agrees with the full comparison.
        QCOMPARE(full < 0 ? -1 : full > 0 ? 1 : 0, order);
        // The collation must give the expected order, its opposite when the texts are swapped, and
        // 0 for a text against itself.
        QCOMPARE(compared(a, b), order);
        QCOMPARE(compared(b, a), -order);
        QCOMPARE(compared(a, a), 0);
    }

    // Each refresh has a work bound of its own: a control that refreshes
    // again and again (a game draws hundreds of words) is never refused for
    // the work of its earlier queries, while one query over the bound still is.
    void workBoundIsPerRefresh()
    {
        // A bound of 50,000 steps, far below the default. The guard restores the default after the
        // case.
        tarrow::setQueryWorkSteps(50'000);
        const auto restore = qScopeGuard([] { tarrow::setQueryWorkSteps(tarrow::kDefaultQueryWorkSteps); });
        // Some thousands of steps each: a few dozen refreshes sum past the bound.
        const QString counting = QStringLiteral(
            "with recursive n(x) as (select 1 union all select x + 1 from n where x < ?) select count(*) as Word from n");
        // A read-only control counting to about a thousand.
        DataControl control(QStringLiteral("dbWords"), m_path, counting, 2);
        BoundLabel *word = control.bindLabel(QStringLiteral("Word"));
        // A second control on the same file, refreshed from the 200th round on: its work must not
        // count against the first control's bound either.
        DataControl table(QStringLiteral("dbLetters"), m_path, QStringLiteral("Words"), 1);
        for (int i = 0; i < 400; ++i) {
            // Another value each time, so that every refresh runs its query.
            control.setRecordSource(counting, {1000 + i % 2});
            try {
                control.refresh();
                if (i >= 200)
                    table.refresh();
            } catch (const DataError &error) {
                QFAIL(qPrintable(QStringLiteral("refresh %1: %2").arg(i).arg(error.message())));
            }
            // The count equals the bound value, 1000 or 1001.
            QCOMPARE(word->text(), QString::number(1000 + i % 2));
        }
        // The second control still reads the ten sample rows.
        QCOMPARE(table.recordCount(), samplePairs().size());
        // The bound is in force: a query that needs more is stopped.
        control.setRecordSource(counting, {1'000'000});
        // A count to a million needs far more than 50,000 steps, so this refresh must throw.
        QVERIFY_THROWS_EXCEPTION(DataError, control.refresh());
    }

    // Another program puts a new file at the path (an editor or a copy tool
    // writes a file and renames it over; or the file is deleted and made
    // anew): the next refresh reads the file that is there, never the one it
    // had open.
    void replacedFileIsReadAtTheNextRefresh_data()
    {
        // Rows for replacedFileIsReadAtTheNextRefresh: three ways of replacing the file, each with
        // a read-only query and a read-write table, six rows in all.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("kind");
        const QString query = QStringLiteral("select TargetWord as Word from Words where length(TargetWord) < ?");
        for (const char *how : {"renamed over", "deleted and made anew", "deleted, a refresh, made anew"}) {
            QTest::addRow("%s, a query", how) << how << query << 2;
            QTest::addRow("%s, a table", how) << how << QStringLiteral("Words") << 1;
        }
    }
    // Reads the sample through the control, replaces the file at its path with a two-word file,
    // and expects the next refresh to read the new file and then see a later change to it.
    void replacedFileIsReadAtTheNextRefresh()
    {
        QFETCH(QString, how);
        QFETCH(QString, source);
        QFETCH(int, kind);
        // The sample is made afresh, with the ".new" name left free.
        const QString path = freshSample(m_dir, QStringLiteral("Replaced.mdb"));
        const QString next = path + QLatin1String(".new");
        // The replacing file holds cat and dog, whose targets are chat and chien.
        fillDictionary(next, otherPairs());

        DataControl control(QStringLiteral("dbWords"), path, source, kind);
        // A length bound of 50 admits every target word, so the query reads all ten rows.
        if (source != QLatin1String("Words"))
            control.setRecordSource(source, {50});
        // The table source has no Word alias, so TargetWord is bound instead.
        BoundLabel *word = control.bindLabel(source == QLatin1String("Words") ? QStringLiteral("TargetWord")
                                                                             : QStringLiteral("Word"));
        const QStringList before = readAll(control, word);
        QCOMPARE(before.size(), samplePairs().size());

        if (how == QLatin1String("renamed over")) {
            // std::rename puts the new file over the old path in one step.
            QCOMPARE(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            // The file is deleted; the copy comes after, with or without a refresh in between.
            QVERIFY(QFile::remove(path));
            // The third way refreshes while no file is there. That refresh must say the file does
            // not exist and leave the control at eof.
            if (how.contains(QLatin1String("a refresh"))) {
                QString message;
                try {
                    control.refresh();
                } catch (const DataError &error) {
                    message = error.message();
                }
                QVERIFY2(message.contains(QLatin1String("does not exist")), qPrintable(message));
                QVERIFY(control.eof());
            }
            // The new file is copied to the old path.
            QVERIFY(QFile::copy(next, path));
        }
        // The next refresh reads the new file's rows, not the sample it had open.
        QCOMPARE(readAll(control, word), (QStringList{QStringLiteral("chat"), QStringLiteral("chien")}));
        // The rows kept belong to the new file: its next change is seen too.
        testbed::execAt(path, "insert into Words (HomeWord, HomeSize, TargetWord, TargetSize) values ('owl', 3, 'hibou', 5)");
        // Read twice: the second refresh, with nothing changed in between, must still give all
        // three rows.
        QCOMPARE(readAll(control, word), (QStringList{QStringLiteral("chat"), QStringLiteral("chien"), QStringLiteral("hibou")}));
        QCOMPARE(readAll(control, word), (QStringList{QStringLiteral("chat"), QStringLiteral("chien"), QStringLiteral("hibou")}));
    }

    // A store or delete through a control whose file has been replaced goes
    // to the file there now, or fails saying so; never "readonly database",
    // never into the deleted file, never on another record that happens to
    // have the same row id.
    void writesFollowAReplacedFile_data()
    {
        // Rows for writesFollowAReplacedFile: the kind of replacement, the action taken after it,
        // and whether the action must reach the file.
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("written");
        // "copy": the same rows in a new file; "changed": the first row
        // changed in it; "other": other words under the same row ids.
        QTest::newRow("add, other words") << "other" << "add" << true;
        // An add goes to whatever file is there now, so it succeeds both for other words and for a
        // copy.
        QTest::newRow("add, a copy") << "copy" << "add" << true;
        QTest::newRow("edit, a copy") << "copy" << "edit" << true;
        // The changed and other-words files no longer hold the first row as it was read, so edits
        // and deletes of it must be refused.
        QTest::newRow("edit, the record changed") << "changed" << "edit" << false;
        QTest::newRow("edit, other words") << "other" << "edit" << false;
        QTest::newRow("delete, a copy") << "copy" << "delete" << true;
        QTest::newRow("delete, the record changed") << "changed" << "delete" << false;
        QTest::newRow("delete, other words") << "other" << "delete" << false;
    }
    // Reads the first row, renames a replacement over the file, then adds, edits or deletes
    // through the control. The case then compares the file with the rows expected for that action.
    void writesFollowAReplacedFile()
    {
        QFETCH(QString, replacement);
        QFETCH(QString, action);
        QFETCH(bool, written);
        const QString path = freshSample(m_dir, QStringLiteral("Written.mdb"));
        const QString next = path + QLatin1String(".new");
        // Other words take row ids 1 and 2, the same ids as the sample's first two rows.
        if (replacement == QLatin1String("other")) {
            fillDictionary(next, otherPairs());
        } else {
            QVERIFY(QFile::copy(path, next));
            // Only a column the control never shows (HomeDesc) is changed in row 1, and the edit
            // or delete must still be refused.
            if (replacement == QLatin1String("changed"))
                testbed::execAt(next, "update Words set HomeDesc = 'warm' where WordID = 1");
        }
        // Reads HomeWord by WordID through a separate read-only control. Null words read as "", so
        // the rien row keeps its place in the list.
        auto homeWords = [](const QString &file) {
            DataControl check(QStringLiteral("dbCheck"), file,
                              QStringLiteral("select coalesce(HomeWord, '') as Word from Words order by WordID"), 2);
            return readAll(check, check.bindLabel(QStringLiteral("Word")));
        };
        // The replacement's words are read before the rename; they are what the file must hold
        // after any refused action.
        const QStringList inNext = homeWords(next);

        // A read-write control on the table; its first row is summer, with WordID 1.
        DataControl control(QStringLiteral("dbData"), path, QStringLiteral("Words"), 1);
        control.refresh();
        QCOMPARE(control.text(QStringLiteral("HomeWord")), QStringLiteral("summer"));
        QCOMPARE(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);

        // From the replacement's words: an add appends owl, an edit replaces the first word, a
        // delete removes the first row.
        QStringList expected = inNext;
        QString message;
        try {
            if (action == QLatin1String("add")) {
                control.addNew();
                control.setField(QStringLiteral("HomeWord"), QStringLiteral("owl"));
                control.setField(QStringLiteral("TargetWord"), QStringLiteral("hibou"));
                control.update();
                expected << QStringLiteral("owl");
            } else if (action == QLatin1String("edit")) {
                control.edit();
                control.setField(QStringLiteral("HomeWord"), QStringLiteral("summery"));
                control.update();
                expected[0] = QStringLiteral("summery");
            } else {
                control.deleteRecord();
                expected.removeFirst();
            }
        } catch (const DataError &error) {
            message = error.message();
        }
        // Stored exactly when no error is thrown, and a refusal must never be reported as a
        // read-only database.
        QCOMPARE(message.isEmpty(), written);
        QVERIFY2(!message.contains(QLatin1String("readonly")), qPrintable(message));
        // A refusal says the file was replaced and that nothing was stored or deleted, and the
        // file keeps the replacement's words.
        if (!written) {
            QVERIFY2(message.contains(QLatin1String("replaced")), qPrintable(message));
            QVERIFY2(message.contains(QLatin1String("nothing was")), qPrintable(message));
            expected = inNext;
        }
        // The file must hold exactly the expected words, in WordID order.
        QCOMPARE(homeWords(path), expected);
        // The control now shows the file that is there, with what was stored.
        DataControl fresh(QStringLiteral("dbCheck"), path, QStringLiteral("Words"), 2);
        fresh.refresh();
        // The control's count must match a fresh read of the file there now.
        QCOMPARE(control.recordCount(), fresh.recordCount());
        // After an add or edit, the current row shows the stored word: the last one for an add,
        // the first for an edit.
        if (written && action != QLatin1String("delete"))
            QCOMPARE(control.text(QStringLiteral("HomeWord")), expected.at(action == QLatin1String("add") ? expected.size() - 1 : 0));
        QCOMPARE(testbed::integrityCheck(path), QStringLiteral("ok"));
    }

    // A word added while the file is gone (deleted, its new copy not yet
    // there) is kept, and stored once a file is back.
    void storeWhileTheFileIsGone()
    {
        // Reuses the name Gone.mdb; freshSample removes the file an earlier case left there.
        const QString path = freshSample(m_dir, QStringLiteral("Gone.mdb"));
        // A copy to put back later, standing for the file's new version.
        const QString copy = m_dir.filePath(QStringLiteral("Gone.mdb.copy"));
        QFile::remove(copy);
        QVERIFY(QFile::copy(path, copy));
        DataControl control(QStringLiteral("dbData"), path, QStringLiteral("Words"), 1);
        control.refresh();
        // The file is deleted after the control has read it.
        QVERIFY(QFile::remove(path));
        control.addNew();
        control.setField(QStringLiteral("HomeWord"), QStringLiteral("owl"));
        QString message;
        try {
            // The store must fail, saying the file was deleted and that nothing was stored.
            control.update();
        } catch (const DataError &error) {
            message = error.message();
        }
        QVERIFY2(message.contains(QLatin1String("deleted")) && message.contains(QLatin1String("nothing was stored")),
                 qPrintable(message));
        // The control is still adding, with the typed word kept and no file made at the path.
        QVERIFY(control.isAddingNew());
        QCOMPARE(control.text(QStringLiteral("HomeWord")), QStringLiteral("owl"));
        QVERIFY(!QFile::exists(path));
        // With a file back, the same pending record is stored by the next update, which ends the
        // add.
        QVERIFY(QFile::copy(copy, path));
        control.update();
        QVERIFY(!control.isEditing());
        QCOMPARE(control.text(QStringLiteral("HomeWord")), QStringLiteral("owl"));
        // Exactly one owl row, so the failed store wrote nothing that was repeated later.
        DataControl check(QStringLiteral("dbCheck"), path, QStringLiteral("select HomeWord from Words where HomeWord = 'owl'"), 2);
        check.refresh();
        QCOMPARE(check.recordCount(), 1);
    }

    // The data-entry window open on a file that another program replaces by
    // a rename: a word typed and stored lands in the file that is there, and
    // the window counts that file's records.
    void dataEntryWindowOnAReplacedFile()
    {
        // The bed supplies the dictionary path and records the dialogs the window shows, so no
        // dialog blocks the case.
        testbed::Bed bed;
        const QString path = bed.dictionaryPath();
        fillDictionary(path, samplePairs());
        const QString next = bed.path(QStringLiteral("French.mdb.new"));
        fillDictionary(next, otherPairs());
        frmData window(QStringLiteral("HANGMAN"));
        // The window is pointed at the file with kind 1; its first record is summer.
        window.pointAt(path, 1);
        window.show();
        QCOMPARE(window.txtHomeWord->text(), QStringLiteral("summer"));
        // Cat and dog are renamed over the file while the window is open.
        QCOMPARE(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);

        // Add, type both words, Update: this is the way a user stores a word.
        QTest::mouseClick(window.cmdAdd, Qt::LeftButton);
        QTest::keyClicks(window.txtHomeWord, QStringLiteral("owl"));
        QTest::keyClicks(window.txtTargetWord, QStringLiteral("hibou"));
        QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
        // No dialog appears. The record bar counts the new file's two records plus owl, which is
        // the current record.
        QCOMPARE(bed.dialogs.messages, QStringList());
        QCOMPARE(window.dbDataBar->caption(), QStringLiteral("Record: 3 / 3"));
        QCOMPARE(window.txtHomeWord->text(), QStringLiteral("owl"));
        // The file holds cat, dog and owl by WordID, so the word went into the new file.
        DataControl check(QStringLiteral("dbCheck"), path,
                          QStringLiteral("select HomeWord as Word from Words order by WordID"), 2);
        QCOMPARE(readAll(check, check.bindLabel(QStringLiteral("Word"))),
                 (QStringList{QStringLiteral("cat"), QStringLiteral("dog"), QStringLiteral("owl")}));

        // An edit of a record the new file does not hold as read is refused,
        // saying why, and writes nothing.
        const QString again = bed.path(QStringLiteral("French.mdb.other"));
        fillDictionary(again, {{QStringLiteral("sun"), QStringLiteral("soleil"), QStringLiteral("Nature")}});
        // The first record is cat, read from the file as it is now.
        QTest::mouseClick(window.dbDataBar->first, Qt::LeftButton);
        QCOMPARE(window.txtHomeWord->text(), QStringLiteral("cat"));
        // A third file, holding only sun, replaces it before the edit is stored.
        QCOMPARE(std::rename(QFile::encodeName(again).constData(), QFile::encodeName(path).constData()), 0);
        window.txtHomeWord->clear();
        QTest::keyClicks(window.txtHomeWord, QStringLiteral("kitten"));
        QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
        // Exactly one dialog is shown, saying the file was replaced. The file keeps only sun, and
        // the window shows sun.
        QCOMPARE(bed.dialogs.messages.size(), 1);
        QVERIFY2(bed.dialogs.messages.first().contains(QLatin1String("replaced")), qPrintable(bed.dialogs.messages.first()));
        QCOMPARE(readAll(check, check.bindLabel(QStringLiteral("Word"))), (QStringList{QStringLiteral("sun")}));
        QCOMPARE(window.txtHomeWord->text(), QStringLiteral("sun"));
    }

    // A table with a column of its own named rowid (or all three names of
    // the row id): one edit or delete touches one row, or none with a clear message.
    void rowIdColumnsOfTheTable_data()
    {
        // Rows for rowIdColumnsOfTheTable: a Words schema and whether edits, deletes and adds may
        // succeed on it.
        QTest::addColumn<QByteArray>("schema");
        QTest::addColumn<bool>("changeable");
        // A user column named rowid hides that one name. In SQLite the row id can still be reached
        // as _rowid_ or oid.
        QTest::newRow("rowid column") << QByteArray("CREATE TABLE Words(rowid INTEGER, HomeWord TEXT, HomeSize INTEGER)") << true;
        QTest::newRow("rowid column and a key")
            << QByteArray("CREATE TABLE Words(WordID INTEGER PRIMARY KEY, rowid INTEGER, HomeWord TEXT, HomeSize INTEGER)") << true;
        // All three row id names are user columns here, but WordID INTEGER PRIMARY KEY is the row
        // id itself.
        QTest::newRow("every row id name, with a key")
            << QByteArray("CREATE TABLE Words(WordID INTEGER PRIMARY KEY, rowid, _rowid_, oid, HomeWord TEXT, HomeSize INTEGER)")
            << true;
        // All three names are taken and there is no integer key, so the row id cannot be named and
        // changes must be refused.
        QTest::newRow("every row id name, no key")
            << QByteArray("CREATE TABLE Words(rowid, _rowid_, oid, HomeWord TEXT, HomeSize INTEGER)") << false;
        // A WITHOUT ROWID table has no row id at all.
        QTest::newRow("no row ids")
            << QByteArray("CREATE TABLE Words(HomeWord TEXT PRIMARY KEY, HomeSize INTEGER) WITHOUT ROWID") << false;
    }

    void rowIdColumnsOfTheTable()
    {
        QFETCH(QByteArray, schema);
        QFETCH(bool, changeable);
        // One file per data row, named after its tag.
        const QString path = m_dir.filePath(QStringLiteral("RowId%1.mdb").arg(QTest::currentDataTag()));
        QFile::remove(path);
        testbed::execAt(path, schema.constData());
        // True for the two schemas that list rowid, _rowid_ and oid as columns.
        const bool idColumns = schema.contains("rowid,");
        // Every row gets the same value 1 in each user id column, so those columns cannot tell the
        // three rows apart. The no-row-id table gets only words.
        testbed::execAt(path, idColumns ? "INSERT INTO Words(rowid, _rowid_, oid, HomeWord) VALUES (1, 1, 1, 'one'), (1, 1, 1, 'two'), (1, 1, 1, 'three')"
                      : schema.contains("rowid INTEGER") ? "INSERT INTO Words(rowid, HomeWord) VALUES (1, 'one'), (1, 'two'), (1, 'three')"
                                                          : "INSERT INTO Words(HomeWord) VALUES ('one'), ('two'), ('three')");

        // A read-write control on the table; readAll must see all three rows.
        DataControl words(QStringLiteral("dbData"), path, QStringLiteral("Words"), 1);
        BoundLabel *home = words.bindLabel(QStringLiteral("HomeWord"));
        QCOMPARE(readAll(words, home).size(), 3);
        words.moveFirst();
        const QString first = home->text();
        // A separate read-only control lists the words by HomeWord to check what each action
        // changed.
        DataControl all(QStringLiteral("dbCheck"), path, QStringLiteral("select HomeWord from Words order by HomeWord"), 2);
        BoundLabel *word = all.bindLabel(QStringLiteral("HomeWord"));
        const QStringList before = readAll(all, word);

        // An edit of the first row: on a changeable table exactly that word becomes "edited";
        // otherwise the message names the table and no word changes.
        QString message;
        try {
            words.edit();
            words.setField(QStringLiteral("HomeWord"), QStringLiteral("edited"));
            words.update();
        } catch (const DataError &error) {
            message = error.message();
        }
        QCOMPARE(message.isEmpty(), changeable);
        QStringList afterEdit = before;
        if (changeable)
            afterEdit.replace(afterEdit.indexOf(first), QStringLiteral("edited"));
        // All the words are lower case, so this sort gives the same order as the check query.
        afterEdit.sort(Qt::CaseInsensitive);
        QCOMPARE(readAll(all, word), afterEdit);
        if (!changeable) {
            QVERIFY2(message.contains(QLatin1String("Words")), qPrintable(message));
            // The refused edit is cancelled, so the control is out of edit mode before the delete.
            words.cancelUpdate();
        }

        message.clear();
        try {
            // A delete of the first row removes exactly one row, or none with an error.
            words.moveFirst();
            words.deleteRecord();
        } catch (const DataError &error) {
            message = error.message();
        }
        QCOMPARE(message.isEmpty(), changeable);
        QCOMPARE(readAll(all, word).size(), changeable ? 2 : 3);

        message.clear();
        try {
            // An add must succeed on a changeable table and be refused on the others.
            words.addNew();
            words.setField(QStringLiteral("HomeWord"), QStringLiteral("added"));
            words.update();
        } catch (const DataError &error) {
            message = error.message();
        }
        QCOMPARE(message.isEmpty(), changeable);
        QCOMPARE(readAll(all, word).size(), changeable ? 3 : 3);
        QCOMPARE(testbed::integrityCheck(path), QStringLiteral("ok"));
    }
};

// QTEST_MAIN builds a QApplication here because Qt Widgets headers are included, which the
// data-entry window case needs.
QTEST_MAIN(TestDataControl)
#include "tst_datacontrol.moc"
