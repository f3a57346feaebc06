#pragma once
// A dictionary word's recording: its WordID looked up, then the word sound
// file played. Every game speaks words by this one rule.
#include <QString>
#include <QVariantList>

namespace tarrow {

class BoundLabel;
class DataControl;

// Points control at query (its "?" bound to word), reads the WordID through
// the bound label id and plays the word's recording. A word without a row
// plays nothing. Throws DataError when the look-up fails.
void playWordRecording(DataControl &control, const BoundLabel &id, const QString &query, const QString &word);
// With the WordID known: plays nothing for an empty id.
void playWordRecording(const QString &word, const QString &id);

} // namespace tarrow
