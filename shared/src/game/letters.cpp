/*
 * Splits words into the letters of a letter table, where one letter may be several characters, and
 * tests whether a word can be laid from a fixed multiset of letters. LetterSplitter indexes the
 * table once by each letter's first UTF-16 unit, with direct arrays for units below U+0300. Its
 * walk then covers the word stretch by stretch, preferring longer letters that still let the cover
 * reach the stretch's end. split and spellsWhole build on those indices. LetterBag either tallies
 * single characters or backtracks over multi-character letters.
 */
#include "game/letters.h"

#include <QSet>

#include <algorithm>
#include <array>

namespace tarrow {

namespace {

// Letters by length, longest first, so "ch" is tried before "c"; the table's
// order among letters of one length.
QStringList longestFirst(const QStringList &letters)
{
    // Empty strings and repeats are dropped first, which lets later code read letter.at(0). The
    // stable sort keeps table order within one length: "c", "ch", "h" becomes "ch", "c", "h".
    QStringList sorted;
    QSet<QString> seen;
    for (const QString &letter : letters) {
        if (!letter.isEmpty() && !seen.contains(letter)) {
            seen.insert(letter);
            sorted << letter;
        }
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return sorted;
}

// Marks for positions of one word; short words need no allocation.
class Marks {
public:
    // Up to 64 positions live in the in-object array, more in a heap vector; every mark starts at
    // 0.
    explicit Marks(qsizetype size)
    {
        if (size_t(size) > m_small.size()) {
            m_large.assign(size_t(size), 0);
            m_data = m_large.data();
        } else {
            m_small.fill(0);
            m_data = m_small.data();
        }
    }
    char &operator[](qsizetype i) { return m_data[i]; }

private:
    std::array<char, 64> m_small;
    std::vector<char> m_large;
    char *m_data;
};

} // namespace

LetterSplitter::LetterSplitter(const QStringList &letters) : m_letters(longestFirst(letters))
{
    // Each new first unit gets its place in the sorted m_firstUnits, and an empty list is inserted
    // at the same index of m_byFirstUnit, so the two vectors stay parallel.
    for (qsizetype i = 0; i < m_letters.size(); ++i) {
        const QString &letter = m_letters[i];
        if (letter.size() != 1)
            m_singleUnits = false;
        const char16_t first = letter.at(0).unicode();
        const auto at = std::lower_bound(m_firstUnits.begin(), m_firstUnits.end(), first);
        const auto slot = size_t(at - m_firstUnits.begin());
        if (at == m_firstUnits.end() || *at != first) {
            m_firstUnits.insert(at, first);
            m_byFirstUnit.insert(m_byFirstUnit.begin() + qsizetype(slot), std::vector<int>());
        }
        // m_letters is longest first, so each list is too.
        m_byFirstUnit[slot].push_back(int(i));
    }
    // Filled only after all inserts, because inserting a new first unit shifts the slot numbers of
    // those after it.
    m_nearSlots.fill(-1);
    for (size_t slot = 0; slot < m_firstUnits.size(); ++slot) {
        if (m_firstUnits[slot] < m_nearSlots.size())
            m_nearSlots[m_firstUnits[slot]] = qint16(slot);
    }
    m_nearSingles.fill(false);
    for (const QString &letter : std::as_const(m_letters)) {
        if (letter.size() == 1 && letter.at(0).unicode() < m_nearSingles.size())
            m_nearSingles[letter.at(0).unicode()] = true;
    }
}

const std::vector<int> *LetterSplitter::startingWith(char16_t unit) const
{
    // Units below U+0300 are looked up directly; others by binary search in m_firstUnits.
    if (unit < m_nearSlots.size()) {
        const int slot = m_nearSlots[unit];
        return slot < 0 ? nullptr : &m_byFirstUnit[size_t(slot)];
    }
    const auto at = std::lower_bound(m_firstUnits.begin(), m_firstUnits.end(), unit);
    if (at == m_firstUnits.end() || *at != unit)
        return nullptr;
    return &m_byFirstUnit[size_t(at - m_firstUnits.begin())];
}

template <typename Part> bool LetterSplitter::walk(QStringView word, Part &&part) const
{
    const qsizetype n = word.size();
    auto letterAt = [&](qsizetype at, int letter) {
        const QString &l = m_letters[letter];
        return at + l.size() <= n && word.mid(at, l.size()) == l;
    };
    // reach marks positions a chain of letters from the stretch start can arrive at. finishes
    // marks positions from which a chain can still end exactly at the stretch end. Both are
    // cleared over each stretch after use.
    Marks reach(n + 1);
    Marks finishes(n + 1);
    qsizetype at = 0;
    while (at < n) {
        // The longest stretch from here that table letters cover whole.
        reach[at] = 1;
        qsizetype end = at;
        // end grows as letters land further on, so this follows every position reachable from at.
        // With letters "c", "h", "ch" and the word "chat": "c" gives 1, "ch" gives 2, "h" from 1
        // gives 2, and "a" has none, so end is 2.
        for (qsizetype p = at; p <= end && p < n; ++p) {
            if (!reach[p])
                continue;
            if (const std::vector<int> *candidates = startingWith(word[p].unicode())) {
                for (const int letter : *candidates) {
                    if (letterAt(p, letter)) {
                        const qsizetype next = p + m_letters[letter].size();
                        reach[next] = 1;
                        end = std::max(end, next);
                    }
                }
            }
        }
        for (qsizetype p = at; p <= end; ++p)
            reach[p] = 0;
        // end equal to at means no letter of the table matches at this position.
        if (end == at) {
            // No letter starts here: the character stands alone (a surrogate pair whole).
            const qsizetype len = word[at].isHighSurrogate() && at + 1 < n && word[at + 1].isLowSurrogate() ? 2 : 1;
            if (!part(at, len, false))
                return false;
            at += len;
            continue;
        }
        // Where a cover of the stretch can go on to its end; then the
        // longest letter that keeps such a cover possible, at each step.
        const qsizetype stretch = at;
        finishes[end] = 1;
        // A backward pass: p finishes when some letter from p lands on a finishing position within
        // end. For "chat": finishes[2], then [1] via "h", then [0] via "ch".
        for (qsizetype p = end - 1; p >= at; --p) {
            if (const std::vector<int> *candidates = startingWith(word[p].unicode())) {
                for (const int letter : *candidates) {
                    const qsizetype next = p + m_letters[letter].size();
                    if (next <= end && finishes[next] && letterAt(p, letter)) {
                        finishes[p] = 1;
                        break;
                    }
                }
            }
        }
        // Forward again, taking at each step the first (longest) letter that lands on a finishing
        // position. "chat" thus gives "ch", and then "a" and "t" stand alone.
        while (at < end) {
            // end was reached by a chain from the stretch start, so finishes[at] holds there. Each
            // step also lands on a finishing position, so a matching letter, and a non-null list,
            // exists at every at.
            for (const int letter : *startingWith(word[at].unicode())) {
                const qsizetype next = at + m_letters[letter].size();
                if (next <= end && finishes[next] && letterAt(at, letter)) {
                    if (!part(at, next - at, true))
                        return false;
                    at = next;
                    break;
                }
            }
        }
        // Cleared from the stretch's start, as at has moved to end by now.
        for (qsizetype p = stretch; p <= end; ++p)
            finishes[p] = 0;
    }
    return true;
}

QStringList LetterSplitter::split(QStringView word) const
{
    QStringList parts;
    // Letters and lone characters both become parts; the isLetter flag is not needed here.
    walk(word, [&](qsizetype at, qsizetype length, bool) {
        parts << word.mid(at, length).toString();
        return true;
    });
    return parts;
}

bool LetterSplitter::spellsWhole(QStringView word) const
{
    // When every letter is one unit, a character is a letter exactly when some letter starts with
    // it.
    if (m_singleUnits) {
        // Every character must be a letter of the table on its own.
        return std::all_of(word.begin(), word.end(), [&](QChar c) { return startingWith(c.unicode()) != nullptr; });
    }
    // Fast path: every unit below U+0300 and a letter alone.
    if (std::all_of(word.begin(), word.end(), [&](QChar c) { return isLetterAlone(c.unicode()); }))
        return true;
    // The split leaves no character alone exactly when letters cover the
    // word from its start to its end: a stretch ends only where no letter
    // goes on from any point it reaches.
    const qsizetype n = word.size();
    Marks reach(n + 1);
    reach[0] = 1;
    qsizetype farthest = 0;
    // Stops once no reached position lies ahead. With letters "ch", "a": "cha" reaches 2 then 3,
    // giving true. "ca" reaches nothing past 0, giving false.
    for (qsizetype p = 0; p < n && p <= farthest; ++p) {
        if (!reach[p])
            continue;
        const std::vector<int> *candidates = startingWith(word[p].unicode());
        if (!candidates)
            continue;
        for (const int letter : *candidates) {
            const QString &l = m_letters[letter];
            const qsizetype next = p + l.size();
            // A one-unit candidate already matches, since it was found by this very unit.
            if (next <= n && (l.size() == 1 || word.mid(p, l.size()) == l)) {
                reach[next] = 1;
                farthest = std::max(farthest, next);
            }
        }
    }
    return reach[n] != 0;
}

// Builds a new splitter, with its indices, on every call.
QStringList splitIntoLetters(QStringView word, const QStringList &letters) { return LetterSplitter(letters).split(word); }

LetterBag::LetterBag(const QStringList &letters)
{
    for (const QString &letter : letters) {
        if (letter.isEmpty())
            continue;
        // A linear search, so building costs grow with the square of the table's length. With the
        // table "a", "b", "a", m_distinct is "a", "b" and m_counts is 2, 1.
        const qsizetype i = m_distinct.indexOf(letter);
        if (i >= 0) {
            ++m_counts[size_t(i)];
        } else {
            m_distinct << letter;
            m_counts.push_back(1);
            if (letter.size() != 1)
                m_singleUnits = false;
        }
    }
    // m_units is parallel to m_distinct and m_counts, so a found unit's offset indexes the counts.
    if (m_singleUnits) {
        for (const QString &letter : std::as_const(m_distinct))
            m_units.push_back(letter.at(0).unicode());
    }
}

bool LetterBag::canMake(QStringView word) const
{
    if (m_singleUnits) {
        // Counting is enough when every letter is one character.
        constexpr size_t kOnStack = 256;
        std::array<int, kOnStack> small;
        std::vector<int> large;
        int *left = small.data();
        // More than 256 distinct letters need a heap copy of the counts.
        if (m_counts.size() > kOnStack) {
            large = m_counts;
            left = large.data();
        } else {
            std::copy(m_counts.begin(), m_counts.end(), small.begin());
        }
        // With the bag "a", "a", "b": for "aba" the counts go 1, 0, 0, giving true. For "abb" the
        // second "b" finds 0, giving false.
        for (const QChar c : word) {
            // A letter table is short: a look along it is quicker than a map.
            const auto unit = std::find(m_units.begin(), m_units.end(), c.unicode());
            if (unit == m_units.end())
                return false;
            int &count = left[unit - m_units.begin()];
            if (count == 0)
                return false;
            --count;
        }
        return true;
    }
    // With multi-character letters, counting is not enough: every split is tried by backtracking
    // on a copy of the counts.
    std::vector<int> left = m_counts;
    return canMakeFrom(word, left);
}

bool LetterBag::canMakeFrom(QStringView rest, std::vector<int> &left) const
{
    if (rest.isEmpty())
        return true;
    for (qsizetype i = 0; i < m_distinct.size(); ++i) {
        // Each distinct letter still available that begins the rest is tried. Its count is put
        // back after the try, so later tries see the same counts. With one each of "ch", "c", "h",
        // the word "cch" succeeds via "c" then "ch".
        if (left[size_t(i)] > 0 && rest.startsWith(m_distinct[i])) {
            --left[size_t(i)];
            const bool made = canMakeFrom(rest.mid(m_distinct[i].size()), left);
            ++left[size_t(i)];
            if (made)
                return true;
        }
    }
    return false;
}

QString letterTableProblem(const QStringList &letters, int maxLetters)
{
    if (letters.isEmpty())
        return QStringLiteral("The letter table has no letter.");
    // The length is checked before the rows, so a table both too long and with a blank row reports
    // its length.
    if (letters.size() > maxLetters)
        return QStringLiteral("The letter table has %1 letters; at most %2 can be used.")
            .arg(letters.size())
            .arg(maxLetters);
    // A row of only spaces counts as holding no letter; rows are reported counting from 1.
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (letters[i].trimmed().isEmpty())
            return QStringLiteral("Row %1 of the letter table holds no letter.").arg(i + 1);
    }
    return QString();
}

} // namespace tarrow
