// Word Search through the authoring window: the side options, Return, the
// close box and dictionary choices, with the real windows and real files.
#include "searchfixture.h"

#include "authoring/authoring.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace searchtest;
using testbed::Word;

namespace {

// The main dictionary's target letters are the 26 Latin letters plus "é", so a grid dealt from
// TargetLetters counts 27 letters, as the "target" row of sides_data expects.
const QStringList kFrenchTarget = testbed::latinLetters() + QStringList{QStringLiteral("é")};
// SpanishDict.mdb: its home letters run from z to a, so the deal tells them apart.
QStringList spanishHome()
{
    // The Latin letters are reversed, so the same draw picks a different letter in each file:
    // closeBoxAfterChoosingFile expects a draw of 0.0 to deal "z" once the Spanish file is chosen.
    QStringList letters = testbed::latinLetters();
    std::reverse(letters.begin(), letters.end());
    return letters;
}
// "dog" is only in this file, so finding it proves the look-up reads SpanishDict.mdb; being first,
// it plays d/1.wav.
const QList<Word> kSpanishWords = {{QStringLiteral("dog"), QStringLiteral("perro")},
                                   {QStringLiteral("owl"), QStringLiteral("búho")}};

// Row 0: "chat", the target word of cat; row 1: "cat"; row 2: "dog".
const QStringList kAuthoringBoard = {
    QStringLiteral("chatxxxx"), QStringLiteral("catxxxxx"), QStringLiteral("dogxxxxx"), QStringLiteral("xxxxxxxx"),
    QStringLiteral("xxxxxxxx"), QStringLiteral("xxxxxxxx"), QStringLiteral("xxxxxxxx"), QStringLiteral("xxxxxxxx"),
};

// Two dictionaries are written, each given as home letters, target letters and words: the bed's
// own dictionary with kWords, and SpanishDict.mdb for the file list in the authoring window.
void makeDictionaries(SearchBed &bed)
{
    testbed::makeDictionaryAt(bed.dictionaryPath(), testbed::latinLetters(), kFrenchTarget, kWords);
    testbed::makeDictionaryAt(bed.path(QStringLiteral("SpanishDict.mdb")), spanishHome(), testbed::latinLetters(),
                              kSpanishWords);
}

// The side options are clicked in list order, so only the last index decides the side; an empty
// list leaves the option as it was.
void clickSides(tarrow::frmAuth &auth, const QList<int> &sides)
{
    for (int index : sides)
        testbed::chooseSide(auth, index);
}

} // namespace

// Each test starts the real window on kBoard, usually finds "cat" first so the score and list have
// content, then enters the authoring window with the password "quill".
class TestSearchAuthoring : public QObject {
    Q_OBJECT
private slots:
    void sides_data();
    void sides();
    void closeBoxAfterChoosingFile();
    void wrongPassword();
    void unusableLetterTableKeepsTheLetters();
};

void TestSearchAuthoring::sides_data()
{
    // clicks are optLang indexes in order; table and letters are the letter table the return deals
    // from and its size; folder is where the recordings are looked for after the return: "home"
    // when no side was clicked, else the target code FR from Search.ini.
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("letters");
    QTest::addColumn<QString>("folder");
    QTest::addRow("no side") << QList<int>{} << "HomeLetters" << 26 << "home";
    QTest::addRow("home") << QList<int>{0} << "HomeLetters" << 26 << "FR";
    QTest::addRow("target") << QList<int>{1} << "TargetLetters" << 27 << "FR";
    QTest::addRow("home, target, home") << QList<int>{0, 1, 0} << "HomeLetters" << 26 << "FR";
}

void TestSearchAuthoring::sides()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, table);
    QFETCH(int, letters);
    QFETCH(QString, folder);
    SearchBed bed;
    makeDictionaries(bed);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    // Before any return the look-up reads Default: the home words.
    bed.select(0, 0, 0, 2);
    QCOMPARE(bed.played(), QStringList({"laser.wav", "cd/home/c/1.wav", "right.wav"}));

    // layBoard scripts each cell by its index in a letter list, so it must be given the table the
    // return will deal from; with 27 target letters the same index gives a different draw.
    bed.layBoard(table == QLatin1String("HomeLetters") ? testbed::latinLetters() : kFrenchTarget, kAuthoringBoard);
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        clickSides(auth, clicks);
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    });
    QVERIFY(w.isVisible());
    QVERIFY(bed.dialogs.messages.isEmpty());
    QCOMPARE(w.letterTable(), table);
    QCOMPARE(w.letterCount(), letters);
    // The return deals a new grid from kAuthoringBoard even though the round keeps its score and
    // list.
    QCOMPARE(bed.board().first(), QStringLiteral("c|h|a|t|x|x|x|x"));
    QVERIFY(!w.rules().selectionStarted());
    QCOMPARE(w.rules().lookup().wordTable(), QStringLiteral("words"));
    QCOMPARE(w.rules().lookup().wordField(), table == QLatin1String("HomeLetters") ? QStringLiteral("homeword")
                                                                                    : QStringLiteral("targetword"));
    // The score and the list are kept, and a word found stays found.
    QCOMPARE(bed.score(), QStringLiteral("1"));
    QCOMPARE(bed.wordsBox()->toPlainText(), QStringLiteral(" cat "));
    QCOMPARE(w.rules().currentWord(), QStringLiteral("cat"));
    bed.forget();
    // The traffic light judges the current word again; "cat" is already in the list, so it plays
    // nothing and asks nothing.
    bed.click(QStringLiteral("Image2"));
    QVERIFY(bed.dialogs.messages.isEmpty());
    QVERIFY(bed.player.played.isEmpty());

    // Whatever the side, the look-up now searches the target words.
    bed.select(0, 0, 0, 3);
    // "chat" is the target word of WordID 1, so its recording is c/1.wav in the folder of this
    // row.
    QCOMPARE(bed.played(), QStringList({QStringLiteral("cd/%1/c/1.wav").arg(folder), "right.wav"}));
    QCOMPARE(bed.score(), QStringLiteral("2"));
    bed.forget();
    bed.select(2, 0, 2, 2); // dog: a home word, not a target word
    // "dog" is only a home word here, so the target look-up misses it and asks the unknown-word
    // question, refused by default.
    QCOMPARE(bed.dialogs.messages, QStringList{kQuestion});
    QCOMPARE(bed.played(), QStringList{QStringLiteral("wrong.wav")});
    // Any click on a side, even on the home option, sets the side to "target"; only a visit with
    // no click leaves "home".
    QCOMPARE(tarrow::globals().languageSide, clicks.isEmpty() ? QStringLiteral("home") : QStringLiteral("target"));

    // A second visit finds the option as it was left.
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        if (!clicks.isEmpty())
            QVERIFY(auth.optLang[clicks.last()]->isChecked());
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    });
    QCOMPARE(w.letterTable(), table);
}

// The file is chosen and the window is shut by its close box instead of Return, yet the choice
// still takes effect.
void TestSearchAuthoring::closeBoxAfterChoosingFile()
{
    SearchBed bed;
    makeDictionaries(bed);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    bed.select(0, 0, 0, 2);
    // The grid after the visit is dealt from the Spanish home letters, so the board is laid in
    // that reversed order.
    bed.layBoard(spanishHome(), kAuthoringBoard);
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        testbed::clickItem(auth.fileDict, QStringLiteral("SpanishDict.mdb"));
        auth.close();
    });
    QVERIFY(w.isVisible());
    QVERIFY(bed.dialogs.messages.isEmpty());
    QCOMPARE(w.dictionaryFile(), bed.path(QStringLiteral("SpanishDict.mdb")));
    // The new file's home letters deal the grid, read in their own order.
    QCOMPARE(w.letterTable(), QStringLiteral("HomeLetters"));
    QCOMPARE(bed.board().first(), QStringLiteral("c|h|a|t|x|x|x|x"));
    // The look-up keeps its start-up form, now in the new file's Default.
    QCOMPARE(w.rules().lookup().wordField(), QStringLiteral("Word"));
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("home"));
    bed.forget();
    // Score 2 counts "cat" from before the visit and "dog" from the new file.
    bed.select(2, 0, 2, 2); // dog: only the new file has it
    QCOMPARE(bed.played(), QStringList({"cd/home/d/1.wav", "right.wav"}));
    bed.forget();
    // "cat" is not in SpanishDict.mdb, but it is still in the list, so it is ignored without a
    // question.
    bed.select(1, 0, 1, 2); // cat: found before the visit
    QVERIFY(bed.dialogs.messages.isEmpty());
    QCOMPARE(bed.score(), QStringLiteral("2"));
    // The first letter of the Spanish home table is "z", so a draw of 0.0 puts it in the first
    // cell of the new round.
    bed.draws({0.0});
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(bed.grid()->cellText(0, 0), QStringLiteral("z"));
}

// Three refused replies: a near miss, the password with a leading space (so it is not trimmed),
// and an empty reply. Each opens the input box with the Search.ini prompt and title, and none
// opens the authoring window or deals again.
void TestSearchAuthoring::wrongPassword()
{
    SearchBed bed;
    makeDictionaries(bed);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    const QStringList board = bed.board();
    for (const QString &reply : {QStringLiteral("quil"), QStringLiteral(" quill"), QString()}) {
        bed.dialogs.replies << reply;
        bed.click(QStringLiteral("Image3"));
    }
    QCOMPARE(bed.dialogs.inputs, QStringList(3, QStringLiteral("Please type the password | Authoring")));
    QVERIFY(bed.dialogs.messages.isEmpty());
    QVERIFY(w.isVisible());
    QVERIFY(!w.authoring().authWindow());
    QCOMPARE(bed.board(), board);
}

// EmptyDict.mdb has an empty target letter table, so choosing it with the target side must report
// the file, the table and the problem while the window keeps the 26 letters it had.
void TestSearchAuthoring::unusableLetterTableKeepsTheLetters()
{
    SearchBed bed;
    makeDictionaries(bed);
    testbed::makeDictionaryAt(bed.path(QStringLiteral("EmptyDict.mdb")), testbed::latinLetters(), {}, kWords);
    bed.layBoard(testbed::latinLetters(), kBoard);
    auto &w = bed.start();
    bed.layBoard(testbed::latinLetters(), kAuthoringBoard);
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        testbed::clickItem(auth.fileDict, QStringLiteral("EmptyDict.mdb"));
        clickSides(auth, {1});
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    });
    QCOMPARE(bed.dialogs.messages.size(), 1);
    const QString message = bed.dialogs.messages.first();
    QVERIFY2(message.startsWith(QLatin1String("WORDWEAVE: ")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("EmptyDict.mdb")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("TargetLetters")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("no letter")), qPrintable(message));
    // The letters already in memory deal the grid: no cell is blank.
    QCOMPARE(w.letterCount(), 26);
    QCOMPARE(bed.board().first(), QStringLiteral("c|h|a|t|x|x|x|x"));
    QVERIFY(w.isVisible());
}

QTEST_MAIN(TestSearchAuthoring)
#include "tst_searchauthoring.moc"
