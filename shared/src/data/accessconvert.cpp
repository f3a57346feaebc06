/*
 * Copies every user table of an Access file, read with the mdbtools library, into an SQLite file
 * that must already exist. convertInto first checks the Access file: its size must be whole pages,
 * and the catalog table must give all its rows. It then opens one transaction on the target and
 * runs a TableConverter for each user table. A TableConverter creates its table under a savepoint
 * and copies the rows cell by cell through one prepared insert. When a text may have been cut, or
 * a key value repeats, it rolls the savepoint back and copies the table again, with a larger
 * buffer or without the key.
 */
#include "data/access.h"
#include "data/accessconvert.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <sqlite3.h>

// mdbtools.h includes glib inside extern "C", where glib's C++ parts cannot
// stand: they must be seen first.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace tarrow {

namespace {

// Text of a long field is read into a buffer of this size, grown when a text
// fills it (the library cuts what does not fit).
constexpr std::size_t kFirstBindSize = 64 * 1024;
// convert multiplies the size by 16 on each retry: 64 KB, 1 MB, 16 MB, 256 MB. The next step, 4
// GB, is past this limit and fails, so a table is copied at most four times because of text
// length.
constexpr std::size_t kLargestBindSize = std::size_t(256) * 1024 * 1024;

// Quoting makes any Access name a valid SQLite identifier, spaces and keywords included. An inner
// quote is doubled, so a"b becomes "a""b".
QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Jet keeps a date as days since 30 December 1899; the fraction, for days
// before that too, is the time of day. Written as SQLite writes dates.
QVariant jetDate(double value)
{
    // 1 January 100 to 31 December 9999, the dates Access accepts.
    if (!std::isfinite(value) || value < -657434.0 || value >= 2958466.0)
        return value;
    // The whole part counts days and the absolute fraction gives the time, so 2.5 gives 1900-01-01
    // 12:00:00 and -1.25 gives 1899-12-29 06:00:00.
    const double whole = std::trunc(value);
    qint64 days = qint64(whole);
    qint64 seconds = std::llround(std::fabs(value - whole) * 86400.0);
    // Rounding can reach a full day. 0.9999999 rounds to 86400 seconds and becomes the next day at
    // 00:00:00, never 24:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                             int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
}

// Only these three kinds may serve as the primary-key field that keyColumn accepts.
bool isWholeNumber(int type) { return type == MDB_BYTE || type == MDB_INT || type == MDB_LONGINT; }

// The declared type of a field in the converted table: the Access kind, in a
// name whose SQLite affinity keeps its values.
QString declaredType(int type)
{
    // An empty result marks a kind that cannot be converted; the TableConverter constructor
    // rejects such a field. Text and memo get NOCASE so that comparisons ignore case.
    switch (type) {
    case MDB_BOOL: return QStringLiteral("BOOLEAN");
    case MDB_BYTE: return QStringLiteral("TINYINT");
    case MDB_INT: return QStringLiteral("SMALLINT");
    case MDB_LONGINT: return QStringLiteral("INTEGER");
    case MDB_MONEY: return QStringLiteral("CURRENCY");
    case MDB_FLOAT: return QStringLiteral("REAL");
    case MDB_DOUBLE: return QStringLiteral("DOUBLE");
    case MDB_DATETIME: return QStringLiteral("DATETIME");
    case MDB_BINARY: return QStringLiteral("BINARY");
    case MDB_TEXT: return QStringLiteral("TEXT COLLATE NOCASE");
    case MDB_OLE: return QStringLiteral("BLOB");
    case MDB_MEMO: return QStringLiteral("TEXT COLLATE NOCASE");
    case MDB_REPID: return QStringLiteral("GUID");
    case MDB_NUMERIC: return QStringLiteral("DECIMAL");
    default: return QString();
    }
}

// Deleters for unique_ptr, so that the library's handle and table definitions are freed on every
// exit, the throws of failFile included.
struct MdbCloser {
    void operator()(MdbHandle *mdb) const { mdb_close(mdb); }
};
struct TableCloser {
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};

// Owns the one SQLite connection to the target. The file is opened without SQLITE_OPEN_CREATE, so
// it must already exist. SQLite usually returns a handle even when opening fails, which lets fail
// report its message; only out of memory leaves m_db null.
class Writer {
public:
    Writer(const QString &source, const QString &file) : m_source(source)
    {
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail();
    }
    // Closing a connection whose transaction is still open makes SQLite roll it back, so a
    // conversion that threw commits nothing to the target.
    ~Writer()
    {
        if (m_db)
            sqlite3_close(m_db);
    }
    sqlite3 *db() const { return m_db; }
    void exec(const QString &sql)
    {
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail()
    {
        failFile(m_source, QStringLiteral("the converted copy cannot be written: ")
                               + QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory"));
    }
    // The close is checked, so an error that surfaces while closing still fails the conversion.
    // Clearing m_db keeps the destructor from closing the connection twice.
    void close()
    {
        if (sqlite3_close(m_db) != SQLITE_OK)
            fail();
        m_db = nullptr;
    }

private:
    QString m_source;
    sqlite3 *m_db = nullptr;
};

// Finalizes the prepared insert on every exit. Finalizing a null statement does nothing.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Done, or the reason copyRows stopped, which tells convert how to try the table again.
enum class TableOutcome { Done, TextTooLong, KeyRepeats };

// Converts one table. m_columns keeps the library's column order, which is also the order of the
// CREATE TABLE fields and of the insert's parameters.
class TableConverter {
public:
    TableConverter(const QString &source, MdbHandle *mdb, MdbTableDef *table, Writer &writer)
        : m_source(source), m_mdb(mdb), m_table(table), m_writer(writer),
          m_name(QString::fromUtf8(table->name))
    {
        for (unsigned i = 0; i < table->num_cols; ++i)
            m_columns.push_back(static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i)));
        // Every field kind is checked before anything is written, so a table that cannot be
        // converted fails without leaving a partial table.
        for (MdbColumn *column : m_columns) {
            if (declaredType(column->col_type).isEmpty())
                fail(QStringLiteral("the field \"%1\" is of a kind that cannot be converted (an attachment or a "
                                    "list of values, type %2)")
                         .arg(QString::fromUtf8(column->name))
                         .arg(column->col_type));
        }
        m_key = keyColumn();
    }

    // Each pass runs inside the savepoint tablecopy, within the transaction that convertInto
    // began. ROLLBACK TO removes the created table and its rows, so the next pass can create the
    // table again. RELEASE then ends the savepoint. KeyRepeats can occur only while m_key >= 0, so
    // it causes at most one retry.
    void convert()
    {
        std::size_t bindSize = kFirstBindSize;
        for (;;) {
            m_writer.exec(QStringLiteral("SAVEPOINT tablecopy"));
            const TableOutcome outcome = copyRows(bindSize);
            if (outcome == TableOutcome::Done) {
                m_writer.exec(QStringLiteral("RELEASE tablecopy"));
                return;
            }
            m_writer.exec(QStringLiteral("ROLLBACK TO tablecopy"));
            m_writer.exec(QStringLiteral("RELEASE tablecopy"));
            // The table is copied again with the same buffer size; the old key values stay in an
            // ordinary field.
            if (outcome == TableOutcome::KeyRepeats) {
                // A key that Access let repeat stays an ordinary field.
                m_key = -1;
            } else {
                bindSize *= 16;
                if (bindSize > kLargestBindSize)
                    fail(QStringLiteral("a text is longer than %1 MB").arg(kLargestBindSize >> 20));
            }
        }
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        failFile(m_source, QStringLiteral("the table \"%1\": ").arg(m_name) + what);
    }

    // An AutoNumber field, or else the one whole-number field of the primary
    // key: new rows are numbered by it, as Access numbers them.
    int keyColumn()
    {
        // Two AutoNumber fields give no key at all. In that case the primary key is not tried.
        int found = -1;
        for (int i = 0; i < int(m_columns.size()); ++i) {
            if (m_columns[i]->col_type == MDB_LONGINT && m_columns[i]->is_long_auto) {
                if (found >= 0)
                    return -1;
                found = i;
            }
        }
        if (found >= 0)
            return found;
        // When the indexes cannot be read, the table simply gets no key.
        if (!mdb_read_indices(m_table) || !m_table->indices)
            return -1;
        for (unsigned i = 0; i < m_table->indices->len; ++i) {
            const auto *index = static_cast<MdbIndex *>(g_ptr_array_index(m_table->indices, i));
            // Index type 1 is the primary key.
            if (index->index_type != 1 || index->num_keys != 1)
                continue;
            // Index column numbers start at 1, hence the minus one and the range check.
            const int column = index->key_col_num[0] - 1;
            if (column >= 0 && column < int(m_columns.size()) && isWholeNumber(m_columns[column]->col_type))
                return column;
        }
        return -1;
    }

    // Builds CREATE TABLE and a positional insert. The key field is declared INTEGER PRIMARY KEY
    // AUTOINCREMENT, so SQLite numbers new rows past the largest number ever used, as AutoNumber
    // does.
    TableOutcome copyRows(std::size_t bindSize)
    {
        QStringList fields, marks;
        for (int i = 0; i < int(m_columns.size()); ++i) {
            QString field = quoteName(QString::fromUtf8(m_columns[i]->name)) + QLatin1Char(' ');
            field += i == m_key ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                : declaredType(m_columns[i]->col_type);
            fields << field;
            marks << QStringLiteral("?");
        }
        m_writer.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(m_name), fields.join(QLatin1String(", "))));
        Statement insert;
        const QByteArray sql =
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoteName(m_name), marks.join(QLatin1String(", "))).toUtf8();
        if (sqlite3_prepare_v2(m_writer.db(), sql.constData(), int(sql.size()), &insert.stmt, nullptr) != SQLITE_OK)
            m_writer.fail();

        // Long texts are read into a buffer of this size; a text that does not fit is cut.
        mdb_set_bind_size(m_mdb, bindSize);
        // Objects are read through a bound buffer holding the field's header.
        struct Bindings {
            MdbTableDef *table;
            std::vector<std::unique_ptr<char[]>> buffers;
            std::vector<int> lengths;
            std::vector<int> columns;
            ~Bindings()
            {
                for (int column : columns)
                    mdb_bind_column(table, column + 1, nullptr, nullptr);
            }
        } bindings{m_table, {}, std::vector<int>(m_columns.size()), {}};
        for (int i = 0; i < int(m_columns.size()); ++i) {
            // Only OLE fields are bound. bindCell copies each object's header into this buffer,
            // where mdb_ole_read_full reads it through bind_ptr.
            if (m_columns[i]->col_type == MDB_OLE) {
                bindings.buffers.push_back(std::make_unique<char[]>(bindSize));
                bindings.columns.push_back(i);
                mdb_bind_column(m_table, i + 1, bindings.buffers.back().get(), &bindings.lengths[std::size_t(i)]);
            }
        }

        unsigned rows = 0;
        mdb_rewind_table(m_table);
        // mdb_crack_row may fill up to MDB_MAX_COLS cells, so the vector holds that many whatever
        // the table's width.
        std::vector<MdbField> cells(MDB_MAX_COLS);
        while (mdb_fetch_row(m_table)) {
            // The row just read: its cells tell Null from an empty text.
            int start = 0;
            size_t size = 0;
            // mdb_fetch_row has already advanced cur_row past the row, hence the minus one. The
            // row is found and cracked again to get each cell's Null flag and its position in the
            // page buffer.
            if (mdb_find_row(m_mdb, int(m_table->cur_row) - 1, &start, &size) != 0)
                fail(QStringLiteral("row %1 cannot be read: the file is damaged").arg(rows + 1));
            const int count = mdb_crack_row(m_table, start & 0x1fff, size, cells.data());
            // A row that yields fewer cells than the table has fields is taken as damage.
            if (count < int(m_columns.size()))
                fail(QStringLiteral("row %1 cannot be read: the file is damaged").arg(rows + 1));
            for (int i = 0; i < int(m_columns.size()); ++i) {
                const TableOutcome outcome = bindCell(insert.stmt, i, cells[std::size_t(i)], bindSize);
                if (outcome != TableOutcome::Done)
                    return outcome;
            }
            const int rc = sqlite3_step(insert.stmt);
            // The key is the table's only constraint, so a constraint failure means a repeated key
            // value. Without a key, any failure is a write error.
            if (rc == SQLITE_CONSTRAINT && m_key >= 0)
                return TableOutcome::KeyRepeats;
            if (rc != SQLITE_DONE)
                m_writer.fail();
            // Reset and clearing make the next row start from all-NULL parameters.
            sqlite3_reset(insert.stmt);
            sqlite3_clear_bindings(insert.stmt);
            ++rows;
        }
        // The library can stop early on a damaged table. If 100 rows are declared but only 60 are
        // fetched, this reports "only 60 of its 100 rows".
        if (rows < m_table->num_rows)
            fail(QStringLiteral("only %1 of its %2 rows can be read: the file is damaged").arg(rows).arg(m_table->num_rows));
        return TableOutcome::Done;
    }

    TableOutcome bindCell(sqlite3_stmt *stmt, int i, const MdbField &cell, std::size_t bindSize)
    {
        MdbColumn *column = m_columns[std::size_t(i)];
        // SQLite parameters are numbered from 1.
        const int at = i + 1;
        // A Yes/No field keeps its value in the row's Null marks.
        if (column->col_type == MDB_BOOL) {
            sqlite3_bind_int(stmt, at, cell.is_null ? 0 : 1);
            return TableOutcome::Done;
        }
        if (cell.is_null) {
            sqlite3_bind_null(stmt, at);
            return TableOutcome::Done;
        }
        unsigned char *page = m_mdb->pg_buf;
        const int start = cell.start;
        switch (column->col_type) {
        case MDB_BYTE:
            sqlite3_bind_int(stmt, at, mdb_get_byte(page, start));
            break;
        case MDB_INT:
            // The casts read the stored bytes as signed, so a field holding -1 is written as -1
            // and not as a large positive number.
            sqlite3_bind_int(stmt, at, std::int16_t(mdb_get_int16(page, start)));
            break;
        case MDB_LONGINT:
            sqlite3_bind_int64(stmt, at, std::int32_t(mdb_get_int32(page, start)));
            break;
        case MDB_FLOAT:
            sqlite3_bind_double(stmt, at, double(mdb_get_single(page, start)));
            break;
        case MDB_DOUBLE:
            sqlite3_bind_double(stmt, at, mdb_get_double(page, start));
            break;
        case MDB_DATETIME: {
            const QVariant date = jetDate(mdb_get_double(page, start));
            // A date outside the accepted range stays a plain number. Any other date is bound as
            // text in the form YYYY-MM-DD HH:MM:SS.
            if (date.typeId() == QMetaType::Double) {
                sqlite3_bind_double(stmt, at, date.toDouble());
            } else {
                const QByteArray text = date.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the text before the QByteArray goes away.
                sqlite3_bind_text(stmt, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            break;
        }
        case MDB_BINARY:
            sqlite3_bind_blob(stmt, at, page + start, cell.siz, SQLITE_TRANSIENT);
            break;
        case MDB_OLE: {
            auto *header = static_cast<char *>(column->bind_ptr);
            // The cell must at least hold the object's header, and the field must have been bound
            // in copyRows.
            if (cell.siz < MDB_MEMO_OVERHEAD || !header)
                fail(QStringLiteral("an object in the field \"%1\" cannot be read").arg(QString::fromUtf8(column->name)));
            std::memcpy(header, page + start, MDB_MEMO_OVERHEAD);
            size_t length = 0;
            void *object = mdb_ole_read_full(m_mdb, column, &length);
            if (!object)
                fail(QStringLiteral("an object in the field \"%1\" cannot be read").arg(QString::fromUtf8(column->name)));
            // SQLite copies the object first, so freeing it right after binding is in order.
            sqlite3_bind_blob64(stmt, at, object, length, SQLITE_TRANSIENT);
            std::free(object);
            break;
        }
        case MDB_MONEY:
        case MDB_NUMERIC:
        case MDB_REPID:
        case MDB_TEXT:
        case MDB_MEMO: {
            // Money and decimal values come back from the library as strings, so their digits are
            // written without going through a binary double.
            char *text = column->col_type == MDB_MONEY   ? mdb_money_to_string(m_mdb, start)
                         : column->col_type == MDB_NUMERIC ? mdb_numeric_to_string(m_mdb, start, column->col_scale,
                                                                                  column->col_prec)
                                                           : mdb_col_to_string(m_mdb, page, start, column->col_type,
                                                                               cell.siz);
            if (!text)
                fail(QStringLiteral("a value of the field \"%1\" cannot be read").arg(QString::fromUtf8(column->name)));
            const std::size_t length = std::strlen(text);
            // A text that filled the buffer may have been cut: read it again with more room.
            if (length + 8 >= bindSize) {
                g_free(text);
                return TableOutcome::TextTooLong;
            }
            sqlite3_bind_text(stmt, at, text, int(length), SQLITE_TRANSIENT);
            g_free(text);
            break;
        }
        default:
            fail(QStringLiteral("the field \"%1\" cannot be converted").arg(QString::fromUtf8(column->name)));
        }
        return TableOutcome::Done;
    }

    QString m_source;
    MdbHandle *m_mdb;
    MdbTableDef *m_table;
    Writer &m_writer;
    QString m_name;
    std::vector<MdbColumn *> m_columns;
    int m_key = -1;
};

// The library lists what it could read of the catalog: a file cut short
// loses tables without a word. The catalog table must give all its rows.
bool wholeCatalog(MdbHandle *mdb)
{
    // MSysObjects is the catalog table of every Access file. It is read the same way as a user
    // table so that its rows can be counted.
    char name[] = "MSysObjects";
    MdbCatalogEntry *entry = mdb_get_catalogentry_by_name(mdb, name);
    if (!entry)
        return false;
    std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table(entry));
    if (!table || !mdb_read_columns(table.get()))
        return false;
    mdb_rewind_table(table.get());
    unsigned rows = 0;
    while (mdb_fetch_row(table.get()))
        ++rows;
    // A catalog cut short gives fewer rows than it declares. The file is then refused rather than
    // converted with tables missing.
    return rows >= table->num_rows;
}

} // namespace

// The caller passes an empty SQLite file as temp. Nothing is committed there until every table has
// been copied.
void convertInto(const QString &source, const QString &temp)
{
    const QFileInfo info(source);
    std::unique_ptr<MdbHandle, MdbCloser> mdb(mdb_open(QFile::encodeName(source).constData(), MDB_NOFLAGS));
    if (!mdb)
        failFile(source, QStringLiteral("the file is in Access format but cannot be read: it is damaged, or of a "
                                        "version that cannot be read"));
    const qint64 pageSize = mdb->fmt->pg_size;
    // The size must be a whole number of pages: with 4096-byte pages, a file of 10000 bytes is
    // refused. The check for zero also avoids dividing by it.
    if (pageSize <= 0 || info.size() % pageSize != 0)
        failFile(source, QStringLiteral("the Access file is cut short or damaged"));
    if (!mdb_read_catalog(mdb.get(), MDB_TABLE) || !wholeCatalog(mdb.get()))
        failFile(source, QStringLiteral("the list of tables of the Access file cannot be read: it is damaged"));

    Writer writer(source, temp);
    writer.exec(QStringLiteral("BEGIN"));
    // System tables are skipped; the loop copies only user tables, in catalog order.
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (!mdb_is_user_table(entry))
            continue;
        const QString name = QString::fromUtf8(entry->object_name);
        std::unique_ptr<MdbTableDef, TableCloser> table(mdb_read_table(entry));
        if (!table || !mdb_read_columns(table.get()))
            failFile(source, QStringLiteral("the table \"%1\" cannot be read: the file is damaged").arg(name));
        TableConverter(source, mdb.get(), table.get(), writer).convert();
    }
    // One COMMIT covers all tables, followed by the checked close, so the target holds either
    // every table or none.
    writer.exec(QStringLiteral("COMMIT"));
    writer.close();
}

} // namespace tarrow
