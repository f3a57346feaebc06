#include "hangmanrules.h"

#include "data/dictionary.h"
#include "game/lettertable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace hangman {

Alphabet emptyAlphabet()
{
    Alphabet a;
    a.fill(QStringLiteral("0"));
    return a;
}

BoardLayout boardLayout(int letterCount)
{
    if (letterCount > 28)
        return {8, 6, 8 * kCellTwips, 6 * 413, 825};
    return {7, 4, 7 * kCellTwips, 4 * 413, 0};
}

BelowBoardTops belowBoardTops(int shift) { return {3360 + shift, 3960 + shift, 4560 + shift, 5160 + shift}; }

QString boardCellText(const Alphabet &alphabet, int row, int column, int columns)
{
    const int i = row * columns + column;
    if (i < 0 || i >= kAlphabetSize || alphabet[i] == QLatin1String("0"))
        return QString();
    return alphabet[i];
}

QString startupWordQuery(const QString &side)
{
    return QStringLiteral("select %1 as word from words where %2 > 2 and %2 < 5;")
        .arg(tarrow::sideWordField(side), tarrow::sideSizeField(side));
}

QString levelWordQuery(const QString &side, int level)
{
    return QStringLiteral("select %1 as word from words where %2 > 2 and %2 < %3;")
        .arg(tarrow::sideWordField(side), tarrow::sideSizeField(side), QString::number(level + 5));
}

QString wordIdQuery(const QString &side)
{
    return QStringLiteral("select WordID as ID from Words where %1 = ?;").arg(tarrow::sideWordField(side));
}

QString playedWord(const QString &candidate)
{
    return candidate.trimmed().toLower().normalized(QString::NormalizationForm_C);
}

bool isDrawable(const QString &played)
{
    return !played.isEmpty() && !played.contains(QLatin1Char('-')) && !played.contains(QLatin1Char(' '));
}

QStringList boardLetters(const Alphabet &alphabet, int letterCount)
{
    const BoardLayout layout = boardLayout(letterCount);
    QStringList letters;
    for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            const QString text = boardCellText(alphabet, row, column, layout.columns);
            // A cell that is empty or a lone blank takes no pick.
            if (!text.isEmpty() && text != QLatin1String(" ") && !letters.contains(text))
                letters << text;
        }
    }
    return letters;
}

QStringList wordLetters(const QString &played, const tarrow::LetterSplitter &board) { return board.split(played); }

bool isDrawable(const QString &played, const tarrow::LetterSplitter &board)
{
    return isDrawable(played) && board.spellsWhole(played);
}

bool isDrawableCandidate(QStringView candidate, const tarrow::LetterSplitter &board)
{
    // Most rows need no more than their blanks cut and their letters made
    // small, one character at a time, which a short buffer does without
    // building the played word: below U+0300 no character but U+0130 lowers
    // to more than one, and none takes part in a composition.
    qsizetype first = 0;
    qsizetype last = candidate.size();
    while (first < last && candidate[first].isSpace())
        ++first;
    while (last > first && candidate[last - 1].isSpace())
        --last;
    std::array<char16_t, 32> lowered;
    const qsizetype length = last - first;
    if (length == 0)
        return false;
    if (size_t(length) <= lowered.size()) {
        bool simple = true;
        for (qsizetype i = 0; i < length && simple; ++i) {
            const char16_t c = candidate[first + i].unicode();
            simple = c < 0x300 && c != 0x130;
            lowered[size_t(i)] = c < 0x80 ? (c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c) : char16_t(QChar::toLower(c));
        }
        if (simple) {
            const QStringView played(lowered.data(), length);
            return !played.contains(u'-') && !played.contains(u' ') && board.spellsWhole(played);
        }
    }
    return isDrawable(playedWord(candidate.toString()), board);
}

bool isDrawableCandidate(QUtf8StringView candidate, const tarrow::LetterSplitter &board)
{
    const qsizetype size = candidate.size();
    const auto *bytes = reinterpret_cast<const unsigned char *>(candidate.data());
    // The common row, in one pass: no blank, hyphen or control, and every
    // character, made small, a letter of the board on its own. Below U+0300
    // no character but U+0130 lowers to more than one, and none composes.
    qsizetype at = 0;
    while (at < size) {
        char16_t unit = bytes[at];
        qsizetype next = at + 1;
        if (unit >= 0x80) {
            if ((unit & 0xE0) != 0xC0 || next >= size || (bytes[next] & 0xC0) != 0x80)
                break;
            unit = char16_t(((unit & 0x1F) << 6) | (bytes[next] & 0x3F));
            ++next;
            if (unit < 0xC0 || unit >= 0x300 || unit == 0x130) // also no overlong form, U+0085 or U+00A0
                break;
            unit = char16_t(QChar::toLower(unit));
        } else if (unit <= u' ' || unit == u'-') {
            break;
        } else if (unit >= u'A' && unit <= u'Z') {
            unit = char16_t(unit + 32);
        }
        if (!board.isLetterAlone(unit))
            break;
        at = next;
    }
    if (size > 0 && at == size)
        return true;

    // Else most rows are short and made of characters of one or two bytes:
    // they are decoded into a short buffer. Anything else (longer rows, three
    // or more bytes, a malformed sequence) goes through a QString, decoded as
    // the bound label would show it.
    std::array<char16_t, 64> units;
    size_t n = 0;
    bool simple = true;
    for (qsizetype i = 0; i < size && simple; ++i) {
        if (n == units.size()) {
            simple = false;
        } else if (bytes[i] < 0x80) {
            units[n++] = bytes[i];
        } else if ((bytes[i] & 0xE0) == 0xC0 && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
            const char16_t unit = char16_t(((bytes[i] & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
            simple = unit >= 0x80; // an overlong form is malformed
            units[n++] = unit;
            ++i;
        } else {
            simple = false;
        }
    }
    if (simple)
        return isDrawableCandidate(QStringView(units.data(), qsizetype(n)), board);
    return isDrawableCandidate(QStringView(QString::fromUtf8(candidate.data(), size)), board);
}

int drawIndex(int count, double r)
{
    if (count <= 0)
        return 0;
    return std::clamp(int(std::floor(double(count) * r)), 0, count - 1);
}

bool applyGuess(const QStringList &wordLetters, QStringList &row, const QString &letter, int &wrongGuesses,
                WordState &state)
{
    bool found = false;
    for (qsizetype i = 0; i < wordLetters.size() && i < row.size(); ++i) {
        if (wordLetters[i] == letter) {
            found = true;
            row[i] = letter;
        }
    }
    if (!found)
        ++wrongGuesses;
    if (wrongGuesses >= kMissesToHang)
        state = WordState::Lost;
    else if (row == wordLetters)
        state = WordState::Solved;
    else
        state = WordState::Going;
    return found;
}

void HangmanRules::setLetters(const QStringList &letters)
{
    m_letterCount = int(letters.size());
    // Letters past the board's memory are not kept.
    tarrow::fillAlphabet(m_alphabet, letters, QStringLiteral("0"));
    // The letter rule of this board, prepared once for every word it is asked about.
    m_board = tarrow::LetterSplitter(boardLetters(m_alphabet, m_letterCount));
    m_hasList = false;
}

void HangmanRules::start()
{
    m_level = 0;
    m_wordListLevel = 1;
    m_hasList = false;
}

void HangmanRules::returnFromAuthoring()
{
    m_level = m_wordListLevel == 1 ? 2 : 1;
    m_hasList = false;
}

void HangmanRules::beginList(int rowCount)
{
    m_wordCount = rowCount;
    m_offered = 0;
    m_playable.assign(size_t(std::max(rowCount, 0) + 63) / 64, 0);
    m_playableCount = 0;
    m_hasList = true;
}

void HangmanRules::offerRow(QStringView candidate)
{
    // Only rows that can be played are drawn, so the draw always ends.
    if (m_hasList && isDrawableCandidate(candidate, m_board))
        markPlayable();
    ++m_offered;
}

void HangmanRules::offerRow(QUtf8StringView candidate)
{
    if (m_hasList && isDrawableCandidate(candidate, m_board))
        markPlayable();
    ++m_offered;
}

int HangmanRules::drawRow(double r) const
{
    if (!hasPlayableWord())
        return 0;
    // The row of the k-th mark.
    int k = drawIndex(m_playableCount, r);
    for (size_t word = 0; word < m_playable.size(); ++word) {
        const int marks = std::popcount(m_playable[word]);
        if (k >= marks) {
            k -= marks;
            continue;
        }
        quint64 bits = m_playable[word];
        for (; k > 0; --k)
            bits &= bits - 1;
        return int(word * 64) + std::countr_zero(bits);
    }
    return 0;
}

void HangmanRules::markPlayable()
{
    const size_t word = size_t(m_offered) / 64;
    if (word >= m_playable.size())
        m_playable.resize(word + 1, 0);
    m_playable[word] |= quint64(1) << (m_offered % 64);
    ++m_playableCount;
}

void HangmanRules::playWord(const QString &candidate)
{
    m_word = playedWord(candidate);
    m_wordListLevel = m_level;
    m_wordLetters = wordLetters(m_word, m_board);
    m_row = QStringList(m_wordLetters.size(), QStringLiteral("?"));
    m_wrongGuesses = 0;
    m_state = State::InPlay;
}

void HangmanRules::stopPlay()
{
    m_state = State::NoWord;
    m_wrongGuesses = 0;
    m_row.clear();
}

HangmanRules::Guess HangmanRules::guess(const QString &letter)
{
    Guess result{false, WordState::Going};
    if (m_state != State::InPlay)
        return result;
    result.found = applyGuess(m_wordLetters, m_row, letter, m_wrongGuesses, result.state);
    if (result.state == WordState::Solved)
        ++m_reprievedCount;
    else if (result.state == WordState::Lost)
        ++m_hangedCount;
    if (result.state != WordState::Going)
        m_state = State::Over;
    return result;
}

} // namespace hangman
