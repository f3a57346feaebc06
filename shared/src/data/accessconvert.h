#pragma once
// Inside the Access format support: the table by table conversion through
// the mdbtools library. access.cpp wraps it in the steps on files (the
// temporary name, the original kept, the move into place).
#include "data/dataerror.h"

#include <QString>

namespace tarrow {

[[noreturn]] inline void failFile(const QString &path, const QString &what)
{
    throw DataError(path + QLatin1String(": ") + what);
}

// Fills the empty SQLite file temp with the tables of the Access file, in
// this process; the games call it only through boundedAccessConversion.
void convertInto(const QString &source, const QString &temp);

} // namespace tarrow
