/*
 * Holds the game's rules without any window, plus the computer's word scan. WordweaveRules keeps
 * the dealt cells, the word being judged and a found-words string in which each word sits between
 * two blanks, so a search for " word " matches whole words only. canFormWord normalises its
 * argument in place, then asks a LetterBag built from the current cells. WordScan::take trims and
 * lower-cases each row's text inside the caller's buffer, and copies the word only for characters
 * it cannot lower in place. It appends each kept word, with a space before it, to one growing
 * list.
 */
#include "wordweaverules.h"

#include <algorithm>

namespace wordweave {

QString normalisedWord(const QString &entry) { return entry.trimmed().toLower(); }

// The user look-up starts as the whole UserWords table over HomeWord, the same state that
// resetLookups restores.
WordweaveRules::WordweaveRules(QString &languageSide)
    : m_lookup(languageSide), m_userQuery(QStringLiteral("UserWords")), m_userWordField(QStringLiteral("HomeWord"))
{
    // Every cell stays empty until the first deal.
    m_cells.fill(QString());
}

void WordweaveRules::resetLookups()
{
    m_lookup.reset();
    m_userQuery = QStringLiteral("UserWords");
    m_userWordField = QStringLiteral("HomeWord");
}

// The field is the program's own; the player's word is always the bound "?".
QString WordweaveRules::userLookupQuery() const
{
    return QStringLiteral("select %1 from UserWords where %1 = ?;").arg(m_userWordField);
}

// Copies the sixteen cells row by row. canFormWord builds a fresh bag from this copy on each call,
// so a new deal needs no other step.
QStringList WordweaveRules::cells() const { return QStringList(m_cells.begin(), m_cells.end()); }

bool WordweaveRules::canFormWord(QString &word) const
{
    word = normalisedWord(word);
    if (word.isEmpty())
        return false;
    return tarrow::LetterBag(cells()).canMake(word);
}

bool WordweaveRules::alreadyFound(const QString &word) const
{
    // The blanks on both sides keep a word from matching inside another: with " cat " listed, "at"
    // is not found, because " at " does not occur in it.
    return m_found.contains(QLatin1Char(' ') + word + QLatin1Char(' '));
}

void WordweaveRules::acceptWord(const QString &word)
{
    m_found += QLatin1Char(' ') + word + QLatin1Char(' ');
    ++m_score;
}

void WordweaveRules::newRound()
{
    m_score = 0;
    m_found.clear();
}

bool WordScan::take(QString &buffer)
{
    qsizetype begin = 0, end = buffer.size();
    const QChar *text = buffer.constData();
    while (begin < end && text[begin].isSpace())
        ++begin;
    while (end > begin && text[end - 1].isSpace())
        --end;
    // Rows of fewer than three characters after trimming are dropped before the buffer is changed;
    // "  go " spans only two.
    if (end - begin < kMinWordLength)
        return false;

    // Lower-case in place; the rare letters whose small form is longer, or
    // that lie outside the basic plane, take the general way.
    QChar *d = buffer.data();
    bool inPlace = true;
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t u = d[i].unicode();
        if (u < 0x80) {
            // ASCII capitals drop by 32: 'C' (67) becomes 'c' (99).
            if (u >= 'A' && u <= 'Z')
                d[i] = QChar(char16_t(u + 32));
        } else if (QChar::isSurrogate(u) || u == 0x0130) {
            inPlace = false;
            break;
        } else {
            d[i] = QChar(char16_t(QChar::toLower(char32_t(u))));
        }
    }
    QStringView word(d + begin, end - begin);
    // The fallback lowers the whole trimmed word through QString and keeps the result in m_slow,
    // so the view stays valid.
    if (!inPlace) {
        m_slow = word.toString().toLower();
        word = m_slow;
    }
    // Only the word kept last is compared. A repeat that comes right after it is refused, but one
    // that comes later is kept again.
    if (!m_bag.canMake(word) || word == QStringView(m_previous))
        return false;
    // Copies into the existing storage of m_previous rather than building a new string.
    m_previous.resize(word.size());
    std::copy(word.begin(), word.end(), m_previous.begin());
    // Reserves at least double the needed size, and 4096 at first: with 10 characters used and a
    // 3-letter word, max(4096, 2 × 14) = 4096.
    if (m_list.capacity() - m_list.size() < word.size() + 1)
        m_list.reserve(std::max<qsizetype>(4096, 2 * (m_list.size() + word.size() + 1)));
    m_list += QLatin1Char(' ');
    m_list += word;
    ++m_count;
    return true;
}

} // namespace wordweave
