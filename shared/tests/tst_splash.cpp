/*
 * Checks the splash window and how a program ends, running each scenario that ends the program in
 * a child copy of this executable and comparing that child's printed output and exit code. main()
 * reads "--child" and a scenario name and sends the process to runChild, runGameChild or
 * runEarlySplashChild; otherwise it runs TestSplash. The children install PrintingPlayer and
 * PrintingDialogs, so each sound, each message box and the closing of the recording appears as a
 * line on standard output. TestSplash::child starts the copy, waits for it and returns its output,
 * which each test compares line by line.
 */
#include "frame.h"
#include "gameframe/program.h"
#include "widgets/twips.h"
#include "sound/sound.h"
#include "gameframe/gamewindow.h"
#include "widgets/splash.h"
#include "testbed.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <qtestspontaneevent.h>
#include <cstdio>

namespace {

// The frame's recorder and boxes, each call also written to standard output:
// the child ends at once, so the parent reads the order there.
class PrintingPlayer : public testbed::RecordingPlayer {
public:
    void play(const QString &file) override
    {
        RecordingPlayer::play(file);
        std::printf("play %s\n", qPrintable(file));
    }
    // Prints instead of calling the recorder's close, so the parent sees where in the run the
    // recording was closed.
    void close() override { std::printf("close recording\n"); }
};

class PrintingDialogs : public testbed::ScriptedDialogs {
public:
    // Prints the title and text before the scripted answer, so a failed start-up's box shows in
    // the child's output in its place among the sounds.
    QMessageBox::StandardButton message(QWidget *parent, const QString &text, const QString &title,
                                        QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) override
    {
        std::printf("message %s: %s\n", qPrintable(title), qPrintable(text));
        return ScriptedDialogs::message(parent, text, title, buttons, icon);
    }
};

class GameWindow : public QWidget {
public:
    GameWindow() { setObjectName("frmGame"); }

protected:
    // Each close goes to the frame's handler, which the scenarios expect to end the program on a
    // spontaneous close but not on a close made from code.
    void closeEvent(QCloseEvent *event) override { tarrow::mainWindowCloseEvent(event); }
};

// Orders of shows and hides of the watched windows.
class ShowHideLog : public QObject {
public:
    QStringList log;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only Show and Hide are logged, as "<objectName> shown" or "<objectName> hidden".
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
            log << o->objectName() + (e->type() == QEvent::Show ? " shown" : " hidden");
        // Returning false lets every event reach its window; the log only watches.
        return false;
    }
};

// The scenarios that end the program run in a child process.
int runChild(const QString &scenario, int argc, char **argv)
{
    QApplication app(argc, argv);
    PrintingPlayer player;
    PrintingDialogs boxes;
    tarrow::setWavePlayer(&player);
    tarrow::setDialogs(&boxes);
    // Unbuffered, so a line printed just before the process ends is not lost in a buffer.
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    GameWindow game;
    game.resize(300, 200);
    // A second top-level window that has been shown once and is hidden again while each scenario
    // runs.
    QWidget hiddenWindow;
    hiddenWindow.setObjectName("frmAuth");
    game.show();
    hiddenWindow.show();
    hiddenWindow.hide();
    QCoreApplication::processEvents();
    tarrow::playsound("right");

    if (scenario == "exit") {
        tarrow::ExitGame();
    } else if (scenario == "titlebar") {
        // What the window system delivers for a click on the close box.
        QCloseEvent close;
        // Marked spontaneous to stand for the window system's event; the "codeclose" scenario
        // sends no such mark and is expected to keep running.
        QSpontaneKeyEvent::setSpontaneous(&close);
        // Sent to the QWindow rather than the widget, the path a close from the platform takes.
        QCoreApplication::sendEvent(game.windowHandle(), &close);
    } else if (scenario == "codeclose") {
        game.close();
    } else if (scenario == "failstartup") {
        tarrow::failStartup("HANGMAN", "Cannot open the dictionary \"French.mdb\": it is not a database.");
    }
    // Reached only if the scenario did not end the process; "still running" then tells the parent
    // so.
    QCoreApplication::processEvents();
    std::printf("still running\n");
    return 0;
}

// A game window with nothing of its own but its start-up.
class TestGame : public tarrow::GameWindow {
public:
    TestGame()
        : GameWindow({.programTitle = QStringLiteral("GAME"), .filePattern = QStringLiteral("*.mdb"),
                      .badNameMessage = QStringLiteral("Not a valid database")})
    {
    }
    void ResumeAfterAuthoring() override {}
    void ReturnFromAuthoring() override {}
    void AttachGameDictionary(const QString &) override {}
};

// A game whose start-up cannot read its dictionary; it prints what the
// program around it set up first.
class UnreadableGame : public TestGame {
public:
    // Called by runGame in place of a real start-up; it prints the application name and the
    // quit-on-last-window setting runGame made first, then fails.
    void Start()
    {
        std::printf("start %s quit on last window %d\n", qPrintable(QCoreApplication::applicationName()),
                    int(QApplication::quitOnLastWindowClosed()));
        // The expected output shows runGame putting this text into the "%1" of its message and
        // ending with exit code 1.
        throw tarrow::DataError(QStringLiteral("French.mdb: not a database"));
    }
};

// Sounds and boxes of a child program print to its output, at once.
void printSeams()
{
    // Static so the installed player and boxes outlive every use runGame makes of them.
    static PrintingPlayer player;
    static PrintingDialogs boxes;
    tarrow::setWavePlayer(&player);
    tarrow::setDialogs(&boxes);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// A whole game program, main() as the games write it.
int runGameChild(int argc, char **argv)
{
    printSeams();
    const int code = tarrow::runGame(argc, argv, QStringLiteral("testgame"), &UnreadableGame::Start,
                                     QStringLiteral("The game cannot start.\n%1"));
    std::printf("still running\n");
    return code;
}

// The splash windows on the screen, by title.
QString shownSplashes()
{
    QStringList titles;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("splash") && w->isVisible())
            titles << w->windowTitle();
    }
    // "none" when no splash is visible, so an empty result still prints a word.
    return titles.isEmpty() ? QStringLiteral("none") : titles.join(QLatin1String(", "));
}

// A game that tells which splash shows while its window is made and once
// its start-up has begun, then ends as a start-up that fails.
class EarlySplashGame : public TestGame {
public:
    EarlySplashGame()
    {
        // Printed in the constructor, so it tells which splash is up while runGame makes the
        // window.
        std::printf("window made under splash: %s\n", qPrintable(shownSplashes()));
    }
    void Start()
    {
        // Same picture and title as runGame's splash; the expected output lists one "Game is
        // starting", so no second splash appears.
        beginSplash(QStringLiteral(":/frame/door.png"), 5985, 3735, QStringLiteral("Game is starting"));
        std::printf("start-up under splash: %s; main window shown %d\n", qPrintable(shownSplashes()),
                    int(isVisible()));
        if (s_soundAtStart)
            playsound(QStringLiteral("start"));
        throw tarrow::DataError(QStringLiteral("done"));
    }
    // Set before runGame makes the game, since the game is made by runGame and gets no arguments
    // from here.
    static inline bool s_soundAtStart = false;
};

// soundAtStart: the start-up plays "start" under the splash, and says so to runGame.
int runEarlySplashChild(int argc, char **argv, bool soundAtStart)
{
    printSeams();
    EarlySplashGame::s_soundAtStart = soundAtStart;
    // The last field tells runGame that the start-up plays a sound under this splash.
    const tarrow::SplashPicture splash{QStringLiteral(":/frame/door.png"), 5985, 3735,
                                       QStringLiteral("Game is starting"), soundAtStart};
    return tarrow::runGame(argc, argv, QStringLiteral("testgame"), splash, &EarlySplashGame::Start,
                           QStringLiteral("%1"));
}

} // namespace

class TestSplash : public QObject {
    Q_OBJECT

    struct Child {
        int exitCode;
        QString out;
    };
    // Runs this same executable with "--child <scenario>" and keeps only standard output.
    Child child(const QString &scenario)
    {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {"--child", scenario});
        // After 60 seconds the child is killed and the result is {-1, "hung"}.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {-1, "hung"};
        }
        // A crash gives -2 so it never compares equal to a real exit code.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2, QString::fromUtf8(p.readAllStandardOutput())};
    }

private slots:
    void splashWindow_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("widthTwips");
        QTest::addColumn<QSize>("pictureSize");
        // A 5985-twip width gives the 399-pixel window checked below, one pixel narrower than the
        // 400-pixel picture; 3735 twips give 249.
        QTest::newRow("hangman") << "hangman/assets/splash.png" << 5985 << QSize(400, 250);
        QTest::newRow("wordweave") << "wordweave/assets/splash.png" << 5985 << QSize(400, 250);
        QTest::newRow("search") << "search/assets/splash.png" << 5985 << QSize(400, 250);
        QTest::newRow("anagram") << "anagram/assets/splash.png" << 6750 << QSize(450, 250);
    }

    void splashWindow()
    {
        QFETCH(QString, picture);
        QFETCH(int, widthTwips);
        QFETCH(QSize, pictureSize);
        const QString path = qEnvironmentVariable("TARROW_SOURCE_DIR") + '/' + picture;
        if (!QFile::exists(path))
            QSKIP("splash pictures not found (TARROW_SOURCE_DIR unset)");
        // Checks the file first, so a wrong picture fails here and not in the window sizes.
        QCOMPARE(QImage(path).size(), pictureSize);

        tarrow::SplashWindow splash(path, widthTwips, 3735);
        QCOMPARE(splash.objectName(), QString("splash"));
        QCOMPARE(splash.size(), QSize(tarrow::twips(widthTwips), 249));
        QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
        // The picture fills the window from its top left corner.
        const QImage shot = splash.grab().toImage();
        const QImage source = QImage(path).convertToFormat(shot.format());
        QCOMPARE(shot.pixel(0, 0), source.pixel(0, 0));
        // Two pixels, the corner and one inside, compared after converting the source to the
        // grab's format.
        QCOMPARE(shot.pixel(200, 120), source.pixel(200, 120));
    }

    void frameIcons()
    {
        // Each frame icon is 32 by 32 pixels.
        for (const char *name : {":/frame/door.png", ":/frame/pen.png"})
            QCOMPARE(QImage(name).size(), QSize(32, 32));
    }

    void centring_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("splash") << QSize(399, 249);
        QTest::newRow("even") << QSize(400, 250);
        // Larger than the screen: the difference is negative, so the window starts left of the
        // area.
        QTest::newRow("larger than the screen") << QSize(3001, 2001);
    }

    void centring()
    {
        QFETCH(QSize, size);
        QWidget w;
        w.setFixedSize(size);
        tarrow::centreOnScreen(w);
        const QRect area = w.screen()->availableGeometry();
        // (screen - window) / 2, the half pixel going to the even neighbour.
        QCOMPARE(w.pos(), QPoint(area.x() + tarrow::twips((area.width() - size.width()) * 7.5),
                                 area.y() + tarrow::twips((area.height() - size.height()) * 7.5)));
        if (size.width() > area.width())
            QVERIFY(w.x() < area.x()); // sticks out, nothing moves it back
    }

    void splashOrder_data()
    {
        QTest::addColumn<bool>("centreMain");
        QTest::newRow("main window stays put") << false;
        QTest::newRow("main window centred") << true;
    }

    void splashOrder()
    {
        QFETCH(bool, centreMain);
        QWidget main;
        main.setObjectName("main");
        main.setFixedSize(500, 300);
        // A known place, so a move made by centring can be told from none.
        main.move(7, 9);
        tarrow::SplashWindow splash(":/frame/door.png", 5985, 3735);
        ShowHideLog log;
        main.installEventFilter(&log);
        splash.installEventFilter(&log);

        // beginSplash shows the splash centred and leaves main hidden.
        tarrow::beginSplash(splash, main);
        QVERIFY(splash.isVisible());
        QVERIFY(!main.isVisible());
        const QRect area = splash.screen()->availableGeometry();
        QCOMPARE(splash.pos(), QPoint(area.x() + tarrow::twips((area.width() - 399) * 7.5),
                                      area.y() + tarrow::twips((area.height() - 249) * 7.5)));

        tarrow::endSplash(splash, main, centreMain);
        // main is shown before the splash is hidden, so a window is on the screen throughout.
        QCOMPARE(log.log, (QStringList{"splash shown", "main shown", "splash hidden"}));
        QVERIFY(main.isVisible());
        QVERIFY(!splash.isVisible());
        if (centreMain)
            QVERIFY(main.pos() != QPoint(7, 9));
        else
            QCOMPARE(main.pos(), QPoint(7, 9));
    }

    void exitGameEndsAtOnce()
    {
        const Child c = child("exit");
        // The child ends right after the sound and the closing of the recording, without printing
        // "still running".
        QCOMPARE(c.out, QString("play right.wav\nclose recording\n"));
        QCOMPARE(c.exitCode, 0);
    }

    void titleBarCloseEndsTheProgram()
    {
        const Child c = child("titlebar");
        QCOMPARE(c.out, QString("play right.wav\nclose recording\n"));
        QCOMPARE(c.exitCode, 0);
    }

    void closeFromCodeOnlyClosesTheWindow()
    {
        const Child c = child("codeclose");
        // A close from code leaves the process running and no recording closed.
        QCOMPARE(c.out, QString("play right.wav\nstill running\n"));
        QCOMPARE(c.exitCode, 0);
    }

    void failedStartupShowsMessageThenEnds()
    {
        const Child c = child("failstartup");
        QCOMPARE(c.out, QString("play right.wav\n"
                                "message HANGMAN: Cannot open the dictionary \"French.mdb\": it is not a database.\n"
                                "close recording\n"));
        // A failed start-up ends with exit code 1 after its message.
        QCOMPARE(c.exitCode, 1);
    }

    void gameProgramWhoseStartupFails()
    {
        const Child c = child("rungame");
        // runGame turned quit-on-last-window off before the start-up ran, and titles the box with
        // the program title "GAME".
        QCOMPARE(c.out, QString("start testgame quit on last window 0\n"
                                "message GAME: The game cannot start.\nFrench.mdb: not a database\n"
                                "close recording\n"));
        QCOMPARE(c.exitCode, 1);
    }

    void splashBeforeTheWindowIsMade_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("sounds");
        QTest::newRow("no start sound") << "earlysplash" << "";
        // The sound libraries load early for such a game; the sound still
        // goes through the installed player, in its place in the start-up.
        QTest::newRow("start sound") << "earlysplashsound" << "play start.wav\n";
    }
    // The splash of a game program shows before its main window is made, and
    // its start-up goes on under that same splash.
    void splashBeforeTheWindowIsMade()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, sounds);
        const Child c = child(scenario);
        // Constructor and start-up both see the one splash and a hidden main window, before the
        // failure's message.
        QCOMPARE(c.out, QString("window made under splash: Game is starting\n"
                                "start-up under splash: Game is starting; main window shown 0\n" +
                                sounds +
                                "message GAME: done\n"
                                "close recording\n"));
        QCOMPARE(c.exitCode, 1);
    }
};

int main(int argc, char **argv)
{
    // The named child scenarios are matched before the generic "--child" case, which would
    // otherwise take them.
    if (argc > 2 && QByteArray(argv[1]) == "--child" && QByteArray(argv[2]) == "rungame")
        return runGameChild(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--child" && QByteArray(argv[2]) == "earlysplash")
        return runEarlySplashChild(argc, argv, false);
    if (argc > 2 && QByteArray(argv[1]) == "--child" && QByteArray(argv[2]) == "earlysplashsound")
        return runEarlySplashChild(argc, argv, true);
    // exit, titlebar, codeclose and failstartup go here; any other name only plays the sound and
    // prints "still running".
    if (argc > 2 && QByteArray(argv[1]) == "--child")
        return runChild(QString::fromLocal8Bit(argv[2]), argc, argv);
    // Made only for the test run; each child path builds its program on its own.
    QApplication app(argc, argv);
    TestSplash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_splash.moc"
