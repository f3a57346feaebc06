#pragma once
// The anagram game window: the scrambled word, the entry box, the
// special-letter buttons and the score.
#include "anagramrules.h"
#include "gameframe/gamewindow.h"
#include "widgets/window.h"

#include <QString>
#include <QStringList>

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

class frmAnag : public tarrow::GameWindow {
    Q_OBJECT
public:
    explicit frmAnag(QWidget *parent = nullptr);
    ~frmAnag() override;

    // The start-up: builds the controls behind the splash window. Throws tarrow::DataError when the dictionary or its
    // letter table cannot be read at all; the window then stays hidden.
    void StartAnagrams();

    // The game the window shows, read by tests.
    const AnagramRules &rules() const { return m_rules; }
    int specialCount() const { return m_specialCount; }
    // The word asked (or accepted) as the game holds it; "" when none.
    QString askedWord() const { return m_rules.askedWord(); }
    QString askedWordId() const { return m_rules.askedWordId(); }
    // An anagram is on show and waits for its answer or for the next one.
    bool hasAnagram() const { return m_rules.hasAnagram(); }

    // The game's steps of the authoring window.
    void AttachGameDictionary(const QString &path) override;
    void ReturnFromAuthoring() override;
    void ResumeAfterAuthoring() override;

public slots:
    void NextAnagram();
    void AppendSpecialLetter(int index);
    // A key pressed in the entry box; only Enter (Return or the keypad's) is judged.
    void CheckAnswer(Qt::Key key);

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
    // Puts the length query of the score on dbWords and reads it; a file
    // unchanged since the last read keeps the rows read then.
    void readCandidates();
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
    // The look-up of another word, on a control of its own, so that it
    // leaves the list of dbWords, and the rows read for it, in place.
    tarrow::DataControl *dbLookup;
    tarrow::BoundLabel *lblLookupWord;
    tarrow::BoundLabel *lblLookupID;

    AnagramRules m_rules;
    int m_specialCount = 0;
    // The letters of the buttons 2 up, as the table gives them.
    QStringList m_specialLetters;
    QString m_anagramCaption;
    QString m_answerCaption;
};

} // namespace anagram
