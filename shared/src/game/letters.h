#pragma once
// The suite's one letter rule: a letter of a letter table may be written
// with more than one character ("ch", "ll"), and counts as one letter.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace tarrow {

// Splits word into letters of the table. Where letters overlap ("c", "h" and
// "ch"), the split that covers the whole word with the longest letters first
// wins; a character no letter covers stands alone, so every character of
// the word lands in exactly one part.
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

// Whether word can be made from the letters (a convenience over LetterBag).
bool canMakeFromLetters(QStringView word, const QStringList &letters);

// What makes a letter table unusable for a board of at most maxLetters
// letters: empty, too long, or a row without a letter. "" when it is fine.
QString letterTableProblem(const QStringList &letters, int maxLetters);

} // namespace tarrow
