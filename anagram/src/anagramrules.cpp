#include "anagramrules.h"

#include "data/dictionary.h"
#include "game/random.h"

#include <algorithm>
#include <vector>

namespace anagram {

int addClamped(int value, int change) { return std::clamp(value + change, kCounterMin, kCounterMax); }

QString trimBlanks(const QString &text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

int lengthBound(int score) { return score > 0 ? score / 10 + 5 : 5; }

QString lengthQuery(const QString &side, int score)
{
    const QString bound = score > 0 ? QString::number(score / 10 + 5) + QLatin1Char(';') : QStringLiteral(" 5;");
    return QLatin1String("select ") + tarrow::sideWordField(side) + QLatin1String(" as Word, WordID as ID from words where ") +
           tarrow::sideSizeField(side) + QLatin1String(" > 2 and ") + tarrow::sideSizeField(side) + QLatin1String(" <") +
           bound;
}

QString sideWordsQuery(const QString &side)
{
    return QLatin1String("select ") + tarrow::sideWordField(side) + QLatin1String(" as Word, WordID as ID from words;");
}

QString lookupQuery(const QString &side)
{
    return QLatin1String("select ") + tarrow::sideWordField(side) + QLatin1String(" as Word, WordID as ID from words where ") +
           tarrow::sideWordField(side) + QLatin1String(" = ?;");
}

int drawNumber(int n, double r) { return tarrow::roundHalfEven(r * double(n) + 1.0); }

int scramblePlace(int restLength, double r) { return tarrow::roundHalfEven(double(restLength) * r); }

Scramble scramble(const QString &word, const std::function<double()> &random)
{
    // A source that keeps giving places outside the rest (a stuck one) must
    // not hang the game: after this many tries the first place is taken.
    constexpr int kPlaceTries = 100;
    Scramble result;
    const qsizetype n = word.size();
    result.spaced.reserve(n * 2);
    result.plain.reserve(n);
    // The rest as marks on the word's places, counted in a Fenwick tree: the
    // p-th character left is found and taken out in about log n steps each,
    // where cutting it out of a string would move the rest (n² for a long word).
    std::vector<qsizetype> left(size_t(n) + 1, 0);
    for (qsizetype i = 1; i <= n; ++i) {
        ++left[size_t(i)];
        const qsizetype up = i + (i & -i);
        if (up <= n)
            left[size_t(up)] += left[size_t(i)];
    }
    result.steps += n;
    qsizetype highest = 1;
    while (highest * 2 <= n)
        highest *= 2;
    for (qsizetype i = 0; i < n; ++i) {
        const int length = int(n - i);
        int p = 0;
        for (int attempt = 0; attempt < kPlaceTries && (p < 1 || p > length); ++attempt)
            p = scramblePlace(length, random());
        if (p < 1 || p > length)
            p = 1;
        // The last place whose count of marks before it is below p.
        qsizetype place = 0;
        qsizetype wanted = p;
        for (qsizetype step = highest; step > 0; step /= 2) {
            ++result.steps;
            if (place + step <= n && left[size_t(place + step)] < wanted) {
                place += step;
                wanted -= left[size_t(place)];
            }
        }
        ++place; // 1-based place of the p-th character left
        for (qsizetype j = place; j <= n; j += j & -j) {
            ++result.steps;
            --left[size_t(j)];
        }
        const QChar c = word[place - 1];
        result.spaced += c;
        result.spaced += QLatin1Char(' ');
        result.plain += c;
    }
    return result;
}

QString spacedLetters(const QString &plain)
{
    QString spaced;
    spaced.reserve(plain.size() * 2);
    for (const QChar c : plain) {
        spaced += c;
        spaced += QLatin1Char(' ');
    }
    return spaced;
}

bool holdsBlankOrApostrophe(const QString &word)
{
    return word.contains(QLatin1Char(' ')) || word.contains(QLatin1Char('\''));
}

bool canBeAsked(const QString &word)
{
    if (word.isEmpty() || holdsBlankOrApostrophe(word))
        return false;
    return std::any_of(word.begin(), word.end(), [&](QChar c) { return c != word[0]; });
}

QString otherOrder(const QString &word)
{
    for (qsizetype i = 1; i < word.size(); ++i) {
        const QString turned = word.mid(i) + word.left(i);
        if (turned != word)
            return turned;
    }
    return QString();
}

bool passesLetterTest(const QString &typed, const QString &asked)
{
    return std::all_of(typed.begin(), typed.end(), [&](QChar c) { return asked.contains(c); });
}

bool isSpecialLetter(const QString &letter)
{
    return (letter < QLatin1String("a") || letter > QLatin1String("z")) && letter > QLatin1String(" ");
}

QPoint specialButtonPlace(int c) { return QPoint(200 + (c % 8) * 735, 200 + (c / 8) * 495); }

QSize specialFrameSize(int count)
{
    const int height = (count / 8 + 1) * 495 + 400;
    const int width = std::max(count < 8 ? count * 735 + 400 : 6280, 1695);
    return QSize(width, height);
}

double specialFrameLeft(int frameWidth)
{
    // In single precision; the half keeps its fraction.
    return double((float(kOuterWidth) - float(frameWidth)) / 2.0f);
}

void AnagramRules::newAnagram()
{
    m_tries = 0;
    m_hasAnagram = false;
    m_record = 0;
    m_word.clear();
    m_wordId.clear();
    m_scramble = Scramble();
}

void AnagramRules::ask(const QString &word, const QString &wordId, Scramble scramble)
{
    m_word = word;
    m_wordId = wordId;
    m_scramble = std::move(scramble);
    m_hasAnagram = true;
}

bool AnagramRules::draw(const WordRows &rows, const std::function<double()> &random)
{
    newAnagram();
    const int count = rows.count();
    const auto wordAt = [&](int k) { return k >= 1 && k <= count ? rows.word(k).toLower() : QString(); };
    // A word is drawn only when some record can be asked: then the draw
    // ends, and a bound on the draws keeps a stuck random source from
    // hanging it. Only as many records are read as it takes to find one.
    bool askable = false;
    for (int k = 1; k <= count && !askable; ++k)
        askable = canBeAsked(wordAt(k));
    if (!askable)
        return false;
    for (int tries = 0; tries < kMaxDraws; ++tries) {
        const int k = drawNumber(count, random());
        const QString word = wordAt(k);
        if (holdsBlankOrApostrophe(word))
            continue;
        Scramble mixed = anagram::scramble(word, random);
        // A scramble that spells the word, or no word past the last record:
        // draw again from the same rows.
        if (mixed.plain == trimBlanks(word) || mixed.plain.isEmpty())
            continue;
        ask(word, rows.wordId(k), std::move(mixed));
        m_record = k;
        return true;
    }
    std::vector<int> records;
    for (int k = 1; k <= count; ++k) {
        if (canBeAsked(wordAt(k)))
            records.push_back(k);
    }
    const int pick = std::min(int(random() * double(records.size())), int(records.size()) - 1);
    const int k = records[size_t(std::max(pick, 0))];
    const QString word = wordAt(k);
    Scramble mixed = anagram::scramble(word, random);
    if (mixed.plain == word) {
        mixed.plain = otherOrder(word);
        mixed.spaced = spacedLetters(mixed.plain);
    }
    ask(word, rows.wordId(k), std::move(mixed));
    m_record = k;
    return true;
}

void AnagramRules::acceptOtherWord(const QString &word, const QString &wordId)
{
    m_word = trimBlanks(word);
    m_wordId = wordId;
    scoreAnswer();
}

} // namespace anagram
