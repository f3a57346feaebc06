#pragma once
// The splash window, start-up failures and the program exit.
#include <QImage>
#include <QWidget>

class QCloseEvent;

namespace tarrow {

// A borderless window whose whole surface is one picture.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    // picture: a resource path; size in twips.
    SplashWindow(const QString &picture, int widthTwips, int heightTwips);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

// Start of every start-up: centre the splash on the screen, hide the main
// window and show the splash (not modal).
void beginSplash(SplashWindow &splash, QWidget &mainWindow);
// End of the start-up: optionally centre the main window, show it, hide the splash.
void endSplash(SplashWindow &splash, QWidget &mainWindow, bool centreMainWindow);

// Centres a window on the screen's available area, halves keeping their fraction.
void centreOnScreen(QWidget &window);

// Ends the program at once: every window, hidden ones included, and the open
// recording. No further step of the game runs.
[[noreturn]] void ExitGame();

// A start-up that cannot go on (its dictionary cannot be opened): shows a
// message box naming the file and the problem, then ends the program cleanly.
[[noreturn]] void failStartup(const QString &title, const QString &message);

// A game's main window calls this from its closeEvent: a close by the title
// bar (or the window manager) ends the program through ExitGame, so no game
// runs on without a visible window. A close() made by the program's own code
// just closes the window.
void mainWindowCloseEvent(QCloseEvent *event);

} // namespace tarrow
