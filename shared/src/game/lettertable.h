#pragma once
// Loading a side's letter table into the letters a game holds in memory.
#include <QStringList>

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

} // namespace tarrow
