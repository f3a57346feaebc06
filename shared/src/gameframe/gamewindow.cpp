/*
 * Implements the shared main-window base. Sounds, the exit and the authoring clicks are handed on
 * to the frame's free functions and to the Authoring member. The start-up's splash is either the
 * one runGame showed early or one made here. The game's settings keys are extended with the
 * authoring prompt, title and password hash before the file is read.
 */
#include "gameframe/gamewindow.h"

#include "authoring/password.h"
#include "frame.h"
#include "sound/sound.h"
#include "sound/waveplayer.h"
#include "widgets/clickablepicture.h"
#include "widgets/splash.h"
#include "widgets/window.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace tarrow {

GameWindow::GameWindow(AuthoringConfig config, QWidget *parent)
    : QWidget(parent), m_authoring(*this, *this, std::move(config))
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
}

GameWindow::~GameWindow() = default;

void GameWindow::playsound(const QString &sound) { tarrow::playsound(sound); }

void GameWindow::takeSplash(std::unique_ptr<SplashWindow> splash) { m_splash = std::move(splash); }

void GameWindow::beginSplash(const QString &picture, int widthTwips, int heightTwips, const QString &title)
{
    // m_splash is already set only when runGame handed over an early splash; then the picture,
    // size and title given here go unused.
    if (!m_splash) {
        m_splash = std::make_unique<SplashWindow>(picture, widthTwips, heightTwips);
        m_splash->setWindowTitle(title);
    }
    tarrow::beginSplash(*m_splash, *this);
}

void GameWindow::endSplash(bool centreMainWindow)
{
    // m_splash must exist here, so beginSplash (or takeSplash) has to come first.
    tarrow::endSplash(*m_splash, *this, centreMainWindow);
    // The sound libraries load on another thread once the window is up, so
    // that the first sound need not wait for them; loaded during the
    // start-up they would only slow it down.
    preloadWavePlayer();
}

ClickablePicture *GameWindow::makeAuthoringPicture(const QString &name, const QRect &geometry)
{
    ClickablePicture *pen =
        makePicture(this, name, geometry, QStringLiteral(":/frame/pen.png"), QStringLiteral("Authoring"));
    connect(pen, &ClickablePicture::clicked, this, &GameWindow::EnterAuthoring);
    return pen;
}

ClickablePicture *GameWindow::makeExitPicture(const QString &name, const QRect &geometry)
{
    ClickablePicture *door =
        makePicture(this, name, geometry, QStringLiteral(":/frame/door.png"), QStringLiteral("Exit"));
    connect(door, &ClickablePicture::clicked, this, &GameWindow::ExitGame);
    return door;
}

void GameWindow::EnterAuthoring() { m_authoring.EnterAuthoring(); }

void GameWindow::ExitGame() { tarrow::ExitGame(); }

void GameWindow::readGameSettings(const QString &fileName, const AuthoringKeys &authoringKeys, SettingsKeys gameKeys)
{
    // These are appended after the game's own keys. ReadSettings runs every entry whose name
    // matches, so if a game lists the same key, both setters run, the game's own first.
    gameKeys.emplace_back(authoringKeys.prompt, [this](const QString &v) { m_passwordPrompt = v; });
    gameKeys.emplace_back(authoringKeys.title, [this](const QString &v) {
        m_authoringTitle = v;
        m_authoring.texts().caption = v;
    });
    // Made absolute before reading, so the hash's setter gets the file's full path rather than one
    // relative to the current folder.
    const QString file = QFileInfo(fileName).absoluteFilePath();
    gameKeys.emplace_back(QString::fromLatin1(kPasswordHashKey),
                          [this, file](const QString &v) { m_authoring.setPasswordHash(v, file); });
    ReadSettings(fileName, gameKeys);
}

void GameWindow::showError(const QString &text)
{
    dialogs().message(this, text, programTitle(), QMessageBox::Ok, QMessageBox::Warning);
}

void GameWindow::closeEvent(QCloseEvent *event) { mainWindowCloseEvent(event); }

} // namespace tarrow
