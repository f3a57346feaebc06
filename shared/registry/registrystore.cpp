#include "registrystore.h"

#include "io/regularfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrow::reg {

namespace {

// "TwRg": tells our database from any other SQLite file put in its place.
constexpr int applicationId = 0x54775267;
constexpr int schemaVersion = 1;
// A writer waits this long for the others before its call fails; each of
// them holds the database for one short transaction.
constexpr int busyTimeoutMs = 30000;
// The former store file is read whole; a file larger than any store of ours
// (or a device that never ends) is not read.
constexpr qint64 maxFormerBytes = 16 << 20;

const char *const schema = R"(
CREATE TABLE reg_keys (
    id INTEGER PRIMARY KEY,
    folded BLOB NOT NULL UNIQUE,
    path BLOB NOT NULL
);
CREATE TABLE reg_values (
    id INTEGER PRIMARY KEY,
    key INTEGER NOT NULL REFERENCES reg_keys(id),
    folded BLOB NOT NULL,
    name BLOB NOT NULL,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE (key, folded)
);
CREATE TABLE reg_carried_over (
    file BLOB NOT NULL,
    bytes INTEGER NOT NULL,
    at TEXT NOT NULL
);
)";

enum Statement {
    FindKey,
    InsertKey,
    SetValue,
    QueryValue,
    CarryValue,
    CarriedOver,
    MarkCarriedOver,
    BeginWrite,
    BeginRead,
    Commit,
    Rollback,
    StatementCount
};

const char *const statementText[StatementCount] = {
    "SELECT path FROM reg_keys WHERE folded = ?1",
    "INSERT INTO reg_keys (folded, path) VALUES (?1, ?2) ON CONFLICT (folded) DO NOTHING",
    // The name keeps its case as first written; the row keeps its place.
    "INSERT INTO reg_values (key, folded, name, type, data) SELECT id, ?2, ?3, ?4, ?5 FROM reg_keys "
    "WHERE folded = ?1 ON CONFLICT (key, folded) DO UPDATE SET type = excluded.type, data = excluded.data",
    "SELECT v.id IS NOT NULL, v.type, v.data FROM reg_keys k LEFT JOIN reg_values v ON v.key = k.id "
    "AND v.folded = ?2 WHERE k.folded = ?1",
    "INSERT INTO reg_values (key, folded, name, type, data) SELECT id, ?2, ?3, ?4, ?5 FROM reg_keys "
    "WHERE folded = ?1 ON CONFLICT (key, folded) DO NOTHING",
    "SELECT 1 FROM reg_carried_over LIMIT 1",
    "INSERT INTO reg_carried_over (file, bytes, at) VALUES (?1, ?2, ?3)",
    "BEGIN IMMEDIATE",
    "BEGIN",
    "COMMIT",
    "ROLLBACK",
};

LONG statusOf(int rc, bool write)
{
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ERROR_SUCCESS;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return ERROR_REGISTRY_CORRUPT;
    case SQLITE_READONLY:
    case SQLITE_FULL: return ERROR_CANTWRITE;
    default: return write ? ERROR_CANTWRITE : ERROR_CANTREAD;
    }
}

// Binds bytes as a blob: an empty one too, never NULL. The bytes must outlive
// the statement's use.
void bindBytes(sqlite3_stmt *s, int index, const QByteArray &bytes)
{
    sqlite3_bind_blob(s, index, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

QByteArray columnBytes(sqlite3_stmt *s, int column)
{
    const void *data = sqlite3_column_blob(s, column);
    return QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(s, column));
}

// Resets a statement however its step ended, so it holds no lock.
struct Use {
    explicit Use(sqlite3_stmt *s) : s(s) {}
    ~Use()
    {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    Use(const Use &) = delete;
    Use &operator=(const Use &) = delete;
    sqlite3_stmt *s;
};

bool statFile(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

// What the database file holds.
enum class Holds { Empty, Ours, Other, Unreadable };

// Our database is told by its header: the application id is written there
// when the database is made, before any log exists, so no log need be
// applied to tell it. Read through SQLite's own handle on the file: a
// descriptor of ours on it, once closed, would drop SQLite's locks on it.
Holds headerOf(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return Holds::Unreadable;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return Holds::Unreadable;
    if (size == 0)
        return Holds::Empty;
    unsigned char header[100];
    const int rc = file->pMethods->xRead(file, header, sizeof header, 0);
    if (rc == SQLITE_IOERR_SHORT_READ)
        return Holds::Other;
    if (rc != SQLITE_OK)
        return Holds::Unreadable;
    const quint32 id = quint32(header[68]) << 24 | quint32(header[69]) << 16 | quint32(header[70]) << 8 | header[71];
    return std::memcmp(header, "SQLite format 3", 16) == 0 && id == quint32(applicationId) ? Holds::Ours
                                                                                             : Holds::Other;
}

// The former store file, whole, when it is a regular file of a sane size.
LONG readFormer(const QString &path, QByteArray *bytes)
{
    QFile file;
    if (!openRegularFile(file, path))
        return ERROR_CANTREAD;
    bytes->clear();
    char chunk[65536];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return ERROR_CANTREAD;
        if (n == 0)
            return ERROR_SUCCESS;
        // Also a file that grows while we read it.
        if (bytes->size() + n > maxFormerBytes)
            return ERROR_REGISTRY_CORRUPT;
        bytes->append(chunk, qsizetype(n));
    }
}

// Removes a file only when it is still the one of that identity.
void removeIfSame(const QString &path, quint64 device, quint64 inode)
{
    quint64 d = 0, i = 0;
    if (inode && statFile(path, &d, &i) && d == device && i == inode)
        ::unlink(QFile::encodeName(path).constData());
}

std::unique_ptr<Database> &current()
{
    static std::unique_ptr<Database> db;
    return db;
}

} // namespace

Database *Database::get(LONG *status)
{
    *status = ERROR_SUCCESS;
    const QString path = storeFilePath();
    std::unique_ptr<Database> &db = current();
    // Before every call: a file removed or put in its place under us is not
    // written through the old connection.
    if (db && db->path == path && !db->stale && db->stillAtPath())
        return db.get();
    db.reset();
    std::unique_ptr<Database> fresh(new Database);
    *status = fresh->open(path);
    if (*status != ERROR_SUCCESS)
        return nullptr;
    db = std::move(fresh);
    return db.get();
}

void Database::dropIfStale()
{
    std::unique_ptr<Database> &db = current();
    if (db && db->stale)
        db.reset();
}

Database::~Database()
{
    if (walInode && (stale || !stillAtPath())) {
        closeAbandoned();
        return;
    }
    for (sqlite3_stmt *s : statements)
        sqlite3_finalize(s);
    sqlite3_close_v2(db);
}

bool Database::stillAtPath() const
{
    quint64 d = 0, i = 0;
    return statFile(path, &d, &i) && d == device && i == inode && headerOf(db) == Holds::Ours;
}

void Database::closeAbandoned()
{
    if (!db)
        return;
    // What the log holds goes into our own file, through the descriptor
    // still open on it, when it was moved away; not when another content was
    // written into it where it is. Nothing waits for others.
    quint64 d = 0, i = 0;
    if (!statFile(path, &d, &i) || d != device || i != inode)
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // Closing must not checkpoint or delete by name: it keeps both files...
    int one = 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &one);
    for (sqlite3_stmt *s : statements)
        sqlite3_finalize(s);
    statements.clear();
    sqlite3_close_v2(db);
    db = nullptr;
    // ...and we remove them, when they are still ours: beside another file
    // SQLite would take them for its log and apply ours to it.
    removeIfSame(walPath, walDevice, walInode);
    removeIfSame(shmPath, shmDevice, shmInode);
}

LONG Database::open(const QString &file)
{
    path = file;
    const QFileInfo info(file);
    if (!QDir().mkpath(info.absolutePath()))
        return ERROR_CANTWRITE;
    if (info.exists() && !info.isFile())
        return ERROR_CANTREAD;
    quint64 before = 0, beforeInode = 0;
    const bool existed = statFile(file, &before, &beforeInode);
    // Calls are one at a time in this program already.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK)
        return ERROR_CANTREAD;
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // The file SQLite has opened, looked at before SQLite reads it: an
    // empty one to make ours, or ours. Anything else is left as it is.
    if (!statFile(file, &device, &inode) || (existed && (device != before || inode != beforeInode)))
        return ERROR_CANTREAD;
    switch (headerOf(db)) {
    case Holds::Empty:
    case Holds::Ours: break;
    case Holds::Other: return ERROR_REGISTRY_CORRUPT;
    default: return ERROR_CANTREAD;
    }
    if (const LONG status = prepareSchema())
        return status;
    // The log and its index now open: the ones to remove should the file
    // be replaced under us.
    const char *opened = sqlite3_db_filename(db, "main");
    walPath = QFile::decodeName(sqlite3_filename_wal(opened));
    shmPath = QFile::decodeName(opened) + QLatin1String("-shm");
    if (!statFile(walPath, &walDevice, &walInode) || !statFile(shmPath, &shmDevice, &shmInode))
        return ERROR_CANTREAD;
    statements.assign(StatementCount, nullptr);
    for (int i = 0; i < StatementCount; ++i)
        if (sqlite3_prepare_v3(db, statementText[i], -1, SQLITE_PREPARE_PERSISTENT, &statements[i], nullptr)
            != SQLITE_OK)
            return statusOf(sqlite3_errcode(db), false);
    const QString former = formerStoreFilePath();
    if (!QFileInfo::exists(former))
        return ERROR_SUCCESS;
    bool carried = false;
    if (const LONG status = carriedOver(&carried))
        return status;
    return carried ? ERROR_SUCCESS : carryOver(former);
}

LONG Database::carriedOver(bool *carried)
{
    Use find(statement(CarriedOver));
    const int rc = sqlite3_step(find.s);
    *carried = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? ERROR_SUCCESS : statusOf(rc, writing);
}

// A new file gets our tables; a file of ours is used as it is; anything
// else is left alone.
LONG Database::prepareSchema()
{
    // Runs a statement that may give a row, such as a pragma.
    const auto run = [this](const char *sql) {
        sqlite3_stmt *s = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(s);
            rc = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        sqlite3_finalize(s);
        return rc;
    };
    // One statement, so that all three come from the same moment.
    const auto whose = [&](bool *fresh, bool *mine) {
        sqlite3_stmt *s = nullptr;
        int rc = sqlite3_prepare_v2(db,
                                    "SELECT (SELECT application_id FROM pragma_application_id), "
                                    "(SELECT user_version FROM pragma_user_version), "
                                    "(SELECT count(*) FROM sqlite_schema)",
                                    -1, &s, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(s, 0), version = sqlite3_column_int64(s, 1),
                         tables = sqlite3_column_int64(s, 2);
            *fresh = id == 0 && version == 0 && tables == 0;
            *mine = id == applicationId && version == schemaVersion;
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        return rc;
    };

    // Of this connection only: the file is not touched.
    if (const int rc = run("PRAGMA synchronous = NORMAL"))
        return statusOf(rc, false);
    bool fresh = false, mine = false;
    if (const int rc = whose(&fresh, &mine))
        return statusOf(rc, false);
    if (fresh) {
        // Made before the log is used, so that the file's own header says
        // whose it is.
        if (const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr))
            return statusOf(rc, true);
        int rc = whose(&fresh, &mine); // another program may have been first
        if (rc == SQLITE_OK && fresh) {
            rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(db, ("PRAGMA application_id = " + std::to_string(applicationId)
                                       + "; PRAGMA user_version = " + std::to_string(schemaVersion))
                                          .c_str(),
                                  nullptr, nullptr, nullptr);
            mine = rc == SQLITE_OK;
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return statusOf(rc, true);
        }
    }
    if (!mine)
        return ERROR_REGISTRY_CORRUPT;
    // WAL: readers never wait for a writer, and a commit needs no sync of
    // its own to survive the end of its program.
    if (const int rc = run("PRAGMA journal_mode = WAL"))
        return statusOf(rc, true);
    // A read, so that the log and its index are open; still ours seen through the log.
    if (const int rc = whose(&fresh, &mine))
        return statusOf(rc, false);
    return mine ? ERROR_SUCCESS : ERROR_REGISTRY_CORRUPT;
}

// The former store file, whole, in one transaction with the mark that it
// was carried over; a second program finds the mark and carries nothing.
// Values the database holds already stay as they are. The file is left
// where it was, unchanged.
LONG Database::carryOver(const QString &formerPath)
{
    if (const LONG status = begin(true))
        return status;
    bool carried = false;
    LONG status = carriedOver(&carried);
    if (status != ERROR_SUCCESS || carried)
        return end(status);
    QByteArray bytes;
    if ((status = readFormer(formerPath, &bytes)))
        return end(status);
    FormerStore former;
    if ((status = parseFormer(bytes, &former)))
        return end(status);
    for (const auto &[folded, key] : former) {
        {
            Use insert(statement(InsertKey));
            bindBytes(insert.s, 1, folded);
            bindBytes(insert.s, 2, key.path);
            if (const int rc = sqlite3_step(insert.s); rc != SQLITE_DONE)
                return end(statusOf(rc, true));
        }
        for (const FormerValue &v : key.values) {
            const QByteArray foldedName = fold(v.name);
            Use set(statement(CarryValue));
            bindBytes(set.s, 1, folded);
            bindBytes(set.s, 2, foldedName);
            bindBytes(set.s, 3, v.name);
            sqlite3_bind_int64(set.s, 4, v.type);
            bindBytes(set.s, 5, v.data);
            if (const int rc = sqlite3_step(set.s); rc != SQLITE_DONE)
                return end(statusOf(rc, true));
        }
    }
    const QByteArray name = QFile::encodeName(formerPath);
    Use mark(statement(MarkCarriedOver));
    bindBytes(mark.s, 1, name);
    sqlite3_bind_int64(mark.s, 2, bytes.size());
    const QByteArray at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8();
    bindBytes(mark.s, 3, at);
    const int rc = sqlite3_step(mark.s);
    sqlite3_reset(mark.s);
    return end(statusOf(rc, true));
}

sqlite3_stmt *Database::statement(int which)
{
    return statements[size_t(which)];
}

LONG Database::begin(bool write)
{
    writing = write;
    LONG status = ERROR_SUCCESS;
    {
        Use begin(statement(write ? BeginWrite : BeginRead));
        status = statusOf(sqlite3_step(begin.s), write);
    }
    // The file may have been replaced while we waited for the others.
    if (status == ERROR_SUCCESS && write && !stillAtPath()) {
        stale = true;
        return end(ERROR_CANTWRITE);
    }
    return status;
}

// Commits on success, else rolls back; the status of the whole. A write is
// stored only when the file it went into is still the one at the path.
LONG Database::end(LONG status)
{
    if (status == ERROR_SUCCESS) {
        Use commit(statement(Commit));
        status = statusOf(sqlite3_step(commit.s), writing);
        if (status == ERROR_SUCCESS && writing && !stillAtPath()) {
            stale = true;
            status = ERROR_CANTWRITE;
        }
    }
    if (status != ERROR_SUCCESS && !sqlite3_get_autocommit(db)) {
        Use rollback(statement(Rollback));
        sqlite3_step(rollback.s);
    }
    return status;
}

bool Database::findKey(const QByteArray &keyPath, QByteArray *stored, LONG *status)
{
    const QByteArray folded = fold(keyPath);
    Use find(statement(FindKey));
    bindBytes(find.s, 1, folded);
    const int rc = sqlite3_step(find.s);
    *status = statusOf(rc, writing);
    if (rc != SQLITE_ROW)
        return false;
    *stored = columnBytes(find.s, 0);
    return true;
}

LONG Database::walkIn(const QByteArray &base, const QList<QByteArray> &parts, QByteArray *stored, qsizetype *missing)
{
    LONG status = ERROR_SUCCESS;
    QByteArray found;
    if (!isRootPath(base) && !findKey(base, &found, &status))
        return status ? status : ERROR_KEY_DELETED;
    *stored = base;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!findKey(*stored + '\\' + parts[i], &found, &status)) {
            *missing = i;
            return status;
        }
        *stored = found;
    }
    *missing = parts.size();
    return ERROR_SUCCESS;
}

LONG Database::walk(const QByteArray &base, const QList<QByteArray> &parts, QByteArray *stored, qsizetype *missing)
{
    if (const LONG status = begin(false))
        return status;
    return end(walkIn(base, parts, stored, missing));
}

LONG Database::createKey(const QByteArray &base, const QList<QByteArray> &parts, QByteArray *stored, bool *created)
{
    *created = false;
    if (const LONG status = begin(true))
        return status;
    qsizetype missing = 0;
    if (const LONG status = walkIn(base, parts, stored, &missing))
        return end(status);
    for (qsizetype i = missing; i < parts.size(); ++i) {
        *stored += '\\' + parts[i];
        const QByteArray folded = fold(*stored);
        Use insert(statement(InsertKey));
        bindBytes(insert.s, 1, folded);
        bindBytes(insert.s, 2, *stored);
        if (const int rc = sqlite3_step(insert.s); rc != SQLITE_DONE)
            return end(statusOf(rc, true));
        *created = true;
    }
    return end(ERROR_SUCCESS);
}

LONG Database::setValue(const QByteArray &keyPath, const QByteArray &name, DWORD type, const QByteArray &data)
{
    if (const LONG status = begin(true))
        return status;
    const QByteArray folded = fold(keyPath);
    if (isRootPath(keyPath)) {
        Use insert(statement(InsertKey));
        bindBytes(insert.s, 1, folded);
        bindBytes(insert.s, 2, keyPath);
        if (const int rc = sqlite3_step(insert.s); rc != SQLITE_DONE)
            return end(statusOf(rc, true));
    }
    Use set(statement(SetValue));
    bindBytes(set.s, 1, folded);
    const QByteArray foldedName = fold(name);
    bindBytes(set.s, 2, foldedName);
    bindBytes(set.s, 3, name);
    sqlite3_bind_int64(set.s, 4, type);
    bindBytes(set.s, 5, data);
    if (const int rc = sqlite3_step(set.s); rc != SQLITE_DONE)
        return end(statusOf(rc, true));
    return end(sqlite3_changes(db) > 0 ? ERROR_SUCCESS : ERROR_KEY_DELETED);
}

LONG Database::queryValue(const QByteArray &keyPath, const QByteArray &name, DWORD *type, QByteArray *data)
{
    writing = false;
    const QByteArray folded = fold(keyPath);
    Use query(statement(QueryValue));
    bindBytes(query.s, 1, folded);
    const QByteArray foldedName = fold(name);
    bindBytes(query.s, 2, foldedName);
    const int rc = sqlite3_step(query.s);
    if (rc == SQLITE_DONE)
        return isRootPath(keyPath) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    if (rc != SQLITE_ROW)
        return statusOf(rc, false);
    if (!sqlite3_column_int(query.s, 0))
        return ERROR_FILE_NOT_FOUND;
    *type = DWORD(sqlite3_column_int64(query.s, 1));
    *data = columnBytes(query.s, 2);
    return ERROR_SUCCESS;
}

} // namespace tarrow::reg
