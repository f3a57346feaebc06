#include "data/dictionary.h"

#include "data/datacontrol.h"
#include "data/dataerror.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <iterator>

namespace tarrow {

namespace {

// The case-folded code points of a UTF-8 text when every one lies below
// U+0300 and they fit in out; -1 otherwise (a combining accent, another
// script, a malformed byte, or a long text), which the full path compares.
int foldedLatin(const unsigned char *p, int length, std::array<char16_t, 64> &out)
{
    int count = 0;
    for (int at = 0; at < length; ++count) {
        if (count == int(out.size()))
            return -1;
        char16_t unit = p[at];
        if (unit < 0x80) {
            out[size_t(count)] = unit >= u'A' && unit <= u'Z' ? char16_t(unit + 32) : unit;
            ++at;
            continue;
        }
        if ((unit & 0xE0) != 0xC0 || at + 1 >= length || (p[at + 1] & 0xC0) != 0x80)
            return -1;
        unit = char16_t(((unit & 0x1F) << 6) | (p[at + 1] & 0x3F));
        if (unit < 0x80 || unit >= 0x300) // an overlong form, or beyond the composed Latin letters
            return -1;
        out[size_t(count)] = char16_t(QChar::toCaseFolded(char32_t(unit)));
        at += 2;
    }
    return count;
}

int unicodeNocase(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    const auto *pa = static_cast<const unsigned char *>(a);
    const auto *pb = static_cast<const unsigned char *>(b);
    // Plain ASCII is by far the common case and needs no decoding.
    const int n = std::min(lengthA, lengthB);
    int i = 0;
    for (; i < n; ++i) {
        unsigned char ca = pa[i], cb = pb[i];
        if ((ca | cb) & 0x80)
            break;
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (i == n && !((i < lengthA && (pa[i] & 0x80)) || (i < lengthB && (pb[i] & 0x80))))
        return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
    // Latin letters with their accents composed (é, ñ, ß, ...) need neither
    // a QString nor normalizing: a text of code points below U+0300 is its
    // own composed form, and those fold one to one. A look-up compares every
    // row, so this path decides whether it runs at SQLite's own pace.
    std::array<char16_t, 64> foldedA, foldedB;
    const int countA = foldedLatin(pa + i, lengthA - i, foldedA);
    const int countB = countA < 0 ? -1 : foldedLatin(pb + i, lengthB - i, foldedB);
    if (countB >= 0) {
        const int m = std::min(countA, countB);
        for (int k = 0; k < m; ++k) {
            if (foldedA[size_t(k)] != foldedB[size_t(k)])
                return foldedA[size_t(k)] < foldedB[size_t(k)] ? -1 : 1;
        }
        return countA == countB ? 0 : (countA < countB ? -1 : 1);
    }
    // Composed and decomposed accents ("é" and "e" + U+0301) are one letter.
    const QString sa = QString::fromUtf8(reinterpret_cast<const char *>(pa + i), lengthA - i)
                           .normalized(QString::NormalizationForm_C);
    const QString sb = QString::fromUtf8(reinterpret_cast<const char *>(pb + i), lengthB - i)
                           .normalized(QString::NormalizationForm_C);
    const int c = QString::compare(sa, sb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void exec(sqlite3 *db, const QString &path, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        throw DataError(path + QLatin1String(": ") + message);
    }
}

void createFile(const QString &path, const char *schema)
{
    QFile::remove(path);
    sqlite3 *db = nullptr;
    const QByteArray native = QFile::encodeName(path);
    if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw DataError(path + QLatin1String(": cannot create the file: ") + message);
    }
    installUnicodeNocase(db);
    try {
        exec(db, path, schema);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

} // namespace

// A name of its own: SQLite's NOCASE keeps its meaning on our connections,
// so indexes that other tools built over NOCASE columns are read and written
// in their own order. Only our data controls name this collation, in the
// read views they lay over a file's tables; no file ever stores the name.
void installUnicodeNocase(sqlite3 *db)
{
    sqlite3_create_collation(db, kUnicodeNocase, SQLITE_UTF8, nullptr, unicodeNocase);
}

void createDictionaryFile(const QString &path)
{
    createFile(path, R"sql(
BEGIN;
CREATE TABLE Words (
  WordID INTEGER PRIMARY KEY AUTOINCREMENT,
  HomeWord TEXT COLLATE NOCASE,
  HomeType TEXT COLLATE NOCASE,
  HomeDesc TEXT COLLATE NOCASE,
  HomeSize INTEGER,
  TargetWord TEXT COLLATE NOCASE,
  TargetType TEXT COLLATE NOCASE,
  TargetDesc TEXT COLLATE NOCASE,
  TargetSize INTEGER,
  Category TEXT COLLATE NOCASE
);
CREATE TABLE Categories (Category TEXT COLLATE NOCASE);
CREATE TABLE HomeLetters (ID INTEGER, Word TEXT COLLATE NOCASE);
CREATE TABLE TargetLetters (ID INTEGER, Word TEXT COLLATE NOCASE);
CREATE TABLE "Default" (Word TEXT COLLATE NOCASE, ID INTEGER);
-- The word lists and look-ups of the games read only a side's size, word
-- and WordID: these hold them, so that SQLite reads them instead of rows
-- that carry types and descriptions too. WordID first keeps the rows in
-- the order of the table, the order every list has always come in.
CREATE INDEX WordsHomeList ON Words (WordID, HomeSize, HomeWord);
CREATE INDEX WordsTargetList ON Words (WordID, TargetSize, TargetWord);
COMMIT;
)sql");
}

void createUserDictionaryFile(const QString &path)
{
    createFile(path, R"sql(
BEGIN;
CREATE TABLE UserWords (HomeWord TEXT COLLATE NOCASE);
COMMIT;
)sql");
}

void makeUserTableInEmptyFile(const QString &path)
{
    sqlite3 *db = nullptr;
    const QByteArray native = QFile::encodeName(path);
    if (sqlite3_open_v2(native.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw DataError(path + QLatin1String(": the file cannot be opened: ") + message);
    }
    sqlite3_busy_timeout(db, 10000);
    try {
        // The write lock first: another game may be making the table too.
        exec(db, path, "BEGIN IMMEDIATE");
        sqlite3_stmt *stmt = nullptr;
        int objects = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW)
            objects = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        if (objects == 0)
            exec(db, path, "CREATE TABLE UserWords (HomeWord TEXT COLLATE NOCASE)");
        exec(db, path, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    sqlite3_close(db);
}

QString dictionaryTablesProblem(const QString &path, DictionaryKind kind, const QString &shownName)
{
    struct Table {
        const char *name;
        QStringList fields;
    };
    static const Table dictionary[] = {
        {"Words",
         {"WordID", "HomeWord", "HomeType", "HomeDesc", "HomeSize", "TargetWord", "TargetType", "TargetDesc",
          "TargetSize", "Category"}},
        {"Categories", {"Category"}},
        {"HomeLetters", {"ID", "Word"}},
        {"TargetLetters", {"ID", "Word"}},
        {"Default", {"Word", "ID"}},
    };
    static const Table user[] = {{"UserWords", {"HomeWord"}}};
    const auto *begin = kind == DictionaryKind::User ? std::begin(user) : std::begin(dictionary);
    const auto *end = kind == DictionaryKind::User ? std::end(user) : std::end(dictionary);
    try {
        for (const Table *table = begin; table != end; ++table) {
            // Read-only, and no row is read: only the names are checked.
            DataControl probe(QStringLiteral("dbCheck"), path,
                              QStringLiteral("SELECT * FROM \"%1\" LIMIT 0").arg(QLatin1String(table->name)), 2);
            for (const QString &field : table->fields)
                probe.bindLabel(field);
            probe.refresh();
        }
    } catch (const DataError &error) {
        QString message = error.message();
        const QString prefix = path + QLatin1String(": ");
        if (!shownName.isEmpty() && message.startsWith(prefix))
            message = shownName + QLatin1String(": ") + message.mid(prefix.size());
        return message;
    }
    return QString();
}

QString dictionaryFileProblem(const QString &path)
{
    return dictionaryTablesProblem(path, DictionaryKind::Dictionary);
}

} // namespace tarrow
