#pragma once
// A game's program around its main window: main() is one call.
#include "data/dataerror.h"
#include "widgets/splash.h"
#include "widgets/window.h"

#include <QApplication>
#include <QString>

#include <memory>

namespace tarrow {

// What every game sets before its main window is made: the application name,
// and a program that lives on while its main window hides for the authoring
// window (only the main window's own close box ends it).
void prepareGameProgram(const QString &applicationName);

// The splash window a game's start-up shows: its picture (a resource path),
// size in twips and title.
struct SplashPicture {
    QString picture;
    int widthTwips = 0;
    int heightTwips = 0;
    QString title;
    // The start-up plays a sound before the main window shows: the sound
    // libraries then load on another thread while the window is made.
    bool soundAtStart = false;
};

// Shows the splash, centred, before the main window's controls are made.
std::unique_ptr<SplashWindow> showSplashEarly(const SplashPicture &splash);

// Makes the application and the game's main window, runs its start-up and
// then the event loop. A start-up that throws DataError ends the program
// with `cannotStart` (its %1 the problem) under the window's program title.
// Given the splash of the start-up, it shows that at once, before the window
// is made; the start-up's beginSplash then takes it over.
template <class Window>
int runGame(int &argc, char **argv, const QString &applicationName, const SplashPicture *splash,
            void (Window::*startUp)(), const QString &cannotStart)
{
    QApplication app(argc, argv);
    prepareGameProgram(applicationName);
    // The font list is the slowest part of making the window's controls: it
    // is read while the splash comes up.
    const std::future<void> fontList = readFontListEarly();
    std::unique_ptr<SplashWindow> early = splash ? showSplashEarly(*splash) : nullptr;
    Window window;
    if (early)
        window.takeSplash(std::move(early));
    try {
        (window.*startUp)();
    } catch (const DataError &error) {
        failStartup(window.programTitle(), cannotStart.arg(error.message()));
    }
    return app.exec();
}

template <class Window>
int runGame(int &argc, char **argv, const QString &applicationName, void (Window::*startUp)(),
            const QString &cannotStart)
{
    return runGame(argc, argv, applicationName, nullptr, startUp, cannotStart);
}

template <class Window>
int runGame(int &argc, char **argv, const QString &applicationName, const SplashPicture &splash,
            void (Window::*startUp)(), const QString &cannotStart)
{
    return runGame(argc, argv, applicationName, &splash, startUp, cannotStart);
}

} // namespace tarrow
