#pragma once
#include <QString>
#include <QWidget>

namespace tarrow {
class ClickablePicture;
}
class Form2;
class QPushButton;

// The suite's start window: the logo, one picture per game and the About button.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // Games are looked for in `programFolder` first (empty: the launcher's own folder), then on the PATH.
    explicit Form1(const QString &programFolder = QString(), QWidget *parent = nullptr);

    QString programFolder() const { return folder; }
    void setProgramFolder(const QString &programFolder);
    // The About window, or nullptr before its first showing.
    Form2 *aboutWindow() const { return about; }

    tarrow::ClickablePicture *Image4;   // logo
    QPushButton *Command2;      // "About"
    tarrow::ClickablePicture *Image1;   // Anagrams
    tarrow::ClickablePicture *Image3;   // Wordweave
    tarrow::ClickablePicture *Image2;   // Hangman
    tarrow::ClickablePicture *Picture1; // Word Search

public slots:
    void showAbout();
    void startAnagram();
    void startWordweave();
    void startHangman();
    void startWordSearch();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startGame(const QString &fileName, const QString &gameName);

    QString folder;
    Form2 *about = nullptr;
};
