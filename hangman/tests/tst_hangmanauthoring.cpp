// Hangman through the authoring window: the real game window, the real
// authoring window and real dictionary files in a temp folder.
#include "hangmanfixture.h"

#include "authoring/authoring.h"
#include "authoring/password.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>

#include <functional>

using hangmantest::Bed;
using hangmantest::Word;

namespace {

QStringList withExtra(const QStringList &extra) { return Bed::latinLetters() + extra; }

const QStringList kFrenchTarget = withExtra({QStringLiteral("é"), QStringLiteral("è"), QStringLiteral("ç"),
                                             QStringLiteral("à")});
const QStringList kSpanishTarget = withExtra({QStringLiteral("ñ"), QStringLiteral("á"), QStringLiteral("ú")});

// Home words of 3 or 4 letters: cat dog sun bird tree fish owl (7); of 5: house.
// Target words of 3 or 4: chat (1); of 3 to 5: 4; of 3 to 6: 7.
const QList<Word> kFrenchWords = {
    {QStringLiteral("cat"), QStringLiteral("chat")},     {QStringLiteral("dog"), QStringLiteral("chien")},
    {QStringLiteral("sun"), QStringLiteral("soleil")},   {QStringLiteral("house"), QStringLiteral("maison")},
    {QStringLiteral("bird"), QStringLiteral("oiseau")},  {QStringLiteral("tree"), QStringLiteral("arbre")},
    {QStringLiteral("fish"), QStringLiteral("poisson")}, {QStringLiteral("owl"), QStringLiteral("hibou")},
};
// Target words of 3 or 4: gato sol búho casa (4); of 3 to 5: 6; of 3 to 6: 7.
const QList<Word> kSpanishWords = {
    {QStringLiteral("cat"), QStringLiteral("gato")},    {QStringLiteral("dog"), QStringLiteral("perro")},
    {QStringLiteral("sun"), QStringLiteral("sol")},     {QStringLiteral("bird"), QStringLiteral("pájaro")},
    {QStringLiteral("tree"), QStringLiteral("árbol")},  {QStringLiteral("owl"), QStringLiteral("búho")},
    {QStringLiteral("house"), QStringLiteral("casa")},
};

// French.mdb (the start-up file) and SpanishDict.mdb in the bed's folder.
void makeDictionaries(Bed &bed)
{
    Bed::makeDictionaryAt(bed.dictionaryPath(), Bed::latinLetters(), kFrenchTarget, kFrenchWords);
    Bed::makeDictionaryAt(bed.folder() + QLatin1String("/SpanishDict.mdb"), Bed::latinLetters(), kSpanishTarget,
                          kSpanishWords);
}

// Solves the word in play by picking each of its letters.
void solve(Bed &bed)
{
    const QString word = bed.window->wordInPlay();
    QVERIFY(!word.isEmpty());
    QSet<QChar> done;
    for (const QChar c : word) {
        if (done.contains(c))
            continue;
        done.insert(c);
        bed.pick(QString(c));
    }
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), word);
}

// The face markers shown, as a row of digits.
QString faces(const Bed &bed)
{
    QString lit;
    for (int k = 0; k < 10; ++k) {
        const bool face = bed.label(QStringLiteral("Image4_%1").arg(k))->isVisibleTo(bed.window.get());
        const bool grave = bed.label(QStringLiteral("Image5_%1").arg(k))->isVisibleTo(bed.window.get());
        if (face == grave)
            return QStringLiteral("marker %1 wrong").arg(k);
        if (face)
            lit += QString::number(k);
    }
    return lit;
}

// Every cell of the board, row by row.
QStringList cells(const Bed &bed)
{
    QStringList all;
    auto *g = bed.grid();
    for (int r = 0; r < g->rows(); ++r)
        for (int c = 0; c < g->columns(); ++c)
            all << g->cellText(r, c);
    return all;
}

QStringList padded(const QStringList &letters, int cells)
{
    QStringList all = letters.mid(0, cells);
    while (all.size() < cells)
        all << QString();
    return all;
}

} // namespace

class TestHangmanAuthoring : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void targetSideAndBack_data();
    void targetSideAndBack();
    void returnSetsLevel_data();
    void returnSetsLevel();
    void closeBoxGivesFreshList();
    void refusedPassword_data();
    void refusedPassword();
    void brokenFileKeepsDictionary_data();
    void brokenFileKeepsDictionary();
    void newFileKeepsSide();
    void settingsFeedGate();
    void unusableHashNamesTheFile();
};

void TestHangmanAuthoring::initTestCase()
{
    // As the program: the hidden game window must not end the run when the
    // authoring window closes.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestHangmanAuthoring::targetSideAndBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("targetLetters");
    QTest::addColumn<QString>("firstWord"); // the first target word of 3 to 6 letters
    QTest::addColumn<int>("words");         // target words of 3 to 6 letters
    QTest::addRow("French.mdb") << QStringLiteral("French.mdb") << QStringLiteral("FR") << kFrenchTarget
                                << QStringLiteral("chat") << 7;
    QTest::addRow("SpanishDict.mdb") << QStringLiteral("SpanishDict.mdb") << QStringLiteral("SP") << kSpanishTarget
                                     << QStringLiteral("gato") << 7;
}

void TestHangmanAuthoring::targetSideAndBack()
{
    QFETCH(QString, file);
    QFETCH(QString, code);
    QFETCH(QStringList, targetLetters);
    QFETCH(QString, firstWord);
    QFETCH(int, words);
    Bed bed;
    makeDictionaries(bed);
    tarrow::globals().targetLanguageCode = QStringLiteral("XX");
    bed.start();
    QCOMPARE(cells(bed), padded(Bed::latinLetters(), 28));

    bed.visitAuthoring(QStringLiteral("QUILL"), [&](tarrow::frmAuth &auth) {
        testbed::clickItem(auth.fileDict, file);
        testbed::chooseSide(auth, 1);
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    });
    QVERIFY(bed.dialogs.messages.isEmpty());
    QVERIFY(bed.window->isVisible());
    QVERIFY(!bed.window->authoring().authWindow()->isVisible());
    QCOMPARE(bed.window->dictionaryFile(), bed.folder() + QLatin1Char('/') + file);
    QCOMPARE(tarrow::globals().targetLanguageCode, code);
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("target"));

    // The 8 x 6 board of the target letters, the score block moved down.
    QCOMPARE(bed.grid()->columns(), 8);
    QCOMPARE(bed.grid()->rows(), 6);
    QCOMPARE(cells(bed), padded(targetLetters, 48));
    QCOMPARE(bed.label(QStringLiteral("lblScTit"))->y(), tarrow::twips(4185));
    // No word had been drawn (list level 1): words of up to 6 letters, from the target field.
    QCOMPARE(bed.window->rules().level(), 2);
    QCOMPARE(faces(bed), QStringLiteral("012"));
    QCOMPARE(bed.window->wordCount(), words);
    QCOMPARE(bed.window->wordInPlay(), firstWord);
    QVERIFY(bed.grid()->isEnabled());

    bed.player.played.clear();
    solve(bed);
    QCOMPARE(bed.window->reprievedCount(), 1);
    QCOMPARE(bed.player.played.last(),
             bed.cdDirectory() + code + QLatin1Char('/') + firstWord.left(1) + QLatin1String("/1.wav"));

    // Back to the home side; the window kept its side and file.
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        QVERIFY(auth.optLang[1]->isChecked());
        QCOMPARE(auth.fileDict->currentItem() ? auth.fileDict->currentItem()->text() : QString(), file);
        testbed::chooseSide(auth, 0);
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    });
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("home"));
    QCOMPARE(bed.grid()->columns(), 7);
    QCOMPARE(bed.grid()->rows(), 4);
    QCOMPARE(cells(bed), padded(Bed::latinLetters(), 28));
    QCOMPARE(bed.label(QStringLiteral("lblScTit"))->y(), tarrow::twips(3360));
    QCOMPARE(bed.window->rules().level(), 1);
    QCOMPARE(faces(bed), QStringLiteral("01"));
    QCOMPARE(bed.window->wordInPlay(), QStringLiteral("cat"));
    bed.player.played.clear();
    solve(bed);
    QCOMPARE(bed.player.played.last(), bed.cdDirectory() + QLatin1String("home/c/1.wav"));
    QCOMPARE(bed.window->reprievedCount(), 2);
}

void TestHangmanAuthoring::returnSetsLevel_data()
{
    QTest::addColumn<int>("drawnAt"); // level of the last word drawn; -1: none drawn
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("words"); // home words of 3 to level + 4 letters
    QTest::addRow("no word yet") << -1 << 2 << 8;
    QTest::addRow("list of level 1") << 1 << 2 << 8;
    QTest::addRow("list of level 0") << 0 << 1 << 8;
    QTest::addRow("list of level 5") << 5 << 1 << 8;
}

void TestHangmanAuthoring::returnSetsLevel()
{
    QFETCH(int, drawnAt);
    QFETCH(int, level);
    QFETCH(int, words);
    Bed bed;
    makeDictionaries(bed);
    // One home word of 6 letters, which only level 2 can draw.
    Bed::addWordAt(bed.dictionaryPath(), {QStringLiteral("garden"), QStringLiteral("jardin")});
    bed.start();
    if (drawnAt >= 0) {
        // Marker 0 shows its face at start, the others their gravestone.
        bed.click(QString::fromLatin1(drawnAt == 0 ? "Image4_%1" : "Image5_%1").arg(drawnAt));
        bed.click(QStringLiteral("Image1"));
        QCOMPARE(bed.window->rules().wordListLevel(), drawnAt);
    }
    bed.draws({0.99});
    // Nothing chosen: Return alone still rebuilds the board and draws anew.
    bed.visitAuthoring(QStringLiteral("quill"),
                       [&](tarrow::frmAuth &auth) { QTest::mouseClick(auth.cmdReturn, Qt::LeftButton); });
    QCOMPARE(bed.window->rules().level(), level);
    QCOMPARE(bed.window->rules().wordListLevel(), level);
    QString lit;
    for (int k = 0; k <= level; ++k)
        lit += QString::number(k);
    QCOMPARE(faces(bed), lit);
    QCOMPARE(bed.window->wordCount(), words + (level == 2 ? 1 : 0));
    // The last row of the list: the 6-letter word only at level 2.
    QCOMPARE(bed.window->wordInPlay(), level == 2 ? QStringLiteral("garden") : QStringLiteral("owl"));
    QVERIFY(bed.grid()->isEnabled());
    QCOMPARE(bed.visibleGallows(), 0);
}

void TestHangmanAuthoring::closeBoxGivesFreshList()
{
    Bed bed;
    makeDictionaries(bed);
    bed.start();
    bed.click(QStringLiteral("Image4_0"));
    bed.click(QStringLiteral("Image1"));
    QCOMPARE(bed.window->rules().wordListLevel(), 0);
    QCOMPARE(bed.window->wordCount(), 7); // home words of 3 or 4 letters
    bed.player.played.clear();

    // The target side chosen, then the close box: no Return, the level stays.
    QPointer<tarrow::frmAuth> first;
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        first = &auth;
        testbed::clickItem(auth.fileDict, QStringLiteral("SpanishDict.mdb"));
        testbed::chooseSide(auth, 1);
        auth.close();
    });
    QVERIFY(bed.window->isVisible());
    QVERIFY(!bed.window->authoring().authWindow());
    QCOMPARE(bed.window->rules().level(), 0);
    QCOMPARE(faces(bed), QStringLiteral("0"));
    // A list built anew for the file and side in force: the Spanish words of 3 or 4 letters.
    QCOMPARE(bed.window->wordCount(), 4);
    QCOMPARE(bed.window->wordInPlay(), QStringLiteral("gato"));
    QCOMPARE(cells(bed), padded(kSpanishTarget, 48));
    solve(bed);
    QCOMPARE(bed.player.played.last(), bed.cdDirectory() + QLatin1String("SP/g/1.wav"));

    // The next visit gets a new window, with no side chosen.
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        QVERIFY(&auth != first.data());
        QVERIFY(!auth.optLang[0]->isChecked());
        QVERIFY(!auth.optLang[1]->isChecked());
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    });
    QCOMPARE(bed.window->rules().level(), 1);
    QCOMPARE(faces(bed), QStringLiteral("01"));
    QCOMPARE(bed.window->wordCount(), 6); // Spanish target words of 3 to 5 letters
}

void TestHangmanAuthoring::refusedPassword_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addRow("wrong") << QStringLiteral("quil");
    QTest::addRow("blank after") << QStringLiteral("quill ");
    QTest::addRow("cancel") << QString();
}

void TestHangmanAuthoring::refusedPassword()
{
    QFETCH(QString, reply);
    Bed bed;
    makeDictionaries(bed);
    bed.start();
    bed.click(QStringLiteral("Image4_3"));
    bed.click(QStringLiteral("Image1"));
    bed.pick(QStringLiteral("z"));
    const QString word = bed.window->wordInPlay();
    const QString row = bed.label(QStringLiteral("lblword"))->text();
    const QStringList board = cells(bed);

    bool opened = false;
    bed.visitAuthoring(reply, [&](tarrow::frmAuth &) { opened = true; });
    QVERIFY(!opened);
    QVERIFY(!bed.window->authoring().authWindow());
    QVERIFY(bed.dialogs.messages.isEmpty());
    QVERIFY(bed.window->isVisible());
    QCOMPARE(bed.window->rules().level(), 3);
    QCOMPARE(faces(bed), QStringLiteral("0123"));
    QCOMPARE(bed.window->wordInPlay(), word);
    QCOMPARE(bed.label(QStringLiteral("lblword"))->text(), row);
    QCOMPARE(cells(bed), board);
    QCOMPARE(bed.window->wrongGuesses(), 1);
    QVERIFY(bed.grid()->isEnabled());
}

void TestHangmanAuthoring::brokenFileKeepsDictionary_data()
{
    QTest::addColumn<QString>("brokenName");
    QTest::addColumn<QByteArray>("setup"); // "text": not a database; else SQL run on a copy of SpanishDict.mdb
    QTest::addRow("not a database") << QStringLiteral("Broken.mdb") << QByteArray("text");
    QTest::addRow("no target letters") << QStringLiteral("NoLetters.mdb")
                                       << QByteArray("drop table TargetLetters");
    QTest::addRow("no target word field") << QStringLiteral("Italian.mdb")
                                          << QByteArray("alter table Words rename column TargetWord to TargetText");
}

void TestHangmanAuthoring::brokenFileKeepsDictionary()
{
    QFETCH(QString, brokenName);
    QFETCH(QByteArray, setup);
    Bed bed;
    makeDictionaries(bed);
    const QString broken = bed.folder() + QLatin1Char('/') + brokenName;
    if (setup == "text") {
        Bed::writeFile(broken, QStringLiteral("these are no words\n"));
    } else {
        QVERIFY(QFile::copy(bed.folder() + QLatin1String("/SpanishDict.mdb"), broken));
        Bed::sqlAt(broken, QString::fromLatin1(setup));
    }
    bed.start();

    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        testbed::clickItem(auth.fileDict, QStringLiteral("SpanishDict.mdb"));
        testbed::chooseSide(auth, 1);
        testbed::clickItem(auth.fileDict, brokenName);
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    });
    QCOMPARE(bed.dialogs.messages.size(), 1);
    QVERIFY2(bed.dialogs.messages.first().startsWith(QLatin1String("HANGMAN: ")), qPrintable(bed.dialogs.messages.first()));
    QVERIFY2(bed.dialogs.messages.first().contains(broken), qPrintable(bed.dialogs.messages.first()));
    // The game plays on the file chosen before.
    QCOMPARE(bed.window->dictionaryFile(), bed.folder() + QLatin1String("/SpanishDict.mdb"));
    QCOMPARE(tarrow::globals().targetLanguageCode, QStringLiteral("SP"));
    QCOMPARE(cells(bed), padded(kSpanishTarget, 48));
    QCOMPARE(bed.window->wordInPlay(), QStringLiteral("gato"));
    bed.player.played.clear();
    solve(bed);
    QCOMPARE(bed.player.played.last(), bed.cdDirectory() + QLatin1String("SP/g/1.wav"));
}

void TestHangmanAuthoring::newFileKeepsSide()
{
    Bed bed;
    makeDictionaries(bed);
    bed.start();
    // A file chosen and no side: the home side stays.
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &auth) {
        testbed::clickItem(auth.fileDict, QStringLiteral("SpanishDict.mdb"));
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    });
    QCOMPARE(tarrow::globals().languageSide, QStringLiteral("home"));
    QCOMPARE(bed.window->dictionaryFile(), bed.folder() + QLatin1String("/SpanishDict.mdb"));
    QCOMPARE(cells(bed), padded(Bed::latinLetters(), 28));
    QCOMPARE(bed.window->wordInPlay(), QStringLiteral("cat"));
    QCOMPARE(bed.window->wordCount(), 7); // Spanish file's home words of 3 to 6 letters
}

void TestHangmanAuthoring::settingsFeedGate()
{
    Bed bed;
    makeDictionaries(bed);
    Bed::writeFile(bed.folder() + QLatin1String("/Hangman.ini"),
                   QStringLiteral("Password label,Mot de passe ?\nAuthor name,Auteur\nPassword hash,") +
                       tarrow::makePasswordHash(QStringLiteral("inkwell"), QByteArray("saltsalt"), 1000) +
                       QLatin1Char('\n'));
    bed.start();

    bool opened = false;
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &) { opened = true; });
    QVERIFY(!opened);
    QCOMPARE(bed.dialogs.inputs, QStringList{QStringLiteral("Mot de passe ? | Auteur")});
    bed.visitAuthoring(QStringLiteral("INKWELL"), [&](tarrow::frmAuth &auth) {
        opened = true;
        QCOMPARE(auth.windowTitle(), QStringLiteral("Auteur"));
        QTest::mouseClick(auth.cmdReturn, Qt::LeftButton);
    });
    QVERIFY(opened);
}

// The settings file's hash cannot be used: the gate says so under the
// game's title, naming the file the game read.
void TestHangmanAuthoring::unusableHashNamesTheFile()
{
    Bed bed;
    makeDictionaries(bed);
    Bed::writeFile(bed.folder() + QLatin1String("/Hangman.ini"),
                   QStringLiteral("Password hash,pbkdf2-sha256$700000$00ff$00112233445566778899aabbccddeeff\n"));
    bed.start();
    // Nothing is said at start-up.
    QVERIFY(bed.dialogs.messages.isEmpty());
    bool opened = false;
    bed.visitAuthoring(QStringLiteral("quill"), [&](tarrow::frmAuth &) { opened = true; });
    QVERIFY(!opened);
    QCOMPARE(bed.dialogs.messages.size(), 1);
    const QString message = bed.dialogs.messages.first();
    QVERIFY2(message.startsWith(QLatin1String("HANGMAN: ")), qPrintable(message));
    QVERIFY2(message.contains(QFileInfo(bed.folder() + QLatin1String("/Hangman.ini")).absoluteFilePath()),
             qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("\"Password hash\"")), qPrintable(message));
    QVERIFY2(message.contains(QLatin1String("more than 500000 rounds")), qPrintable(message));
    QVERIFY(bed.window->isVisible());
}

QTEST_MAIN(TestHangmanAuthoring)
#include "tst_hangmanauthoring.moc"
