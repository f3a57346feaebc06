// Opening the dictionary file, and what the data control learns of its
// schema: the Unicode views over its tables and the key that reaches a row.
#include "data/access.h"
#include "data/datacontrol.h"
#include "data/dictionary.h"
#include "data/sqlitehelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sqlite3.h>
#include <sys/stat.h>

namespace tarrow {

namespace {

// The games' largest query on a 600,000-word dictionary takes about 8 million
// virtual machine steps, a look-up about 2 million: the default bound is six
// times the largest, and stops a view without end after about 1.5 s
// (bench_querybound measures both).
constexpr int kStepsPerTick = 1000;
std::int64_t g_workTicks = kDefaultQueryWorkSteps / kStepsPerTick;

} // namespace

void setQueryWorkSteps(std::int64_t steps) { g_workTicks = std::max<std::int64_t>(1, steps / kStepsPerTick); }

QString resolveFileCaseInsensitive(const QString &path)
{
    QFileInfo info(path);
    if (info.exists())
        return path;
    const QDir dir = info.dir();
    if (!dir.exists())
        return path;
    const QString wanted = info.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return path;
}

int DataControl::onProgress(void *control)
{
    auto *self = static_cast<DataControl *>(control);
    return ++self->m_work > g_workTicks ? 1 : 0;
}

bool DataControl::workExhausted() const { return m_work > g_workTicks; }

QString DataControl::workMessage() const
{
    return fail(QStringLiteral("the record source \"%1\" was stopped: it did not end within the work a dictionary "
                               "needs (a query or view without end?)")
                    .arg(m_recordSource));
}

DataControl::FileIdentity DataControl::identityOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
}

bool DataControl::openedFileReplaced() const
{
    return m_db && identityOf(m_openedPath) != m_openedIdentity;
}

void DataControl::applyPageCache()
{
    if (!m_db || m_pageCacheKiB == 0)
        return;
    const QByteArray sql = "PRAGMA main.cache_size = -" + QByteArray::number(m_pageCacheKiB);
    sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
}

void DataControl::closeDatabase()
{
    m_readMark.reset(); // its file state belongs to this connection
    if (m_cache)
        m_cache->clear();
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    m_openedPath.clear();
    m_openedIdentity = {};
    m_openedType = 0;
}

void DataControl::openDatabase()
{
    const QString path = resolveFileCaseInsensitive(m_databaseName);
    // A connection keeps the file it opened, even once another file has
    // been renamed over its name or the name deleted: it would read the old
    // rows for ever and fail every write as read-only.
    if (m_db && path == m_openedPath && m_recordsetType == m_openedType && !openedFileReplaced())
        return;
    closeDatabase();
    const QFileInfo info(path);
    if (!info.exists())
        throw DataError(fail(QStringLiteral("the file does not exist")));
    if (!info.isFile() || !info.isReadable())
        throw DataError(fail(QStringLiteral("the file cannot be read")));

    // Never create: a missing dictionary must not turn into an empty one.
    // Kind 2 opens read-write too (on a write-protected file SQLite falls
    // back to reading), so that it can finish the roll-back of a writer that
    // died mid-write; the control itself never writes through it. The
    // connection is the control's alone, used on its window's thread only,
    // so SQLite need not lock it on every call.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    sqlite3 *db = nullptr;
    // A file in Access format plays from its conversion, made once.
    const QByteArray native = QFile::encodeName(playableDictionaryFile(path, m_dictionaryKind));
    // Taken before the open: a replacement in between only costs a second open.
    const FileIdentity identity = identityOf(path);
    if (sqlite3_open_v2(native.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw DataError(fail(QStringLiteral("the file cannot be opened: ") + message));
    }
    // Another game may be writing the same file: wait for it rather than fail.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_progress_handler(db, kStepsPerTick, &DataControl::onProgress, this);
    installUnicodeNocase(db);
    // Touch the schema so that a file that is no database fails here, clearly.
    char *error = nullptr;
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &error) != SQLITE_OK) {
        const int code = sqlite3_errcode(db);
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        sqlite3_close(db);
        if (code == SQLITE_NOTADB)
            throw DataError(fail(QStringLiteral("the file is not a dictionary database")));
        throw DataError(fail(QStringLiteral("the file cannot be read: ") + message));
    }
    m_db = db;
    m_openedPath = path;
    m_openedIdentity = identity;
    m_openedType = m_recordsetType;
    layUnicodeViews();
    applyPageCache();
    if (m_recordsetType == 2)
        sqlite3_exec(db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
}

namespace {

// SQLite's affinity of a declared column type.
bool comparesAsText(const QString &declared)
{
    const QString type = declared.toUpper();
    if (type.contains(QLatin1String("INT")))
        return false;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("TEXT")))
        return true;
    // No type: values keep whatever they are, words included.
    return type.isEmpty() || type.contains(QLatin1String("BLOB"));
}

int schemaVersion(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA main.schema_version", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

QStringList columnsOf(sqlite3 *db, const QString &table, QStringList *types = nullptr, QList<int> *keys = nullptr)
{
    QStringList names;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type, pk, hidden FROM pragma_table_xinfo(?, 'main')", -1, &stmt, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return names;
    }
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_int(stmt, 3) == 1) // hidden column of a virtual table
            continue;
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        if (types)
            *types << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        if (keys)
            *keys << sqlite3_column_int(stmt, 2);
    }
    sqlite3_finalize(stmt);
    return names;
}

} // namespace

QByteArray DataControl::mainTable() const { return "main." + quoteIdentifier(m_tableName); }

void DataControl::layUnicodeViews()
{
    m_viewsSchema = schemaVersion(m_db);
    QStringList tables;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    for (const QString &table : std::as_const(tables)) {
        QStringList types;
        const QStringList columns = columnsOf(m_db, table, &types);
        QByteArray names, select;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i) {
                names += ", ";
                select += ", ";
            }
            names += quoteIdentifier(columns[i]);
            select += quoteIdentifier(columns[i]);
            if (comparesAsText(types[i]))
                select += QByteArray(" COLLATE ") + kUnicodeNocase;
        }
        const QByteArray drop = "DROP VIEW IF EXISTS temp." + quoteIdentifier(table);
        sqlite3_exec(m_db, drop.constData(), nullptr, nullptr, nullptr);
        if (columns.isEmpty())
            continue; // a table SQLite cannot describe (an unknown module) is read as it stands
        const QByteArray create = "CREATE TEMP VIEW " + quoteIdentifier(table) + " (" + names + ") AS SELECT " + select
                                  + " FROM main." + quoteIdentifier(table);
        sqlite3_exec(m_db, create.constData(), nullptr, nullptr, nullptr);
    }
}

void DataControl::relayViewsIfSchemaChanged()
{
    // Another program may have changed the tables since the views were laid.
    const QByteArray sql = "PRAGMA main.schema_version";
    sqlite3_stmt *stmt = prepareCached(sql);
    const int version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    m_cache->give(sql, stmt);
    if (version == m_viewsSchema)
        return;
    const bool readOnly = m_openedType == 2;
    if (readOnly)
        sqlite3_exec(m_db, "PRAGMA query_only = 0", nullptr, nullptr, nullptr);
    m_cache->clear();
    layUnicodeViews();
    if (readOnly)
        sqlite3_exec(m_db, "PRAGMA query_only = 1", nullptr, nullptr, nullptr);
}

void DataControl::chooseRowKey()
{
    m_rowKey.clear();
    m_keyProblem.clear();
    QStringList types;
    QList<int> keys;
    const QStringList columns = columnsOf(m_db, m_tableName, &types, &keys);
    auto taken = [&](const char *name) {
        for (const QString &column : columns) {
            if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    auto reachable = [&](const QByteArray &key) {
        const QByteArray probe = "SELECT " + key + " FROM " + mainTable() + " LIMIT 0";
        sqlite3_stmt *stmt = nullptr;
        const bool ok = sqlite3_prepare_v2(m_db, probe.constData(), -1, &stmt, nullptr) == SQLITE_OK;
        sqlite3_finalize(stmt);
        return ok;
    };
    for (const char *alias : {"rowid", "_rowid_", "oid"}) {
        if (!taken(alias)) {
            if (reachable(alias))
                m_rowKey = alias;
            else
                m_keyProblem = QStringLiteral("the table %1 has no row ids").arg(m_tableName);
            return;
        }
    }
    // Every alias is a column; a lone INTEGER PRIMARY KEY is the row id itself.
    int keyColumn = -1;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (keys[i] > 0)
            keyColumn = keyColumn == -1 && keys[i] == 1 ? int(i) : -2;
    }
    if (keyColumn >= 0 && types[keyColumn].compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
        sqlite3_stmt *stmt = nullptr;
        const QByteArray name = m_tableName.toUtf8();
        bool withoutRowid = true;
        if (sqlite3_prepare_v2(m_db, "SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ? COLLATE NOCASE", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                withoutRowid = sqlite3_column_int(stmt, 0) != 0;
        }
        sqlite3_finalize(stmt);
        if (!withoutRowid) {
            m_rowKey = quoteIdentifier(columns[keyColumn]);
            return;
        }
    }
    m_keyProblem = QStringLiteral("the table %1 has columns named rowid, _rowid_ and oid, which hide the row ids")
                       .arg(m_tableName);
}

} // namespace tarrow
