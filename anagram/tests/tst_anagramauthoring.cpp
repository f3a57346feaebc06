// Anagram through the authoring window: the real game window, the real
// authoring window and real dictionary files in a temp folder.
#include "anagramfixture.h"

#include "authoring/authoring.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

#include <functional>

using anagramtest::Bed;
using anagramtest::Word;
using testbed::latinLetters;

namespace {

// Each list is the 26 entries of latinLetters() followed by the letters that get buttons, so the
// tests compare the button captions with mid(26), the part past those 26; here five special
// letters for the home side.
const QStringList kFiveSpecial = latinLetters() + QStringList{QStringLiteral("é"), QStringLiteral("è"), QStringLiteral("ê"),
                                                              QStringLiteral("à"), QStringLiteral("ç")};
// Two special letters, used as the target letters of both dictionaries, so the target side always
// shows exactly two buttons.
const QStringList kTwoSpecial = latinLetters() + QStringList{QStringLiteral("ñ"), QStringLiteral("á")};

// French.mdb: home "cat" and target "chat" can be asked; 5 special home
// letters, 2 special target letters. SpanishDict.mdb: home "sun", target "sol".
void makeDictionaries(Bed &bed)
{
    // Arguments are the file, the home letter table, the target letter table and the words; cat
    // and chat are stored first, so they carry WordID 1, which the FR/c/1.wav check below relies
    // on.
    testbed::makeDictionaryAt(bed.dictionaryPath(), kFiveSpecial, kTwoSpecial,
                              {Word(QStringLiteral("cat"), QStringLiteral("chat")),
                               Word(QStringLiteral("house"), QStringLiteral("maison"))});
    // The name ends in Dict.mdb, so the authoring window lists it; its home letters are plain, so
    // choosing it on the home side would show no buttons.
    testbed::makeDictionaryAt(bed.path(QStringLiteral("SpanishDict.mdb")), latinLetters(), kTwoSpecial,
                              {Word(QStringLiteral("sun"), QStringLiteral("sol")),
                               Word(QStringLiteral("dog"), QStringLiteral("perro"))});
}

// Captions of the shown buttons arSpecial_2 upward, in member order; the walk stops at the first
// name that is missing.
QStringList captions(const Bed &bed)
{
    QStringList list;
    for (QPushButton *b : bed.specialButtons())
        list << b->text();
    return list;
}

} // namespace

class TestAnagramAuthoring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void targetSideAndBack();
    void dictionaryChoice();
    void returnAloneRestarts();
    void closeBoxKeepsSide();
    void noWordThenAnotherDictionary();
    void noWordOnTargetSide();
    void settingsFeedAuthoring();
};

void TestAnagramAuthoring::initTestCase()
{
    // As the program: the hidden game window must not end the run when the
    // authoring window closes.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestAnagramAuthoring::targetSideAndBack()
{
    Bed bed;
    bed.writeSettings();
    makeDictionaries(bed);
    bed.start();
    QCOMPARE(captions(bed), kFiveSpecial.mid(26));
    // A right answer on the first try scores 2, so the reset to 0 after authoring can be seen.
    bed.answer(QStringLiteral("cat"));
    QCOMPARE(bed.scoreText(), QStringLiteral("2"));

    // The password is accepted in capitals here and in lower case below, while "quil" is refused
    // in settingsFeedAuthoring.
    QVERIFY(bed.visitAuthoring(QStringLiteral("QUILL"), [&](tarrow::frmAuth &auth) {
        testbed::chooseSide(auth, 1);
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    }));
    QVERIFY(bed.window->isVisible());
    QVERIFY(bed.dialogs.messages.isEmpty());
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("target"));
    QCOMPARE(bed.scoreText(), QStringLiteral("0"));
    // Exactly two buttons, members 2 and 3, from the target letters.
    QCOMPARE(captions(bed), kTwoSpecial.mid(26));
    QVERIFY(!bed.window->findChild<QPushButton *>(QStringLiteral("arSpecial_4")));
    QCOMPARE(bed.window->specialCount(), 2);
    QCOMPARE(bed.asked(), QStringLiteral("chat"));
    QVERIFY(anagramtest::isScrambleOf(bed.anagram(), QStringLiteral("chat")));
    QVERIFY(bed.entry()->isEnabled());
    // Cleared so that index 0 is the "right" sound and index 1 is the word's recording.
    bed.sounds.heard.clear();
    bed.answer(QStringLiteral("chat"));
    // Recording path: CD directory, target code FR from Anagram.ini, the word's first letter, then
    // its WordID.
    QCOMPARE(bed.sounds.files().at(1), bed.cdDirectory() + QLatin1String("FR/c/1.wav"));

    QVERIFY(bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        // The authoring window opens with the side now in force already checked.
        QVERIFY(auth.optLang[1]->isChecked());
        testbed::chooseSide(auth, 0);
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    }));
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("home"));
    QCOMPARE(captions(bed), kFiveSpecial.mid(26));
    QCOMPARE(bed.asked(), QStringLiteral("cat"));
    QCOMPARE(bed.scoreText(), QStringLiteral("0"));
}

void TestAnagramAuthoring::dictionaryChoice()
{
    Bed bed;
    bed.writeSettings();
    makeDictionaries(bed);
    bed.start();
    QVERIFY(bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        // Only names ending in Dict.mdb are offered.
        QVERIFY(auth.fileDict->findItems(QStringLiteral("French.mdb"), Qt::MatchExactly).isEmpty());
        testbed::clickItem(auth.fileDict, QStringLiteral("SpanishDict.mdb"));
        testbed::chooseSide(auth, 1);
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    }));
    QVERIFY2(bed.dialogs.messages.isEmpty(), qPrintable(bed.dialogs.messages.join(QLatin1Char('\n'))));
    QCOMPARE(bed.words()->databaseName(), bed.path(QStringLiteral("SpanishDict.mdb")));
    // The target code follows the chosen dictionary, not the FR written in Anagram.ini.
    QCOMPARE(tarrow::globals().targetLanguageCode, QStringLiteral("SP"));
    QCOMPARE(bed.asked(), QStringLiteral("sol"));
    QCOMPARE(captions(bed), kTwoSpecial.mid(26));
    bed.sounds.heard.clear();
    bed.answer(QStringLiteral("sol"));
    // Same path rule as above: SP from the new dictionary, "s" from "sol", WordID 1.
    QCOMPARE(bed.sounds.files().at(1), bed.cdDirectory() + QLatin1String("SP/s/1.wav"));
}

// Return with nothing chosen: the same side, the score back to 0, a new anagram.
void TestAnagramAuthoring::returnAloneRestarts()
{
    Bed bed;
    bed.writeSettings();
    makeDictionaries(bed);
    bed.start();
    // Scored first so that the restart's reset of the score to 0 shows.
    bed.answer(QStringLiteral("cat"));
    bed.sounds.heard.clear();
    QVERIFY(bed.visitAuthoring(QStringLiteral("quill"),
                               [&](tarrow::frmAuth &auth) { QTest::mouseClick(auth.cmdReturn, Qt::LeftButton); }));
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("home"));
    QCOMPARE(bed.scoreText(), QStringLiteral("0"));
    QCOMPARE(bed.asked(), QStringLiteral("cat"));
    QVERIFY(bed.entry()->isEnabled());
    QCOMPARE(bed.window->rules().tries(), 0);
    QCOMPARE(bed.window->focusWidget(), static_cast<QWidget *>(bed.entry()));
    // A new anagram, drawn without the start sound.
    QVERIFY(bed.sounds.heard.isEmpty());
}

// A side option alone, then the close box: no Return, the side stays.
void TestAnagramAuthoring::closeBoxKeepsSide()
{
    Bed bed;
    bed.writeSettings();
    makeDictionaries(bed);
    bed.start();
    bed.answer(QStringLiteral("cat"));
    QVERIFY(bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        testbed::chooseSide(auth, 1);
        // Choosing an option does not change the side yet; only Return applies it.
        QCOMPARE(tarrow::globals().languageSide, QStringLiteral("home"));
        auth.close();
    }));
    QVERIFY(bed.window->isVisible());
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("home"));
    // The score is still reset even though the side is kept, so closing the box restarts the game
    // as Return does.
    QCOMPARE(bed.scoreText(), QStringLiteral("0"));
    QCOMPARE(bed.asked(), QStringLiteral("cat"));
    QCOMPARE(captions(bed), kFiveSpecial.mid(26));
}

// A dictionary with no word to ask: the game stays usable, and another
// dictionary chosen in authoring brings the anagrams back.
void TestAnagramAuthoring::noWordThenAnotherDictionary()
{
    Bed bed;
    bed.writeSettings();
    makeDictionaries(bed);
    // Rewrites French.mdb with only "aaa", a word of one repeated letter that can have no
    // scramble, so the start can draw nothing.
    testbed::makeDictionaryAt(bed.dictionaryPath(), latinLetters(), latinLetters(), {Word(QStringLiteral("aaa"))});
    bed.start();
    // The one message comes from the failed draw at start.
    QCOMPARE(bed.dialogs.messages.size(), 1);
    QVERIFY(!bed.entry()->isEnabled());
    QVERIFY(bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        testbed::clickItem(auth.fileDict, QStringLiteral("SpanishDict.mdb"));
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    }));
    // Still one message: the draw from SpanishDict.mdb succeeds and adds none.
    QCOMPARE(bed.dialogs.messages.size(), 1);
    // Both "sun" and "dog" fit the lengths allowed at score 0, so the draw may give either.
    QVERIFY2(bed.asked() == QLatin1String("sun") || bed.asked() == QLatin1String("dog"), qPrintable(bed.asked()));
    QVERIFY(bed.entry()->isEnabled());
    bed.answer(bed.asked());
    QCOMPARE(bed.scoreText(), QStringLiteral("2"));
}

void TestAnagramAuthoring::noWordOnTargetSide()
{
    Bed bed;
    bed.writeSettings();
    // Home "cat" can be asked, but the only target word holds an apostrophe, which the draw never
    // takes, so only the target side is left with nothing to ask.
    testbed::makeDictionaryAt(bed.dictionaryPath(), latinLetters(), latinLetters(),
                              {Word(QStringLiteral("cat"), QStringLiteral("o'er"))});
    bed.start();
    QVERIFY(bed.dialogs.messages.isEmpty());
    QVERIFY(bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        testbed::chooseSide(auth, 1);
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    }));
    QCOMPARE(bed.dialogs.messages.size(), 1);
    // The message names the side that has no word.
    QVERIFY2(bed.dialogs.messages.first().contains(QLatin1String("target side")), qPrintable(bed.dialogs.messages.first()));
    QVERIFY(!bed.entry()->isEnabled());
    // And back to the home side.
    QVERIFY(bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        testbed::chooseSide(auth, 0);
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    }));
    QCOMPARE(bed.asked(), QStringLiteral("cat"));
    // Going back to the home side draws "cat" again and turns the entry box back on.
    QVERIFY(bed.entry()->isEnabled());
}

void TestAnagramAuthoring::settingsFeedAuthoring()
{
    Bed bed;
    // Appended after the defaults, so this second "Author string" line overrides "Authoring", as
    // the title and the prompt below show.
    bed.writeSettings(QStringLiteral("Author string,Teacher\nDictionary select,Choose a dictionary\n"
                                     "Language frame,Which side\nHome toggle,Mine\nTarget toggle,Theirs\n"));
    makeDictionaries(bed);
    bed.start();
    QVERIFY(bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        QCOMPARE(auth.windowTitle(), QStringLiteral("Teacher"));
        QCOMPARE(auth.lblSeldict->text(), QStringLiteral("Choose a dictionary"));
        QCOMPARE(auth.lanframe->title(), QStringLiteral("Which side"));
        QCOMPARE(auth.optLang[0]->text(), QStringLiteral("Mine"));
        QCOMPARE(auth.optLang[1]->text(), QStringLiteral("Theirs"));
        // Only visibility is checked, so the test expects the edit button to stay hidden when
        // Anagram.ini is set this way.
        QVERIFY(!auth.cmdEdit->isVisible());
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    }));
    // Each recorded input is the prompt, then the window title, joined by " | ".
    QCOMPARE(bed.dialogs.inputs, QStringList{QStringLiteral("Password? | Teacher")});
    // A wrong password changes nothing.
    bed.answer(QStringLiteral("cat"));
    // A refused password returns false and never runs the callback, so the score of 2 from the
    // answer above stays.
    QVERIFY(!bed.visitAuthoring(QStringLiteral("quil"), [](tarrow::frmAuth &) {}));
    QCOMPARE(bed.scoreText(), QStringLiteral("2"));
}

QTEST_MAIN(TestAnagramAuthoring)
#include "tst_anagramauthoring.moc"
