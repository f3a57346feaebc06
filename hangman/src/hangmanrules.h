#pragma once
// Hangman's rules and state, with no window: the board layout, the word
// queries, the draw, the judging of one letter, and the game itself.
#include "game/letters.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUtf8StringView>
#include <array>
#include <vector>

namespace hangman {

// Letters held in memory; cells without a letter hold "0".
constexpr int kAlphabetSize = 100;
using Alphabet = std::array<QString, kAlphabetSize>;
Alphabet emptyAlphabet();

// The board for a number of letters, sizes in twips.
struct BoardLayout {
    int columns;
    int rows;
    int width;  // 410 a column
    int height; // 413 a row
    int shift;  // how far the controls below the board move down
};
BoardLayout boardLayout(int letterCount);
constexpr int kCellTwips = 410;

// Tops (twips) of the controls below the board for a shift.
struct BelowBoardTops {
    int scoreTitle, hanged, reprieved, level;
};
BelowBoardTops belowBoardTops(int shift);

// Text of board cell (row, column): the alphabet cell, "" where it holds "0".
QString boardCellText(const Alphabet &alphabet, int row, int column, int columns);

// The words of the side with a stored length from 3 to 4: the list that
// stands until the first new word.
QString startupWordQuery(const QString &side);
// The words of the side with a stored length from 3 to level + 4.
QString levelWordQuery(const QString &side, int level);
// WordID (as ID) of the rows whose side word equals the one bound parameter.
QString wordIdQuery(const QString &side);

// A candidate as it is played: trimmed, lower-cased, accents composed
// (Unicode normal form C), as the letters of the board are.
QString playedWord(const QString &candidate);
// Whether a played word can be drawn: not empty, no "-", no blank.
bool isDrawable(const QString &played);
// The letters the player can pick: the board's cells that hold a letter.
QStringList boardLetters(const Alphabet &alphabet, int letterCount);
// Whether a played word can be drawn on this board: drawable as above, and
// spelt whole by the board's letters (an apostrophe, a tab or a letter the
// board lacks could never be found). board is the letter rule prepared for
// the board's letters.
bool isDrawable(const QString &played, const tarrow::LetterSplitter &board);
// isDrawable(playedWord(candidate), board), quicker for a row of a long list.
bool isDrawableCandidate(QStringView candidate, const tarrow::LetterSplitter &board);
// The same for a row as the dictionary holds it, in UTF-8.
bool isDrawableCandidate(QUtf8StringView candidate, const tarrow::LetterSplitter &board);
// The played word cut into the board's letters (a letter may be written
// with two characters, "ch"): the word row shows one "?" for each.
QStringList wordLetters(const QString &played, const tarrow::LetterSplitter &board);
// The row drawn for a uniform r in [0, 1) out of count rows (0 .. count - 1).
int drawIndex(int count, double r);

enum class WordState { Going, Solved, Lost };
constexpr int kMissesToHang = 6;

// Applies a guessed letter to the word row, by letters: row holds "?" or the
// letter for each of wordLetters. Every place of the letter is revealed; a
// miss adds one to wrongGuesses; the word is solved when every letter is
// shown. Returns whether the letter was found; state says how the word stands.
bool applyGuess(const QStringList &wordLetters, QStringList &row, const QString &letter, int &wrongGuesses,
                WordState &state);

// The game: the board's letters, the level, the drawn list, the word in play
// with its row and misses, and the counters. The window shows it and hands
// it the rows of its lists and the player's picks.
class HangmanRules {
public:
    // The letters of the side's table, lower-cased; the list drawn from
    // before goes with them.
    void setLetters(const QStringList &letters);
    const Alphabet &alphabet() const { return m_alphabet; }
    int letterCount() const { return m_letterCount; }

    // The level chosen with the markers, and the level of the last word drawn.
    int level() const { return m_level; }
    int wordListLevel() const { return m_wordListLevel; }
    // The start: level 0, no list.
    void start();
    void selectLevel(int k) { m_level = k; }
    // Back from the authoring window: level 2 after a list of level 1, else
    // level 1. The list goes: the next word reads the file and side in force.
    void returnFromAuthoring();

    // Whether the next word needs a new list: none is held, or it was made
    // for another level than the one chosen.
    bool needsList() const { return !m_hasList || m_level != m_wordListLevel; }
    // A new list of rowCount rows: each row's text is offered in order; the
    // rows that can be played on this board are kept for the draw.
    void beginList(int rowCount);
    void offerRow(QStringView candidate);
    void offerRow(QUtf8StringView candidate);
    void dropList() { m_hasList = false; }
    // Rows of the list last built (kept after it is dropped).
    int wordCount() const { return m_wordCount; }
    bool hasPlayableWord() const { return m_hasList && m_playableCount > 0; }
    // The list row drawn for a uniform r in [0, 1), out of the playable ones.
    int drawRow(double r) const;

    // The drawn row's text becomes the word in play at the chosen level.
    void playWord(const QString &candidate);
    // No word can be played: nothing is shown and no letter is taken.
    void stopPlay();
    // A word has been drawn (it stays shown after it ends).
    bool hasWord() const { return m_state != State::NoWord; }
    // The board takes letters.
    bool takesLetters() const { return m_state == State::InPlay; }
    // The word as it is judged ("" before the first word).
    QString word() const { return hasWord() ? m_word : QString(); }
    // The word row: "?" for each letter not found yet.
    QString row() const { return m_row.join(QString()); }
    int wrongGuesses() const { return m_wrongGuesses; }

    // One pick: every place of the letter revealed, or one more miss; a
    // finished word raises its counter.
    struct Guess {
        bool found;
        WordState state;
    };
    Guess guess(const QString &letter);

    qint64 reprievedCount() const { return m_reprievedCount; }
    qint64 hangedCount() const { return m_hangedCount; }

private:
    enum class State { NoWord, InPlay, Over };

    Alphabet m_alphabet = emptyAlphabet();
    int m_letterCount = 0;
    tarrow::LetterSplitter m_board; // the letter rule of the board's letters
    int m_level = 0;
    int m_wordListLevel = 1;
    // The playable rows of the list, when one is held.
    bool m_hasList = false;
    // One bit a row: set where the row can be played. A list of many
    // thousand rows fits in a few pages.
    std::vector<quint64> m_playable;
    int m_playableCount = 0;
    void markPlayable();
    int m_wordCount = 0;
    int m_offered = 0;
    State m_state = State::NoWord;
    QString m_word;
    QStringList m_wordLetters; // the word cut into the board's letters
    QStringList m_row;         // "?" or the letter, one entry a letter
    int m_wrongGuesses = 0;
    // Counters go past the 16-bit range without harm.
    qint64 m_reprievedCount = 0;
    qint64 m_hangedCount = 0;
};

} // namespace hangman
