// Wordweave played through its window: the real controls, real dictionary
// files in a temporary folder, recorded sounds and scripted answers.
#include "wordweavefixture.h"

#include "data/dataerror.h"

#include "widgets/clickablepicture.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <thread>

using wwtest::Bed;
using testbed::Word;

namespace {

// Home words with their WordID (1 up, in this order) in Words and Default.
const QList<Word> kWords = {
    {QStringLiteral("cat")}, {QStringLiteral("dog")}, {QStringLiteral("act")}, {QStringLiteral("go")},
    {QStringLiteral("tact")}, {QStringLiteral("CAT")}, {QStringLiteral(" sun ")}, {QStringLiteral("cup")},
};

// Writes the main dictionary from the standard letters and words, then an empty user dictionary
// beside it. Tests that need no user file, or a broken one, call bed.makeDictionary directly
// instead.
void makeGame(Bed &bed, const QList<Word> &words = kWords)
{
    bed.makeDictionary(wwtest::latin(), words);
    tarrow::createUserDictionaryFile(bed.userPath());
}

// Each file of a folder, hidden ones too, with its modification time and bytes.
QStringList snapshot(const QString &dir)
{
    // Each entry is the name, the modification time in ms and the SHA-256 of the bytes, sorted by
    // name. Two equal snapshots mean no file was added, removed, touched or rewritten.
    QStringList files;
    for (const QFileInfo &info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        QFile file(info.filePath());
        // A file that cannot be opened counts as empty bytes, so the snapshot itself never fails.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        files << info.fileName() + QLatin1Char(' ') + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ')
                     + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    return files;
}

// A teacher's Access file that is no dictionary (the Jet 4 test file).
QString accessFixture()
{
    // The fixture is found relative to the source tree named by TARROW_SOURCE_DIR.
    return QDir(qEnvironmentVariable("TARROW_SOURCE_DIR")).absoluteFilePath(QStringLiteral("../shared/fixtures/jet/DateTest.mdb"));
}

} // namespace

class tst_WordweaveGame : public QObject {
    Q_OBJECT
private slots:
    // Checks the state straight after start-up with the standard grid: title, size, 352-twip
    // cells, one sound, zero scores, an empty entry and the accessible names of the pictures.
    void startUp()
    {
        Bed bed;
        makeGame(bed);
        auto &game = bed.start();
        QVERIFY(game.isVisible());
        QCOMPARE(game.windowTitle(), QStringLiteral("WORD-WEAVE"));
        QCOMPARE(game.size(), QSize(441, 400));
        QCOMPARE(bed.cells(), wwtest::standardGrid());
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(bed.grid()->columnWidth(i), tarrow::twips(352));
            QCOMPARE(bed.grid()->rowHeight(i), tarrow::twips(352));
            QCOMPARE(bed.grid()->columnAlignment(i), Qt::AlignCenter);
        }
        // Start-up plays exactly one sound, the laser.
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("laser.wav")});
        QCOMPARE(bed.text(QStringLiteral("Label2")), QStringLiteral("Words found"));
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("0"));
        QCOMPARE(bed.text(QStringLiteral("lblCScore")), QStringLiteral("0"));
        // The search caption stays hidden until the computer has played.
        QVERIFY(!bed.shown(QStringLiteral("lblSearch")));
        QVERIFY(bed.shown(QStringLiteral("Image1")));
        QVERIFY(bed.shown(QStringLiteral("Image4")));
        QCOMPARE(bed.entry()->text(), QString());
        QCOMPARE(bed.found(), QString());
        // Every picture that acts says what it does and takes the keyboard.
        for (const char *name : {"Image1", "Image2", "Image3", "Image4", "Image5"}) {
            auto *picture = bed.control<tarrow::ClickablePicture>(QString::fromLatin1(name));
            QVERIFY(!picture->accessibleName().isEmpty());
            QVERIFY(picture->focusPolicy() & Qt::TabFocus);
        }
        QCOMPARE(bed.control<QWidget>(QStringLiteral("Image1"))->accessibleName(), QStringLiteral("Deal a new grid"));
        QCOMPARE(bed.control<QWidget>(QStringLiteral("Image2"))->accessibleName(), QStringLiteral("Check the word"));
        QCOMPARE(bed.control<QWidget>(QStringLiteral("Image4"))->accessibleName(), QStringLiteral("Computer's turn"));
    }

    void headingWithoutSetting()
    {
        Bed bed;
        makeGame(bed);
        // An ini holding only a Target Language line gives no heading text, so Label2 shows its
        // own name.
        testbed::writeFile(bed.path(QStringLiteral("Wordweave.ini")), "Target Language,FR\n");
        bed.start();
        QCOMPARE(bed.text(QStringLiteral("Label2")), QStringLiteral("Label2"));
    }

    // Cells append whole letters and sound them; typing adds to the entry.
    void clickAndType()
    {
        Bed bed;
        makeGame(bed);
        bed.start();
        // The focus checks need an active window, so the test activates it and waits before
        // asserting.
        QApplication::setActiveWindow(bed.window.get());
        QVERIFY(QTest::qWaitForWindowActive(bed.window.get()));
        QCOMPARE(QApplication::focusWidget(), bed.entry());
        bed.player.played.clear();
        // Picking a twice appends it twice; the entry is a plain string built from the letters.
        bed.pick(QStringLiteral("c"));
        bed.pick(QStringLiteral("a"));
        bed.pick(QStringLiteral("a"));
        QCOMPARE(bed.entry()->text(), QStringLiteral("caa"));
        // The keyboard stays in the entry box.
        QCOMPARE(QApplication::focusWidget(), bed.entry());
        QCOMPARE(bed.player.played, (QStringList{bed.letterSound("c"), bed.letterSound("a"), bed.letterSound("a")}));
        // Moving the current cell from the program or the arrows chooses nothing.
        bed.grid()->setCurrentCell(0, 2);
        bed.grid()->setFocus();
        QTest::keyClick(bed.grid(), Qt::Key_Left);
        QCOMPARE(bed.entry()->text(), QStringLiteral("caa"));
        // Enter on the current cell chooses it, as a click does.
        QTest::keyClick(bed.grid(), Qt::Key_Return);
        QCOMPARE(bed.entry()->text(), QStringLiteral("caaa"));
        bed.entry()->setFocus();
        // Two backspaces turn "caaa" into "ca", and typing t gives "cat".
        QTest::keyClick(bed.entry(), Qt::Key_Backspace);
        QTest::keyClick(bed.entry(), Qt::Key_Backspace);
        QTest::keyClicks(bed.entry(), QStringLiteral("t"));
        QCOMPARE(bed.entry()->text(), QStringLiteral("cat"));
    }

    // Enter held down in the entry box judges once: one length message, and
    // its repeats after the box is closed judge nothing more.
    void heldEnterActsOnceAcrossTheBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("flagged");
        // Each key runs once with the auto-repeat flag set and once with repeats sent as plain
        // press-release pairs, as the row names say.
        for (const bool flagged : {true, false}) {
            const char *how = flagged ? "flagged" : "x11 pairs";
            QTest::addRow("return, %s", how) << int(Qt::Key_Return) << flagged;
            QTest::addRow("keypad enter, %s", how) << int(Qt::Key_Enter) << flagged;
        }
    }
    void heldEnterActsOnceAcrossTheBox()
    {
        QFETCH(int, key);
        QFETCH(bool, flagged);
        Bed bed;
        makeGame(bed);
        bed.start();
        bed.player.played.clear();
        // Two letters only, so the first press brings the too-short message and the wrong sound.
        QTest::keyClicks(bed.entry(), QStringLiteral("ca"));
        // The key helpers share this timestamp, which starts at 1000.
        quint64 clock = 1000;
        testbed::pressKey(bed.entry(), Qt::Key(key), false, clock);
        const QStringList once{QStringLiteral("WORDWEAVE: Words must have 3 letters or more!")};
        QCOMPARE(bed.dialogs.messages, once);
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("wrong.wav")});
        // Eight repeats while the key is held must add neither a message nor a sound.
        for (int repeat = 0; repeat < 8; ++repeat)
            testbed::repeatKey(bed.entry(), Qt::Key(key), flagged, clock);
        QCOMPARE(bed.dialogs.messages, once);
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("wrong.wav")});
        // The refused entry stays as typed.
        QCOMPARE(bed.entry()->text(), QStringLiteral("ca"));
        // Let go and press again: judged again.
        testbed::pressAgain(bed.entry(), Qt::Key(key), clock);
        QCOMPARE(bed.dialogs.messages.size(), 2);
        // A whole word held down scores once.
        bed.dialogs.messages.clear();
        bed.entry()->setText(QStringLiteral("cat"));
        // One press accepts "cat" and empties the entry. The repeat after it finds nothing new:
        // score 1, cat listed once, no message.
        testbed::pressAgain(bed.entry(), Qt::Key(key), clock);
        testbed::repeatKey(bed.entry(), Qt::Key(key), flagged, clock);
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("1"));
        QCOMPARE(bed.found(), QStringLiteral(" cat "));
        QVERIFY(bed.dialogs.messages.isEmpty());
    }

    // A word of the main dictionary: its sound, the entry empties, the word
    // joins the list, "right", then the score.
    void dictionaryWord()
    {
        Bed bed;
        makeGame(bed);
        bed.start();
        bed.player.played.clear();
        bed.pick(QStringLiteral("c"));
        bed.pick(QStringLiteral("a"));
        // A typed capital T joins the picked letters; the judge lowers the entry to "cat".
        QTest::keyClicks(bed.entry(), QStringLiteral("T"));
        QTest::keyClick(bed.entry(), Qt::Key_Return);
        // The sounds come in order: each picked letter, then the recording of cat (WordID 1) from
        // the home folder, then right.
        QCOMPARE(bed.player.played, (QStringList{bed.letterSound("c"), bed.letterSound("a"),
                                                 bed.wordSound(QStringLiteral("home"), QStringLiteral("cat"), 1),
                                                 QStringLiteral("right.wav")}));
        QCOMPARE(bed.entry()->text(), QString());
        QCOMPARE(bed.found(), QStringLiteral(" cat "));
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("1"));
        QVERIFY(bed.dialogs.messages.isEmpty());

        // Found already: refused without a word.
        bed.player.played.clear();
        // The leading blank and the capital still match the listed cat after trimming and
        // lowering, so it is refused silently.
        bed.submit(QStringLiteral(" Cat"));
        QCOMPARE(bed.player.played, QStringList());
        // A refusal as already found keeps the entry text exactly, blank included.
        QCOMPARE(bed.entry()->text(), QStringLiteral(" Cat"));
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("1"));

        // The traffic light checks as Enter does; the grid is whole again.
        bed.entry()->setText(QStringLiteral("act"));
        bed.click(QStringLiteral("Image2"));
        QCOMPARE(bed.found(), QStringLiteral(" cat  act "));
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("2"));
        // Before the computer has played, no "Searching..." shows.
        QVERIFY(!bed.shown(QStringLiteral("lblSearch")));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("played");
        const QStringList tooShort{QStringLiteral("WORDWEAVE: Words must have 3 letters or more!")};
        // The empty entry and a two-letter entry padded with blanks both fail the three-letter
        // test, with a message and the wrong sound.
        QTest::newRow("empty") << QString() << tooShort << QStringList{"wrong.wav"};
        QTest::newRow("two letters in blanks") << QStringLiteral("  at  ") << tooShort << QStringList{"wrong.wav"};
        // The two grid failures are refused with neither message nor sound.
        QTest::newRow("not on the grid") << QStringLiteral("tact") << QStringList() << QStringList();
        QTest::newRow("letter missing") << QStringLiteral("bat") << QStringList() << QStringList();
    }
    void refusals()
    {
        QFETCH(QString, entry);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, played);
        Bed bed;
        makeGame(bed);
        bed.start();
        bed.player.played.clear();
        bed.submit(entry);
        QCOMPARE(bed.dialogs.messages, messages);
        QCOMPARE(bed.player.played, played);
        // No refusal touches the entry, the found words or the score.
        QCOMPARE(bed.entry()->text(), entry);
        QCOMPARE(bed.found(), QString());
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("0"));
    }

    // The caption beside the dice shows whole while the game searches, here
    // while it asks about an unknown word.
    void searchCaptionShowsWhole()
    {
        Bed bed;
        makeGame(bed);
        bed.start();
        QLabel *caption = bed.label(QStringLiteral("lblSearch"));
        QString shown;
        int room = -1;
        // The callback runs while the question box is open. It captures the caption and the pixels
        // left over after its text.
        bed.dialogs.whileAsked = [&] {
            shown = caption->text();
            // Room is the content width minus the text's advance in the label's current font; a
            // negative value means the caption is clipped.
            room = caption->contentsRect().width() - QFontMetrics(caption->font()).horizontalAdvance(shown);
        };
        // No closes the question, so submit returns.
        bed.dialogs.answers << QMessageBox::No;
        bed.submit(QStringLiteral("Oat"));
        QCOMPARE(shown, QStringLiteral("Searching..."));
        QVERIFY2(room >= 0, qPrintable(QStringLiteral("cut by %1 pixels").arg(-room)));
    }

    // A word in neither dictionary: No refuses it; Yes stores it for good and
    // accepts it; later it is accepted without a question.
    void unknownWord()
    {
        Bed bed;
        makeGame(bed);
        bed.start();
        bed.player.played.clear();
        bed.dialogs.answers << QMessageBox::No;
        bed.submit(QStringLiteral("Oat"));
        QCOMPARE(bed.dialogs.messages, QStringList{QStringLiteral("WORDWEAVE: Add this word?")});
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("wrong.wav")});
        // After No the entry is kept, so the plain Return below judges "Oat" again.
        QCOMPARE(bed.entry()->text(), QStringLiteral("Oat"));
        QCOMPARE(bed.found(), QString());
        QCOMPARE(wwtest::userWords(bed.userPath()), QStringList());

        bed.player.played.clear();
        bed.dialogs.answers << QMessageBox::Yes;
        // Yes stores the word and accepts it: right plays, score 1.
        QTest::keyClick(bed.entry(), Qt::Key_Return);
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("right.wav")});
        QCOMPARE(bed.found(), QStringLiteral(" oat "));
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("1"));
        // The user dictionary keeps the word lower-cased.
        QCOMPARE(wwtest::userWords(bed.userPath()), QStringList{QStringLiteral("oat")});

        // A new deal, and the same word needs no question now.
        bed.deal(wwtest::latin(), wwtest::standardGrid());
        bed.click(QStringLiteral("Image1"));
        bed.dialogs.messages.clear();
        bed.player.played.clear();
        // "OAT" lowers to "oat", which is now in the user dictionary, so no question is asked and
        // the word is stored only once.
        bed.submit(QStringLiteral("OAT"));
        QCOMPARE(bed.dialogs.messages, QStringList());
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("right.wav")});
        QCOMPARE(bed.found(), QStringLiteral(" oat "));
        QCOMPARE(wwtest::userWords(bed.userPath()), QStringList{QStringLiteral("oat")});
    }

    // An apostrophe is only text to the look-ups.
    void quoteInWord()
    {
        Bed bed;
        // The apostrophe is added to the letters and the grid, so "c'at" passes the grid test and
        // reaches the look-ups.
        bed.makeDictionary(wwtest::latin() + QStringList{QStringLiteral("'")}, kWords);
        bed.start(wwtest::latin() + QStringList{QStringLiteral("'")},
                  wwtest::grid("c a t ' d o g e x y z q r u n p"));
        bed.dialogs.answers << QMessageBox::Yes;
        // The word goes into the user query as the bound value of its "?", so the quote needs no
        // escaping.
        bed.submit(QStringLiteral("c'at"));
        QCOMPARE(bed.found(), QStringLiteral(" c'at "));
        QCOMPARE(wwtest::userWords(bed.userPath()), QStringList{QStringLiteral("c'at")});
    }

    void missingUserDictionaryIsMade()
    {
        Bed bed;
        bed.makeDictionary(wwtest::latin(), kWords);
        bed.start();
        // No user file exists at start-up; the first unknown word makes it.
        QVERIFY(!QFile::exists(bed.userPath()));
        bed.dialogs.answers << QMessageBox::Yes;
        bed.submit(QStringLiteral("oat"));
        QCOMPARE(bed.found(), QStringLiteral(" oat "));
        QCOMPARE(wwtest::userWords(bed.userPath()), QStringList{QStringLiteral("oat")});
        // Making the file leaves no hidden .User.mdb side files behind.
        const QStringList leftovers = QDir(bed.folder()).entryList({QStringLiteral(".User.mdb*")}, QDir::Hidden | QDir::Files);
        QCOMPARE(leftovers, QStringList());
        QCOMPARE(testbed::integrityCheck(bed.userPath()), QStringLiteral("ok"));
    }

    // An empty User.mdb, as an interrupted copy or a touch leaves it: taken
    // as no user dictionary yet, it gets its table and keeps the word.
    void emptyUserDictionaryTakesWords()
    {
        Bed bed;
        bed.makeDictionary(wwtest::latin(), kWords);
        // A zero-byte user file stands in for an interrupted copy or a touch.
        testbed::writeFile(bed.userPath(), QByteArray());
        bed.start();
        bed.dialogs.answers << QMessageBox::Yes;
        bed.submit(QStringLiteral("oat"));
        QCOMPARE(bed.found(), QStringLiteral(" oat "));
        QCOMPARE(wwtest::userWords(bed.userPath()), QStringList{QStringLiteral("oat")});
        QCOMPARE(testbed::integrityCheck(bed.userPath()), QStringLiteral("ok"));
        // The only message is the question; the empty file raises no error.
        QCOMPARE(bed.dialogs.messages.size(), 1); // the question only
    }

    // An Access file that is no dictionary, found at start-up as French.mdb
    // or as User.mdb: refused with a message naming it, and the folder stays
    // byte for byte and time for time as it was.
    void accessFileThatIsNoDictionary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("French.mdb at start-up") << "French.mdb";
        QTest::newRow("User.mdb") << "User.mdb";
    }
    void accessFileThatIsNoDictionary()
    {
        QFETCH(QString, name);
        const QString fixture = accessFixture();
        // Without the fixture the test fails when CI is set and is skipped otherwise.
        if (!QFileInfo::exists(fixture)) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL(qPrintable(fixture + QLatin1String(" is missing")));
            QSKIP(qPrintable(fixture + QLatin1String(" is missing")));
        }
        Bed bed;
        bed.makeDictionary(wwtest::latin(), kWords);
        // Replaces the file just made, or adds it, with the fixture.
        QFile::remove(bed.path(name));
        QVERIFY(QFile::copy(fixture, bed.path(name)));
        // The snapshot is taken after the copy, so only what the game changes counts.
        const QStringList before = snapshot(bed.folder());
        // As the main dictionary, the fixture stops start-up with a DataError about its missing
        // Words table.
        if (name == QLatin1String("French.mdb")) {
            wordweave::Wordweave game;
            try {
                game.StartWordweave();
                QFAIL("the start-up went on");
            } catch (const tarrow::DataError &error) {
                QVERIFY2(error.message().startsWith(QLatin1String("French.mdb: no such table: Words")),
                         qPrintable(error.message()));
            }
        } else {
            // As the user dictionary, start-up succeeds and the failure appears at the first
            // unknown word, as one message.
            bed.start();
            bed.submit(QStringLiteral("oat"));
            QCOMPARE(bed.dialogs.messages.size(), 1);
            QVERIFY2(bed.dialogs.messages[0].startsWith(QLatin1String("WORDWEAVE: User.mdb: no such table: UserWords")),
                     qPrintable(bed.dialogs.messages[0]));
            QCOMPARE(bed.found(), QString());
        }
        // Neither path may create, touch or rewrite any file in the folder.
        QCOMPARE(snapshot(bed.folder()), before);
    }

    void brokenUserDictionary_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("sqlite");
        // One row writes plain text repeated 200 times. The other makes a real SQLite file that
        // holds only another table.
        QTest::newRow("not a database") << QByteArray("this is no database at all, just text\n").repeated(200) << false;
        QTest::newRow("no table UserWords") << QByteArray("create table Other (x text)") << true;
    }
    void brokenUserDictionary()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, sqlite);
        Bed bed;
        bed.makeDictionary(wwtest::latin(), kWords);
        if (sqlite)
            testbed::sqlAt(bed.userPath(), QString::fromLatin1(content));
        else
            testbed::writeFile(bed.userPath(), content);
        bed.start();
        bed.player.played.clear();
        bed.submit(QStringLiteral("oat"));
        QCOMPARE(bed.dialogs.messages.size(), 1);
        QVERIFY2(bed.dialogs.messages[0].startsWith(QLatin1String("WORDWEAVE: User.mdb")), qPrintable(bed.dialogs.messages[0]));
        // The failure leaves the entry, the list and the score as they were.
        QCOMPARE(bed.entry()->text(), QStringLiteral("oat"));
        QCOMPARE(bed.found(), QString());
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("0"));
        // The main dictionary still serves.
        bed.submit(QStringLiteral("cat"));
        QCOMPARE(bed.found(), QStringLiteral(" cat "));
    }

    // The main dictionary fails while judging and while the computer plays:
    // a message naming it, and the game goes on.
    void brokenMainDictionary()
    {
        Bed bed;
        makeGame(bed);
        bed.start();
        // Dropping Default makes every main-dictionary look-up fail.
        bed.sql(QStringLiteral("drop table \"Default\""));
        bed.player.played.clear();
        bed.submit(QStringLiteral("cat"));
        QCOMPARE(bed.dialogs.messages.size(), 1);
        QVERIFY2(bed.dialogs.messages[0].startsWith(QLatin1String("WORDWEAVE: French.mdb")), qPrintable(bed.dialogs.messages[0]));
        QCOMPARE(bed.entry()->text(), QStringLiteral("cat"));
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("0"));

        // The computer's turn fails as well: a second message, both pictures still shown, an empty
        // caption and no sound.
        bed.click(QStringLiteral("Image4"));
        QCOMPARE(bed.dialogs.messages.size(), 2);
        QVERIFY(bed.dialogs.messages[1].startsWith(QLatin1String("WORDWEAVE: French.mdb")));
        QVERIFY(bed.shown(QStringLiteral("Image4")));
        QVERIFY(bed.shown(QStringLiteral("Image1")));
        QCOMPARE(bed.text(QStringLiteral("lblSearch")), QString());
        QCOMPARE(bed.player.played, QStringList());

        // Mended, it serves again.
        bed.sql(QStringLiteral("create table \"Default\" (Word text collate nocase, ID integer)"));
        bed.sql(QStringLiteral("insert into \"Default\" values ('cat', 1)"));
        bed.submit(QStringLiteral("cat"));
        QCOMPARE(bed.found(), QStringLiteral(" cat "));
    }

    // The computer's list cannot be read: the box keeps the player's words,
    // the words the game refuses as found, and grows from them.
    void failedSearchKeepsThePlayersWords()
    {
        Bed bed;
        makeGame(bed);
        bed.start();
        bed.submit(QStringLiteral("cat"));
        bed.submit(QStringLiteral("dog"));
        // The failure happens after two accepted words, so the test can see whether they survive.
        bed.sql(QStringLiteral("drop table \"Default\""));
        bed.click(QStringLiteral("Image4"));
        QCOMPARE(bed.dialogs.messages.size(), 1);
        // The failed search keeps the player's words and leaves the computer's count at 0.
        QCOMPARE(bed.found(), QStringLiteral(" cat  dog "));
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("2"));
        QCOMPARE(bed.text(QStringLiteral("lblCScore")), QStringLiteral("0"));

        // A word on show is refused as found, without a sound.
        bed.player.played.clear();
        // The listed cat is still refused silently as already found.
        bed.submit(QStringLiteral("cat"));
        QCOMPARE(bed.player.played, QStringList());
        QCOMPARE(bed.entry()->text(), QStringLiteral("cat"));

        bed.sql(QStringLiteral("create table \"Default\" (Word text collate nocase, ID integer)"));
        bed.sql(QStringLiteral("insert into \"Default\" values ('act', 3)"));
        bed.submit(QStringLiteral("act"));
        // New words keep growing the player's list after the failure.
        QCOMPARE(bed.found(), QStringLiteral(" cat  dog  act "));
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("3"));
    }

    // A screen reader hears both scores as they change; what each counts is
    // its description.
    void scoresReadWhatTheyShow()
    {
        using testbed::readAloud;
        Bed bed;
        makeGame(bed);
        bed.start();
        QLabel *score = bed.label(QStringLiteral("lblScore"));
        QLabel *count = bed.label(QStringLiteral("lblCScore"));
        QCOMPARE(readAloud(score), QStringLiteral("0"));
        bed.submit(QStringLiteral("cat"));
        QCOMPARE(readAloud(score), QStringLiteral("1"));
        bed.click(QStringLiteral("Image4"));
        // The computer finds five words on the standard grid with the standard words.
        QCOMPARE(readAloud(count), QStringLiteral("5"));
        QCOMPARE(readAloud(score, QAccessible::Description), QStringLiteral("Your score"));
        QCOMPARE(readAloud(count, QAccessible::Description), QStringLiteral("Computer's count"));
        // A new round resets both spoken values to 0.
        bed.click(QStringLiteral("Image1"));
        QCOMPARE(readAloud(count), QStringLiteral("0"));
        QCOMPARE(readAloud(score), QStringLiteral("0"));
        // The boxes and the pictures keep their names.
        QCOMPARE(readAloud(bed.entry()), QStringLiteral("Your word"));
        QCOMPARE(readAloud(bed.control<QWidget>(QStringLiteral("Image4"))), QStringLiteral("Computer's turn"));
    }

    void newRound()
    {
        Bed bed;
        makeGame(bed);
        bed.start();
        bed.submit(QStringLiteral("cat"));
        // A partial entry, which the new deal must also clear.
        bed.entry()->setText(QStringLiteral("do"));
        // Z, y, x and w spell no word of the dictionary.
        bed.deal(wwtest::latin(), wwtest::grid("z z z z y y y y x x x x w w w w"));
        bed.click(QStringLiteral("Image1"));
        // The dice hide after a deal.
        QVERIFY(!bed.shown(QStringLiteral("Image1")));
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("0"));
        QCOMPARE(bed.text(QStringLiteral("lblCScore")), QStringLiteral("0"));
        QCOMPARE(bed.entry()->text(), QString());
        QCOMPARE(bed.found(), QString());
        QCOMPARE(bed.cells(), wwtest::grid("z z z z y y y y x x x x w w w w"));
        // The current cell ends bottom right, at row 3 and column 3.
        QCOMPARE(bed.grid()->currentRow(), 3);
        QCOMPARE(bed.grid()->currentColumn(), 3);
        QCOMPARE(bed.window->rules().playerScore(), 0);
        // Nothing at the dice's place takes a click until the computer has played.
        const QPoint dice = bed.control<QWidget>(QStringLiteral("Image1"))->geometry().center();
        // Nothing hidden under the dice may catch a click: childAt finds no widget there.
        QCOMPARE(bed.window->childAt(dice), nullptr);
    }

    // The computer lists each formable word of three letters or more once,
    // counts them and compares with the player's score.
    void computerTurn()
    {
        Bed bed;
        makeGame(bed);
        bed.start();
        bed.submit(QStringLiteral("cat"));
        bed.player.played.clear();
        bed.click(QStringLiteral("Image4"));
        // From kWords, cat, act, cup, dog and " sun " (trimmed to sun) can be formed. Go is too
        // short and tact is refused by the grid. The rows come in word order, so " sun " comes
        // first and CAT, right after cat, is dropped as a repeat: five words.
        QCOMPARE(bed.found(), QStringLiteral(" sun act cat cup dog"));
        QCOMPARE(bed.text(QStringLiteral("lblCScore")), QStringLiteral("5"));
        // The computer's 5 beats the player's 1, so wrong plays.
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("wrong.wav")});
        QVERIFY(bed.shown(QStringLiteral("Image1")));
        QVERIFY(bed.shown(QStringLiteral("Image4")));
        // The caption is shown but empty after the turn.
        QVERIFY(bed.shown(QStringLiteral("lblSearch")));
        QCOMPARE(bed.text(QStringLiteral("lblSearch")), QString());
        QCOMPARE(bed.text(QStringLiteral("lblScore")), QStringLiteral("1"));

        // The same grid twice: the same list and sound.
        bed.player.played.clear();
        // A second turn on the same grid gives the same list, so the scan keeps no state between
        // turns.
        bed.click(QStringLiteral("Image4"));
        QCOMPARE(bed.found(), QStringLiteral(" sun act cat cup dog"));
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("wrong.wav")});

        // From now on a check shows "Searching..." while it looks up; it is empty after.
        bed.submit(QStringLiteral("dog"));
        // The caption is empty again once the check ends.
        QCOMPARE(bed.text(QStringLiteral("lblSearch")), QString());
    }

    void computerScores_data()
    {
        QTest::addColumn<QStringList>("playerWords");
        QTest::addColumn<QString>("sound");
        // Three words can be formed: with 2 the player trails and wrong plays; with 3 they tie and
        // right plays.
        QTest::newRow("one fewer") << QStringList{"cat", "act"} << "wrong.wav";
        QTest::newRow("equal") << QStringList{"cat", "act", "dog"} << "right.wav";
    }
    void computerScores()
    {
        QFETCH(QStringList, playerWords);
        QFETCH(QString, sound);
        Bed bed;
        // Only three home words, so the computer's count is always 3.
        makeGame(bed, {{QStringLiteral("cat")}, {QStringLiteral("act")}, {QStringLiteral("dog")}});
        bed.start();
        for (const QString &w : playerWords)
            bed.submit(w);
        bed.player.played.clear();
        bed.click(QStringLiteral("Image4"));
        QCOMPARE(bed.text(QStringLiteral("lblCScore")), QStringLiteral("3"));
        QCOMPARE(bed.player.played, QStringList{sound});
    }

    // Nothing to list: the box ends empty, the count stays, and "right" plays.
    void computerFindsNothing_data()
    {
        QTest::addColumn<bool>("emptyDefault");
        QTest::newRow("no formable word") << false;
        QTest::newRow("empty Default") << true;
    }
    void computerFindsNothing()
    {
        QFETCH(bool, emptyDefault);
        Bed bed;
        makeGame(bed);
        if (emptyDefault)
            bed.sql(QStringLiteral("delete from \"Default\""));
        // One row uses a z-y-x-w grid with the standard words; the other keeps the standard grid
        // but has an empty Default.
        bed.start(wwtest::latin(), emptyDefault ? wwtest::standardGrid() : wwtest::grid("z z z z y y y y x x x x w w w w"));
        // A preset 7 shows that the count is left alone when nothing is listed.
        bed.window->findChild<QLabel *>(QStringLiteral("lblCScore"))->setText(QStringLiteral("7"));
        bed.player.played.clear();
        bed.click(QStringLiteral("Image4"));
        QCOMPARE(bed.found(), QString());
        QCOMPARE(bed.text(QStringLiteral("lblCScore")), QStringLiteral("7"));
        QCOMPARE(bed.player.played, QStringList{QStringLiteral("right.wav")});
        QVERIFY(bed.dialogs.messages.isEmpty());
    }

    // Letters of two characters: a cell gives its whole letter, and a word
    // built from cells passes the grid test.
    void twoCharacterLetters()
    {
        Bed bed;
        const QStringList table{QStringLiteral("a"), QStringLiteral("ch"), QStringLiteral("ll"), QStringLiteral("o"),
                                QStringLiteral("e"), QStringLiteral("t")};
        bed.makeDictionary(table, {{QStringLiteral("chat")}, {QStringLiteral("calle")}, {QStringLiteral("cat")}});
        tarrow::createUserDictionaryFile(bed.userPath());
        // The ch and ll cells each hold a two-character letter: ch, a, t, ll, e, o, a and nine
        // o's.
        bed.start(table, wwtest::grid("ch a t ll e o a o o o o o o o o o"));
        bed.player.played.clear();
        // Picking ch appends both characters at once and plays the sound of ch.
        bed.pick(QStringLiteral("ch"));
        bed.pick(QStringLiteral("a"));
        bed.pick(QStringLiteral("t"));
        QCOMPARE(bed.entry()->text(), QStringLiteral("chat"));
        QCOMPARE(bed.player.played.first(), bed.letterSound(QStringLiteral("ch")));
        QTest::keyClick(bed.entry(), Qt::Key_Return);
        QCOMPARE(bed.found(), QStringLiteral(" chat "));
        // The c of the ch cell alone is no letter of the grid.
        bed.player.played.clear();
        // Cat is refused without sound because c alone is no letter of the grid.
        bed.submit(QStringLiteral("cat"));
        QCOMPARE(bed.player.played, QStringList());
        QCOMPARE(bed.entry()->text(), QStringLiteral("cat"));
        bed.click(QStringLiteral("Image4"));
        // Only chat can be split into grid letters; calle and cat both need a lone c.
        QCOMPARE(bed.found(), QStringLiteral(" chat"));
    }

    void badLetterTableAtStart_data()
    {
        QTest::addColumn<QStringList>("letters");
        QTest::newRow("empty") << QStringList();
        QTest::newRow("empty letter") << QStringList{QStringLiteral("a"), QString()};
        // 152 letters is one more than kAlphabetSize, which is 151.
        QStringList many;
        for (int i = 0; i < 152; ++i)
            many << QString(QChar(0x100 + i));
        QTest::newRow("152 letters") << many;
    }
    void badLetterTableAtStart()
    {
        QFETCH(QStringList, letters);
        Bed bed;
        bed.makeDictionary(letters, kWords);
        wordweave::Wordweave game;
        try {
            game.StartWordweave();
            QFAIL("the start-up went on");
        } catch (const tarrow::DataError &error) {
            // Every bad table fails with a message that names the file and HomeLetters.
            QVERIFY2(error.message().startsWith(QLatin1String("French.mdb: table HomeLetters: ")), qPrintable(error.message()));
        }
        // The window stays hidden after the failure.
        QVERIFY(!game.isVisible());
    }

    void longestLetterTable()
    {
        Bed bed;
        QStringList many;
        // 151 letters from U+0100 upward, the last replaced by "ZZ", to test a two-character
        // letter at the top index.
        for (int i = 0; i < 151; ++i)
            many << QString(QChar(0x100 + i));
        many[150] = QStringLiteral("ZZ");
        bed.makeDictionary(many, kWords);
        tarrow::createUserDictionaryFile(bed.userPath());
        QStringList cells(16, many[0]);
        cells[15] = QStringLiteral("ZZ");
        // Fifteen draws of 0.0 take the first letter; the draw just under 1 gives the last one,
        // which the final check reads at cell (3, 3).
        for (int i = 0; i < 15; ++i)
            bed.draws({0.0});
        bed.draws({0.9999999});
        bed.window = std::make_unique<wordweave::Wordweave>();
        bed.window->StartWordweave();
        QCOMPARE(bed.window->rules().letterCount(), 151);
        // Letters are stored lower-cased, so ZZ becomes zz.
        QCOMPARE(bed.window->rules().alphabet()[150], QStringLiteral("zz"));
        QCOMPARE(bed.grid()->cellText(3, 3), QStringLiteral("zz"));
    }

    // Two games add words at the same moment: each keeps its own. Another
    // program holds the file's write lock while this one adds.
    void twoWriters()
    {
        Bed bed;
        makeGame(bed);
        bed.start();
        // A second window on the same folder, started with a deal queued for it.
        auto other = std::make_unique<wordweave::Wordweave>();
        bed.deal(wwtest::latin(), wwtest::standardGrid());
        other->StartWordweave();

        sqlite3 *db = nullptr;
        // A raw SQLite connection takes the write lock with BEGIN IMMEDIATE and inserts
        // "elsewhere" without committing.
        QCOMPARE(sqlite3_open(QFile::encodeName(bed.userPath()).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO UserWords VALUES ('elsewhere');", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        std::atomic<bool> committed{false};
        // After 300 ms the thread commits, freeing the lock while the game's insert is waiting for
        // it.
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            committed = true;
        });
        bed.dialogs.answers << QMessageBox::Yes;
        bed.submit(QStringLiteral("oat"));
        // The thread is joined before the connection closes, so the commit has run first.
        writer.join();
        sqlite3_close(db);
        QVERIFY(committed);
        QCOMPARE(bed.found(), QStringLiteral(" oat "));

        // The other game adds one too, and knows the first game's word.
        bed.dialogs.answers << QMessageBox::Yes;
        // The other window adds toad with one question.
        other->findChild<QLineEdit *>(QStringLiteral("txtEnter"))->setText(QStringLiteral("toad"));
        QTest::mouseClick(other->findChild<QWidget *>(QStringLiteral("Image2")), Qt::LeftButton);
        other->findChild<QLineEdit *>(QStringLiteral("txtEnter"))->setText(QStringLiteral("oat"));
        const int questions = bed.dialogs.messages.size();
        // It then submits oat, which the first window stored, so no new question appears and its
        // score reaches 2.
        QTest::mouseClick(other->findChild<QWidget *>(QStringLiteral("Image2")), Qt::LeftButton);
        QCOMPARE(bed.dialogs.messages.size(), questions);
        QCOMPARE(other->rules().playerScore(), 2);

        QStringList words = wwtest::userWords(bed.userPath());
        words.sort();
        // All three writers' words are kept: elsewhere, oat and toad.
        QCOMPARE(words, (QStringList{QStringLiteral("elsewhere"), QStringLiteral("oat"), QStringLiteral("toad")}));
        QCOMPARE(testbed::integrityCheck(bed.userPath()), QStringLiteral("ok"));
        // The other window is destroyed before the bed.
        other.reset();
    }

    // Two programs add twenty words each at the same time, each through its
    // own window: every word is kept.
    void twoProcesses()
    {
        // A child run skips this test, so only the parent starts the writers.
        if (qEnvironmentVariableIsSet("WW_WRITER"))
            QSKIP("a writer child");
        Bed bed;
        makeGame(bed, {});
        QList<QProcess *> children;
        // Each child reruns this test binary with writeWords only, and gets its first letter and
        // the shared folder from the environment.
        for (const char *first : {"a", "b"}) {
            auto *child = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("WW_WRITER"), QString::fromLatin1(first));
            env.insert(QStringLiteral("WW_FOLDER"), bed.folder());
            child->setProcessEnvironment(env);
            child->setProcessChannelMode(QProcess::MergedChannels);
            child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("writeWords")});
            children << child;
        }
        for (QProcess *child : children) {
            // The wait is up to two minutes. Besides writeWords, QtTest counts initTestCase and
            // cleanupTestCase, hence "3 passed".
            QVERIFY(child->waitForFinished(120000));
            const QByteArray output = child->readAll();
            QVERIFY2(child->exitCode() == 0 && output.contains("Totals: 3 passed, 0 failed"), output.constData());
        }
        QStringList words = wwtest::userWords(bed.userPath());
        words.sort();
        // The user file must hold exactly the forty words of both children, sorted for comparison.
        QStringList expected = writerWords(QStringLiteral("a")) + writerWords(QStringLiteral("b"));
        expected.sort();
        QCOMPARE(words, expected);
        QCOMPARE(testbed::integrityCheck(bed.userPath()), QStringLiteral("ok"));
    }

    // Only as a child of twoProcesses: adds its twenty words through the window.
    void writeWords()
    {
        const QString first = qEnvironmentVariable("WW_WRITER");
        // In a normal run the variable is unset and the test skips.
        if (first.isEmpty())
            QSKIP("only as a writer child");
        testbed::Bed bed;
        // The game opens its dictionaries in the current folder, so this switches to the parent's
        // folder.
        QDir::setCurrent(qEnvironmentVariable("WW_FOLDER"));
        const QStringList cells = wwtest::grid("a b c d e f g h i j k l m n o p");
        // Queues the draws that deal a to p in order.
        for (double r : wwtest::drawsFor(wwtest::latin(), cells))
            bed.draws({r});
        wordweave::Wordweave game;
        game.StartWordweave();
        auto *entry = game.findChild<QLineEdit *>(QStringLiteral("txtEnter"));
        for (const QString &word : writerWords(first)) {
            bed.dialogs.answers << QMessageBox::Yes;
            entry->setText(word);
            // Every word is unknown, so Yes stores it; the entry empties after each one.
            QTest::keyClick(entry, Qt::Key_Return);
            QCOMPARE(entry->text(), QString());
        }
        QCOMPARE(game.rules().playerScore(), 20);
        // Each word asks once: twenty questions.
        QVERIFY2(bed.dialogs.messages.size() == 20, qPrintable(bed.dialogs.messages.join(QLatin1Char('\n'))));
    }

private:
    // Twenty words of three letters of the grid a to p, all beginning with first.
    static QStringList writerWords(const QString &first)
    {
        QStringList words;
        // Second runs from c to l, and each takes m and n: 10 × 2 = 20, from "acm" and "acn" to
        // "alm" and "aln" when first is a.
        for (char second = 'c'; second <= 'l' && words.size() < 20; ++second)
            for (char third : {'m', 'n'})
                words << first + QLatin1Char(second) + QLatin1Char(third);
        return words;
    }
};

QTEST_MAIN(tst_WordweaveGame)
#include "tst_wordweavegame.moc"
