#pragma once
// The data control: one window's view of a dictionary file. It opens the
// file, runs its record source (a table name or a query) and holds the rows
// with a current position; bound labels carry the current row's fields.
//
// Rows are kept as one snapshot taken at refresh, packed into a single text
// buffer, so walking a long word list costs no database round trips.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>
#include <QVariant>

#include "data/dataerror.h"
#include "data/dictionary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarrow {

class DataControl;

// A hidden label bound to one field. Its text is the current row's value,
// "" for Null or when there is no current row. A game may overwrite the text;
// that touches no database and lasts until the current row changes.
class BoundLabel {
public:
    QString text() const;
    void setText(const QString &text);
    const QString &field() const { return m_field; }

private:
    friend class DataControl;
    BoundLabel(DataControl *control, QString field) : m_control(control), m_field(std::move(field)) {}
    DataControl *m_control;
    QString m_field;
    int m_column = -1;
    QString m_written;
    std::uint64_t m_writtenAt = ~std::uint64_t(0); // row generation when written
};

class DataControl : public QObject {
    Q_OBJECT
public:
    // The action codes reported by validate() before the current row changes.
    enum Action { MoveFirst = 1, MovePrevious = 2, MoveNext = 3, MoveLast = 4, AddNew = 5, Update = 6, Delete = 7 };

    DataControl(const QString &objectName, const QString &databaseName, const QString &recordSource,
                int recordsetType, QObject *parent = nullptr);
    ~DataControl() override;

    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &name);
    // 1: rows can be added, changed and deleted; 2: a read-only snapshot.
    int recordsetType() const { return m_recordsetType; }
    void setRecordsetType(int kind);
    // What the file is opened as: a file in Access format is converted only
    // when it holds these tables. A dictionary unless set.
    void setDictionaryKind(DictionaryKind kind) { m_dictionaryKind = kind; }
    // How much of the file the control keeps in memory between refreshes, in
    // KiB; 0 leaves SQLite's own 2 MiB. A control that reads a long word list
    // again and again keeps the pages of its index, and its next list reads
    // none from the file. Memory is taken only as pages are read.
    void setPageCacheKiB(int kib);
    QString recordSource() const { return m_recordSource; }
    // A table name, or the text of one query whose "?" take the values in order.
    void setRecordSource(const QString &source, const QVariantList &parameters = {});

    // The label is owned by the control and lives as long as it.
    BoundLabel *bindLabel(const QString &field);

    // Rebuilds the rows from the database name and record source; the first
    // row becomes current. A file replaced at its path since it was opened
    // (renamed over, or deleted and made anew) is opened again: the rows are
    // those of the file there now. Throws DataError naming the file and what
    // failed.
    void refresh();

    void moveFirst(); // throws DataError on an empty record set
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows); // counted from the current row
    int recordCount() const { return m_rows; }
    bool eof() const;
    bool bof() const;
    bool hasCurrentRow() const;
    // 0-based index of the current row, -1 when there is none.
    int absolutePosition() const { return hasCurrentRow() ? m_position : -1; }

    // The current row's (or the pending edit's) value; null for Null or no row.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const;
    // Any row's (from 0) field as the rows hold it, in UTF-8, null for Null:
    // a long list is read without moving the current row or making a QString
    // of each word. The column is fieldIndex's, -1 when there is no such field.
    int fieldIndex(const QString &field) const { return columnIndex(field); }
    QUtf8StringView utf8At(int row, int column) const;

    // Editing, for kind 1 controls whose record source is a table. A store
    // or delete on a file replaced since its rows were read goes to the file
    // there now: a new record always, a changed or deleted one only while
    // that file holds the record as it was read (else DataError, nothing
    // written, and the rows shown are the new file's).
    void addNew();
    void edit();
    void setField(const QString &field, const QVariant &value);
    void update();
    void cancelUpdate();
    void deleteRecord();
    bool isEditing() const { return m_pending != nullptr; }
    bool isAddingNew() const;

    // Groups many stores into one transaction (building a dictionary).
    void beginBatch();
    void commitBatch();

    // The file that the control has open, after case-insensitive resolution.
    QString openedPath() const { return m_openedPath; }

signals:
    void validate(int action);
    void currentRowChanged();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    friend class BoundLabel;
    struct Cell {
        std::uint32_t offset;
        std::uint32_t length; // kNull for a Null field
    };
    static constexpr std::uint32_t kNull = 0xFFFFFFFFu;
    struct Pending {
        bool isNew = false;
        std::vector<QVariant> values;
        std::vector<bool> changed;
    };

    QString fail(const QString &what) const;
    // Where a file lies on its disk; known is false when there is no file.
    struct FileIdentity {
        bool known = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        bool operator==(const FileIdentity &) const = default;
    };
    static FileIdentity identityOf(const QString &path);
    // The file at the opened path is no longer the one open: another
    // program renamed a new file over it, or deleted it.
    bool openedFileReplaced() const;
    // Before a write: moves to the file that replaced the open one, keeping
    // the pending record (see the editing operations above).
    void followReplacedFile(const char *operation);
    void openDatabase();
    void closeDatabase();
    void applyPageCache();
    int columnIndex(const QString &field) const;
    void requireTableSource(const char *operation) const;
    QString cellText(int row, int column) const;
    QVariant cellValue(int row, int column) const;
    void appendRowFromDatabase(std::int64_t rowid, int atRow);
    void rowChanged();
    void executeSimple(const char *sql);
    // Lays a temporary view over every table of the file, named as the
    // table, whose text columns compare with the Unicode collation: queries
    // match letter case for every letter, and never through an index built
    // in SQLite's own NOCASE order. Writes go to main.<table> itself.
    void layUnicodeViews();
    void relayViewsIfSchemaChanged();
    // The name that reaches a table's real row id: the first of rowid,
    // _rowid_ and oid that no column of the table takes, or its INTEGER
    // PRIMARY KEY. Empty when none does; m_keyProblem then says why.
    void chooseRowKey();
    QByteArray mainTable() const;
    // The work a statement may do on the file is bounded: a teacher's file
    // may hold a view without end. Each operation starts a fresh budget.
    static int onProgress(void *control);
    void startWork() { m_work = 0; }
    bool workExhausted() const;
    QString workMessage() const;
    // A statement of the cache, or a new one; hand it back with m_cache->give.
    sqlite3_stmt *prepareCached(const QByteArray &sql);
    // Where the file stands: its data version (moved by every commit of
    // another connection, in any program) and this connection's own changes.
    struct FileState {
        qint64 dataVersion = -1;
        qint64 ownChanges = -1;
        bool operator==(const FileState &) const = default;
    };
    FileState fileState();
    // Whether the rows in hand are what a refresh would read now: the same
    // query with the same values, on the same file, unchanged since.
    bool rowsStillCurrent();

    QString m_databaseName;
    QString m_recordSource;
    QVariantList m_parameters;
    int m_recordsetType;
    DictionaryKind m_dictionaryKind = DictionaryKind::Dictionary;
    int m_pageCacheKiB = 0;
    bool m_isTable = false;
    QString m_tableName;
    QByteArray m_rowKey;
    QString m_keyProblem;
    int m_viewsSchema = -1;
    std::int64_t m_work = 0;

    sqlite3 *m_db = nullptr;
    QString m_openedPath;
    FileIdentity m_openedIdentity; // of m_openedPath, taken before it was opened
    int m_openedType = 0;
    struct StatementCache;
    std::unique_ptr<StatementCache> m_cache;

    // The snapshot.
    QStringList m_columns; // without the hidden row id of a table source
    std::string m_text;
    std::vector<Cell> m_cells;
    std::vector<std::int64_t> m_rowids;
    int m_rows = 0;
    int m_position = 0;
    bool m_afterDelete = false;
    std::uint64_t m_generation = 0;
    bool m_valid = false;
    // Long walks skip the signals while nobody listens.
    int m_listeners = 0;
    // What the rows of a query were read from.
    struct ReadMark {
        QString source;
        QVariantList parameters;
        FileState state;
    };
    std::unique_ptr<ReadMark> m_readMark;

    std::unique_ptr<Pending> m_pending;
    std::vector<std::unique_ptr<BoundLabel>> m_labels;
};

// How much work one statement of a data control may do on a file, in steps
// of SQLite's virtual machine, before it is stopped with a message. Tests
// lower it; the games keep the default.
inline constexpr std::int64_t kDefaultQueryWorkSteps = 50'000'000;
void setQueryWorkSteps(std::int64_t steps);

// Finds a file whatever the letter case of its name ("french.mdb" opens
// "French.mdb"); returns the path as given when nothing matches.
QString resolveFileCaseInsensitive(const QString &path);

} // namespace tarrow
