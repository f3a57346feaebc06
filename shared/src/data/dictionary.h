#pragma once
// The dictionary files: their tables, and the names formed from a side.
#include <QString>

struct sqlite3;

namespace tarrow {

// The dictionary every game opens at start, in the current folder.
inline const QString kDefaultDictionary = QStringLiteral("French.mdb");

// Creates a new, empty dictionary file with the tables Words, Categories,
// HomeLetters, TargetLetters and Default. An existing file is replaced.
// Throws DataError.
void createDictionaryFile(const QString &path);
// Creates a new, empty user dictionary (table UserWords, field HomeWord).
void createUserDictionaryFile(const QString &path);
// What makes a file unusable as a dictionary (it is opened read-only and
// its five tables and their fields looked at); "" when it is fine.
QString dictionaryFileProblem(const QString &path);

// Makes the user dictionary's table in a file that holds no table at all (an
// empty file, as an interrupted copy leaves it); a file that holds anything
// is left as it is. Safe against another game doing the same at once.
// Throws DataError.
void makeUserTableInEmptyFile(const QString &path);

// What a file is opened as: a dictionary (tables Words, Categories,
// HomeLetters, TargetLetters, Default) or the user dictionary (UserWords).
enum class DictionaryKind { Dictionary, User };
// What the SQLite file at path lacks of the tables and fields of kind, as a
// message naming shownName (path when empty); "" when nothing is missing.
QString dictionaryTablesProblem(const QString &path, DictionaryKind kind, const QString &shownName = QString());

// The collation that ignores letter case for every letter, accented ones
// included, and takes composed and decomposed accents as equal.
inline constexpr const char *kUnicodeNocase = "UNICODE_NOCASE";
// Registers that collation on a connection. SQLite's own NOCASE is left as
// it is, so the order of any index in the file stays SQLite's.
void installUnicodeNocase(sqlite3 *db);

// Names formed from languageSide ("home" or "target").
inline QString sideWordField(const QString &side) { return side + QLatin1String("word"); }
inline QString sideSizeField(const QString &side) { return side + QLatin1String("size"); }

} // namespace tarrow
