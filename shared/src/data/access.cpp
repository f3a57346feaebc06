/*
 * Tells SQLite, Access and other files apart by their first bytes, and turns an Access dictionary
 * into a SQLite one the games can open. Where the file's own folder can be locked, the conversion
 * replaces the file in place: the original bytes are first kept beside it under a .access name.
 * Otherwise the conversion goes to a cache folder, named by the file's name and a hash of its
 * content, and gets triggers that refuse every change. Every conversion is written to a hidden
 * temporary beside its target, synced to disk and renamed over the target. A lock file beside the
 * target keeps two games from converting to the same place at once.
 */
#include "data/access.h"
#include "data/accessconvert.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrow {

namespace {

// How long a game waits for another that is converting the same file.
constexpr int kLockWaitMs = 5 * 60 * 1000;

// A missing or unreadable file gives an empty array, which databaseFormat reads as Other.
QByteArray firstBytes(const QString &path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(count);
}

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    // Any read failure goes to failFile with Qt's own error text.
    if (!file.open(QIODevice::ReadOnly))
        failFile(path, QStringLiteral("the file cannot be read: ") + file.errorString());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        failFile(path, QStringLiteral("the file cannot be read: ") + file.errorString());
    return hash.result().toHex();
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // Files that cannot both be opened, or that differ in size, count as different.
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    // Compared in 64 KiB pieces; a short read from b makes the pieces unequal.
    while (!fa.atEnd()) {
        const QByteArray ba = fa.read(1 << 16);
        if (ba.isEmpty() || ba != fb.read(ba.size()))
            return false;
    }
    return true;
}

bool syncPath(const QString &path, bool directory)
{
    // A folder is opened with O_DIRECTORY so its fsync makes a rename or a new link in it durable.
    const int fd = ::open(QFile::encodeName(path).constData(), directory ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void removeTemporary(const QString &temp)
{
    QFile::remove(temp);
    // Also removes the journal SQLite may have left beside the temporary.
    QFile::remove(temp + QLatin1String("-journal"));
}

// An empty file beside target, under a name no one else uses; "" when the
// folder takes no new file.
QString temporaryBeside(const QString &target)
{
    const QFileInfo info(target);
    // QTemporaryFile replaces XXXXXX with six characters. For "/d/words.mdb" this gives, for
    // example, "/d/.words.mdb.Ab12Cd.converting": hidden, and in the same folder, so the later
    // rename stays on one file system.
    QTemporaryFile file(info.absolutePath() + QLatin1String("/.") + info.fileName()
                        + QLatin1String(".XXXXXX.converting"));
    // Without this the file would vanish when QTemporaryFile goes out of scope, before the
    // converter fills it.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

// Makes temp durable with the given permissions and moves it over target.
void commitTemporary(const QString &source, const QString &temp, const QString &target, QFile::Permissions permissions)
{
    // Permissions are set before the rename, so the target never appears with the temporary's own
    // permissions.
    QFile::setPermissions(temp, permissions);
    // The data is synced before the rename, so a crash cannot leave the target renamed but without
    // its contents.
    if (!syncPath(temp, false))
        failFile(source, QStringLiteral("the converted copy cannot be written: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    // rename replaces the target in one step: a reader sees either the old file or the whole new
    // one.
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0)
        failFile(source, QStringLiteral("the converted copy cannot be put in place as %1: %2")
                             .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    // Makes the rename itself durable; a failure here is not reported.
    syncPath(QFileInfo(target).absolutePath(), true);
}

// Keeps the Access file's bytes under a name beside it; returns that name.
QString keepOriginal(const QString &path)
{
    // Tries path.access, then path.2.access, path.3.access and so on. A name already taken by the
    // same bytes is reused, for example after a conversion that failed once the original was kept.
    // A taken name with other bytes moves on to the next number.
    for (int n = 1;; ++n) {
        const QString keep = n == 1 ? path + QLatin1String(".access")
                                    : path + QLatin1Char('.') + QString::number(n) + QLatin1String(".access");
        // exists is false for a symbolic link to nothing, so isSymLink also counts that name as
        // taken.
        if (QFileInfo::exists(keep) || QFileInfo(keep).isSymLink()) {
            if (sameBytes(keep, path))
                return keep;
            continue;
        }
        // A hard link keeps the bytes without copying them. EEXIST means the name appeared after
        // the check above, so the next number is tried.
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(keep).constData()) == 0) {
            syncPath(QFileInfo(path).absolutePath(), true);
            return keep;
        }
        if (errno == EEXIST)
            continue;
        // A folder without hard links (a memory stick): a copy, checked.
        const QString part = keep + QLatin1String(".part");
        QFile::remove(part);
        // The copy is written as .part, synced and compared byte for byte before it takes the keep
        // name, so a keep name only ever holds the complete original.
        if (!QFile::copy(path, part) || !syncPath(part, false) || !sameBytes(part, path)) {
            QFile::remove(part);
            failFile(path, QStringLiteral("the Access file cannot be kept as %1, so it is not converted").arg(keep));
        }
        if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(keep).constData()) != 0) {
            QFile::remove(part);
            failFile(path, QStringLiteral("the Access file cannot be kept as %1, so it is not converted").arg(keep));
        }
        syncPath(QFileInfo(path).absolutePath(), true);
        return keep;
    }
}

// The lock that a conversion to path holds, beside it.
QString lockBeside(const QString &path)
{
    const QFileInfo info(path);
    // A hidden ".name.lock" beside the file, shared by every game that converts to it.
    return info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".lock");
}

// Conversions to path that a crash or a kill cut short; only the holder of
// the lock converts to it.
void removeStaleTemporaries(const QString &path)
{
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    // Each ? matches one of the six characters QTemporaryFile put in place of XXXXXX.
    const QString pattern = QLatin1Char('.') + info.fileName() + QLatin1String(".??????.converting");
    const QStringList names = {pattern, pattern + QLatin1String("-journal")};
    for (const QString &name : dir.entryList(names, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

AccessConverter &converterSeam()
{
    // Empty by default, so convertChecked uses boundedAccessConversion; setAccessConverter
    // replaces it for the whole process.
    static AccessConverter converter;
    return converter;
}

QString quoteText(const QString &text)
{
    QString quoted = text;
    // A SQL string literal with its quotes doubled: it's becomes 'it''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString quoteName(const QString &name)
{
    QString quoted = name;
    // A SQL identifier with its double quotes doubled, so a table name with spaces or quotes stays
    // one name.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Every table of the copy refuses changes with the cache copy's message.
void guardChanges(const QString &source, const QString &temp)
{
    sqlite3 *db = nullptr;
    // Reports the SQLite message, or "out of memory" when no handle was made. It closes the handle
    // first; sqlite3_close on a null handle does nothing.
    auto fail = [&]() {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        failFile(source, QStringLiteral("the converted copy cannot be written: ") + message);
    };
    if (sqlite3_open_v2(QFile::encodeName(temp).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail();
    QStringList tables;
    sqlite3_stmt *stmt = nullptr;
    // Leaves out SQLite's own sqlite_ tables. The underscore is escaped with '!' because LIKE
    // would otherwise read it as any one character.
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                           -1, &stmt, nullptr) != SQLITE_OK)
        fail();
    while (sqlite3_step(stmt) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    // RAISE(ABORT) stops the statement that fired the trigger and returns this message to whoever
    // tried the change.
    const QString raise = QStringLiteral("SELECT RAISE(ABORT, %1);").arg(quoteText(cacheCopyChangeMessage()));
    QString sql = QStringLiteral("BEGIN;");
    for (const QString &table : std::as_const(tables)) {
        for (const char *event : {"INSERT", "UPDATE", "DELETE"}) {
            // Three triggers per table, named for example "Words keeps its INSERT". They are all
            // made in one transaction, so a failure leaves none.
            sql += QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN %4 END;")
                       .arg(quoteName(table + QLatin1String(" keeps its ") + QLatin1String(event)),
                            QLatin1String(event), quoteName(table), raise);
        }
    }
    sql += QStringLiteral("COMMIT;");
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail();
    if (sqlite3_close(db) != SQLITE_OK)
        fail();
}

// Fills temp with the conversion of source; when kind is given, refuses a
// conversion that lacks its tables, with the message a file of ours lacking
// them gets.
void convertChecked(const QString &source, const QString &temp, const DictionaryKind *kind, bool guard)
{
    // A converter set through setAccessConverter runs instead of the bounded conversion.
    if (const AccessConverter &standIn = converterSeam())
        standIn(source, temp);
    else
        boundedAccessConversion(source, temp);
    // Only when a kind is given must the converted copy hold that kind's tables; otherwise the
    // conversion is taken as it is.
    if (kind) {
        const QString problem = dictionaryTablesProblem(temp, *kind, source);
        if (!problem.isEmpty())
            throw DataError(problem);
    }
    // Only the cache copy is guarded, since changes to it would be lost. The in-place conversion
    // passes false and stays writable.
    if (guard)
        guardChanges(source, temp);
}

void convertInPlace(const QString &path, DictionaryKind kind)
{
    // Runs inside the lock beside path, so any temporary it finds belongs to a conversion that is
    // no longer running.
    removeStaleTemporaries(path);
    const QString temp = temporaryBeside(path);
    if (temp.isEmpty())
        failFile(path, QStringLiteral("the Access file cannot be converted: its folder takes no new file"));
    try {
        // The original is kept only after a conversion succeeds, and replaced only after it is
        // kept. A failure at any step leaves path untouched and removes the temporary.
        convertChecked(path, temp, &kind, false);
        // Read before path is replaced, so the converted file keeps the Access file's permissions.
        const QFile::Permissions permissions = QFileInfo(path).permissions();
        keepOriginal(path);
        commitTemporary(path, temp, path, permissions);
    } catch (...) {
        removeTemporary(temp);
        throw;
    }
}

// Writes the checked conversion to target through a temporary beside it.
// The caller holds the lock of target: the temporaries of an earlier
// conversion to it are those of one that a crash or a kill cut short.
void convertTo(const QString &accessPath, const QString &target, const DictionaryKind *kind, bool guard)
{
    removeStaleTemporaries(target);
    if (databaseFormat(accessPath) != DatabaseFormat::Access)
        failFile(accessPath, QStringLiteral("the file is not in Access format"));
    const QString temp = temporaryBeside(target);
    if (temp.isEmpty())
        failFile(accessPath, QStringLiteral("the converted copy cannot be written in %1").arg(QFileInfo(target).absolutePath()));
    try {
        convertChecked(accessPath, temp, kind, guard);
        // The owner may read and write; group and others may only read.
        commitTemporary(accessPath, temp, target,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    } catch (...) {
        removeTemporary(temp);
        throw;
    }
}

QString cachedConversion(const QString &path, DictionaryKind kind)
{
    const QString folder = accessCacheFolder();
    if (!QDir().mkpath(folder))
        failFile(path, QStringLiteral("the Access file cannot be converted: neither its folder nor the cache folder "
                                      "%1 can be written")
                           .arg(folder));
    // For example "words.mdb-" followed by 32 hex digits of the content hash, then ".sqlite". A
    // changed Access file gets a new name, so a stale copy is never played.
    const QString target = folder + QLatin1Char('/') + QFileInfo(path).fileName() + QLatin1Char('-')
                           + QString::fromLatin1(sha256Of(path).left(32)) + QLatin1String(".sqlite");
    // A finished copy is used without taking the lock.
    if (databaseFormat(target) == DatabaseFormat::SQLite)
        return target;
    QLockFile lock(target + QLatin1String(".lock"));
    // A stale time of 0 keeps a lock from being taken over for its age alone, since a slow
    // conversion can run for a long time.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kLockWaitMs))
        failFile(path, QStringLiteral("the Access file cannot be converted: the cache folder %1 cannot be written")
                           .arg(folder));
    // Checked again under the lock: another game may have finished the copy while this one waited.
    if (databaseFormat(target) != DatabaseFormat::SQLite)
        convertTo(path, target, &kind, true);
    return target;
}

} // namespace

DatabaseFormat databaseFormat(const QString &path)
{
    const QByteArray head = firstBytes(path, 20);
    // The first 16 bytes carry SQLite's header string.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return DatabaseFormat::SQLite;
    // Access needs all 20 bytes: a fixed 4-byte prefix, then the Jet or ACE engine name. A shorter
    // file is Other.
    if (head.size() == 20 && head.startsWith(QByteArray("\0\1\0\0", 4))
        && (head.mid(4) == QByteArray("Standard Jet DB\0", 16) || head.mid(4) == QByteArray("Standard ACE DB\0", 16)))
        return DatabaseFormat::Access;
    return DatabaseFormat::Other;
}

QString accessCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1String("/tarrow/access");
}

QString cacheCopyChangeMessage()
{
    return QStringLiteral("changes cannot be saved: the dictionary is in Access format in a folder that cannot be "
                          "written, and the games play a converted copy of it");
}

void convertAccessFile(const QString &accessPath, const QString &target, bool guard)
{
    QLockFile lock(lockBeside(target));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kLockWaitMs)) {
        // LockFailedError means another process still holds the lock after the wait. Any other
        // error means the lock file cannot be made in that folder.
        if (lock.error() == QLockFile::LockFailedError)
            failFile(accessPath, QStringLiteral("another program is converting into %1 and has not finished").arg(target));
        failFile(accessPath,
                 QStringLiteral("the converted copy cannot be written in %1").arg(QFileInfo(target).absolutePath()));
    }
    convertTo(accessPath, target, nullptr, guard);
}

void setAccessConverter(AccessConverter converter) { converterSeam() = std::move(converter); }

QString playableDictionaryFile(const QString &path, DictionaryKind kind)
{
    // SQLite and other files are handed back unchanged; only Access files are converted.
    if (databaseFormat(path) != DatabaseFormat::Access)
        return path;
    QLockFile lock(lockBeside(path));
    lock.setStaleLockTime(0);
    // Holding the lock beside path means this game may replace the file in place.
    if (lock.tryLock(kLockWaitMs)) {
        // Another game may have converted it while this one waited.
        if (databaseFormat(path) == DatabaseFormat::Access)
            convertInPlace(path, kind);
        return path;
    }
    // The wait ran out while another program held the lock, so the file is not touched. Any other
    // lock error means the folder cannot be written.
    if (lock.error() == QLockFile::LockFailedError)
        failFile(path, QStringLiteral("another program is converting the Access file and has not finished"));
    // The folder cannot be written: the conversion lives in the cache.
    return cachedConversion(path, kind);
}

} // namespace tarrow
