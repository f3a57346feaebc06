/*
 * Implements the data control: refresh opens the file, takes one read-only statement from the
 * statement cache or prepares it, and copies every row into two packed buffers. m_text holds the
 * bytes of all cells end to end. m_cells holds one offset and length per cell, row by row, and
 * m_rowids holds the hidden row ids of a table source. The move methods only shift m_position and
 * call rowChanged, which bumps m_generation; a bound label's overwritten text lasts while that
 * counter stays where it was when the label was written. A query's rows are read again only when
 * its text, its values, the file or the file's data version has changed.
 */
#include "data/datacontrol.h"
#include "data/sqlitehelpers.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace tarrow {

namespace {

// A plain name, spaces around it allowed (checked by hand: compiling a
// regular expression costs more than a game's start can spare).
bool isTableName(const QString &source)
{
    // Letters, digits and '_' only, with no digit first: " Words_2 " is a table name, while
    // "2words" and "SELECT * FROM w" (spaces inside) are read as queries.
    const QString name = source.trimmed();
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && (i == 0 || c < u'0' || c > u'9'))
            return false;
    }
    return true;
}

// Fresh memory is given one 4 KiB page at a time, each at its first touch;
// on a virtual machine each such fault costs as much as reading dozens of
// rows. Asked for at once, a stretch of pages costs a fifth of that.
// Nothing is written; where the system cannot (before Linux 5.14) nothing
// happens.
constexpr std::size_t kReadyStretch = std::size_t(1) << 20;

// Rounds begin up and end down to whole pages, so only pages lying wholly inside the range are
// asked for. With 4096-byte pages, begin 0x1010 and end 0x3008 give the single page 0x2000 to
// 0x3000.
void populate(char *begin, char *end)
{
#ifdef MADV_POPULATE_WRITE
    static const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (std::uintptr_t(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t to = std::uintptr_t(end) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)begin;
    (void)end;
#endif
}

// Makes room in a list that grows as rows are read (the text or the cells)
// for needed elements. It grows eightfold: fewer copies of what is read,
// and room never written costs no memory. Its pages are made ready a
// stretch ahead of the rows; ready counts the bytes from the start made
// ready so far.
template <typename Room>
void makeRoom(Room &room, std::size_t needed, std::size_t least, std::size_t &ready)
{
    // needed counts elements, while ready and kReadyStretch count bytes.
    constexpr std::size_t unit = sizeof(typename Room::value_type);
    if (needed > room.capacity()) {
        Room grown;
        // Example: m_cells with capacity 4096 and 4100 needed grows to max(32768, 4100, 4096) =
        // 32768; from capacity 0 the text takes exactly what is needed, and the cells take at
        // least 4096.
        grown.reserve(std::max({room.capacity() * 8, needed, least}));
        // The grown buffer is new memory, so ready starts over from the bytes it is about to hold,
        // plus one stretch.
        ready = needed * unit + kReadyStretch;
        auto *start = reinterpret_cast<char *>(grown.data());
        populate(start, start + std::min(grown.capacity() * unit, ready));
        // The old contents are copied only after the pages are made ready, so the copy writes into
        // pages already given.
        grown.insert(grown.end(), room.begin(), room.end());
        room.swap(grown);
    } else if (needed * unit > ready) {
        auto *start = reinterpret_cast<char *>(room.data());
        const std::size_t size = room.capacity() * unit;
        populate(start + std::min(size, ready), start + std::min(size, ready + kReadyStretch));
        ready += kReadyStretch;
    }
}

} // namespace

// Nothing is opened here; the first refresh opens the file and reads the rows.
DataControl::DataControl(const QString &objectName, const QString &databaseName, const QString &recordSource,
                         int recordsetType, QObject *parent)
    : QObject(parent), m_databaseName(databaseName), m_recordSource(recordSource), m_recordsetType(recordsetType),
      m_cache(std::make_unique<StatementCache>())
{
    setObjectName(objectName);
}

DataControl::~DataControl() { closeDatabase(); }

void DataControl::setDatabaseName(const QString &name) { m_databaseName = name; }

void DataControl::setRecordsetType(int kind) { m_recordsetType = kind; }

// Negative sizes become 0, and the new size is applied to an open connection at once.
void DataControl::setPageCacheKiB(int kib)
{
    m_pageCacheKiB = std::max(0, kib);
    applyPageCache();
}

// Takes effect at the next refresh; until then the rows in hand stay those of the old source.
void DataControl::setRecordSource(const QString &source, const QVariantList &parameters)
{
    m_recordSource = source;
    m_parameters = parameters;
}

BoundLabel *DataControl::bindLabel(const QString &field)
{
    // The label lives in a unique_ptr, so its address holds when the vector grows. Before the
    // first successful refresh its column stays -1 until refresh resolves it.
    m_labels.push_back(std::unique_ptr<BoundLabel>(new BoundLabel(this, field)));
    BoundLabel *label = m_labels.back().get();
    if (m_valid)
        label->m_column = columnIndex(field);
    return label;
}

QString DataControl::fail(const QString &what) const
{
    return m_databaseName + QLatin1String(": ") + what;
}

int DataControl::columnIndex(const QString &field) const
{
    // Case-insensitive, and the first match wins when two columns share a name.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataControl::refresh()
{
    // A query whose file has not changed since its rows were read would read
    // the same rows again: a list of many thousand words is not read twice.
    if (rowsStillCurrent()) {
        m_pending.reset();
        m_position = 0;
        m_afterDelete = false;
        rowChanged();
        return;
    }
    m_readMark.reset();
    m_valid = false;
    m_pending.reset();
    m_columns.clear();
    m_text.clear();
    m_cells.clear();
    m_rowids.clear();
    m_rows = 0;
    m_position = 0;
    m_afterDelete = false;
    ++m_generation;
    // Labels lose their columns before anything can throw, so a failed refresh leaves no label
    // reading columns of the old rows.
    for (auto &label : m_labels)
        label->m_column = -1;

    openDatabase();
    startWork();

    m_isTable = isTableName(m_recordSource);
    QByteArray sql;
    if (m_isTable) {
        m_tableName = m_recordSource.trimmed();
        chooseRowKey();
        // The row key comes first, so column 0 is always the hidden id; with no key it is NULL,
        // which sqlite3_column_int64 reads as 0.
        sql = "SELECT " + (m_rowKey.isEmpty() ? QByteArray("NULL") : m_rowKey) + ", * FROM " + mainTable();
    } else {
        m_tableName.clear();
        m_rowKey.clear();
        relayViewsIfSchemaChanged();
        sql = m_recordSource.toUtf8();
    }

    // Taken before the rows: a commit in between shows as a change next time.
    const FileState before = m_isTable ? FileState() : fileState();
    sqlite3_stmt *stmt = m_cache->take(sql);
    if (!stmt) {
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail)
            != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(stmt);
            // Only a table source gets the message naming the table; a query's own error text is
            // passed on as SQLite gives it.
            if (message.startsWith(QLatin1String("no such table")) && m_isTable)
                throw DataError(fail(QStringLiteral("the dictionary has no table ") + m_tableName));
            throw DataError(fail(message));
        }
        // SQLite succeeds with no statement for text that is empty or only whitespace or comments.
        if (!stmt)
            throw DataError(fail(QStringLiteral("the record source is empty")));
        // One statement only: a record source never runs a second command.
        for (const char *p = tail; p && *p; ++p) {
            if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
                sqlite3_finalize(stmt);
                throw DataError(fail(QStringLiteral("the record source holds more than one statement")));
            }
        }
    }
    if (!m_isTable && !sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw DataError(fail(QStringLiteral("the record source is not a query")));
    }
    // Example: "SELECT * FROM w WHERE a = ?" with no values fails with "takes 1 values, 0 given".
    if (sqlite3_bind_parameter_count(stmt) != m_parameters.size()) {
        sqlite3_finalize(stmt);
        throw DataError(fail(QStringLiteral("the record source takes %1 values, %2 given")
                                 .arg(sqlite3_bind_parameter_count(stmt))
                                 .arg(m_parameters.size())));
    }
    for (int i = 0; i < m_parameters.size(); ++i)
        bindValue(stmt, i + 1, m_parameters.at(i));

    const int first = m_isTable ? 1 : 0;
    const int total = sqlite3_column_count(stmt);
    for (int c = first; c < total; ++c)
        m_columns << QString::fromUtf8(sqlite3_column_name(stmt, c));
    for (auto &label : m_labels) {
        label->m_column = columnIndex(label->m_field);
        // A missing field returns the statement to the cache and leaves m_valid false, so the
        // control shows no rows.
        if (label->m_column < 0) {
            m_cache->give(sql, stmt);
            m_columns.clear();
            throw DataError(fail(QStringLiteral("the record source \"%1\" has no field %2")
                                     .arg(m_recordSource, label->m_field)));
        }
    }

    // Room made ready a stretch ahead of the rows (see makeRoom), in bytes
    // from the start.
    std::size_t textReady = 0, cellsReady = 0;
    // A cell's offset is the text length before its bytes are appended, kept in 32 bits.
    auto appendCell = [&](const char *text, std::size_t length) {
        makeRoom(m_text, m_text.size() + length, 0, textReady);
        m_cells.push_back({std::uint32_t(m_text.size()), std::uint32_t(length)});
        m_text.append(text, length);
    };
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (m_isTable)
            m_rowids.push_back(sqlite3_column_int64(stmt, 0));
        makeRoom(m_cells, m_cells.size() + std::size_t(total), 4096, cellsReady);
        for (int c = first; c < total; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER) {
                // The digits SQLite's own text would give, without its conversion.
                char digits[24];
                // 24 bytes hold the longest 64-bit integer, "-9223372036854775808", which has 20
                // characters.
                const char *end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(stmt, c)).ptr;
                appendCell(digits, std::size_t(end - digits));
                continue;
            }
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            if (!text) {
                // A Null cell holds no bytes; kNull in its length tells it apart from an empty
                // text.
                m_cells.push_back({0, kNull});
                continue;
            }
            appendCell(text, std::size_t(sqlite3_column_bytes(stmt, c)));
        }
        ++m_rows;
    }
    if (rc != SQLITE_DONE) {
        // A stop caused by the exhausted work budget reports the budget's message; any other
        // failure reports SQLite's. Both release the buffers entirely.
        const QString message = rc == SQLITE_INTERRUPT && workExhausted() ? workMessage()
                                                                          : fail(QString::fromUtf8(sqlite3_errmsg(m_db)));
        m_cache->give(sql, stmt);
        m_cells.clear();
        m_cells.shrink_to_fit();
        m_text.clear();
        m_text.shrink_to_fit();
        m_rowids.clear();
        m_rowids.shrink_to_fit();
        m_rows = 0;
        throw DataError(message);
    }
    m_cache->give(sql, stmt);
    m_valid = true;
    // A table's rows can be changed through the control; only a query's are kept.
    if (!m_isTable && before.dataVersion >= 0)
        m_readMark.reset(new ReadMark{m_recordSource, m_parameters, before});
    rowChanged();
}

DataControl::FileState DataControl::fileState()
{
    // An unknown state (the file cannot be read now) keeps no rows: the
    // query itself then says what is wrong.
    FileState state;
    const QByteArray sql = "PRAGMA main.data_version";
    sqlite3_stmt *stmt = m_cache->take(sql);
    if (!stmt && sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
                     != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return state;
    }
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        state.dataVersion = sqlite3_column_int64(stmt, 0);
        // The data version does not move for this connection's own commits, so its total change
        // count is kept beside it and compared too.
        state.ownChanges = sqlite3_total_changes64(m_db);
    }
    m_cache->give(sql, stmt);
    return state;
}

bool DataControl::rowsStillCurrent()
{
    // Any difference in source, values, recordset type, resolved path or file identity means a
    // full read.
    if (!m_valid || !m_readMark || !m_db || m_readMark->source != m_recordSource
        || m_readMark->parameters != m_parameters || m_recordsetType != m_openedType
        || resolveFileCaseInsensitive(m_databaseName) != m_openedPath || openedFileReplaced())
        return false;
    const FileState now = fileState();
    // An unknown state (-1) never counts as current, even when the mark holds the same -1.
    return now.dataVersion >= 0 && now == m_readMark->state;
}

QString DataControl::cellText(int row, int column) const
{
    // The cells are row-major: row r and column c lie at r × columns + c. Callers pass a row below
    // m_rows and a column below the column count.
    const Cell &cell = m_cells[std::size_t(row) * std::size_t(m_columns.size()) + std::size_t(column)];
    if (cell.length == kNull)
        return QString();
    return QString::fromUtf8(m_text.data() + cell.offset, qsizetype(cell.length));
}

QVariant DataControl::cellValue(int row, int column) const
{
    const Cell &cell = m_cells[std::size_t(row) * std::size_t(m_columns.size()) + std::size_t(column)];
    if (cell.length == kNull)
        return QVariant();
    return QString::fromUtf8(m_text.data() + cell.offset, qsizetype(cell.length));
}

QUtf8StringView DataControl::utf8At(int row, int column) const
{
    // The view points into m_text and holds only until the next refresh clears or regrows it.
    if (!m_valid || row < 0 || row >= m_rows || column < 0 || column >= m_columns.size())
        return QUtf8StringView();
    const Cell &cell = m_cells[std::size_t(row) * std::size_t(m_columns.size()) + std::size_t(column)];
    if (cell.length == kNull)
        return QUtf8StringView();
    return QUtf8StringView(m_text.data() + cell.offset, qsizetype(cell.length));
}

bool DataControl::hasCurrentRow() const
{
    // m_position runs from -1 (before the first row) to m_rows (past the last).
    return m_valid && !m_afterDelete && m_position >= 0 && m_position < m_rows;
}

bool DataControl::eof() const { return !m_valid || m_rows == 0 || m_position >= m_rows; }

bool DataControl::bof() const { return !m_valid || m_rows == 0 || m_position < 0; }

void DataControl::rowChanged()
{
    ++m_generation;
    // With no receivers connected, the signal is skipped; the generation still moves.
    if (m_listeners)
        emit currentRowChanged();
}

void DataControl::connectNotify(const QMetaMethod &) { ++m_listeners; }

void DataControl::disconnectNotify(const QMetaMethod &)
{
    // The count is taken again from the two signals' receivers, rather than lowered by one.
    m_listeners = int(receivers(SIGNAL(validate(int))) + receivers(SIGNAL(currentRowChanged())));
}

void DataControl::moveFirst()
{
    if (!m_valid || m_rows == 0)
        throw DataError(fail(QStringLiteral("no current record: the record set is empty")));
    // validate comes before the move, so a handler still sees the old row and any pending edit.
    if (m_listeners)
        emit validate(MoveFirst);
    m_pending.reset();
    m_position = 0;
    m_afterDelete = false;
    rowChanged();
}

void DataControl::moveLast()
{
    if (!m_valid || m_rows == 0)
        throw DataError(fail(QStringLiteral("no current record: the record set is empty")));
    if (m_listeners)
        emit validate(MoveLast);
    m_pending.reset();
    m_position = m_rows - 1;
    m_afterDelete = false;
    rowChanged();
}

void DataControl::moveNext()
{
    if (!m_valid || m_position >= m_rows)
        throw DataError(fail(QStringLiteral("no current record: already past the last record")));
    if (m_listeners)
        emit validate(MoveNext);
    m_pending.reset();
    // After a delete the position is left where it is, so the row now at that index becomes
    // current.
    if (!m_afterDelete)
        ++m_position;
    m_afterDelete = false;
    rowChanged();
}

void DataControl::movePrevious()
{
    if (!m_valid || m_position < 0)
        throw DataError(fail(QStringLiteral("no current record: already before the first record")));
    if (m_listeners)
        emit validate(MovePrevious);
    m_pending.reset();
    --m_position;
    m_afterDelete = false;
    rowChanged();
}

void DataControl::move(int rows)
{
    if (!m_valid)
        throw DataError(fail(QStringLiteral("no current record")));
    if (rows == 0)
        return;
    m_pending.reset();
    // Clamped to -1 through m_rows; after a delete, a forward step counts one less. Example:
    // position 3 of 5 rows and move(4) gives 7, clamped to 5 (eof). Unlike the other moves, this
    // one emits no validate.
    long long target = (long long)m_position + rows - ((m_afterDelete && rows > 0) ? 1 : 0);
    m_afterDelete = false;
    if (target >= m_rows)
        target = m_rows;
    if (target < -1)
        target = -1;
    m_position = int(target);
    rowChanged();
}

QVariant DataControl::value(const QString &field) const
{
    const int column = columnIndex(field);
    if (column < 0)
        return QVariant();
    // A pending edit's values come before the stored row, whatever the position.
    if (m_pending)
        return m_pending->values[std::size_t(column)];
    if (!hasCurrentRow())
        return QVariant();
    return cellValue(m_position, column);
}

QString DataControl::text(const QString &field) const { return value(field).toString(); }

// The statement comes back ready to use; the caller gives it back to m_cache once done.
sqlite3_stmt *DataControl::prepareCached(const QByteArray &sql)
{
    if (sqlite3_stmt *stmt = m_cache->take(sql))
        return stmt;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        throw DataError(fail(message));
    }
    return stmt;
}

QString BoundLabel::text() const
{
    // Written text lasts while the generation is the one stamped at setText; any move or refresh
    // ends it.
    if (m_writtenAt == m_control->m_generation)
        return m_written;
    if (m_column < 0)
        return QString();
    if (m_control->m_pending)
        return m_control->m_pending->values[std::size_t(m_column)].toString();
    if (!m_control->hasCurrentRow())
        return QString();
    return m_control->cellText(m_control->m_position, m_column);
}

void BoundLabel::setText(const QString &text)
{
    m_written = text;
    m_writtenAt = m_control->m_generation;
}

} // namespace tarrow
