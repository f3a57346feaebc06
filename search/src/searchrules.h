#pragma once
// The rules of Word Search without any window: the letters in memory, the
// deal and the grid it fills, the selection between two cells and the word
// read from it, the judging of a word, the look-ups, and the state of one
// round (last word, score, words found).
#include "game/lettertable.h"
#include "game/wordlookup.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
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

// What the judging of a word does before any look-up.
enum class Verdict {
    TooShort,     // fewer than 3 characters: message and "wrong"
    AlreadyFound, // in the found-words list of this round: nothing at all
    LookUp,       // ask the dictionary
};

using Alphabet = tarrow::BoardLetters<kMaxLetters>::Alphabet;

class SearchRules {
public:
    // languageSide: where the program keeps the side its word recordings follow.
    explicit SearchRules(QString &languageSide = tarrow::globals().languageSide);

    // Where the look-ups go; the authoring steps change it.
    tarrow::WordLookup &lookup() { return m_lookup; }
    const tarrow::WordLookup &lookup() const { return m_lookup; }

    // What makes a letter table unusable here ("" when it is fine).
    static QString letterTableProblem(const QStringList &letters) { return Letters::problem(letters); }
    // Takes a letter table (lower-cased, checked with letterTableProblem).
    void setLetters(const QStringList &letters) { m_letters.set(letters); }
    const Alphabet &alphabet() const { return m_letters.alphabet(); }
    int letterCount() const { return m_letters.count(); }

    // Deals the 64 cells row by row from the program's random source and
    // clears the selection.
    void rollLetters();
    const QString &cell(int row, int column) const { return m_cells[std::size_t(row * kGridColumns + column)]; }

    // The selection: -1 when a cell is not chosen.
    int startRow() const { return m_startRow; }
    int startColumn() const { return m_startColumn; }
    int endRow() const { return m_endRow; }
    int endColumn() const { return m_endColumn; }
    bool selectionStarted() const { return m_startColumn != -1 && m_endColumn == -1; }
    // A cell chosen by the player. The first choice of a selection stores the
    // start cell and returns false; the second stores the end cell and
    // returns true: the word can be read.
    bool choose(int row, int column);
    void clearSelection();

    // Reads the word of the finished selection from the grid into the
    // current word. visit, when given, is told each cell read, in order.
    void readSelectedWord(const std::function<void(int row, int column)> &visit = {});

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

private:
    using Letters = tarrow::BoardLetters<kMaxLetters>;

    tarrow::WordLookup m_lookup;
    Letters m_letters;
    std::array<QString, kGridRows * kGridColumns> m_cells;
    int m_startRow = -1;
    int m_startColumn = -1;
    int m_endRow = -1;
    int m_endColumn = -1;
    QString m_currentWord;
    qint64 m_playerScore = 0; // a long game cannot overflow it
    QString m_wordsFound;
};

} // namespace search
