// A dictionary word's recording: looked up by the word, played by the word sound file rule.
#include "data/datacontrol.h"
#include "data/dataerror.h"
#include "settings/settings.h"
#include "sound/wordsound.h"
#include "testbed.h"

#include <QtTest>

using namespace tarrow;

// Each test builds its own testbed::Bed and sets the globals the player reads (cdDirectory, and
// for the looked-up rows also languageSide and targetLanguageCode) before playing, then checks the
// list of files the bed's player recorded.
class TestWordSound : public QObject {
    Q_OBJECT
private slots:
    void playsTheLookedUpWord_data();
    void playsTheLookedUpWord();
    void aWordWithoutRowPlaysNothing();
    void aFailedLookUpThrows();
    void knownId_data();
    void knownId();
};

namespace {
// WordID of Words; the query of a game that looks a side's word up.
QString idQuery(const QString &side) { return QStringLiteral("select WordID as ID from Words where %1word = ?;").arg(side); }
} // namespace

// Each expected path is appended to the CD directory: the folder is "home" on the home side
// whatever the code, and the target language code on the target side; then the word's lower-cased
// first letter, or "special" for an accented letter or a digit; then the WordID.
void TestWordSound::playsTheLookedUpWord_data()
{
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("played"); // below the CD directory
    // Words 1 to 4: chat/cat, Éte/summer, 9 vies/nine lives, Dos/back.
    QTest::newRow("home side") << "home" << "FR" << "chat" << "home/c/1.wav";
    QTest::newRow("home whatever the code") << "home" << "" << "chat" << "home/c/1.wav";
    QTest::newRow("target side") << "target" << "FR" << "cat" << "FR/c/1.wav";
    // "back" is the fourth word given to makeDictionary, so it plays as SP/b/4.wav under code SP.
    QTest::newRow("target side, another word") << "target" << "SP" << "back" << "SP/b/4.wav";
    QTest::newRow("capital first letter") << "home" << "FR" << "Dos" << "home/d/4.wav";
    QTest::newRow("accented first letter is special") << "home" << "FR" << "Éte" << "home/special/2.wav";
    QTest::newRow("digit first is special") << "home" << "FR" << "9 vies" << "home/special/3.wav";
    // An empty code leaves an empty folder name, so the path starts with the slash: "/s/2.wav".
    QTest::newRow("target without code has no side folder") << "target" << "" << "summer" << "/s/2.wav";
    // Names compare without regard to case in dictionary queries.
    QTest::newRow("looked up without regard to case") << "home" << "FR" << "CHAT" << "home/c/1.wav";
}

void TestWordSound::playsTheLookedUpWord()
{
    QFETCH(QString, side);
    QFETCH(QString, code);
    QFETCH(QString, word);
    QFETCH(QString, played);
    testbed::Bed bed;
    // The words get WordIDs 1 to 4 in the order they are listed here, which is what the expected
    // file names in the data rows count on.
    bed.makeDictionary(testbed::latinLetters(), {testbed::Word(QStringLiteral("chat"), QStringLiteral("cat")),
                                                 testbed::Word(QStringLiteral("Éte"), QStringLiteral("summer")),
                                                 testbed::Word(QStringLiteral("9 vies"), QStringLiteral("nine lives")),
                                                 testbed::Word(QStringLiteral("Dos"), QStringLiteral("back"))});
    globals().cdDirectory = bed.cdDirectory();
    globals().languageSide = side;
    globals().targetLanguageCode = code;
    DataControl control(QStringLiteral("dbWavs"), bed.dictionaryPath(), QStringLiteral("Words"), 2);
    // The query aliases WordID as ID, so this label is what receives the found row's id that names
    // the file.
    BoundLabel *id = control.bindLabel(QStringLiteral("ID"));
    // idQuery(side) searches the homeword or targetword column, so the word is looked up on the
    // same side that chooses the folder.
    playWordRecording(control, *id, idQuery(side), word);
    // Exactly one file must be played; a second entry, or none, fails the comparison.
    QCOMPARE(bed.player.played, QStringList{bed.cdDirectory() + played});
}

void TestWordSound::aWordWithoutRowPlaysNothing()
{
    testbed::Bed bed;
    bed.makeDictionary(testbed::latinLetters(), {testbed::Word(QStringLiteral("chat"))});
    globals().cdDirectory = bed.cdDirectory();
    DataControl control(QStringLiteral("dbWavs"), bed.dictionaryPath(), QStringLiteral("Words"), 2);
    BoundLabel *id = control.bindLabel(QStringLiteral("ID"));
    // A word found first, then one that has no row: nothing of the first is played again.
    playWordRecording(control, *id, idQuery(QStringLiteral("home")), QStringLiteral("chat"));
    // "chien" has no row; if the label kept the id 1 from the first lookup, home/c/1.wav would
    // appear twice in the list.
    playWordRecording(control, *id, idQuery(QStringLiteral("home")), QStringLiteral("chien"));
    QCOMPARE(bed.player.played, QStringList{bed.cdDirectory() + QLatin1String("home/c/1.wav")});
    // A word with no row plays nothing and brings up no dialog.
    QVERIFY(bed.dialogs.messages.isEmpty());
}

void TestWordSound::aFailedLookUpThrows()
{
    testbed::Bed bed;
    // The dictionary path names a file the bed never creates, so the lookup itself fails.
    DataControl control(QStringLiteral("dbWavs"), bed.path(QStringLiteral("Missing.mdb")), QStringLiteral("Words"), 2);
    BoundLabel *id = control.bindLabel(QStringLiteral("ID"));
    // The failure reaches the caller as a DataError rather than a dialog, and nothing is played
    // before it.
    QVERIFY_THROWS_EXCEPTION(DataError,
                             playWordRecording(control, *id, idQuery(QStringLiteral("home")), QStringLiteral("chat")));
    QVERIFY(bed.player.played.isEmpty());
}

void TestWordSound::knownId_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("played");
    QTest::newRow("plain") << "lune" << "12" << QStringList{"home/l/12.wav"};
    // The overload taking a word and an id skips the lookup; an empty word has no first letter and
    // falls into the special folder.
    QTest::newRow("empty word is special") << "" << "5" << QStringList{"home/special/5.wav"};
    QTest::newRow("no id plays nothing") << "lune" << "" << QStringList{};
}

void TestWordSound::knownId()
{
    QFETCH(QString, word);
    QFETCH(QString, id);
    QFETCH(QStringList, played);
    testbed::Bed bed;
    globals().cdDirectory = bed.cdDirectory();
    playWordRecording(word, id);
    // The expected names are relative; prepending the CD directory makes them full paths, and the
    // empty list of the last row stays empty.
    for (QString &file : played)
        file.prepend(bed.cdDirectory());
    QCOMPARE(bed.player.played, played);
}

QTEST_GUILESS_MAIN(TestWordSound)
#include "tst_wordsound.moc"
