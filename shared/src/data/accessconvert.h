#pragma once
// Inside the Access format support: the table by table conversion through
// the mdbtools library, which runs only in the converter program (tools/
// accessconvert.cpp); accessrun.cpp starts that program for a conversion, and
// access.cpp wraps it in the steps on files (the temporary name, the original
// kept, the move into place).
#include "data/dataerror.h"

#include <QString>

#if defined(__SANITIZE_ADDRESS__)
#define TARROW_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARROW_SANITIZED 1
#endif
#endif
#ifndef TARROW_SANITIZED
#define TARROW_SANITIZED 0
#endif

namespace tarrow {

[[noreturn]] inline void failFile(const QString &path, const QString &what)
{
    throw DataError(path + QLatin1String(": ") + what);
}

// The converter program's file name; it lies beside the program that runs it.
inline constexpr const char *kAccessConverterName = "accessconvert";

// Fills the empty SQLite file temp with the tables of the Access file, in
// this process; only the converter program calls it.
void convertInto(const QString &source, const QString &temp);

} // namespace tarrow
