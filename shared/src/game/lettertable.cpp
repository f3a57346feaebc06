#include "game/lettertable.h"

#include "data/datacontrol.h"

namespace tarrow {

QStringList loadLetterTable(DataControl &control, const BoundLabel &letter)
{
    control.refresh();
    QStringList letters;
    letters.reserve(control.recordCount());
    if (control.recordCount() > 0)
        control.moveFirst();
    for (; !control.eof(); control.moveNext())
        // Composed accents, as the words are read: "e" + U+0301 is "é".
        letters << letter.text().toLower().normalized(QString::NormalizationForm_C);
    return letters;
}

} // namespace tarrow
