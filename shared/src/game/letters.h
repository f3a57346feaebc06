#pragma once
// The suite's one letter rule: a letter of a letter table may be written
// with more than one character ("ch", "ll"), and counts as one letter.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

namespace tarrow {

// The letter rule prepared for one letter table: made once when the table
// is loaded, then asked about every word of a list.
//
// A split cuts a word into letters of the table. Where letters overlap ("c",
// "h" and "ch"), the split that covers the whole word with the longest
// letters first wins; a character no letter covers stands alone, so every
// character of the word lands in exactly one part.
class LetterSplitter {
public:
    LetterSplitter() : LetterSplitter(QStringList()) {}
    explicit LetterSplitter(const QStringList &letters);

    QStringList split(QStringView word) const;
    // Whether the split leaves no character alone: the word is spelt whole
    // by letters of the table. The empty word is.
    bool spellsWhole(QStringView word) const;
    // Whether unit alone is a letter of the table (known for the units below
    // U+0300; false above).
    bool isLetterAlone(char16_t unit) const { return unit < m_nearSingles.size() && m_nearSingles[unit]; }

private:
    // Calls part(start, length, isLetter) for each part of the split, in
    // order; stops early and returns false when part does.
    template <typename Part> bool walk(QStringView word, Part &&part) const;
    // The letters that begin with unit, longest first; null when none does.
    const std::vector<int> *startingWith(char16_t unit) const;

    QStringList m_letters;                // distinct, longest first
    std::vector<char16_t> m_firstUnits;   // sorted
    std::vector<std::vector<int>> m_byFirstUnit; // indices into m_letters, per m_firstUnits entry
    // For the units of the Latin scripts, their entry of m_byFirstUnit without a search (-1: none).
    std::array<qint16, 0x300> m_nearSlots;
    // Those units that are letters on their own: a word made only of them is
    // spelt whole without a search, as most words of a list are.
    std::array<bool, 0x300> m_nearSingles;
    bool m_singleUnits = true;            // every letter is one UTF-16 unit
};

// splitIntoLetters(word, letters) is LetterSplitter(letters).split(word); a
// caller with many words keeps a LetterSplitter instead.
QStringList splitIntoLetters(QStringView word, const QStringList &letters);

// A multiset of letters, such as the cells of a grid: whether a word can be
// laid on it with each letter used at most as often as it occurs, by some
// split of the word into those letters. Comparisons are exact. Built once,
// asked many times; a question allocates nothing when every letter is a
// single character.
class LetterBag {
public:
    explicit LetterBag(const QStringList &letters);
    bool canMake(QStringView word) const;
    // The empty word can always be made.

private:
    bool canMakeFrom(QStringView rest, std::vector<int> &left) const;

    QStringList m_distinct;       // each letter once
    std::vector<int> m_counts;    // how often each occurs
    bool m_singleUnits = true;    // every letter is one UTF-16 unit
    std::vector<char16_t> m_units; // m_distinct's one unit each, when m_singleUnits
};

// What makes a letter table unusable for a board of at most maxLetters
// letters: empty, too long, or a row without a letter. "" when it is fine.
QString letterTableProblem(const QStringList &letters, int maxLetters);

} // namespace tarrow
