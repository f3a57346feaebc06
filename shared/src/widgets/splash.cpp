#include "widgets/splash.h"

#include "sound/waveplayer.h"
#include "widgets/dialogs.h"
#include "widgets/pictures.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <cstdlib>

namespace tarrow {

namespace {
Q_LOGGING_CATEGORY(lcStartup, "tarrow.startup")
} // namespace

SplashWindow::SplashWindow(const QString &picture, int widthTwips, int heightTwips)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("splash"));
    setFixedSize(twips(widthTwips), twips(heightTwips));
    m_picture = readPicture(picture);
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void centreOnScreen(QWidget &window)
{
    QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame counts once the window has one; before it is shown, its size alone.
    const QSize size = window.isVisible() ? window.frameGeometry().size() : window.size();
    // In twips the halves keep their fraction; the pixel position takes the nearest.
    const double left = (area.width() * 15.0 - size.width() * 15.0) / 2.0;
    const double top = (area.height() * 15.0 - size.height() * 15.0) / 2.0;
    window.move(area.x() + twips(left), area.y() + twips(top));
}

void beginSplash(SplashWindow &splash, QWidget &mainWindow)
{
    centreOnScreen(splash);
    mainWindow.hide();
    splash.show();
    // Let the picture reach the screen before the start-up keeps the thread busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void endSplash(SplashWindow &splash, QWidget &mainWindow, bool centreMainWindow)
{
    if (centreMainWindow)
        centreOnScreen(mainWindow);
    mainWindow.show();
    splash.hide();
}

namespace {

[[noreturn]] void endProgram(int code)
{
    wavePlayer().close();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    std::fflush(nullptr);
    // Nothing of the game may run after this, not even a destructor of a
    // window still on the stack: leave now. SQLite keeps its files whole.
    std::_Exit(code);
}

} // namespace

void ExitGame() { endProgram(0); }

void failStartup(const QString &title, const QString &message)
{
    qCWarning(lcStartup, "%s", qPrintable(message));
    dialogs().message(nullptr, message, title, QMessageBox::Ok, QMessageBox::Critical);
    endProgram(1);
}

void mainWindowCloseEvent(QCloseEvent *event)
{
    if (event->spontaneous())
        ExitGame();
    event->accept();
}

} // namespace tarrow
