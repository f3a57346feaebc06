#pragma once
// The rules of Word Search without any window: reading a selection between
// two cells, the judging of a word, the look-up queries and the state of one
// game (selection, last word, score, words found).
#include <QString>
#include <QtGlobal>

#include <functional>

namespace search {

// The title of the game's message boxes: Word Search shares Wordweave's.
inline constexpr const char *kProgramTitle = "WORDWEAVE";
inline constexpr const char *kTooShortMessage = "Words must have 3 letters or more!";
inline constexpr int kGridRows = 8;
inline constexpr int kGridColumns = 8;
// The letters a game keeps in memory at most.
inline constexpr int kMaxLetters = 151;
// Grid cells in twips: the column width, and the grid's design height.
inline constexpr int kColumnTwips = 440;
inline constexpr int kGridHeightTwips = 3270;

// Row height in twips for a grid of the given height and rows: Int(H / R) + 1,
// so the rows together are a little taller than the grid.
int rowHeightTwips(int gridHeightTwips, int rows);

// The word between two cells (row, column), both included, from the first
// cell to the second: along a column, a row or a diagonal in any of the
// eight directions. The same cell twice gives its own text; two cells on no
// common line give "". Each cell's whole text is taken, so a letter of
// several characters reads whole. cellText is asked once per cell read, in
// the order the cells are visited.
QString readSelection(int startRow, int startColumn, int endRow, int endColumn,
                      const std::function<QString(int row, int column)> &cellText);

// The look-up of a word ("?" is the word). Before the first return from the
// authoring window the table and field of the start-up (Default, Word);
// afterwards always the target words of Words.
QString lookupQuery(const QString &wordTable, const QString &wordField);
// The word list of a side, made on the return from the authoring window.
QString wordListQuery(const QString &wordField, const QString &wordTable);

// What the judging of a word does before any look-up.
enum class Verdict {
    TooShort,     // fewer than 3 characters: message and "wrong"
    AlreadyFound, // in the found-words list of this round: nothing at all
    LookUp,       // ask the dictionary
};

// The state of one game.
class SearchGame {
public:
    // The look-up names, program-wide in effect since there is one game.
    QString wordTable = QStringLiteral("Default");
    QString wordField = QStringLiteral("Word");

    // The selection: -1 when a cell is not chosen.
    int startColumn = -1;
    int startRow = -1;
    int endColumn = -1;
    int endRow = -1;

    // A cell chosen by the player. The first choice of a selection stores the
    // start cell and returns false; the second stores the end cell and
    // returns true: the word can be read.
    bool choose(int row, int column);
    void clearSelection();
    bool selectionStarted() const { return startColumn != -1 && endColumn == -1; }

    // The word read from the last selection; "" before the first.
    const QString &currentWord() const { return m_currentWord; }
    void setCurrentWord(const QString &word) { m_currentWord = word; }

    Verdict judge() const;
    // The current word is accepted: into the list, one point more.
    void accept();

    // A new round: score 0, no word found. The last word stays.
    void newRound();

    qint64 playerScore() const { return m_playerScore; }
    // Each word found stands between two blanks.
    const QString &wordsFound() const { return m_wordsFound; }

    // While the field reads "word" the look-up keeps its start-up form.
    bool startupLookup() const { return wordField.toLower() == QLatin1String("word"); }
    QString lookupQuery() const { return search::lookupQuery(wordTable, wordField); }

private:
    QString m_currentWord;
    qint64 m_playerScore = 0; // a long game cannot overflow it
    QString m_wordsFound;
};

} // namespace search
