#pragma once
// Loading a side's letter table into the letters a game holds in memory.
#include "game/letters.h"
#include "game/random.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstddef>

namespace tarrow {

class BoundLabel;
class DataControl;

// Refreshes control (its record source a letter table) and reads every row's
// letter through the bound label, in order, lower-cased and in Unicode
// normal form C. Throws DataError.
QStringList loadLetterTable(DataControl &control, const BoundLabel &letter);

// The same letters as a game keeps them in a fixed array: entries past the
// table's end hold filler.
template <typename Array> void fillAlphabet(Array &alphabet, const QStringList &letters, const QString &filler)
{
    for (size_t i = 0; i < alphabet.size(); ++i)
        alphabet[i] = i < size_t(letters.size()) ? letters[qsizetype(i)] : filler;
}

// The letters of a board that keeps at most N of them, and the deal of its
// cells from them.
template <std::size_t N> class BoardLetters {
public:
    using Alphabet = std::array<QString, N>;

    // What makes a letter table unusable here ("" when it is fine).
    static QString problem(const QStringList &letters) { return letterTableProblem(letters, int(N)); }
    // Takes a letter table (lower-cased, checked with problem()). Entries
    // past the table keep what they held: nothing reads them.
    void set(const QStringList &letters)
    {
        m_count = int(std::min<qsizetype>(letters.size(), qsizetype(N)));
        for (int i = 0; i < m_count; ++i)
            m_alphabet[std::size_t(i)] = letters[i];
    }
    const Alphabet &alphabet() const { return m_alphabet; }
    int count() const { return m_count; }

    // Gives each cell in order a letter drawn from the program's random
    // source. Without letters there is nothing to deal from: the cells stay.
    template <typename Cells> void deal(Cells &cells) const
    {
        if (m_count < 1)
            return;
        for (QString &cell : cells)
            cell = m_alphabet[std::size_t(drawLetterIndex(m_count, rnd()))];
    }

private:
    Alphabet m_alphabet;
    int m_count = 0;
};

} // namespace tarrow
