#pragma once
// Hangman's rules that need no window: the board layout, the word queries,
// the draw and the judging of one letter.
#include "game/letters.h"

#include <QString>
#include <QStringList>
#include <array>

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
bool isDrawableCandidate(const QString &candidate, const tarrow::LetterSplitter &board);
// The played word cut into the board's letters (a letter may be written
// with two characters, "ch"): the word row shows one "?" for each.
QStringList wordLetters(const QString &played, const tarrow::LetterSplitter &board);
// The row drawn for a uniform r in [0, 1) out of count rows (0 .. count - 1).
int drawIndex(int count, double r);

enum class WordState { Going, Solved, Lost };
constexpr int kMissesToHang = 6;

// Applies a guessed letter to the word row ("?" where not yet found).
// Every place of the letter is revealed; a miss adds one to wrongGuesses.
// Returns whether the letter was found; state says how the word stands.
bool applyGuess(const QString &word, QString &row, const QString &letter, int &wrongGuesses, WordState &state);
// The same by letters: row holds "?" or the letter for each of wordLetters;
// the word is solved when every letter is shown.
bool applyGuess(const QStringList &wordLetters, QStringList &row, const QString &letter, int &wrongGuesses,
                WordState &state);

} // namespace hangman
