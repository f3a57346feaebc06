#pragma once
// Dictionaries in Access format (Jet 3, Jet 4, and ACE files where the mdbtools
// library reads them). The games run on SQLite, so such a file is converted
// once, and every later open finds the conversion.
//
// The rules:
// - The format is told from the file's first bytes, never from its name.
// - The conversion keeps every user table, every field with its type, Null
//   values and text in any script; text fields compare without regard to
//   case, as in our own dictionaries. An AutoNumber field, or else a whole
//   number field that alone is the primary key, stays the row's key and keeps
//   numbering new rows. Queries, forms, indexes and relations are not kept.
// - In a folder that can be written, the Access file keeps its bytes under
//   "<name>.access" beside it (the first free "<name>.<n>.access" when that
//   name holds other bytes), and the converted file takes the name the games
//   open. The order makes a crash or a full disk harmless: the conversion is
//   written under a temporary name, the original is kept (a hard link, else a
//   checked copy), and only then is the conversion moved over the name. The
//   next open sees an SQLite file and converts nothing.
// - In a folder that cannot be written (a CD), the file stays as it is and the
//   conversion goes to the cache folder, "$XDG_CACHE_HOME/tarrow/access/",
//   named after the file and the hash of its bytes, so the next open of the
//   same bytes finds it. That copy refuses every change, with a message that
//   says why, so no edit seems saved that would be lost.
// - A conversion is kept only when it holds what the caller opens the file
//   as (a dictionary's tables, or the user dictionary's): a teacher's Access
//   file that is something else stays exactly as it was, and is checked
//   afresh at every open.
// - A damaged file, or a table or field the library cannot read, converts
//   nothing and throws DataError naming the file and the problem. The library
//   can loop for ever on a damaged file, so it reads in a process of its own,
//   the converter program beside the game's, which is ended when it runs too
//   long or grows too large, and which ends with the game that started it.
#include "data/dictionary.h"

#include <QString>

#include <functional>

namespace tarrow {

enum class DatabaseFormat { SQLite, Access, Other };

// What the file holds, by its first bytes; Other for anything else, an empty
// or unreadable file included.
DatabaseFormat databaseFormat(const QString &path);

// The SQLite file that plays the dictionary at path: path itself unless it is
// in Access format, else its conversion, made now if it is not there yet and
// it holds the tables of `kind`. Throws DataError naming path.
QString playableDictionaryFile(const QString &path, DictionaryKind kind = DictionaryKind::Dictionary);

// Writes the conversion of the Access file to target, under a temporary name
// moved into place when complete (an existing target is replaced; the Access
// file must be another file). guardChanges makes every change to the copy
// fail with the cache copy's message. No tables are asked for. Throws
// DataError naming accessPath.
void convertAccessFile(const QString &accessPath, const QString &target, bool guardChanges = false);

// Fills the empty SQLite file temp with the tables of the Access file source,
// or throws DataError naming source.
using AccessConverter = std::function<void(const QString &source, const QString &temp)>;

// The converter the games use: the library's reading in the converter
// program, ended past the limits below with a message that the file is
// damaged. Call it on a thread that lives as long as the game (the child
// ends with that thread).
void boundedAccessConversion(const QString &source, const QString &temp);

// The converter program: the file "accessconvert" in the folder of the
// running program. Without it no Access file converts.
QString accessConverterProgram();

// The seam for tests: every conversion runs the converter set here, in the
// calling process; an empty one brings back boundedAccessConversion. A stand-in
// must behave as the real one: fill temp or throw DataError naming source.
void setAccessConverter(AccessConverter converter);

// How long the converter may run, and how much resident memory it may take;
// tests and fuzzing lower them. The converter bounds itself too: CPU time a
// second past the limit, and (outside sanitizer builds) address space
// 256 MB past it for the program itself.
// A whole conversion streams its rows and stays small (a long text takes at
// most a 256 MB buffer); the cut file of the tests grows by about 30 MB a
// second, so it is stopped after some 17 s.
struct ConversionLimits {
    int milliseconds = 60 * 1000;
    qint64 memoryBytes = qint64(512) << 20;
};
ConversionLimits conversionLimits();
void setConversionLimits(const ConversionLimits &limits);

// Where conversions of files in folders that cannot be written are kept.
QString accessCacheFolder();

// The message with which a cache copy refuses changes.
QString cacheCopyChangeMessage();

} // namespace tarrow
