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
        letters << letter.text().toLower();
    return letters;
}

} // namespace tarrow
