// Drives the launcher's windows: stand-in games in a temporary folder record each start.
#include "widgets/clickablepicture.h"
#include "form1.h"
#include "form2.h"
#include "frame.h"
#include "testbed.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <unistd.h>

namespace {

// Generous: programs start slowly under the sanitizers on a busy machine.
constexpr int kWait = 20000;

} // namespace

// Each test gets a fresh temporary folder, current folder, PATH and launcher window from init, all
// undone by cleanup; Qt Test runs a test with a _data function once per data row.
class TestLauncher : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pictureStartsItsGame_data();
    void pictureStartsItsGame();
    void twoClicksStartTwoInstances();
    void programFolderComesBeforePath_data();
    void programFolderComesBeforePath();
    void gameThatCannotStartGivesMessage_data();
    void gameThatCannotStartGivesMessage();
    void aboutShowsHidesAndShowsAgain();
    void screenReaderNamesEachBar_data();
    void screenReaderNamesEachBar();
    void gamesOutliveTheLauncher();

private:
    // A stand-in game: logs "<name> <tag> <folder> <parent pid>" when it starts and "<name> done" when it ends;
    // while the hold file exists it keeps running (at most half a minute).
    void writeStandIn(const QString &folder, const QString &name, const QString &tag = "x");
    QStringList logLines() const;
    QWidget *control(const QString &name) const;

    // The temporary folder and the boxes' log ("title: text").
    std::unique_ptr<testbed::Bed> bed;
    // binDir is the folder handed to the launcher, pathDir the only PATH entry and workDir the
    // launcher's current folder; the log and hold files sit beside them.
    QString binDir, pathDir, workDir, logFile, holdFile;
    QString savedCurrent;
    QByteArray savedPath;
    std::unique_ptr<Form1> form;
};

void TestLauncher::init()
{
    bed = std::make_unique<testbed::Bed>();
    const QDir root(bed->folder());
    QVERIFY(root.mkdir("bin") && root.mkdir("path") && root.mkdir("work"));
    binDir = root.filePath("bin");
    pathDir = root.filePath("path");
    workDir = QDir(root.filePath("work")).canonicalPath();
    logFile = root.filePath("log");
    holdFile = root.filePath("hold");

    savedCurrent = QDir::currentPath();
    // The launcher's current folder is saved and moved to work, the folder its games must start
    // in.
    QVERIFY(QDir::setCurrent(workDir));
    savedPath = qgetenv("PATH");
    qputenv("PATH", pathDir.toLocal8Bit());

    // binDir becomes the launcher's program folder, searched before the PATH.
    form = std::make_unique<Form1>(binDir);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestLauncher::cleanup()
{
    form.reset();
    QFile::remove(holdFile);
    qputenv("PATH", savedPath);
    QDir::setCurrent(savedCurrent);
    bed.reset();
}

void TestLauncher::writeStandIn(const QString &folder, const QString &name, const QString &tag)
{
    // Absolute tool paths: the test's PATH holds only the stand-ins.
    const QString script = QString("#!/bin/sh\n"
                                   "read -r _ _ _ _ _ sid _ < /proc/$$/stat\n"
                                   "echo \"%1 %2 $(pwd -P) $PPID $sid\" >> '%3'\n"
                                   "i=0\n"
                                   "while [ -e '%4' ] && [ $i -lt 600 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
                                   "echo \"%1 done\" >> '%3'\n")
                               .arg(name, tag, logFile, holdFile);
    QFile f(QDir(folder).filePath(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(script.toLocal8Bit());
    f.close();
    // Execute bits for all, so the launcher can start the script and QStandardPaths takes it for a
    // program.
    QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

QStringList TestLauncher::logLines() const
{
    QFile f(logFile);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline, so the count is the number of
    // log lines; a log not yet written gives an empty list.
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
    return lines;
}

QWidget *TestLauncher::control(const QString &name) const
{
    // Controls are found by object name, so the names in the data rows must match the launcher's.
    auto *w = form->findChild<QWidget *>(name);
    if (!w)
        qWarning("no control %s", qPrintable(name));
    return w;
}

void TestLauncher::pictureStartsItsGame_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("program");
    QTest::newRow("Anagrams") << "Image1" << "anagram";
    QTest::newRow("Wordweave") << "Image3" << "wordweave";
    QTest::newRow("Hangman") << "Image2" << "hangman";
    QTest::newRow("Word Search") << "Picture1" << "search";
}

void TestLauncher::pictureStartsItsGame()
{
    QFETCH(QString, picture);
    QFETCH(QString, program);
    // All four games exist, so a picture wired to the wrong game would log that game's name
    // instead of failing to start.
    for (const char *name : {"anagram", "wordweave", "hangman", "search"})
        writeStandIn(binDir, name);

    QWidget *w = control(picture);
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);

    // Started in the launcher's current folder, and only that game.
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 2, kWait);
    const QStringList started = logLines().first().split(' ');
    QCOMPARE(started.value(0), program);
    QCOMPARE(started.value(2), workDir);
    QCOMPARE(logLines().at(1), program + " done");
    // No other game turns up late.
    QTest::qWait(200);
    QCOMPARE(logLines().size(), 2);
    QVERIFY(bed->dialogs.messages.isEmpty());
    QVERIFY(form->isVisible());
}

void TestLauncher::screenReaderNamesEachBar_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("program");
    QTest::newRow("Anagrams") << "Image1" << "Start Anagrams" << "anagram";
    QTest::newRow("Wordweave") << "Image3" << "Start Wordweave" << "wordweave";
    QTest::newRow("Hangman") << "Image2" << "Start Hangman" << "hangman";
    QTest::newRow("Word Search") << "Picture1" << "Start Word Search" << "search";
}

// A game bar is a button named by the game it starts, and pressing it
// through a screen reader starts that game; the logo only shows.
void TestLauncher::screenReaderNamesEachBar()
{
    QFETCH(QString, picture);
    QFETCH(QString, name);
    QFETCH(QString, program);
    for (const char *game : {"anagram", "wordweave", "hangman", "search"})
        writeStandIn(binDir, game);
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(control(picture));
    QVERIFY(bar);
    QCOMPARE(bar->role(), QAccessible::Button);
    QCOMPARE(bar->text(QAccessible::Name), name);
    // pressAction goes through the accessibility layer rather than a mouse click.
    bar->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 2, kWait);
    QCOMPARE(logLines().first().split(' ').value(0), program);
    // The logo must report a plain graphic role, not a button.
    QCOMPARE(QAccessible::queryAccessibleInterface(control("Image4"))->role(), QAccessible::Graphic);
    QVERIFY(bed->dialogs.messages.isEmpty());
}

void TestLauncher::twoClicksStartTwoInstances()
{
    writeStandIn(binDir, "hangman");
    QFile hold(holdFile);
    QVERIFY(hold.open(QIODevice::WriteOnly)); // the first keeps running while the second starts
    hold.close();

    // Two clicks in a row; each must start its own process while the first still runs.
    QTest::mouseClick(form->Image2, Qt::LeftButton);
    QTest::mouseClick(form->Image2, Qt::LeftButton);
    // The pattern counts start lines only, since "hangman done" has no " x " after the name.
    QTRY_COMPARE_WITH_TIMEOUT(logLines().filter(QRegularExpression("^hangman x ")).size(), 2, kWait);
    QFile::remove(holdFile);
    // Once the hold file is gone, both instances must end.
    QTRY_COMPARE_WITH_TIMEOUT(logLines().filter("hangman done").size(), 2, kWait);
    QVERIFY(bed->dialogs.messages.isEmpty());
}

void TestLauncher::programFolderComesBeforePath_data()
{
    QTest::addColumn<bool>("inFolder");
    QTest::addColumn<bool>("onPath");
    QTest::addColumn<QString>("expected");
    QTest::newRow("launcher's folder only") << true << false << "folder";
    QTest::newRow("PATH only") << false << true << "path";
    QTest::newRow("both: the launcher's folder wins") << true << true << "folder";
}

void TestLauncher::programFolderComesBeforePath()
{
    QFETCH(bool, inFolder);
    QFETCH(bool, onPath);
    QFETCH(QString, expected);
    if (inFolder)
        writeStandIn(binDir, "search", "folder");
    if (onPath)
        writeStandIn(pathDir, "search", "path");

    QTest::mouseClick(form->Picture1, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 2, kWait);
    // Field 1 is the tag of the copy the launcher chose.
    QCOMPARE(logLines().first().split(' ').value(1), expected);
    QVERIFY(bed->dialogs.messages.isEmpty());
}

void TestLauncher::gameThatCannotStartGivesMessage_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("game");
    QTest::addColumn<QString>("fault");
    QTest::newRow("Anagrams missing") << "Image1" << "anagram" << "Anagrams" << "missing";
    QTest::newRow("Wordweave missing") << "Image3" << "wordweave" << "Wordweave" << "missing";
    QTest::newRow("Hangman missing") << "Image2" << "hangman" << "Hangman" << "missing";
    QTest::newRow("Word Search missing") << "Picture1" << "search" << "Word Search" << "missing";
    QTest::newRow("Hangman not executable") << "Image2" << "hangman" << "Hangman" << "not executable";
    QTest::newRow("Hangman not a program") << "Image2" << "hangman" << "Hangman" << "not a program";
}

void TestLauncher::gameThatCannotStartGivesMessage()
{
    QFETCH(QString, picture);
    QFETCH(QString, program);
    QFETCH(QString, game);
    QFETCH(QString, fault);
    // The other games are there: only the broken one may fail.
    for (const char *name : {"anagram", "wordweave", "hangman", "search"})
        if (program != name)
            writeStandIn(binDir, name);
    // For the two broken cases a file with the program's name is written in binDir: without
    // execute bits it is "not executable", while "not a program" gets the owner's execute bit but
    // holds bytes that are no runnable program.
    if (fault != "missing") {
        QFile f(QDir(binDir).filePath(program));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("\x7f" "ELF but not really\n");
        f.close();
        if (fault == "not a program")
            QVERIFY(f.setPermissions(f.permissions() | QFile::ExeOwner));
    }

    QTest::mouseClick(control(picture), Qt::LeftButton);
    // Counted right after the click, with no wait: the message must already have been shown while
    // the click was handled.
    QCOMPARE(bed->dialogs.messages.size(), 1);
    const QString shown = bed->dialogs.messages.first();
    const QString title = QStringLiteral("Tarrow Word Games: ");
    QVERIFY2(shown.startsWith(title), qPrintable(shown));
    // After the title prefix, the message must name the game as the player knows it, not its file
    // name.
    QVERIFY2(shown.mid(title.size()).contains(game), qPrintable(shown));
    QVERIFY(form->isVisible());

    // The launcher stays usable: another game still starts.
    QWidget *other = picture == "Image2" ? form->Image1 : form->Image2;
    QTest::mouseClick(other, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 2, kWait);
    // The start logged must not be the broken program's.
    QVERIFY(!logLines().first().startsWith(program + ' '));
    QCOMPARE(bed->dialogs.messages.size(), 1);
}

void TestLauncher::aboutShowsHidesAndShowsAgain()
{
    QVERIFY(!form->aboutWindow());
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    Form2 *about = form->aboutWindow();
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QVERIFY(about->windowFlags() & Qt::FramelessWindowHint);
    // Neither the About window nor any other modal widget may block the launcher.
    QVERIFY(!about->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    // Place and title are kept to check that a second showing reuses the same window.
    const QRect place = about->geometry();
    const QString title = about->Label1->text();
    QCOMPARE(title, QString("Word Games"));

    // Not modal: a game starts while the About window shows.
    writeStandIn(binDir, "hangman");
    QTest::mouseClick(form->Image2, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 2, kWait);
    QVERIFY(about->isVisible());

    // A click on one of its texts hides it, and so does a click on the window itself.
    QTest::mouseClick(about->Label2, Qt::LeftButton);
    QVERIFY(!about->isVisible());

    QTest::mouseClick(form->Command2, Qt::LeftButton);
    QCOMPARE(form->aboutWindow(), about); // hidden, not destroyed
    QVERIFY(about->isVisible());
    QCOMPARE(about->geometry(), place);
    QCOMPARE(about->Label1->text(), title);

    // x = 5 lies left of every label, the nearest starting 450 twips in, so the click falls on the
    // window itself.
    QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, about->height() - 5));
    QVERIFY(!about->isVisible());
    QVERIFY(form->isVisible());
}

void TestLauncher::gamesOutliveTheLauncher()
{
    writeStandIn(binDir, "hangman");
    QFile hold(holdFile);
    QVERIFY(hold.open(QIODevice::WriteOnly));
    hold.close();

    QTest::mouseClick(form->Command2, Qt::LeftButton);
    // QPointer turns null when the About window is deleted, which the end of the test checks.
    QPointer<Form2> about = form->aboutWindow();
    QTest::mouseClick(form->Image2, Qt::LeftButton);
    // The hold file keeps the game running, so only its start line is logged.
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 1, kWait);
    // Not our child, and not in our session: it depends neither on the
    // launcher's process nor on the terminal the launcher was started from.
    const QStringList fields = logLines().first().split(' ');
    // Field 3 is the game's parent pid: a detached start must not leave the test process as its
    // parent.
    QVERIFY(fields.value(3).toLongLong() != QCoreApplication::applicationPid());
    QVERIFY(!fields.value(4).isEmpty());
    // Field 4, the game's session, must differ from the test process's own.
    QVERIFY(fields.value(4).toLongLong() != getsid(0));

    // Closing the launcher takes the About window with it...
    QVERIFY(form->close());
    QVERIFY(!about->isVisible());
    form.reset();
    // Destroying the launcher must delete the About window too.
    QVERIFY(!about);

    // ...while the game runs on until it ends by itself.
    QVERIFY(!logLines().contains("hangman done"));
    QFile::remove(holdFile);
    QTRY_VERIFY_WITH_TIMEOUT(logLines().contains("hangman done"), kWait);
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
