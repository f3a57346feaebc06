#pragma once
// Wordweave's rules, with no window: the letters in memory, the deal, the
// grid test, the word being judged, the player's words and score, and where
// the look-ups of both dictionaries go.
#include "game/letters.h"
#include "game/lettertable.h"
#include "game/wordlookup.h"
#include "settings/settings.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>

namespace wordweave {

constexpr int kGridSize = 4;
constexpr int kAlphabetSize = 151;
constexpr int kMinWordLength = 3;

using Alphabet = tarrow::BoardLetters<kAlphabetSize>::Alphabet;

// An entry as the game judges it: no blanks around it, in lower case.
QString normalisedWord(const QString &entry);

class WordweaveRules {
public:
    // languageSide: where the program keeps the side its word recordings follow.
    explicit WordweaveRules(QString &languageSide = tarrow::globals().languageSide);

    // The start-up state of the look-ups: the main dictionary's Default by
    // its Word, the user dictionary's whole table.
    void resetLookups();
    // Where the main-dictionary look-ups go; the authoring steps change it.
    tarrow::WordLookup &lookup() { return m_lookup; }
    const tarrow::WordLookup &lookup() const { return m_lookup; }
    // The record source of the user-dictionary look-up: the table UserWords
    // until a word is first looked up there.
    const QString &userQuery() const { return m_userQuery; }
    // The field of UserWords holding a word.
    const QString &userWordField() const { return m_userWordField; }
    // The user-dictionary look-up of one word (the one "?").
    QString userLookupQuery() const;
    // Points the user-dictionary look-up at the word being judged.
    void lookUpInUserDictionary() { m_userQuery = userLookupQuery(); }

    // What makes a letter table unusable here ("" when it is fine).
    static QString letterTableProblem(const QStringList &letters) { return Letters::problem(letters); }
    // Takes a letter table (lower-cased, checked with letterTableProblem).
    void setLetters(const QStringList &letters) { m_letters.set(letters); }
    const Alphabet &alphabet() const { return m_letters.alphabet(); }
    int letterCount() const { return m_letters.count(); }

    // Deals the sixteen cells row by row from the program's random source.
    void rollLetters() { m_letters.deal(m_cells); }
    const QString &cell(int row, int column) const { return m_cells[std::size_t(row * kGridSize + column)]; }
    QStringList cells() const;

    // Whether word can be laid on the grid with each cell used at most once:
    // some split of it into the grid's letters. word leaves trimmed and in
    // lower case. The empty word cannot.
    bool canFormWord(QString &word) const;

    // The entry becomes the word being judged, trimmed and in lower case.
    void takeEntry(const QString &entry) { m_currentWord = normalisedWord(entry); }
    // The word being judged; "" before the first.
    const QString &currentWord() const { return m_currentWord; }
    // The grid test on the word being judged.
    bool canFormCurrentWord() { return canFormWord(m_currentWord); }
    bool currentWordFound() const { return alreadyFound(m_currentWord); }
    // The word being judged is accepted: listed, one point more.
    void acceptCurrentWord() { acceptWord(m_currentWord); }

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
    using Letters = tarrow::BoardLetters<kAlphabetSize>;

    tarrow::WordLookup m_lookup;
    QString m_userQuery;
    QString m_userWordField;
    Letters m_letters;
    std::array<QString, kGridSize * kGridSize> m_cells;
    QString m_currentWord;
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
