#include "gameframe/program.h"

#include "sound/waveplayer.h"

namespace tarrow {

void prepareGameProgram(const QString &applicationName)
{
    QApplication::setApplicationName(applicationName);
    QApplication::setQuitOnLastWindowClosed(false);
}

std::unique_ptr<SplashWindow> showSplashEarly(const SplashPicture &splash)
{
    auto window = std::make_unique<SplashWindow>(splash.picture, splash.widthTwips, splash.heightTwips);
    window->setWindowTitle(splash.title);
    centreOnScreen(*window);
    window->show();
    // Let the picture reach the screen before the main window is made.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Only now: the platform's plugins are loaded, so the main thread no
    // longer waits on the loader's lock for this load.
    if (splash.soundAtStart)
        preloadWavePlayer();
    return window;
}

} // namespace tarrow
