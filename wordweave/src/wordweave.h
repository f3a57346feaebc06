#pragma once
// The Wordweave window: the 4 x 4 letter grid, the entry box, the words
// found, the scores, and the pictures that deal, check, let the computer
// play, open the authoring window and exit. The rules live in WordweaveRules;
// the window shows them and talks to the dictionaries.
#include "gameframe/gamewindow.h"
#include "wordweaverules.h"

#include <QFont>
#include <QVariantList>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tarrow {
class BoundLabel;
class ClickablePicture;
class DataControl;
class LetterGrid;
} // namespace tarrow

namespace wordweave {

// The title of message boxes.
inline constexpr const char *kProgramTitle = "WORDWEAVE";
// The user dictionary, in the current folder, one list for every dictionary.
inline constexpr const char *kUserDictionary = "User.mdb";

class Wordweave : public tarrow::GameWindow {
    Q_OBJECT
public:
    explicit Wordweave(QWidget *parent = nullptr);
    ~Wordweave() override;

    // The start-up. Throws tarrow::DataError when the dictionary or its
    // letter table cannot be used; the window then stays hidden.
    void StartWordweave();

    const WordweaveRules &rules() const { return m_rules; }
    QString currentWord() const { return m_rules.currentWord(); }
    QString unknownWordPrompt() const { return m_unknownWordPrompt; }
    // The dictionary file the game's look-ups read.
    QString dictionaryFile() const;
    QString letterSource() const;

    // The game's steps of the authoring window.
    void PrepareForAuthoring() override;
    void ChooseSide(int index) override;
    void ReturnFromAuthoring() override;
    void AttachGameDictionary(const QString &path) override;
    void ResumeAfterAuthoring() override;

public slots:
    void NewRound();
    void AppendLetter();
    void SubmitOnEnter();
    void CheckWord();
    void FindAllWords();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReadSettings();
    void LoadLetters();
    void RollLetters();
    void RunWordQuery(const QString &query, const QVariantList &values = {});
    void RunUserQuery(const QVariantList &values);
    void AddUserWord(const QString &word);
    void ensureUserDictionary();
    void acceptWord();
    void setSearchCaption(const QString &text);

    // Visible controls.
    QLabel *cmdRoll;
    tarrow::ClickablePicture *Image3;
    QLineEdit *txtEnter;
    QLabel *Label2;
    tarrow::LetterGrid *grLetters;
    QPlainTextEdit *txtWordsFound;
    QLabel *lblSearch;
    QFont m_searchFont; // lblSearch's own size, before a caption is fitted
    tarrow::ClickablePicture *Image1;
    tarrow::ClickablePicture *Image2;
    tarrow::ClickablePicture *Image4;
    QLabel *lblCScore;
    QLabel *Label3;
    QLabel *lblScore;
    tarrow::ClickablePicture *Image5;

    // Hidden data controls and their bound labels.
    tarrow::DataControl *dbWords;
    tarrow::BoundLabel *lblWords;
    tarrow::BoundLabel *lblWordId;
    tarrow::DataControl *dbLetters;
    tarrow::BoundLabel *lblLetters;
    tarrow::DataControl *dbUser;
    tarrow::BoundLabel *lblUser;

    WordweaveRules m_rules;
    QString m_unknownWordPrompt;
};

} // namespace wordweave
