#pragma once
// The hangman game window: the hidden word, the letter board, the gallows,
// the counters and the level markers.
#include "hangmanrules.h"
#include "gameframe/gamewindow.h"

#include <array>

class QLabel;
class QFrame;

namespace tarrow {
class BoundLabel;
class ClickablePicture;
class DataControl;
class LetterGrid;
} // namespace tarrow

namespace hangman {

// The title of message boxes.
inline constexpr const char *kProgramTitle = "HANGMAN";

class frmHangman : public tarrow::GameWindow {
    Q_OBJECT
public:
    explicit frmHangman(QWidget *parent = nullptr);
    ~frmHangman() override;

    // Faces on markers 0 to level, gravestones above.
    void updatelev();

    // The start-up. Throws tarrow::DataError when the dictionary or its letter
    // table cannot be read; the splash then still shows and the window is hidden.
    void StartHangman();

    // The game the window shows, read by tests.
    const HangmanRules &rules() const { return m_rules; }
    qint64 reprievedCount() const { return m_rules.reprievedCount(); }
    qint64 hangedCount() const { return m_rules.hangedCount(); }
    int wrongGuesses() const { return m_rules.wrongGuesses(); }
    int letterCount() const { return m_rules.letterCount(); }
    int wordCount() const { return m_rules.wordCount(); }
    const Alphabet &alphabet() const { return m_rules.alphabet(); }
    // The word in play as the game judges it ("" before the first word).
    QString wordInPlay() const { return m_rules.word(); }
    // The file both game data controls read.
    QString dictionaryFile() const;

    // The game's steps of the authoring window.
    void ChooseSide(int index) override;
    void AttachGameDictionary(const QString &path) override;
    void ReturnFromAuthoring() override;
    void ResumeAfterAuthoring() override;

public slots:
    void NewWord();
    void SelectLevel(int k);
    void LetterChosen();

private:
    void ReadSettings();
    void LoadLetters();
    void LayoutBoard();
    void GuessLetter(const QString &letter);
    void finishWord(bool solved);
    void playWordRecording(const QString &word);
    void buildCandidateList();
    void showGallows(int k);
    void stopPlay();

    // Visible controls.
    QLabel *lblTitle;
    tarrow::ClickablePicture *Image2;
    QLabel *lblword;
    tarrow::LetterGrid *grLetters;
    QFrame *Shape2;
    std::array<QLabel *, 7> Picture1;
    QLabel *lblScTit;
    QLabel *lblHang;
    QLabel *losses;
    QLabel *lblScore;
    QLabel *wins;
    QLabel *Label1;
    std::array<tarrow::ClickablePicture *, 10> Image4;
    std::array<tarrow::ClickablePicture *, 10> Image5;
    tarrow::ClickablePicture *Image1;
    tarrow::ClickablePicture *Image3;

    // Hidden data controls and their bound labels.
    tarrow::DataControl *dbLetters;
    tarrow::BoundLabel *lblHome;
    tarrow::DataControl *dbWavs;
    tarrow::BoundLabel *lblWavs;

    HangmanRules m_rules;
};

} // namespace hangman
