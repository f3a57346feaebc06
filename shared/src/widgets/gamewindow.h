#pragma once
// The base of every game's main window: a fixed window with a close box, the
// authoring gate and its texts from the settings file, the exit, and the
// game's warning boxes. A game adds its controls, rules and the four steps
// of AuthoringGame that touch them.
#include "authoring/authoring.h"
#include "settings/settings.h"

#include <QString>
#include <QWidget>

class QCloseEvent;

namespace tarrow {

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

public slots:
    // The click of the authoring picture: the password gate.
    void EnterAuthoring();
    // The click of the exit picture: the program ends at once.
    void ExitGame();

protected:
    // Reads the game's settings file: the authoring keys (the title is also
    // the authoring window's caption), the password hash, and the game's own keys.
    void readGameSettings(const QString &fileName, const AuthoringKeys &authoringKeys, SettingsKeys gameKeys);
    // A warning with OK under the program title.
    void showError(const QString &text);
    // The close box ends the program; a close() by the program's code does not.
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_passwordPrompt;
    QString m_authoringTitle;
    // Goes before the window's controls (its children), which the authoring
    // windows use through the game.
    Authoring m_authoring;
};

} // namespace tarrow
