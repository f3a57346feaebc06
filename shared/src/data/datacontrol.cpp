#include "data/datacontrol.h"
#include "data/access.h"
#include "data/dictionary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <list>
#include <utility>

namespace tarrow {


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

// Prepared statements of one connection, most recently used first. Games
// run the same look-up again and again with other values.
struct DataControl::StatementCache {
    static constexpr std::size_t kSize = 8;
    std::list<std::pair<QByteArray, sqlite3_stmt *>> entries;

    ~StatementCache() { clear(); }
    void clear()
    {
        for (auto &entry : entries)
            sqlite3_finalize(entry.second);
        entries.clear();
    }
    sqlite3_stmt *take(const QByteArray &sql)
    {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (it->first == sql) {
                sqlite3_stmt *stmt = it->second;
                entries.erase(it);
                return stmt;
            }
        }
        return nullptr;
    }
    void give(const QByteArray &sql, sqlite3_stmt *stmt)
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        entries.emplace_front(sql, stmt);
        while (entries.size() > kSize) {
            sqlite3_finalize(entries.back().second);
            entries.pop_back();
        }
    }
};

namespace {

bool isTableName(const QString &source)
{
    static const QRegularExpression name(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*$"));
    return name.match(source).hasMatch();
}

QByteArray quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return (QLatin1Char('"') + quoted + QLatin1Char('"')).toUtf8();
}

void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace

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

void DataControl::setRecordSource(const QString &source, const QVariantList &parameters)
{
    m_recordSource = source;
    m_parameters = parameters;
}

BoundLabel *DataControl::bindLabel(const QString &field)
{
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

void DataControl::closeDatabase()
{
    if (m_cache)
        m_cache->clear();
    if (m_db) {
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    m_openedPath.clear();
    m_openedType = 0;
}

void DataControl::openDatabase()
{
    const QString path = resolveFileCaseInsensitive(m_databaseName);
    if (m_db && path == m_openedPath && m_recordsetType == m_openedType)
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
    // died mid-write; the control itself never writes through it.
    const int flags = SQLITE_OPEN_READWRITE;
    sqlite3 *db = nullptr;
    // A file in Access format plays from its conversion, made once.
    const QByteArray native = QFile::encodeName(playableDictionaryFile(path));
    if (sqlite3_open_v2(native.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        throw DataError(fail(QStringLiteral("the file cannot be opened: ") + message));
    }
    // Another game may be writing the same file: wait for it rather than fail.
    sqlite3_busy_timeout(db, 10000);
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
    m_openedType = m_recordsetType;
    layUnicodeViews();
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

int DataControl::columnIndex(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DataControl::refresh()
{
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
    for (auto &label : m_labels)
        label->m_column = -1;

    openDatabase();

    m_isTable = isTableName(m_recordSource);
    QByteArray sql;
    if (m_isTable) {
        m_tableName = m_recordSource.trimmed();
        chooseRowKey();
        sql = "SELECT " + (m_rowKey.isEmpty() ? QByteArray("NULL") : m_rowKey) + ", * FROM " + mainTable();
    } else {
        m_tableName.clear();
        m_rowKey.clear();
        relayViewsIfSchemaChanged();
        sql = m_recordSource.toUtf8();
    }

    sqlite3_stmt *stmt = m_cache->take(sql);
    if (!stmt) {
        const char *tail = nullptr;
        if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail)
            != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(stmt);
            if (message.startsWith(QLatin1String("no such table")) && m_isTable)
                throw DataError(fail(QStringLiteral("the dictionary has no table ") + m_tableName));
            throw DataError(fail(message));
        }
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
        if (label->m_column < 0) {
            m_cache->give(sql, stmt);
            m_columns.clear();
            throw DataError(fail(QStringLiteral("the record source \"%1\" has no field %2")
                                     .arg(m_recordSource, label->m_field)));
        }
    }

    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (m_isTable)
            m_rowids.push_back(sqlite3_column_int64(stmt, 0));
        for (int c = first; c < total; ++c) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
            if (!text) {
                m_cells.push_back({0, kNull});
                continue;
            }
            const int length = sqlite3_column_bytes(stmt, c);
            m_cells.push_back({std::uint32_t(m_text.size()), std::uint32_t(length)});
            m_text.append(text, std::size_t(length));
        }
        ++m_rows;
    }
    if (rc != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        m_cache->give(sql, stmt);
        m_cells.clear();
        m_text.clear();
        m_rowids.clear();
        m_rows = 0;
        throw DataError(fail(message));
    }
    m_cache->give(sql, stmt);
    m_valid = true;
    rowChanged();
}

QString DataControl::cellText(int row, int column) const
{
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

bool DataControl::hasCurrentRow() const
{
    return m_valid && !m_afterDelete && m_position >= 0 && m_position < m_rows;
}

bool DataControl::eof() const { return !m_valid || m_rows == 0 || m_position >= m_rows; }

bool DataControl::bof() const { return !m_valid || m_rows == 0 || m_position < 0; }

void DataControl::rowChanged()
{
    ++m_generation;
    if (m_listeners)
        emit currentRowChanged();
}

void DataControl::connectNotify(const QMetaMethod &) { ++m_listeners; }

void DataControl::disconnectNotify(const QMetaMethod &)
{
    m_listeners = int(receivers(SIGNAL(validate(int))) + receivers(SIGNAL(currentRowChanged())));
}

void DataControl::moveFirst()
{
    if (!m_valid || m_rows == 0)
        throw DataError(fail(QStringLiteral("no current record: the record set is empty")));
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
    if (m_pending)
        return m_pending->values[std::size_t(column)];
    if (!hasCurrentRow())
        return QVariant();
    return cellValue(m_position, column);
}

QString DataControl::text(const QString &field) const { return value(field).toString(); }

bool DataControl::isAddingNew() const { return m_pending && m_pending->isNew; }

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

void DataControl::addNew()
{
    requireTableSource("add new");
    emit validate(AddNew);
    m_pending = std::make_unique<Pending>();
    m_pending->isNew = true;
    m_pending->values.assign(std::size_t(m_columns.size()), QVariant());
    m_pending->changed.assign(std::size_t(m_columns.size()), false);
    ++m_generation;
    emit currentRowChanged();
}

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

void DataControl::executeSimple(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(m_db));
        sqlite3_free(error);
        throw DataError(fail(message));
    }
}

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
        if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
            cells.push_back({0, kNull});
            continue;
        }
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
        const int length = sqlite3_column_bytes(stmt, c);
        cells.push_back({std::uint32_t(m_text.size()), std::uint32_t(length)});
        m_text.append(text, std::size_t(length));
    }
    m_cache->give(sql, stmt);
    const std::size_t width = std::size_t(m_columns.size());
    if (atRow < m_rows) {
        std::copy(cells.begin(), cells.end(), m_cells.begin() + std::ptrdiff_t(std::size_t(atRow) * width));
        m_rowids[std::size_t(atRow)] = rowid;
    } else {
        m_cells.insert(m_cells.end(), cells.begin(), cells.end());
        m_rowids.push_back(rowid);
        ++m_rows;
    }
}

void DataControl::update()
{
    requireTableSource("update");
    if (!m_pending)
        throw DataError(fail(QStringLiteral("update: no record is being added or edited")));
    emit validate(Update);
    // The pending values may have been replaced by a slot of validate().
    if (!m_pending)
        return;
    QList<int> columns;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_pending->changed[std::size_t(c)])
            columns << c;
    }
    QByteArray sql;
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
    if (!m_pending->isNew)
        sqlite3_bind_int64(stmt, index, m_rowids[std::size_t(m_position)]);
    const int rc = sqlite3_step(stmt);
    m_cache->give(sql, stmt);
    if (rc != SQLITE_DONE) {
        // The pending record stays, so nothing typed is lost; the caller may retry.
        throw DataError(fail(QStringLiteral("the record could not be stored: ") + QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    if (!m_pending->isNew && sqlite3_changes(m_db) != 1)
        throw DataError(fail(QStringLiteral("the record could not be stored: another program has deleted it")));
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
    if (!m_pending)
        return;
    m_pending.reset();
    rowChanged();
}

void DataControl::deleteRecord()
{
    requireTableSource("delete");
    if (m_pending && m_pending->isNew)
        throw DataError(fail(QStringLiteral("delete: the new record has not been stored")));
    if (!hasCurrentRow())
        throw DataError(fail(QStringLiteral("delete: no current record")));
    emit validate(Delete);
    m_pending.reset();
    const QByteArray sql = "DELETE FROM " + mainTable() + " WHERE " + m_rowKey + " = ?";
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        throw DataError(fail(message));
    }
    sqlite3_bind_int64(stmt, 1, m_rowids[std::size_t(m_position)]);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DataError(fail(QStringLiteral("the record could not be deleted: ") + QString::fromUtf8(sqlite3_errmsg(m_db))));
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
    openDatabase();
    executeSimple("BEGIN IMMEDIATE");
}

void DataControl::commitBatch()
{
    if (!m_db)
        return;
    executeSimple("COMMIT");
}

QString BoundLabel::text() const
{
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
