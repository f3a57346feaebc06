#pragma once
// Full Unicode case folding, as Python's str.casefold() does it, so that the
// README's command and the password gate turn a password into the same text.
#include <QString>
#include <QStringView>

namespace tarrow {

// Each character folded on its own: the simple foldings of the character
// data, and the full ones that make several characters ("ß" gives "ss",
// "İ" gives "i" with a combining dot above). Final and other sigmas fold alike.
QString foldCase(QStringView text);

} // namespace tarrow
