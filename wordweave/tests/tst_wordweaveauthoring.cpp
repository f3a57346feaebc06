// Wordweave through the authoring window: the side options, Return, the
// dictionary choice and the close box, with the real windows and files.
#include "wordweavefixture.h"

#include "authoring/authoring.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>

using testbed::Word;
using wwtest::Bed;

namespace {

const QStringList kHome = wwtest::grid("s o g d c h a t");
const QStringList kTarget = wwtest::grid("c h a t i e n é");
const QStringList kSpanishHome = wwtest::grid("p e r o g a t ñ");
// The cells dealt by these indexes of a table of eight letters.
const QList<int> kIndexes = {4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3};

QStringList cellsOf(const QStringList &table)
{
    QStringList cells;
    for (int k : kIndexes)
        cells << table[k];
    return cells;
}

// French.mdb: cat/chat (1), dog/chien (2), a Letter row and a row without a
// target word. SpanishDict.mdb: gato/cat (1), perro/dog (2).
void makeDictionaries(Bed &bed)
{
    testbed::makeDictionaryAt(bed.dictionaryPath(), kHome, kTarget,
                              {Word(QStringLiteral("cat"), QStringLiteral("chat")),
                               Word(QStringLiteral("dog"), QStringLiteral("chien"))});
    bed.sql(QStringLiteral("insert into Words (HomeWord, TargetWord, Category) values ('h', 'tach', 'Letter')"));
    bed.sql(QStringLiteral("insert into Words (HomeWord, TargetWord, Category) values ('hat', null, 'Noun')"));
    testbed::makeDictionaryAt(bed.path(QStringLiteral("SpanishDict.mdb")), kSpanishHome, kTarget,
                              {Word(QStringLiteral("gato"), QStringLiteral("cat")),
                               Word(QStringLiteral("perro"), QStringLiteral("dog"))});
    tarrow::createUserDictionaryFile(bed.userPath());
}

} // namespace

class tst_WordweaveAuthoring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // The side options and Return: the option selected at Return picks the
    // letter table; the look-ups and the computer take the target words
    // whatever was chosen; any click on an option moves the sounds to the
    // target folder.
    void sides_data()
    {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("letterTable");
        QTest::addColumn<QString>("soundFolder");
        QTest::addColumn<QString>("computerList");
        QTest::newRow("no option") << "" << "HomeLetters" << "home" << " chat";
        QTest::newRow("home") << "0" << "HomeLetters" << "FR" << " chat";
        QTest::newRow("target") << "1" << "TargetLetters" << "FR" << " chat chien";
        QTest::newRow("home target home") << "010" << "HomeLetters" << "FR" << " chat";
        QTest::newRow("target home target") << "101" << "TargetLetters" << "FR" << " chat chien";
    }
    void sides()
    {
        QFETCH(QString, clicks);
        QFETCH(QString, letterTable);
        QFETCH(QString, soundFolder);
        QFETCH(QString, computerList);
        const QStringList table = letterTable == QLatin1String("HomeLetters") ? kHome : kTarget;
        Bed bed;
        makeDictionaries(bed);
        bed.start(kHome, cellsOf(kHome));
        bed.submit(QStringLiteral("dog"));
        QCOMPARE(bed.found(), QStringLiteral(" dog "));

        bed.deal(table, cellsOf(table));
        bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
            for (const QChar c : clicks)
                testbed::chooseSide(auth, c.digitValue());
            QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
        });
        QVERIFY(bed.dialogs.messages.isEmpty());
        QVERIFY(bed.window->isVisible());
        QCOMPARE(bed.window->letterSource(), letterTable);
        QCOMPARE(bed.cells(), cellsOf(table));
        // The round's look-up state, in the rules.
        const tarrow::WordLookup &lookup = bed.window->rules().lookup();
        QCOMPARE(lookup.wordTable(), QStringLiteral("words"));
        QCOMPARE(lookup.wordField(), letterTable == QLatin1String("HomeLetters") ? QStringLiteral("homeword")
                                                                                 : QStringLiteral("targetword"));
        QCOMPARE(lookup.letterTable(), letterTable);
        QCOMPARE(tarrow::globals().languageSide, clicks.isEmpty() ? QStringLiteral("home") : QStringLiteral("target"));
        // Score and found words stay.
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("1"));
        QCOMPARE(bed.found(), QStringLiteral(" dog "));

        bed.player.played.clear();
        bed.submit(QStringLiteral("chat"));
        QCOMPARE(bed.player.played,
                 (QStringList{bed.wordSound(soundFolder, QStringLiteral("chat"), 1), QStringLiteral("right.wav")}));
        QCOMPARE(bed.found(), QStringLiteral(" dog  chat "));
        // A home word is no longer looked up.
        bed.player.played.clear();
        bed.submit(QStringLiteral("cat"));
        QCOMPARE(bed.dialogs.messages, QStringList{QStringLiteral("WORDWEAVE: Add this word?")});
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("wrong.wav")});

        bed.player.played.clear();
        bed.click(QStringLiteral("Image4"));
        QCOMPARE(bed.found(), computerList);
    }

    // A visit empties the entry and leaves the round as it was; a refused
    // password leaves everything, the entry included.
    void visitKeepsRound()
    {
        Bed bed;
        makeDictionaries(bed);
        bed.start(kHome, cellsOf(kHome));
        bed.dialogs.answers << QMessageBox::Yes;
        bed.submit(QStringLiteral("tag"));
        QCOMPARE(wwtest::userWords(bed.userPath()), QStringList{QStringLiteral("tag")});
        bed.dialogs.messages.clear();
        bed.submit(QStringLiteral("cat"));
        bed.deal(kHome, cellsOf(kHome));
        bed.click(QStringLiteral("Image1"));
        bed.submit(QStringLiteral("cat"));
        bed.entry()->setText(QStringLiteral("dog"));

        bed.visitAuthoring(QStringLiteral("wrong"), [](tarrow::frmAuth &) { QFAIL("the window opened"); });
        QCOMPARE(bed.entry()->text(), QStringLiteral("dog"));

        bed.deal(kHome, cellsOf(kHome));
        bed.visitAuthoring(QStringLiteral("Quill"), [&](tarrow::frmAuth &auth) {
            QCOMPARE(bed.entry()->text(), QString());
            testbed::clickItem(auth.fileDict, QStringLiteral("SpanishDict.mdb"));
            QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
        });
        QCOMPARE(bed.entry()->text(), QString());
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("1"));
        QCOMPARE(bed.found(), QStringLiteral(" cat "));
        QVERIFY(!bed.shown(QStringLiteral("Image1")));
        QCOMPARE(bed.cells(), cellsOf(kSpanishHome));

        bed.player.played.clear();
        bed.submit(QStringLiteral("cat"));
        QCOMPARE(bed.player.played, QStringList());
        // The user dictionary is the same for the new file.
        bed.submit(QStringLiteral("tag"));
        QCOMPARE(bed.found(), QStringLiteral(" cat  tag "));
        QCOMPARE(bed.dialogs.messages, QStringList());
    }

    // A dictionary chosen and the window closed by its close box: the letter
    // table in force of the new file, the look-ups keep their start-up form
    // there.
    void closeBoxKeepsForms()
    {
        Bed bed;
        makeDictionaries(bed);
        bed.start(kHome, cellsOf(kHome));
        bed.deal(kSpanishHome, cellsOf(kSpanishHome));
        bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
            testbed::clickItem(auth.fileDict, QStringLiteral("SpanishDict.mdb"));
            auth.close();
        });
        QVERIFY(bed.dialogs.messages.isEmpty());
        QCOMPARE(bed.window->dictionaryFile(), bed.path(QStringLiteral("SpanishDict.mdb")));
        QCOMPARE(bed.window->letterSource(), QStringLiteral("HomeLetters"));
        QCOMPARE(bed.cells(), cellsOf(kSpanishHome));
        QVERIFY(bed.window->rules().lookup().startupForms());
        QCOMPARE(bed.window->rules().lookup().wordTable(), QStringLiteral("Default"));
        bed.player.played.clear();
        bed.submit(QStringLiteral("gato"));
        QCOMPARE(bed.player.played,
                 (QStringList{bed.wordSound(QStringLiteral("home"), QStringLiteral("gato"), 1), QStringLiteral("right.wav")}));
        bed.click(QStringLiteral("Image4"));
        QCOMPARE(bed.found(), QStringLiteral(" gato perro"));
    }

    // A letter table that cannot make a grid: a message naming the file and
    // the table, and the grid keeps its letters.
    void badLetterTableAfterAuthoring()
    {
        Bed bed;
        makeDictionaries(bed);
        testbed::sqlAt(bed.path(QStringLiteral("SpanishDict.mdb")), QStringLiteral("delete from TargetLetters"));
        bed.start(kHome, cellsOf(kHome));
        bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
            testbed::clickItem(auth.fileDict, QStringLiteral("SpanishDict.mdb"));
            QTest::mouseClick(auth.optLang[1], Qt::LeftButton);
            QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
        });
        QCOMPARE(bed.dialogs.messages.size(), 1);
        QVERIFY2(bed.dialogs.messages[0].contains(QLatin1String("SpanishDict.mdb: table TargetLetters")),
                 qPrintable(bed.dialogs.messages[0]));
        QCOMPARE(bed.cells(), cellsOf(kHome));
        QVERIFY(bed.window->isVisible());
        bed.submit(QStringLiteral("cat"));
        QCOMPARE(bed.found(), QStringLiteral(" cat "));
    }
};

QTEST_MAIN(tst_WordweaveAuthoring)
#include "tst_wordweaveauthoring.moc"
