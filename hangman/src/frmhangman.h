#pragma once
// The hangman game window: the hidden word, the letter board, the gallows,
// the counters and the level markers.
#include "hangmanrules.h"
#include "gameframe/gamewindow.h"

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QFrame;

namespace tarrow {
class BoundLabel;
class ClickablePicture;
class DataControl;
class LetterGrid;
} // namespace tarrow

namespace hangman {

// Program-wide state of the game: the chosen level, and the level for
// which the candidate list was built.
extern int level;
extern int wordListLevel;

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

    // State, read by tests.
    qint64 reprievedCount() const { return m_reprievedCount; }
    qint64 hangedCount() const { return m_hangedCount; }
    int wrongGuesses() const { return m_wrongGuesses; }
    int letterCount() const { return m_letterCount; }
    int wordCount() const { return m_wordCount; }
    const Alphabet &alphabet() const { return m_alphabet; }
    // The word in play as the game judges it ("" before the first word).
    QString wordInPlay() const;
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

    // Counters go past the 16-bit range without harm.
    qint64 m_reprievedCount = 0;
    qint64 m_hangedCount = 0;
    int m_wrongGuesses = 0;
    Alphabet m_alphabet = emptyAlphabet();
    int m_letterCount = 0;
    int m_wordCount = 0;
    // Rows of the candidate list that can be drawn: not empty, no "-", no
    // blank, and spelt by the letters of the board.
    std::vector<int> m_drawableRows;
    // The word in play cut into the board's letters, and the word row: "?"
    // or the letter, one entry a letter.
    QStringList m_wordLetters;
    QStringList m_row;
    // The list on dbLetters is the candidate list of wordListLevel.
    bool m_listBuilt = false;
    // A word has been drawn (it stays shown after it ends).
    bool m_hasWord = false;
    // The board takes letters.
    bool m_wordInPlay = false;
};

} // namespace hangman
