#include "game/letters.h"

#include <algorithm>
#include <array>

namespace tarrow {

namespace {

// Letters by length, longest first, so "ch" is tried before "c".
QStringList longestFirst(const QStringList &letters)
{
    QStringList sorted;
    for (const QString &letter : letters) {
        if (!letter.isEmpty() && !sorted.contains(letter))
            sorted << letter;
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return sorted;
}

} // namespace

QStringList splitIntoLetters(QStringView word, const QStringList &letters)
{
    const QStringList sorted = longestFirst(letters);
    const qsizetype n = word.size();
    auto letterAt = [&](qsizetype at, const QString &letter) { return word.mid(at).startsWith(letter); };
    QStringList parts;
    std::vector<char> reach(size_t(n) + 1);
    std::vector<char> finishes(size_t(n) + 1);
    qsizetype at = 0;
    while (at < n) {
        // The longest stretch from here that table letters cover whole.
        std::fill(reach.begin(), reach.end(), 0);
        reach[size_t(at)] = 1;
        qsizetype end = at;
        for (qsizetype p = at; p < n; ++p) {
            if (!reach[size_t(p)])
                continue;
            for (const QString &letter : sorted) {
                if (letterAt(p, letter)) {
                    reach[size_t(p + letter.size())] = 1;
                    end = std::max(end, p + letter.size());
                }
            }
        }
        if (end == at) {
            // No letter starts here: the character stands alone (a surrogate pair whole).
            const qsizetype len = word[at].isHighSurrogate() && at + 1 < n && word[at + 1].isLowSurrogate() ? 2 : 1;
            parts << word.mid(at, len).toString();
            at += len;
            continue;
        }
        // Where a cover of the stretch can go on to its end; then the
        // longest letter that keeps such a cover possible, at each step.
        std::fill(finishes.begin(), finishes.end(), 0);
        finishes[size_t(end)] = 1;
        for (qsizetype p = end - 1; p >= at; --p) {
            for (const QString &letter : sorted) {
                if (p + letter.size() <= end && finishes[size_t(p + letter.size())] && letterAt(p, letter)) {
                    finishes[size_t(p)] = 1;
                    break;
                }
            }
        }
        while (at < end) {
            for (const QString &letter : sorted) {
                if (at + letter.size() <= end && finishes[size_t(at + letter.size())] && letterAt(at, letter)) {
                    parts << letter;
                    at += letter.size();
                    break;
                }
            }
        }
    }
    return parts;
}

LetterBag::LetterBag(const QStringList &letters)
{
    for (const QString &letter : letters) {
        if (letter.isEmpty())
            continue;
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
        if (m_counts.size() > kOnStack) {
            large = m_counts;
            left = large.data();
        } else {
            std::copy(m_counts.begin(), m_counts.end(), small.begin());
        }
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
    std::vector<int> left = m_counts;
    return canMakeFrom(word, left);
}

bool LetterBag::canMakeFrom(QStringView rest, std::vector<int> &left) const
{
    if (rest.isEmpty())
        return true;
    for (qsizetype i = 0; i < m_distinct.size(); ++i) {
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

bool canMakeFromLetters(QStringView word, const QStringList &letters) { return LetterBag(letters).canMake(word); }

QString letterTableProblem(const QStringList &letters, int maxLetters)
{
    if (letters.isEmpty())
        return QStringLiteral("The letter table has no letter.");
    if (letters.size() > maxLetters)
        return QStringLiteral("The letter table has %1 letters; at most %2 can be used.")
            .arg(letters.size())
            .arg(maxLetters);
    for (qsizetype i = 0; i < letters.size(); ++i) {
        if (letters[i].trimmed().isEmpty())
            return QStringLiteral("Row %1 of the letter table holds no letter.").arg(i + 1);
    }
    return QString();
}

} // namespace tarrow
