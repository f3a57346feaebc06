#pragma once
// The anagram game window: the scrambled word, the entry box, the
// special-letter buttons and the score.
#include "anagramrules.h"
#include "gameframe/gamewindow.h"
#include "widgets/window.h"

#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarrow {
class BoundLabel;
class ClickablePicture;
class DataControl;
} // namespace tarrow

namespace anagram {

// Program-wide: the recording of the word last shown as a solution, without ".wav".
extern QString wordSoundPath;

class frmAnag : public tarrow::GameWindow {
    Q_OBJECT
public:
    explicit frmAnag(QWidget *parent = nullptr);
    ~frmAnag() override;

    // The start-up: builds the controls behind the splash window. Throws tarrow::DataError when the dictionary or its
    // letter table cannot be read at all; the window then stays hidden.
    void StartAnagrams();

    // State, read by tests.
    const AnagramRules &rules() const { return m_rules; }
    int specialCount() const { return m_specialCount; }
    // The word asked (or accepted) as the game holds it; "" when none.
    QString askedWord() const;
    QString askedWordId() const;
    // An anagram is on show and waits for its answer or for the next one.
    bool hasAnagram() const { return m_hasAnagram; }
    QString anagramCaption() const { return m_anagramCaption; }
    QString answerCaption() const { return m_answerCaption; }

    // The game's steps of the authoring window.
    void AttachGameDictionary(const QString &path) override;
    void ReturnFromAuthoring() override;
    void ResumeAfterAuthoring() override;

public slots:
    void NextAnagram();
    void AppendSpecialLetter(int index);
    // A key pressed in the entry box; only Enter (13) is judged.
    void CheckAnswer(int keyCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void ReadSettings();
    void setDisplayFonts();
    void ResetGame();
    void NewAnagram();
    void LoadSpecialLetters();
    void CheckAlternativeWord();
    void playWordSound();
    void showSolution(bool withAnswerCaption);
    // Runs the length query: the candidate count and the records that can be asked.
    void readCandidates(int &count, std::vector<int> &askable);
    void setWordRow(int k);
    void noAnagram();
    void showScore();
    QString dictionaryName() const;

    // Visible controls.
    QLabel *Label1;
    QLabel *lblLbAnagram;
    QLabel *lblAnagram;
    QLabel *lblTxLabel;
    QLineEdit *txtEnter;
    QLabel *lblScore;
    QLabel *lblPlayerScore;
    QGroupBox *frSpChar;
    // Members 0 and 1 are the design members, never shown; the buttons are 2 up.
    std::vector<QPushButton *> arSpecial;
    tarrow::ClickablePicture *Image1;
    tarrow::ClickablePicture *Image2;
    tarrow::ClickablePicture *Image3;

    // Hidden data controls and their bound labels.
    tarrow::DataControl *dbWords;
    tarrow::BoundLabel *lblHome;
    tarrow::BoundLabel *lblWordID;
    tarrow::DataControl *dbSpecial;
    tarrow::BoundLabel *lblSpecial;

    std::future<void> m_fontList;
    std::optional<tarrow::BackgroundPicture> m_paper;

    AnagramRules m_rules;
    int m_specialCount = 0;
    // The letters of the buttons 2 up, as the table gives them.
    QStringList m_specialLetters;
    bool m_hasAnagram = false;
    QString m_anagramCaption;
    QString m_answerCaption;
};

} // namespace anagram
