#pragma once
// Anagram's rules and state, with no window: the word queries, the draw of a
// record, the scramble, the score and its counters, the letter test of
// another word, and where the special-letter buttons and their frame go.
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

namespace anagram {

// The title of message boxes.
inline constexpr const char *kProgramTitle = "Anagram";

// Counts and scores are 16-bit: they stop at the ends of that range.
inline constexpr int kCounterMin = -32768;
inline constexpr int kCounterMax = 32767;
int addClamped(int value, int change);

// Leading and trailing blanks removed (blanks only, not other white space).
QString trimBlanks(const QString &text);

// The stored lengths asked are 3 up to below this bound: 5 for a score of 9
// or less, one more for every ten points above.
int lengthBound(int score);
// The side's words of the allowed lengths, as Word and ID. A positive score
// writes its bound right after "size <"; any other ends in "size < 5;".
QString lengthQuery(const QString &side, int score);
// Every word of the side, as Word and ID.
QString sideWordsQuery(const QString &side);
// The rows whose side word equals the one bound parameter, as Word and ID.
QString lookupQuery(const QString &side);

// The record drawn out of n for a uniform r in [0, 1): r × n + 1 made whole,
// halves to even, so 1 .. n + 1, the ends half as often as the numbers between.
int drawNumber(int n, double r);
// The place in the rest of a word for r: rest length × r made whole (double
// precision, halves to even); only 1 .. rest length is taken.
int scramblePlace(int restLength, double r);

struct Scramble {
    QString spaced; // each character followed by one blank
    QString plain;
    // The work it took: places of the rest looked at or moved.
    qint64 steps = 0;
};
// Takes the characters of word in an order drawn from random: each place
// is drawn again until it lies in the rest. Every character lands once.
Scramble scramble(const QString &word, const std::function<double()> &random);
// The spaced form of a plain scramble.
QString spacedLetters(const QString &plain);

// A word held in lower case can be asked when it holds no blank and no
// apostrophe, is not empty, and has two different characters (else every
// order of its letters spells it).
bool holdsBlankOrApostrophe(const QString &word);
bool canBeAsked(const QString &word);
// The first turn of the word's characters that spells something else; ""
// when there is none.
QString otherOrder(const QString &word);

// Another word is offered only when each of its characters occurs in the
// asked word (case-sensitive; how often is not compared).
bool passesLetterTest(const QString &typed, const QString &asked);

// A letter of the table gets a button when it sorts before "a" or after "z"
// and after " ", whole strings compared by character code.
bool isSpecialLetter(const QString &letter);

// Special-letter buttons and their frame, in twips: button c (from 0) inside
// the frame; the frame's size for count buttons; its left on the window.
inline constexpr int kSpecialButtonSize = 495;
inline constexpr int kSpecialFrameTop = 2160;
QPoint specialButtonPlace(int c);
QSize specialFrameSize(int count);
double specialFrameLeft(int frameWidth);

// The window's client area and its outer width: the client with the two
// three-pixel sides of a fixed single border.
inline constexpr int kClientWidth = 6690;
inline constexpr int kClientHeight = 4920;
inline constexpr int kOuterWidth = kClientWidth + 2 * 45;

// Draws from one list before the game stops drawing at random.
inline constexpr int kMaxDraws = 1000;

// The list a draw reads: the rows of the length query as the window's data
// control holds them.
class WordRows {
public:
    virtual ~WordRows() = default;
    virtual int count() const = 0;
    // Record k, from 1 to count(): its word as stored, and its WordID.
    virtual QString word(int k) const = 0;
    virtual QString wordId(int k) const = 0;
};

// The game: the score, and the anagram on show with the word asked, its
// WordID, its scramble and the tries on it. The window reads the words from
// the dictionary, hands it their rows and the player's answers, and shows it.
class AnagramRules {
public:
    int score() const { return m_score; }
    int tries() const { return m_tries; }
    QString scoreText() const { return QString::number(m_score); }
    void resetScore() { m_score = 0; }

    // A new anagram is being drawn: no tries yet, and nothing asked until ask().
    void newAnagram();
    // A new anagram drawn from rows and asked: a record at random (1 .. n + 1,
    // the last finding no word), drawn again while its word, in lower case,
    // holds a blank or an apostrophe or its scramble spells it; after
    // kMaxDraws draws, one of the records that can be asked. False, with
    // nothing asked, when no record can be.
    bool draw(const WordRows &rows, const std::function<double()> &random);
    // The record of rows the word asked was drawn from; 0 when none.
    int drawnRecord() const { return m_record; }
    // The drawn word (lower case) with its WordID, shown in this scramble.
    void ask(const QString &word, const QString &wordId, Scramble scramble);
    // An anagram waits for its answer or for the next one.
    bool hasAnagram() const { return m_hasAnagram; }
    // The word asked, or the other word accepted in its place, with its WordID.
    const QString &askedWord() const { return m_word; }
    const QString &askedWordId() const { return m_wordId; }
    const Scramble &scramble() const { return m_scramble; }

    // One Enter on the anagram.
    void countTry() { m_tries = addClamped(m_tries, 1); }
    // The answer, its blanks removed, spells the word asked.
    bool isRight(const QString &answer) const { return answer == m_word; }
    // A right answer or an accepted other word: 2 on the first try, 1 on the second.
    void scoreAnswer() { m_score = addClamped(m_score, 3 - m_tries); }
    // Enter on an empty box.
    void chargeEmptyAnswer() { m_score = addClamped(m_score, -1); }
    // Whether the answer may be another dictionary word: not empty, and made
    // only of characters of the word asked.
    bool mayBeOtherWord(const QString &answer) const
    {
        return !answer.isEmpty() && passesLetterTest(answer, m_word);
    }
    // The dictionary knows the answer: it scores, and takes the asked word's
    // place as the word shown and spoken.
    void acceptOtherWord(const QString &word, const QString &wordId);
    // The second wrong Enter reveals the word.
    bool revealsWord() const { return m_tries > 1; }

    QString lengthQuery(const QString &side) const { return anagram::lengthQuery(side, m_score); }

private:
    int m_score = 0;
    int m_tries = 0;
    bool m_hasAnagram = false;
    int m_record = 0;
    QString m_word;
    QString m_wordId;
    Scramble m_scramble;
};

} // namespace anagram
