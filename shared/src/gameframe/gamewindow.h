#pragma once
// The base of every game's main window: a fixed window with a close box, the
// splash window of its start-up, the authoring gate and its texts from the
// settings file, the exit, its sounds and warning boxes. A game adds its
// controls, rules and the steps of AuthoringGame that touch them.
#include "authoring/authoring.h"
#include "settings/settings.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QCloseEvent;

namespace tarrow {

class ClickablePicture;
class SplashWindow;

// The settings keys that give a game's password prompt and authoring title.
struct AuthoringKeys {
    QString prompt;
    QString title;
};

class GameWindow : public QWidget, public AuthoringGame {
    Q_OBJECT
public:
    // config: the game's authoring window; its programTitle also titles the
    // game's own message boxes.
    explicit GameWindow(AuthoringConfig config, QWidget *parent = nullptr);
    ~GameWindow() override;

    QString passwordPrompt() const override { return m_passwordPrompt; }
    QString authoringTitle() const override { return m_authoringTitle; }
    Authoring &authoring() { return m_authoring; }
    QString programTitle() const { return m_authoring.config().programTitle; }

    // Plays sound + ".wav" to its end.
    void playsound(const QString &sound);
    // A splash already on the screen (runGame shows it before the window is
    // made), which beginSplash then uses instead of making its own.
    void takeSplash(std::unique_ptr<SplashWindow> splash);

public slots:
    // The click of the authoring picture: the password gate.
    void EnterAuthoring();
    // The click of the exit picture: the program ends at once.
    void ExitGame();

protected:
    // The start-up's splash window: the picture (size in twips) under its
    // title, centred on the screen, while the main window is hidden.
    void beginSplash(const QString &picture, int widthTwips, int heightTwips, const QString &title);
    // Shows the main window (centred on the screen when asked) and hides the splash.
    void endSplash(bool centreMainWindow);

    // The frame's pen, whose click opens the authoring gate, and its door,
    // whose click ends the program; geometry in pixels.
    ClickablePicture *makeAuthoringPicture(const QString &name, const QRect &geometry);
    ClickablePicture *makeExitPicture(const QString &name, const QRect &geometry);

    // Reads the game's settings file: the authoring keys (the title is also
    // the authoring window's caption), the password hash, and the game's own keys.
    void readGameSettings(const QString &fileName, const AuthoringKeys &authoringKeys, SettingsKeys gameKeys);
    // A warning with OK under the program title.
    void showError(const QString &text);
    // The close box ends the program; a close() by the program's code does not.
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<SplashWindow> m_splash;
    QString m_passwordPrompt;
    QString m_authoringTitle;
    // Goes before the window's controls (its children), which the authoring
    // windows use through the game.
    Authoring m_authoring;
};

} // namespace tarrow
