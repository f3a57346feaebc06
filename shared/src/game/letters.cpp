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

// Fills parts with a split of word from position at that uses only table
// letters; false when none covers the rest.
bool splitFrom(QStringView word, qsizetype at, const QStringList &sorted, QStringList &parts)
{
    if (at == word.size())
        return true;
    for (const QString &letter : sorted) {
        if (word.mid(at).startsWith(letter)) {
            parts << letter;
            if (splitFrom(word, at + letter.size(), sorted, parts))
                return true;
            parts.removeLast();
        }
    }
    return false;
}

} // namespace

QStringList splitIntoLetters(QStringView word, const QStringList &letters)
{
    const QStringList sorted = longestFirst(letters);
    QStringList parts;
    qsizetype at = 0;
    while (at < word.size()) {
        // The longest stretch from here that table letters cover whole.
        QStringList covered;
        qsizetype end = word.size();
        for (; end > at; --end) {
            covered.clear();
            if (splitFrom(word.mid(0, end), at, sorted, covered))
                break;
        }
        if (end > at) {
            parts += covered;
            at = end;
        } else {
            // No letter starts here: the character stands alone (a surrogate pair whole).
            const qsizetype n = word[at].isHighSurrogate() && at + 1 < word.size() ? 2 : 1;
            parts << word.mid(at, n).toString();
            at += n;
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
        m_slotOfUnit.assign(0x10000, -1);
        for (qsizetype i = 0; i < m_distinct.size(); ++i)
            m_slotOfUnit[m_distinct[i].at(0).unicode()] = std::int16_t(i);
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
            const int slot = m_slotOfUnit[c.unicode()];
            if (slot < 0 || left[slot] == 0)
                return false;
            --left[slot];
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
