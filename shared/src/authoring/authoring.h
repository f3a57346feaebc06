#pragma once
// The password gate and the authoring window, shared by every game.
//
// A game plugs in with three things: its main window implements
// AuthoringGame (the four game steps), it owns one Authoring made with its
// AuthoringConfig, and its authoring picture's click calls
// Authoring::EnterAuthoring(). Its settings keys may fill texts() and
// setPasswordHash().
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <map>

#include "authoring/dataentry.h"
#include "authoring/password.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tarrow {


// What differs from game to game; each game fills in its own. Positions in twips.
struct AuthoringConfig {
    QString programTitle;              // title of message boxes
    QString filePattern;               // names offered in fileDict
    int dataRecordsetType = 1;         // kind given to frmData's dbData and dbCat
    QString badNameMessage;            // for a chosen name without ".mdb"
    bool centre = true;                // InitAuthoring centres the new window
    QPoint designPlace{1920, 3735};    // client area on the screen when not centred
    QSize clientSize{6675, 3090};
    QString editCaption = QStringLiteral("&Edit Data");
    QPoint editPlace{5400, -15};
    QPoint returnPlace{4680, 2400};
    int fileDictTop = 240;
    bool hasChooseSide = true;         // else a side option only moves the selection
};


// Texts of the authoring window that a game's settings may replace.
struct AuthoringTexts {
    QString caption = QStringLiteral("Authoring");
    QString selectDictionary = QStringLiteral("Select dictionary");
    QString languageFrame = QStringLiteral("Select language");
    QString home = QStringLiteral("Home");
    QString target = QStringLiteral("Target");
};

// The game's side of the seam; the game's main window implements it.
class AuthoringGame {
public:
    virtual ~AuthoringGame() = default;
    virtual QString passwordPrompt() const = 0;
    virtual QString authoringTitle() const = 0;
    // Runs after the right password, before the main window is hidden.
    virtual void PrepareForAuthoring() {}
    // After the authoring window has closed and the main window shows again.
    virtual void ResumeAfterAuthoring() = 0;
    // A side option was clicked (0 home, 1 target); only when the config has it.
    virtual void ChooseSide(int index) { Q_UNUSED(index); }
    // Return was clicked; the window is hidden right after.
    virtual void ReturnFromAuthoring() = 0;
    // A checked dictionary file was chosen: point the game's data controls at
    // it. On a DataError the game leaves its controls on the file they had.
    virtual void AttachGameDictionary(const QString &path) = 0;
};

// Path of a chosen file: one "/" between folder and name, none after a root.
QString joinDictionaryPath(const QString &folder, const QString &fileName);
// The target language code for a dictionary file name ("French.mdb" gives
// "FR", "SpanishDict.mdb" "SP"); "" when the name is not in the table.
QString languageCodeForDictionary(const QString &fileName);

// The drives offered: the root, home mounts and removable media.
bool isUserVolume(const QString &rootPath, const QByteArray &fileSystemType);
QStringList userVolumes();

// The folder list: the folders from the root down to the current one, then
// its subfolders. Activating an entry moves there.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget *parent = nullptr);
    QString path() const { return m_path; }
    // False, with nothing changed, when the folder cannot be listed.
    bool setPath(const QString &path);

signals:
    void pathChanged();

private:
    void fill(const QString &path, const QStringList &subfolders);
    QString m_path;
};

class Authoring;

class frmAuth : public QWidget {
    Q_OBJECT
public:
    frmAuth(Authoring &authoring, const AuthoringConfig &config, const AuthoringTexts &texts);

    QLabel *lblSeldict;
    QGroupBox *fileframe;
    QComboBox *driveDict;
    FolderList *dirDict;
    QListWidget *fileDict;
    QGroupBox *lanframe;
    std::array<QRadioButton *, 2> optLang;
    QPushButton *cmdReturn;
    QPushButton *cmdEdit;

    bool closedByCloseBox() const { return m_closedByCloseBox; }

signals:
    // Hidden by the program (Return) or closed by its close box.
    void dismissed();

public slots:
    void InitAuthoring();
    void DriveChanged();
    void DirectoryChanged();
    void OpenDictionary();
    void OpenDataEntry();
    void Return();
    void SideChosen(int index);

protected:
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenFolder(QListWidgetItem *item);
    void cannotRead(const QString &what, const QString &path);

    Authoring &m_authoring;
    bool m_centre;
    bool m_closedByCloseBox = false;
    int m_driveIndex = -1;
    // The folder last shown on each drive, as a drive keeps its current folder.
    std::map<QString, QString> m_driveFolders;
};

// The gate and everything the authoring window does to the game. One per game.
class Authoring : public QObject {
    Q_OBJECT
public:
    Authoring(QWidget &mainWindow, AuthoringGame &game, AuthoringConfig config);
    ~Authoring() override;

    // The password gate: the click of the game's authoring picture.
    void EnterAuthoring();

    // The "Password hash" setting, read from settingsFile; "" keeps the
    // default password.
    void setPasswordHash(const QString &hash, const QString &settingsFile = QString())
    {
        m_passwordHash = hash;
        m_passwordSettingsFile = settingsFile;
    }
    AuthoringTexts &texts() { return m_texts; }
    const AuthoringConfig &config() const { return m_config; }

    // The authoring window, nullptr before its first use and after its close box.
    frmAuth *authWindow() const { return m_auth; }
    // The data-entry window, nullptr until the first dictionary choice.
    frmData *dataWindow() const { return m_data; }
    // The target option is the one selected in the authoring window.
    bool targetSideChosen() const;

    // The dictionary choice of the authoring window.
    void OpenDictionary(const QString &folder, const QString &fileName);
    void OpenDataEntry();
    void Return();
    void SideChosen(int index);

private:
    QString unusablePasswordMessage(PasswordHashProblem problem) const;

    QWidget &m_main;
    AuthoringGame &m_game;
    AuthoringConfig m_config;
    AuthoringTexts m_texts;
    QString m_passwordHash;
    QString m_passwordSettingsFile;
    QPointer<frmAuth> m_auth;
    QPointer<frmData> m_data;
    bool m_inGate = false;
};

} // namespace tarrow
