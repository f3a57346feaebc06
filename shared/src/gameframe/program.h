#pragma once
// A game's program around its main window: main() is one call.
#include "data/dataerror.h"
#include "widgets/splash.h"

#include <QApplication>
#include <QString>

namespace tarrow {

// What every game sets before its main window is made: the application name,
// and a program that lives on while its main window hides for the authoring
// window (only the main window's own close box ends it).
void prepareGameProgram(const QString &applicationName);

// Makes the application and the game's main window, runs its start-up and
// then the event loop. A start-up that throws DataError ends the program
// with `cannotStart` (its %1 the problem) under the window's program title.
template <class Window>
int runGame(int &argc, char **argv, const QString &applicationName, void (Window::*startUp)(),
            const QString &cannotStart)
{
    QApplication app(argc, argv);
    prepareGameProgram(applicationName);
    Window window;
    try {
        (window.*startUp)();
    } catch (const DataError &error) {
        failStartup(window.programTitle(), cannotStart.arg(error.message()));
    }
    return app.exec();
}

} // namespace tarrow
