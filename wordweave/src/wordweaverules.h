#pragma once
// Wordweave's rules, with no window: the letters in memory, the deal, the
// grid test, the player's words and score, and the texts of the queries.
#include "game/letters.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace wordweave {

// Program-wide state of the game: where the look-ups go.
extern QString userQuery;     // record source of the user-dictionary look-up
extern QString userWordField; // the field of UserWords holding a word
extern QString wordTable;     // "Default" until the authoring window's Return, then "words"
extern QString wordField;     // "Word" until then, then "targetword" or "homeword"

// Sets the four to their start-up values.
void resetProgramState();
// While wordField reads "word" the look-ups keep their start-up forms.
bool usesStartupForms();

// The main-dictionary look-up of one word (the one "?"), as Word and ID.
QString wordLookupQuery();
// The user-dictionary look-up of one word (the one "?").
QString userLookupQuery();
// The computer's list: every word with its ID, in word order.
QString computerListQuery();
// The word list of the side that the authoring window's Return leaves in place.
QString sideWordListQuery();

constexpr int kGridSize = 4;
constexpr int kAlphabetSize = 151;
constexpr int kMinWordLength = 3;

using Alphabet = std::array<QString, kAlphabetSize>;

// An entry as the game judges it: no blanks around it, in lower case.
QString normalisedWord(const QString &entry);

class WordweaveRules {
public:
    WordweaveRules();

    // What makes a letter table unusable here ("" when it is fine).
    static QString letterTableProblem(const QStringList &letters);
    // Takes a letter table (lower-cased, checked with letterTableProblem).
    void setLetters(const QStringList &letters);
    const Alphabet &alphabet() const { return m_alphabet; }
    int letterCount() const { return m_letterCount; }

    // Deals the sixteen cells row by row from the program's random source.
    void rollLetters();
    const QString &cell(int row, int column) const { return m_cells[std::size_t(row * kGridSize + column)]; }
    // The character code of the first character of a cell's letter.
    int cellCode(int row, int column) const { return m_codes[std::size_t(row * kGridSize + column)]; }
    QStringList cells() const;

    // Whether word can be laid on the grid with each cell used at most once:
    // some split of it into the grid's letters. word leaves trimmed and in
    // lower case. The empty word cannot.
    bool canFormWord(QString &word) const;

    // The found-words text: " word " for each word the player found, or the
    // computer's list.
    const QString &foundText() const { return m_found; }
    bool alreadyFound(const QString &word) const;
    // Lists the word and scores one point.
    void acceptWord(const QString &word);
    // The computer's list takes the place of the player's words.
    void showComputerList(const QString &list) { m_found = list; }
    qint64 playerScore() const { return m_score; }
    // A new deal: no score, nothing found.
    void newRound();

private:
    Alphabet m_alphabet;
    int m_letterCount = 0;
    std::array<QString, kGridSize * kGridSize> m_cells;
    std::array<int, kGridSize * kGridSize> m_codes{};
    QString m_found;
    qint64 m_score = 0;
};

// The computer's scan of a word list, with nothing allocated per word.
// Feed it each row's text; it keeps the words of at least 3 characters that
// the bag allows, lower-cased, skipping a word equal to the one kept last.
class WordScan {
public:
    explicit WordScan(const tarrow::LetterBag &bag) : m_bag(bag) {}
    // Tests one row's word (its text in buffer, which the scan may change).
    // True when it was kept.
    bool take(QString &buffer);
    // " word" for each kept word.
    const QString &list() const { return m_list; }
    qint64 count() const { return m_count; }

private:
    const tarrow::LetterBag &m_bag;
    QString m_list;
    qint64 m_count = 0;
    QString m_previous;
    QString m_slow; // for the few words whose small letters need more room
};

} // namespace wordweave
