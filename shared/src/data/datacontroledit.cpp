// Changing the rows of a data control whose source is a table: adding,
// editing, storing and deleting a record, and batches of stores.
#include "data/datacontrol.h"
#include "data/sqlitehelpers.h"

#include <QScopeGuard>

#include <sqlite3.h>

#include <utility>

namespace tarrow {

// True only while a record begun by addNew() is pending; a pending edit() or no pending record
// gives false.
bool DataControl::isAddingNew() const { return m_pending && m_pending->isNew; }

// Throws a DataError on the first check that fails, in this order: the set is open, it is not kind
// 2, it comes from a table, and a row key was found. The message begins with the operation's name,
// and m_keyProblem gives the reason a key is missing.
void DataControl::requireTableSource(const char *operation) const
{
    if (!m_valid)
        throw DataError(fail(QStringLiteral("%1: the record set is not open").arg(QLatin1String(operation))));
    if (m_recordsetType == 2)
        throw DataError(fail(QStringLiteral("%1: the record set is read-only").arg(QLatin1String(operation))));
    if (!m_isTable)
        throw DataError(fail(QStringLiteral("%1: only a table can be changed").arg(QLatin1String(operation))));
    if (m_rowKey.isEmpty())
        throw DataError(fail(QStringLiteral("%1: %2; no record of it can be changed").arg(QLatin1String(operation), m_keyProblem)));
}

// Returns at once unless the file opened has been replaced since its records were read. Otherwise
// it rereads the records from the new file and carries the pending record over, or throws.
void DataControl::followReplacedFile(const char *operation)
{
    if (!openedFileReplaced())
        return;
    const bool deleting = qstrcmp(operation, "delete") == 0;
    const QString nothing = deleting ? QStringLiteral("nothing was deleted") : QStringLiteral("nothing was stored");
    // The pending record is still in m_pending here, so nothing typed is lost and the same call
    // can be made again later.
    if (!identityOf(m_openedPath).known)
        throw DataError(fail(QStringLiteral("%1: the file was deleted by another program after its records were read; "
                                            "%2. The record is kept: try again once the file is back")
                                 .arg(QLatin1String(operation), nothing)));
    // Autocommit is off while a transaction, such as one from beginBatch(), is open on this
    // connection, so the write is refused instead of rereading the file under it.
    if (!sqlite3_get_autocommit(m_db))
        throw DataError(fail(QStringLiteral("%1: the file was replaced by another program during a batch of stores; %2")
                                 .arg(QLatin1String(operation), nothing)));

    // What the write was made against: the record as read, and what was typed.
    std::unique_ptr<Pending> pending = std::move(m_pending);
    const bool adding = pending && pending->isNew;
    const QStringList columnsRead = m_columns;
    std::int64_t rowid = 0;
    std::vector<QVariant> asRead;
    // Row id and cells of the current row are copied now, because refresh() replaces the rows they
    // are read from.
    if (!adding && hasCurrentRow()) {
        rowid = m_rowids[std::size_t(m_position)];
        for (int c = 0; c < m_columns.size(); ++c)
            asRead.push_back(cellValue(m_position, c));
    }
    {
        // The window keeps the record on show until the write is done.
        const int listeners = std::exchange(m_listeners, 0);
        // Restores the listener count on every exit from this block, including the rethrow below.
        const auto restore = qScopeGuard([&] { m_listeners = listeners; });
        try {
            refresh();
        } catch (...) {
            // A failed reread puts the pending record back before rethrowing, so the typed values
            // survive.
            m_pending = std::move(pending);
            throw;
        }
    }
    // The typed values, by field name, on the new file's columns.
    std::unique_ptr<Pending> moved;
    // Values follow their field names, not their positions. For example, a HomeWord typed in
    // column 2 that sits at column 3 in the new file lands at index 3. An unchanged field with no
    // column in the new file is dropped without an error.
    if (pending) {
        moved = std::make_unique<Pending>();
        moved->isNew = pending->isNew;
        moved->values.assign(std::size_t(m_columns.size()), QVariant());
        moved->changed.assign(std::size_t(m_columns.size()), false);
        for (int c = 0; c < columnsRead.size(); ++c) {
            const int to = columnIndex(columnsRead.at(c));
            if (to >= 0) {
                moved->values[std::size_t(to)] = pending->values[std::size_t(c)];
                moved->changed[std::size_t(to)] = pending->changed[std::size_t(c)];
            } else if (pending->changed[std::size_t(c)]) {
                // The values carried over so far stay pending and listeners are told before the
                // throw, because the rows shown are now those of the new file.
                m_pending = std::move(moved);
                rowChanged();
                throw DataError(fail(QStringLiteral("%1: the file was replaced by another program, and its table %2 has "
                                                    "no field %3; %4")
                                         .arg(QLatin1String(operation), m_tableName, columnsRead.at(c), nothing)));
            }
        }
    }
    // A new record has no stored row to match, so only its values are carried over.
    if (adding) {
        m_pending = std::move(moved);
        return;
    }
    // A changed or deleted record must be the same record in the new file,
    // unchanged: the same row id alone may name another word there.
    for (int row = 0; row < m_rows && !asRead.empty(); ++row) {
        // Only the first row with the read row id is tried. It matches only if the column list is
        // the same and every cell is equal, so row id 7 that now holds another word fails, and the
        // loop breaks out to the throw.
        if (m_rowids[std::size_t(row)] != rowid)
            continue;
        bool same = m_columns == columnsRead;
        for (int c = 0; same && c < m_columns.size(); ++c)
            same = cellValue(row, c) == asRead[std::size_t(c)];
        if (!same)
            break;
        // The record may sit at another index in the new file, so the current position follows it.
        m_position = row;
        m_pending = std::move(moved);
        return;
    }
    // Here the pending values are discarded with the local records, and listeners are shown the
    // new file's rows.
    rowChanged();
    throw DataError(fail(QStringLiteral("%1: the file was replaced by another program and no longer holds this record "
                                        "as it was read; %2. The records shown now are those of the new file")
                             .arg(QLatin1String(operation), nothing)));
}

void DataControl::addNew()
{
    requireTableSource("add new");
    // Slots of validate() run before the pending record is made.
    emit validate(AddNew);
    m_pending = std::make_unique<Pending>();
    m_pending->isNew = true;
    // Starts with one null value per column, each marked unchanged.
    m_pending->values.assign(std::size_t(m_columns.size()), QVariant());
    m_pending->changed.assign(std::size_t(m_columns.size()), false);
    ++m_generation;
    emit currentRowChanged();
}

// Starts from the current row's cells with every field marked unchanged, so update() writes only
// fields set after this call. Unlike addNew(), it emits no signal.
void DataControl::edit()
{
    requireTableSource("edit");
    if (!hasCurrentRow())
        throw DataError(fail(QStringLiteral("edit: no current record")));
    m_pending = std::make_unique<Pending>();
    m_pending->isNew = false;
    m_pending->values.reserve(std::size_t(m_columns.size()));
    for (int c = 0; c < m_columns.size(); ++c)
        m_pending->values.push_back(cellValue(m_position, c));
    m_pending->changed.assign(std::size_t(m_columns.size()), false);
}

// Marks the field changed even when the value equals the old one, so update() will write it.
void DataControl::setField(const QString &field, const QVariant &value)
{
    if (!m_pending)
        throw DataError(fail(QStringLiteral("set field %1: no record is being added or edited").arg(field)));
    const int column = columnIndex(field);
    if (column < 0)
        throw DataError(fail(QStringLiteral("the record source \"%1\" has no field %2").arg(m_recordSource, field)));
    m_pending->values[std::size_t(column)] = value;
    m_pending->changed[std::size_t(column)] = true;
}

// Runs a statement that returns no rows. The error text from sqlite3_exec is preferred over the
// connection's last error, and it is freed before the throw.
void DataControl::executeSimple(const char *sql)
{
    startWork();
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        throw DataError(fail(message));
    }
}

// Rereads one row by its key. The key is selected first and then every column, so the count must
// be the width plus one. Each cell records an offset and length into m_text.
void DataControl::appendRowFromDatabase(std::int64_t rowid, int atRow)
{
    const QByteArray sql = "SELECT " + m_rowKey + ", * FROM " + mainTable() + " WHERE " + m_rowKey + " = ?";
    sqlite3_stmt *stmt = prepareCached(sql);
    sqlite3_bind_int64(stmt, 1, rowid);
    if (sqlite3_step(stmt) != SQLITE_ROW || sqlite3_column_count(stmt) != m_columns.size() + 1) {
        m_cache->give(sql, stmt);
        throw DataError(fail(QStringLiteral("the stored record cannot be read back")));
    }
    std::vector<Cell> cells;
    for (int c = 1; c <= m_columns.size(); ++c) {
        // A NULL cell keeps offset 0 with the kNull length as its mark.
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
            cells.push_back({0, kNull});
            continue;
        }
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
        const int length = sqlite3_column_bytes(stmt, c);
        // For example, with m_text at 120 bytes, the value cat becomes the cell {120, 3} and
        // m_text grows to 123.
        cells.push_back({std::uint32_t(m_text.size()), std::uint32_t(length)});
        m_text.append(text, std::size_t(length));
    }
    m_cache->give(sql, stmt);
    const std::size_t width = std::size_t(m_columns.size());
    // A row inside the set is overwritten in place; otherwise one row is appended and m_rows grows
    // by one.
    if (atRow < m_rows) {
        std::copy(cells.begin(), cells.end(), m_cells.begin() + std::ptrdiff_t(std::size_t(atRow) * width));
        m_rowids[std::size_t(atRow)] = rowid;
    } else {
        m_cells.insert(m_cells.end(), cells.begin(), cells.end());
        m_rowids.push_back(rowid);
        ++m_rows;
    }
}

// Checks, then validate(), then the replaced-file check, then builds SQL from the changed fields
// only. On any failure the pending record stays.
void DataControl::update()
{
    requireTableSource("update");
    if (!m_pending)
        throw DataError(fail(QStringLiteral("update: no record is being added or edited")));
    emit validate(Update);
    // The pending values may have been replaced by a slot of validate().
    if (!m_pending)
        return;
    followReplacedFile("update");
    // The reread inside followReplacedFile() may leave a source that no longer passes these
    // checks, so they are repeated.
    requireTableSource("update");
    QList<int> columns;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_pending->changed[std::size_t(c)])
            columns << c;
    }
    QByteArray sql;
    // A new record with changes to HomeWord and Category gives INSERT INTO the table with the
    // quoted names (HomeWord, Category) and VALUES (?, ?). With no changes, every column takes its
    // default.
    if (m_pending->isNew) {
        if (columns.isEmpty()) {
            sql = "INSERT INTO " + mainTable() + " DEFAULT VALUES";
        } else {
            QByteArray names, marks;
            for (int c : columns) {
                if (!names.isEmpty()) {
                    names += ", ";
                    marks += ", ";
                }
                names += quoteIdentifier(m_columns.at(c));
                marks += "?";
            }
            sql = "INSERT INTO " + mainTable() + " (" + names + ") VALUES (" + marks + ")";
        }
    } else {
        // An edit with nothing changed writes nothing, drops the pending record and emits no
        // signal.
        if (columns.isEmpty()) {
            m_pending.reset();
            return;
        }
        QByteArray sets;
        for (int c : columns) {
            if (!sets.isEmpty())
                sets += ", ";
            sets += quoteIdentifier(m_columns.at(c)) + " = ?";
        }
        sql = "UPDATE " + mainTable() + " SET " + sets + " WHERE " + m_rowKey + " = ?";
    }

    sqlite3_stmt *stmt = prepareCached(sql);
    int index = 1;
    for (int c : columns)
        bindValue(stmt, index++, m_pending->values[std::size_t(c)]);
    // The row key is bound last, after the SET values, matching its place in the WHERE clause.
    if (!m_pending->isNew)
        sqlite3_bind_int64(stmt, index, m_rowids[std::size_t(m_position)]);
    startWork();
    const int rc = sqlite3_step(stmt);
    // The statement goes back to the cache before the result is checked, so every exit path
    // returns it.
    m_cache->give(sql, stmt);
    if (rc != SQLITE_DONE) {
        // The pending record stays, so nothing typed is lost; the caller may retry.
        if (rc == SQLITE_INTERRUPT && workExhausted())
            throw DataError(workMessage());
        throw DataError(fail(QStringLiteral("the record could not be stored: ") + QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    // An UPDATE that changes no row means no row has that key any more. Inserts are not checked
    // this way.
    if (!m_pending->isNew && sqlite3_changes(m_db) != 1)
        throw DataError(fail(QStringLiteral("the record could not be stored: another program has deleted it")));
    // The stored record is reread so the shown cells hold what SQLite kept. A new row is appended
    // at the end of the set and becomes current.
    if (m_pending->isNew) {
        const std::int64_t rowid = sqlite3_last_insert_rowid(m_db);
        m_pending.reset();
        appendRowFromDatabase(rowid, m_rows);
        m_position = m_rows - 1;
    } else {
        m_pending.reset();
        appendRowFromDatabase(m_rowids[std::size_t(m_position)], m_position);
    }
    m_afterDelete = false;
    rowChanged();
}

void DataControl::cancelUpdate()
{
    // Does nothing when nothing is pending, so no signal is emitted.
    if (!m_pending)
        return;
    m_pending.reset();
    rowChanged();
}

void DataControl::deleteRecord()
{
    requireTableSource("delete");
    // An edit in progress is discarded below, but an unstored new record has no row to delete.
    if (m_pending && m_pending->isNew)
        throw DataError(fail(QStringLiteral("delete: the new record has not been stored")));
    if (!hasCurrentRow())
        throw DataError(fail(QStringLiteral("delete: no current record")));
    followReplacedFile("delete");
    requireTableSource("delete");
    emit validate(Delete);
    m_pending.reset();
    const QByteArray sql = "DELETE FROM " + mainTable() + " WHERE " + m_rowKey + " = ?";
    sqlite3_stmt *stmt = nullptr;
    // This statement is prepared and finalized here each time rather than taken from the cache.
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        throw DataError(fail(message));
    }
    sqlite3_bind_int64(stmt, 1, m_rowids[std::size_t(m_position)]);
    startWork();
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_INTERRUPT && workExhausted())
        throw DataError(workMessage());
    if (rc != SQLITE_DONE)
        throw DataError(fail(QStringLiteral("the record could not be deleted: ") + QString::fromUtf8(sqlite3_errmsg(m_db))));
    // The row's cells and row id are removed. m_position is left unchanged, so it now points at
    // the next row, or at m_rows when the last row was deleted.
    const std::size_t width = std::size_t(m_columns.size());
    const auto begin = m_cells.begin() + std::ptrdiff_t(std::size_t(m_position) * width);
    m_cells.erase(begin, begin + std::ptrdiff_t(width));
    m_rowids.erase(m_rowids.begin() + m_position);
    --m_rows;
    // Like the deleted row staying current until the next move.
    m_afterDelete = true;
    rowChanged();
}

void DataControl::beginBatch()
{
    // The write lock is taken when the batch begins, so any wait for another writer happens here,
    // not at the first store.
    openDatabase();
    executeSimple("BEGIN IMMEDIATE");
}

void DataControl::commitBatch()
{
    // With no connection open, there is no batch to commit.
    if (!m_db)
        return;
    executeSimple("COMMIT");
}

} // namespace tarrow
