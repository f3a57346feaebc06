// The anagram window played through its controls: start-up, the answers and
// their outcomes, the keys, the special-letter buttons, the word lengths by
// score, and dictionaries from which no word can be asked.
#include "anagramfixture.h"

#include "anagramrules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSet>

using anagramtest::Bed;
using anagramtest::Word;
using testbed::latinLetters;

namespace {

// "cat" is the one word that can be drawn; "act" is a dictionary word of
// the same letters that is never drawn (its stored length is too long).
void makeCatDictionary(Bed &bed, const QStringList &letters = latinLetters())
{
    bed.makeDictionary(letters, {Word(QStringLiteral("cat")), Word(QStringLiteral("act"), QString(), 9, 9),
                                 Word(QStringLiteral("ice cream"), QString(), 4, 4)});
}

// Letters outside a to z, from à on.
QStringList specialLetters(int count)
{
    QStringList letters;
    for (int i = 0; i < count; ++i)
        letters << QString(QChar(0xE0 + i + (0xE0 + i >= 0xF7 ? 1 : 0)));
    return letters;
}

// One word of each length from 3 to 12, every letter different.
QList<Word> wordsOfEachLength()
{
    QList<Word> words;
    for (int length = 3; length <= 12; ++length)
        words << Word(QStringLiteral("abcdefghijkl").left(length));
    return words;
}

// Answers until the score is target: right answers, a wrong try before a
// right one for a single point, empty answers to go down.
void reachScore(Bed &bed, int target)
{
    int guard = 0;
    while (bed.score() != target && ++guard < 200) {
        const int gap = target - bed.score();
        if (gap >= 2) {
            bed.answer(bed.asked());
        } else if (gap == 1) {
            bed.answer(QStringLiteral("zzz"));
            bed.answer(bed.asked());
        } else {
            bed.answer(QString());
        }
    }
    QCOMPARE(bed.score(), target);
}

} // namespace

class TestAnagramGame : public QObject {
    Q_OBJECT
private slots:
    void startUp();
    void outcomes_data();
    void outcomes();
    void otherWordOnFirstTryWaitsForTrafficLight();
    void askedWordKeepsItsCase();
    void enterKeys_data();
    void enterKeys();
    void enterHeldDown();
    void labelsReadWhatTheyShow();
    void trafficLightMidWord();
    void specialGeometry_data();
    void specialGeometry();
    void specialLetterRules();
    void specialButtonsAppend();
    void lengthsByScore_data();
    void lengthsByScore();
    void negativeScoreShown();
    void noWordCanBeAsked_data();
    void noWordCanBeAsked();
    void brokenDictionaryInDraw();
    void endlessWordsViewAtStart();
    void brokenDictionaryInLookUp();
    void moreThan32767Words();
    void stuckRandomSourceEnds();
    void seededDrawsStay();
    void longWordWithSmallStoredSize();
    void lookUpKeepsTheList();
};

void TestAnagramGame::startUp()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed, latinLetters() + QStringList{QStringLiteral("é"), QStringLiteral("è")});
    bed.start();
    QVERIFY(bed.window->isVisible());
    QCOMPARE(bed.window->windowTitle(), QStringLiteral("ANAGRAMS"));
    QCOMPARE(bed.window->size(), QSize(446, 328));
    // The first anagram is on show, the word held in lower case.
    QCOMPARE(bed.asked(), QStringLiteral("cat"));
    QVERIFY2(anagramtest::isScrambleOf(bed.anagram(), QStringLiteral("cat")), qPrintable(bed.anagram()));
    QVERIFY(bed.anagram().endsWith(QLatin1Char(' ')));
    QCOMPARE(bed.scoreText(), QStringLiteral("0"));
    QCOMPARE(bed.caption(), QStringLiteral("Anagram"));
    QCOMPARE(bed.label(QStringLiteral("lblTxLabel"))->text(), QStringLiteral("Word"));
    // The display face, or its stand-in, at the window's sizes.
    QCOMPARE(bed.label(QStringLiteral("Label1"))->font().pointSizeF(), 20.25);
    for (const char *name : {"lblLbAnagram", "lblTxLabel"}) {
        QCOMPARE(bed.label(QString::fromLatin1(name))->font().pointSizeF(), 14.25);
        QVERIFY(bed.label(QString::fromLatin1(name))->font().bold());
    }
    QCOMPARE(bed.specialFrame()->title(), QStringLiteral("Special letters"));
    // The home letters' two special letters.
    QVERIFY(bed.specialFrame()->isVisible());
    QCOMPARE(bed.specialButtons().size(), 2);
    QCOMPARE(bed.specialButtons()[1]->text(), QStringLiteral("è"));
    // The entry box takes the keyboard.
    QVERIFY(bed.entry()->isEnabled());
    QCOMPARE(bed.window->focusWidget(), static_cast<QWidget *>(bed.entry()));
    // "start" played once, before the window showed.
    QCOMPARE(bed.sounds.files(), QStringList{QStringLiteral("start.wav")});
    QVERIFY(!bed.sounds.heard[0].windowShown);
    QVERIFY(bed.dialogs.messages.isEmpty());
    // The pictures say what they do.
    QCOMPARE(bed.control<QWidget>(QStringLiteral("Image1"))->accessibleName(), QStringLiteral("Authoring"));
    QCOMPARE(bed.control<QWidget>(QStringLiteral("Image2"))->accessibleName(), QStringLiteral("Next anagram"));
    QCOMPARE(bed.control<QWidget>(QStringLiteral("Image3"))->accessibleName(), QStringLiteral("Exit"));
}

// Every row of the outcome table. On the second try the first answer is
// "xyz", which scores nothing. cat is WordID 1, act 2.
void TestAnagramGame::outcomes_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("score");
    QTest::addColumn<QStringList>("sounds"); // "word:<text>:<id>" for a recording
    QTest::addColumn<QString>("after");      // "waits", "other shown", "next"

    const QString cat = QStringLiteral("word:cat:1");
    const QString act = QStringLiteral("word:act:2");
    QTest::newRow("1 asked word") << QStringList{"cat"} << 2 << QStringList{"right", cat, "start"} << "next";
    QTest::newRow("2 asked word") << QStringList{"xyz", "cat"} << 1 << QStringList{"wrong", "right", cat, "start"} << "next";
    QTest::newRow("1 other word") << QStringList{"act"} << 2 << QStringList{"wrong"} << "other shown";
    QTest::newRow("2 other word") << QStringList{"xyz", "act"} << 1 << QStringList{"wrong", "wrong", act, "start"} << "next";
    QTest::newRow("1 empty") << QStringList{""} << -1 << QStringList{"wrong"} << "waits";
    QTest::newRow("2 empty") << QStringList{"xyz", ""} << -1 << QStringList{"wrong", "wrong", cat, "start"} << "next";
    QTest::newRow("1 other text") << QStringList{"tac"} << 0 << QStringList{"wrong"} << "waits";
    QTest::newRow("2 other text") << QStringList{"xyz", "tac"} << 0 << QStringList{"wrong", "wrong", cat, "start"} << "next";
    // Blanks around the answer are dropped; a capital letter is wrong, and no other word either.
    QTest::newRow("1 blanks around") << QStringList{"  cat "} << 2 << QStringList{"right", cat, "start"} << "next";
    QTest::newRow("1 capital") << QStringList{"Cat"} << 0 << QStringList{"wrong"} << "waits";
    QTest::newRow("empty, then right") << QStringList{"", "cat"} << 0 << QStringList{"wrong", "right", cat, "start"} << "next";
}

void TestAnagramGame::outcomes()
{
    QFETCH(QStringList, answers);
    QFETCH(int, score);
    QFETCH(QStringList, sounds);
    QFETCH(QString, after);

    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    bed.sounds.heard.clear();
    for (const QString &a : answers)
        bed.answer(a);

    QCOMPARE(bed.score(), score);
    QCOMPARE(bed.scoreText(), QString::number(score));
    QStringList expected;
    for (const QString &s : sounds) {
        const QStringList parts = s.split(QLatin1Char(':'));
        expected << (parts.size() == 3 ? bed.homeSound(parts[1], parts[2].toInt()) : s + QLatin1String(".wav"));
    }
    QCOMPARE(bed.sounds.files(), expected);
    // A word is on the screen, under the answer caption, while it is spoken.
    for (const anagramtest::Heard &h : std::as_const(bed.sounds.heard)) {
        if (!h.file.startsWith(bed.cdDirectory()))
            continue;
        const QString word = h.file.contains(QLatin1String("/2.wav")) ? QStringLiteral("act") : QStringLiteral("cat");
        QCOMPARE(h.anagram, word);
        QCOMPARE(h.caption, QStringLiteral("Answer"));
    }
    QVERIFY(bed.entry()->text().isEmpty());
    QVERIFY(bed.dialogs.messages.isEmpty());
    if (after == QLatin1String("waits")) {
        QVERIFY(bed.entry()->isEnabled());
        QCOMPARE(bed.window->rules().tries(), 1);
        QVERIFY(anagramtest::isScrambleOf(bed.anagram(), QStringLiteral("cat")));
        QCOMPARE(bed.asked(), QStringLiteral("cat"));
    } else if (after == QLatin1String("other shown")) {
        QVERIFY(!bed.entry()->isEnabled());
        QCOMPARE(bed.anagram(), QStringLiteral("act"));
        QCOMPARE(bed.caption(), QStringLiteral("Anagram"));
    } else {
        QVERIFY(bed.entry()->isEnabled());
        QCOMPARE(bed.window->rules().tries(), 0);
        QCOMPARE(bed.caption(), QStringLiteral("Anagram"));
        QVERIFY(anagramtest::isScrambleOf(bed.anagram(), QStringLiteral("cat")));
        QCOMPARE(bed.asked(), QStringLiteral("cat"));
    }
}

void TestAnagramGame::otherWordOnFirstTryWaitsForTrafficLight()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    bed.answer(QStringLiteral("act"));
    QVERIFY(!bed.entry()->isEnabled());
    // Enter cannot judge a box that is off.
    bed.window->CheckAnswer(Qt::Key_Return);
    QCOMPARE(bed.score(), 2);
    bed.sounds.heard.clear();
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.sounds.files(), QStringList{QStringLiteral("start.wav")});
    QVERIFY(bed.entry()->isEnabled());
    QVERIFY(anagramtest::isScrambleOf(bed.anagram(), QStringLiteral("cat")));
    QCOMPARE(bed.score(), 2);
}

// A capitalised dictionary word is asked in lower case, and stays so after
// a wrong answer looked up in vain: the second try still takes it.
void TestAnagramGame::askedWordKeepsItsCase()
{
    Bed bed;
    bed.writeSettings();
    bed.makeDictionary(latinLetters(), {Word(QStringLiteral("Rome"))});
    bed.start();
    QCOMPARE(bed.asked(), QStringLiteral("rome"));
    QVERIFY(anagramtest::isScrambleOf(bed.anagram(), QStringLiteral("rome")));
    bed.answer(QStringLiteral("ore"));
    QCOMPARE(bed.asked(), QStringLiteral("rome"));
    QCOMPARE(bed.window->askedWordId(), QStringLiteral("1"));
    bed.answer(QStringLiteral("rome"));
    QCOMPARE(bed.score(), 1);
    QVERIFY(bed.sounds.files().contains(bed.homeSound(QStringLiteral("r"), 1)));
}

void TestAnagramGame::enterKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("judged");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("a letter") << int(Qt::Key_X) << int(Qt::NoModifier) << false;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << false;
}

void TestAnagramGame::enterKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, judged);
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    bed.sounds.heard.clear();
    QTest::keyClick(bed.entry(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(bed.window->rules().tries(), judged ? 1 : 0);
    QCOMPARE(bed.sounds.files(), judged ? QStringList{QStringLiteral("wrong.wav")} : QStringList());
}

// Enter held down judges once.
void TestAnagramGame::enterHeldDown()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    QTest::keyClicks(bed.entry(), QStringLiteral("xyz"));
    QTest::keyPress(bed.entry(), Qt::Key_Return);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
        QApplication::sendEvent(bed.entry(), &repeat);
    }
    QTest::keyRelease(bed.entry(), Qt::Key_Return);
    QCOMPARE(bed.window->rules().tries(), 1);
    QVERIFY(anagramtest::isScrambleOf(bed.anagram(), QStringLiteral("cat")));
    // The second try reveals the word and asks the next; the repeats that
    // follow, as X11 sends them (a release and a press at one time stamp,
    // unflagged), judge nothing: no try, no point lost for an empty box.
    QTest::keyClicks(bed.entry(), QStringLiteral("xyz"));
    quint64 clock = 1000;
    testbed::pressAgain(bed.entry(), Qt::Key_Return, clock);
    QCOMPARE(bed.window->rules().tries(), 0);
    for (int i = 0; i < 3; ++i)
        testbed::repeatKey(bed.entry(), Qt::Key_Return, false, clock);
    QCOMPARE(bed.window->rules().tries(), 0);
    QCOMPARE(bed.score(), 0);
}

// A screen reader hears the letters of the anagram, its caption and the
// score as they change; the purpose goes into the description.
void TestAnagramGame::labelsReadWhatTheyShow()
{
    using testbed::readAloud;
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    QLabel *anagram = bed.label(QStringLiteral("lblAnagram"));
    QLabel *caption = bed.label(QStringLiteral("lblLbAnagram"));
    QLabel *score = bed.label(QStringLiteral("lblPlayerScore"));
    QVERIFY2(anagramtest::isScrambleOf(readAloud(anagram), QStringLiteral("cat")), qPrintable(readAloud(anagram)));
    QCOMPARE(readAloud(anagram), bed.anagram());
    QCOMPARE(readAloud(caption), QStringLiteral("Anagram"));
    QCOMPARE(readAloud(score), QStringLiteral("0"));

    // A right answer: the solution under the answer caption while "right" plays.
    bed.sounds.heard.clear();
    bed.answer(QStringLiteral("cat"));
    QCOMPARE(bed.sounds.heard.value(0).file, QStringLiteral("right.wav"));
    QCOMPARE(bed.sounds.heard.value(0).captionRead, QStringLiteral("Answer"));
    QCOMPARE(readAloud(score), QStringLiteral("2"));
    QCOMPARE(readAloud(caption), QStringLiteral("Anagram"));
    QVERIFY(anagramtest::isScrambleOf(readAloud(anagram), QStringLiteral("cat")));

    // Another word on the first try stays shown.
    bed.answer(QStringLiteral("act"));
    QCOMPARE(readAloud(anagram), QStringLiteral("act"));
    QCOMPARE(readAloud(score), QStringLiteral("4"));
    bed.click(QStringLiteral("Image2"));
    bed.answer(QString());
    QCOMPARE(readAloud(score), QStringLiteral("3"));

    QVERIFY(!readAloud(anagram, QAccessible::Description).isEmpty());
    QCOMPARE(readAloud(score, QAccessible::Description), QStringLiteral("Your score"));
    QCOMPARE(readAloud(bed.entry()), QStringLiteral("Your answer"));
    QCOMPARE(readAloud(bed.control<QWidget>(QStringLiteral("Image2"))), QStringLiteral("Next anagram"));
}

// The traffic light in the middle of a word: the typed text and the score
// stay, "start" plays, a new anagram comes.
void TestAnagramGame::trafficLightMidWord()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    bed.answer(QStringLiteral("cat"));
    QTest::keyClicks(bed.entry(), QStringLiteral("ta"));
    bed.sounds.heard.clear();
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.entry()->text(), QStringLiteral("ta"));
    QCOMPARE(bed.score(), 2);
    QCOMPARE(bed.sounds.files(), QStringList{QStringLiteral("start.wav")});
    QCOMPARE(bed.window->rules().tries(), 0);
}

void TestAnagramGame::specialGeometry_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPoint>("last");
    QTest::newRow("0") << 0 << 0 << 0 << QPoint();
    QTest::newRow("1") << 1 << 1695 << 895 << QPoint(200, 200);
    QTest::newRow("2") << 2 << 1870 << 895 << QPoint(935, 200);
    QTest::newRow("7") << 7 << 5545 << 895 << QPoint(4610, 200);
    QTest::newRow("8") << 8 << 6280 << 1390 << QPoint(5345, 200);
    QTest::newRow("9") << 9 << 6280 << 1390 << QPoint(200, 695);
    QTest::newRow("16") << 16 << 6280 << 1885 << QPoint(5345, 695);
    QTest::newRow("17") << 17 << 6280 << 1885 << QPoint(200, 1190);
}

void TestAnagramGame::specialGeometry()
{
    QFETCH(int, count);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QPoint, last);
    Bed bed;
    bed.writeSettings();
    const QStringList special = specialLetters(count);
    makeCatDictionary(bed, latinLetters() + special);
    bed.start();
    const QList<QPushButton *> buttons = bed.specialButtons();
    QCOMPARE(buttons.size(), count);
    QCOMPARE(bed.window->specialCount(), count);
    QCOMPARE(bed.specialFrame()->isVisible(), count > 0);
    // The design members are never shown.
    QVERIFY(!bed.control<QPushButton>(QStringLiteral("arSpecial_0"))->isVisible());
    QVERIFY(!bed.control<QPushButton>(QStringLiteral("arSpecial_1"))->isVisible());
    if (count == 0)
        return;
    const double left = (6780 - width) / 2.0;
    QCOMPARE(bed.specialFrame()->geometry(), tarrow::twipsRect(left, 2160, width, height));
    QCOMPARE(buttons.last()->geometry(), tarrow::twipsRect(last.x(), last.y(), 495, 495));
    QCOMPARE(buttons.last()->parentWidget(), static_cast<QWidget *>(bed.specialFrame()));
    for (int i = 0; i < count; ++i) {
        QCOMPARE(buttons[i]->text(), special[i]);
        QVERIFY(buttons[i]->isVisible());
    }
}

// Which rows of the letter table get a button, and with what caption.
void TestAnagramGame::specialLetterRules()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed, latinLetters() + QStringList{QStringLiteral("É"), QStringLiteral("E"), QStringLiteral("7"),
                                                        QStringLiteral("zh"), QStringLiteral("ch"), QStringLiteral(" "),
                                                        QString(), QStringLiteral(" ñ "), QStringLiteral("&")});
    bed.start();
    QStringList captions;
    for (QPushButton *b : bed.specialButtons())
        captions << b->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("é"), QStringLiteral("7"), QStringLiteral("zh"), QStringLiteral("ñ"),
                                    QStringLiteral("&&")}));
}

void TestAnagramGame::specialButtonsAppend()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed, latinLetters() + QStringList{QStringLiteral("é"), QStringLiteral("&")});
    bed.start();
    const QList<QPushButton *> buttons = bed.specialButtons();
    QCOMPARE(buttons.size(), 2);
    QTest::keyClicks(bed.entry(), QStringLiteral("ab"));
    bed.entry()->setCursorPosition(0);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    // At the end, wherever the caret stood; the keyboard stays in the box.
    QCOMPARE(bed.entry()->text(), QStringLiteral("abé&"));
    QCOMPARE(bed.window->focusWidget(), static_cast<QWidget *>(bed.entry()));
    // Also while the entry box is off, after another word on the first try.
    bed.answer(QStringLiteral("act"));
    QVERIFY(!bed.entry()->isEnabled());
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    QCOMPARE(bed.entry()->text(), QStringLiteral("é"));
    QVERIFY(!bed.entry()->isEnabled());
}

void TestAnagramGame::lengthsByScore_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("longest");
    QTest::newRow("0") << 0 << 4;
    QTest::newRow("9") << 9 << 4;
    QTest::newRow("-4") << -4 << 4;
    QTest::newRow("10") << 10 << 5;
    QTest::newRow("57") << 57 << 9;
}

// The words drawn at a score are those of stored length 3 to longest.
void TestAnagramGame::lengthsByScore()
{
    QFETCH(int, score);
    QFETCH(int, longest);
    Bed bed;
    bed.writeSettings();
    bed.makeDictionary(latinLetters(), wordsOfEachLength());
    bed.start();
    reachScore(bed, score);
    QCOMPARE(bed.words()->recordSource(), anagram::lengthQuery(QStringLiteral("home"), score));
    QCOMPARE(bed.words()->recordCount(), longest - 2);
    QSet<int> lengths;
    for (int i = 0; i < 80; ++i) {
        bed.click(QStringLiteral("Image2"));
        lengths.insert(int(bed.asked().size()));
        QVERIFY(anagramtest::isScrambleOf(bed.anagram(), bed.asked()));
    }
    QSet<int> expected;
    for (int length = 3; length <= longest; ++length)
        expected.insert(length);
    QCOMPARE(lengths, expected);
    QCOMPARE(bed.score(), score);
}

void TestAnagramGame::negativeScoreShown()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    for (int i = 0; i < 3; ++i)
        bed.answer(QString());
    QCOMPARE(bed.scoreText(), QStringLiteral("-3"));
}

void TestAnagramGame::noWordCanBeAsked_data()
{
    QTest::addColumn<QList<Word>>("words");
    QTest::newRow("no words") << QList<Word>{};
    QTest::newRow("none of the allowed lengths") << QList<Word>{Word(QStringLiteral("house")), Word(QStringLiteral("at"))};
    QTest::newRow("blanks and apostrophes")
        << QList<Word>{Word(QStringLiteral("ice cream")), Word(QStringLiteral("o'er")), Word(QStringLiteral("a b"))};
    QTest::newRow("one letter repeated") << QList<Word>{Word(QStringLiteral("aaa")), Word(QStringLiteral("Bbbb"))};
    QTest::newRow("empty words") << QList<Word>{Word(QString(), QStringLiteral("x"), 3, 1)};
}

// A message names the dictionary and the side; the entry box is off, the
// traffic light tries again, and nothing hangs.
void TestAnagramGame::noWordCanBeAsked()
{
    QFETCH(QList<Word>, words);
    Bed bed;
    bed.writeSettings();
    bed.makeDictionary(latinLetters(), words);
    bed.start();
    QVERIFY(bed.window->isVisible());
    QCOMPARE(bed.dialogs.messages.size(), 1);
    const QString message = bed.dialogs.messages.first();
    QVERIFY2(message.startsWith(QLatin1String("Anagram: ")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("French.mdb")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("home side")), qPrintable(message));
    QVERIFY(!bed.entry()->isEnabled());
    QVERIFY(bed.anagram().isEmpty());
    QVERIFY(!bed.window->hasAnagram());
    bed.window->CheckAnswer(Qt::Key_Return);
    QCOMPARE(bed.score(), 0);

    bed.sounds.heard.clear();
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.dialogs.messages.size(), 2);
    QVERIFY(bed.sounds.heard.isEmpty());
    QVERIFY(!bed.entry()->isEnabled());

    // Once the dictionary has a word, the traffic light finds it.
    bed.sql(QStringLiteral("insert into Words (HomeWord, HomeSize, TargetWord, TargetSize) values ('owl', 3, 'hibou', 5)"));
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.dialogs.messages.size(), 2);
    QCOMPARE(bed.asked(), QStringLiteral("owl"));
    QVERIFY(bed.entry()->isEnabled());
}

void TestAnagramGame::brokenDictionaryInDraw()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    bed.sql(QStringLiteral("drop table Words"));
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.dialogs.messages.size(), 1);
    QVERIFY2(bed.dialogs.messages.first().contains(QLatin1String("French.mdb")), qPrintable(bed.dialogs.messages.first()));
    QVERIFY(!bed.entry()->isEnabled());
    QVERIFY(bed.anagram().isEmpty());
    // A right answer typed into nothing is not judged.
    bed.window->CheckAnswer(Qt::Key_Return);
    QCOMPARE(bed.score(), 0);
}

// A teacher's dictionary whose Words is a view without end: the start ends
// with a message naming the file instead of reading rows for ever. (Default,
// as a view without end, is never read past its name.)
void TestAnagramGame::endlessWordsViewAtStart()
{
    // A smaller bound than the game's keeps the test short; ample for the rest.
    tarrow::setQueryWorkSteps(5'000'000);
    const auto restore = qScopeGuard([] { tarrow::setQueryWorkSteps(tarrow::kDefaultQueryWorkSteps); });
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    for (const char *table : {"Default", "Words"})
        bed.sql(QStringLiteral("drop table \"%1\"").arg(QLatin1String(table)));
    bed.sql(QStringLiteral("create view \"Default\" as with recursive n(x) as (select 1 union all select x + 1 from n)"
                           " select 'word' || x as Word, x as ID from n"));
    bed.sql(QStringLiteral("create view Words as with recursive n(x) as (select 1 union all select x + 1 from n)"
                           " select x as WordID, 'word' || x as HomeWord, '' as HomeType, '' as HomeDesc,"
                           " 4 + x % 3 as HomeSize, 'mot' || x as TargetWord, '' as TargetType, '' as TargetDesc,"
                           " 3 + x % 3 as TargetSize, 1 as Category from n"));
    try {
        bed.start();
        QFAIL("the start-up went on");
    } catch (const tarrow::DataError &error) {
        QVERIFY2(error.message().startsWith(QLatin1String("French.mdb: ")), qPrintable(error.message()));
        QVERIFY2(error.message().contains(QLatin1String("was stopped")), qPrintable(error.message()));
    }
}

void TestAnagramGame::brokenDictionaryInLookUp()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    bed.sql(QStringLiteral("drop table Words"));
    bed.answer(QStringLiteral("act"));
    QCOMPARE(bed.dialogs.messages.size(), 1);
    QVERIFY2(bed.dialogs.messages.first().contains(QLatin1String("French.mdb")), qPrintable(bed.dialogs.messages.first()));
    // The answer is not taken, and the asked word stays.
    QCOMPARE(bed.score(), 0);
    QCOMPARE(bed.asked(), QStringLiteral("cat"));
    QVERIFY(bed.entry()->isEnabled());
    // The second try still knows the word.
    bed.answer(QStringLiteral("cat"));
    QCOMPARE(bed.score(), 1);
    QVERIFY(bed.sounds.files().contains(bed.homeSound(QStringLiteral("cat"), 1)));
    // The next draw fails and says so.
    QCOMPARE(bed.dialogs.messages.size(), 2);
    QVERIFY(!bed.entry()->isEnabled());
}

void TestAnagramGame::moreThan32767Words()
{
    Bed bed;
    bed.writeSettings();
    bed.makeDictionary(latinLetters(), {});
    bed.sql(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 33000) "
                           "insert into Words (HomeWord, HomeSize, TargetWord, TargetSize, Category) "
                           "select 'w' || x, 4, 'w' || x, 4, 'Noun' from n"));
    // k = 0.999 × 33000 + 1 = 32968.
    bed.draws({0.999});
    bed.start();
    QCOMPARE(bed.words()->recordCount(), 33000);
    QCOMPARE(bed.asked(), QStringLiteral("w32968"));
    QVERIFY(bed.dialogs.messages.isEmpty());
}

// A random source that always gives 0 draws the first record and never a
// place in the rest: the draw still ends, with the word in another order.
void TestAnagramGame::stuckRandomSourceEnds()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    tarrow::setRandomSource([] { return 0.0; });
    bed.start();
    QCOMPARE(bed.asked(), QStringLiteral("cat"));
    QCOMPARE(bed.anagram(), QStringLiteral("a t c "));
    QVERIFY(bed.dialogs.messages.isEmpty());
    bed.answer(QStringLiteral("cat"));
    QCOMPARE(bed.score(), 2);
}

// A seeded source asks these words in these scrambles, at growing scores:
// the draw and the scramble keep their odds and their words.
void TestAnagramGame::seededDrawsStay()
{
    Bed bed;
    bed.writeSettings();
    QList<Word> words;
    for (const char *w : {"cat", "dog", "Bird", "fish", "horse", "mouse", "rabbit", "turtle", "ice cream", "o'clock",
                          "aaa", "bee", "owl", "zebra", "camel", "donkey", "parrot", "lion", "tiger", "goose",
                          "hamster", "giraffe", "lamb", "crab", "ant", "yak", "emu", "koala", "panda", "monkey"})
        words << Word(QString::fromUtf8(w));
    bed.makeDictionary(latinLetters(), words);
    bed.seed(11);
    bed.start();
    QStringList asked;
    for (int i = 0; i < 24; ++i) {
        asked << bed.asked() + QLatin1Char(':') + bed.anagram().remove(QLatin1Char(' '));
        if (i % 3 == 2)
            bed.click(QStringLiteral("Image2"));
        else
            bed.answer(bed.asked());
    }
    QCOMPARE(bed.score(), 32);
    QCOMPARE(asked.join(QLatin1Char(' ')),
             QStringLiteral("bird:rbid crab:rbca emu:eum bee:eeb dog:gdo bee:eeb ant:atn koala:kaoal lamb:labm owl:olw "
                            "ant:nat bird:irdb fish:isfh tiger:iegtr camel:eamcl owl:wol rabbit:rbbati monkey:mnekoy "
                            "monkey:enokym camel:eamcl bee:ebe mouse:osmue bird:brid parrot:rtrpao"));
}

// A word of thousands of characters stored with HomeSize 4 (another tool
// filled it wrongly) is asked like any other, its scramble made in about
// n log n steps rather than n².
void TestAnagramGame::longWordWithSmallStoredSize()
{
    const int n = 4000;
    QString word;
    for (int i = 0; i < n; ++i)
        word += QChar(u'a' + (i * 7) % 26);
    Bed bed;
    bed.writeSettings();
    bed.makeDictionary(latinLetters(), {Word(word, QString(), 4, 4)});
    bed.start();
    QVERIFY(bed.dialogs.messages.isEmpty());
    QCOMPARE(bed.asked(), word);
    QVERIFY(anagramtest::isScrambleOf(bed.anagram(), word));
    const qint64 steps = bed.window->rules().scramble().steps;
    QVERIFY2(steps <= 4LL * n * 12, qPrintable(QStringLiteral("%1 steps").arg(steps)));
    bed.answer(word.left(10));
    bed.entry()->setText(word);
    QTest::keyClick(bed.entry(), Qt::Key_Return);
    QCOMPARE(bed.score(), 1);
}

// Looking an answer up leaves the list of the draw, and the rows read for
// it, on dbWords, whose bound labels show the record drawn; a list changed
// by another program is read again all the same.
void TestAnagramGame::lookUpKeepsTheList()
{
    Bed bed;
    bed.writeSettings();
    makeCatDictionary(bed);
    bed.start();
    tarrow::DataControl *words = bed.words();
    // The list drawn from at that score.
    const auto listInPlace = [&](int score) {
        QCOMPARE(words->recordSource(), anagram::lengthQuery(QStringLiteral("home"), score));
        QCOMPARE(words->recordCount(), 2);
        QCOMPARE(words->text(QStringLiteral("Word")), QStringLiteral("cat"));
        QCOMPARE(words->text(QStringLiteral("ID")), QStringLiteral("1"));
    };
    listInPlace(0);
    if (QTest::currentTestFailed())
        return;
    // Looked up and not found.
    bed.answer(QStringLiteral("tac"));
    QCOMPARE(bed.asked(), QStringLiteral("cat"));
    listInPlace(0);
    if (QTest::currentTestFailed())
        return;
    // Looked up and found.
    bed.click(QStringLiteral("Image2"));
    bed.answer(QStringLiteral("act"));
    QCOMPARE(bed.asked(), QStringLiteral("act"));
    QCOMPARE(bed.window->askedWordId(), QStringLiteral("2"));
    QCOMPARE(bed.score(), 2);
    listInPlace(0);
    if (QTest::currentTestFailed())
        return;
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.asked(), QStringLiteral("cat"));
    listInPlace(2);
    if (QTest::currentTestFailed())
        return;

    bed.sql(QStringLiteral("update Words set HomeWord = 'owl' where HomeWord = 'cat'"));
    bed.answer(QStringLiteral("tac"));
    bed.click(QStringLiteral("Image2"));
    QCOMPARE(bed.asked(), QStringLiteral("owl"));
    QCOMPARE(words->text(QStringLiteral("Word")), QStringLiteral("owl"));
}

QTEST_MAIN(TestAnagramGame)
#include "tst_anagramgame.moc"
