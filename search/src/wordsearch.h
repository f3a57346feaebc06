#pragma once
// The Word Search window: an 8 x 8 grid of random letters on which the player
// marks words by their first and last cell, the list of words found and the
// score. Its object name is "Wordweave", the name it shares with Wordweave.
#include "searchrules.h"
#include "gameframe/gamewindow.h"

#include <memory>

class QLabel;
class QPlainTextEdit;

namespace tarrow {
class BoundLabel;
class ClickablePicture;
class DataControl;
class LetterGrid;
} // namespace tarrow

namespace search {

class WordSearch : public tarrow::GameWindow {
    Q_OBJECT
public:
    explicit WordSearch(QWidget *parent = nullptr);
    ~WordSearch() override;

    // The start-up. Throws tarrow::DataError naming the file when the
    // dictionary or its letter table cannot be used; the window stays hidden.
    void StartWordSearch();

    // The round, read by tests.
    const SearchRules &rules() const { return m_rules; }
    int letterCount() const { return m_rules.letterCount(); }
    QString unknownWordPrompt() const { return m_unknownWordPrompt; }
    // The file and the letter table the grid is dealt from.
    QString dictionaryFile() const;
    QString letterTable() const;

    // The game's steps of the authoring window.
    void ChooseSide(int index) override;
    void ReturnFromAuthoring() override;
    void AttachGameDictionary(const QString &path) override;
    void ResumeAfterAuthoring() override;

public slots:
    void NewRound();
    void SelectCell();
    void CheckWord();

private:
    void ReadSettings();
    void LayOutGrid();
    void LoadLetters();
    void RollLetters();
    void RunWordQuery(const QString &query, const QVariantList &values = {});
    void acceptWord();
    void showScore();
    void showGrid();

    // Visible controls.
    QLabel *cmdRoll;
    tarrow::ClickablePicture *Image3;
    QLabel *Label2;
    QPlainTextEdit *txtWordsFound;
    tarrow::LetterGrid *grLetters;
    tarrow::ClickablePicture *Image1;
    tarrow::ClickablePicture *Image2;
    QLabel *Label3;
    QLabel *lblScore;
    tarrow::ClickablePicture *Image5;

    // Hidden data controls and their bound labels.
    tarrow::DataControl *dbWords;
    tarrow::BoundLabel *lblWordId;
    tarrow::DataControl *dbLetters;
    tarrow::BoundLabel *lblLetters;

    SearchRules m_rules;
    QString m_unknownWordPrompt;
};

} // namespace search
