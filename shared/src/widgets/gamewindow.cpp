/*
 * The shared base of a game's main window, as a fixed-size window with a close button. It builds
 * its Authoring object on the window itself and passes the authoring and exit picture clicks to it
 * and to the program exit. It reads the settings file with the authoring keys added to the game's
 * own keys. Its close button leads to the program exit.
 */
#include "widgets/gamewindow.h"

#include "authoring/password.h"
#include "frame.h"
#include "widgets/splash.h"

#include <QCloseEvent>

namespace tarrow {

GameWindow::GameWindow(AuthoringConfig config, QWidget *parent)
    : QWidget(parent), m_authoring(*this, *this, std::move(config))
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
}

GameWindow::~GameWindow() = default;

void GameWindow::EnterAuthoring() { m_authoring.EnterAuthoring(); }

void GameWindow::ExitGame() { tarrow::ExitGame(); }

void GameWindow::readGameSettings(const QString &fileName, const AuthoringKeys &authoringKeys, SettingsKeys gameKeys)
{
    // The keys are added to a copy of the game's list, so the caller's list is left unchanged.
    // Each handler stores its value in this window.
    gameKeys.emplace_back(authoringKeys.prompt, [this](const QString &v) { m_passwordPrompt = v; });
    gameKeys.emplace_back(authoringKeys.title, [this](const QString &v) {
        m_authoringTitle = v;
        m_authoring.texts().caption = v;
    });
    gameKeys.emplace_back(QString::fromLatin1(kPasswordHashKey),
                          [this](const QString &v) { m_authoring.setPasswordHash(v); });
    ReadSettings(fileName, gameKeys);
}

void GameWindow::showError(const QString &text)
{
    // A warning box titled with the program's name.
    dialogs().message(this, text, programTitle(), QMessageBox::Ok, QMessageBox::Warning);
}

void GameWindow::closeEvent(QCloseEvent *event) { mainWindowCloseEvent(event); }

} // namespace tarrow
