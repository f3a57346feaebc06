#pragma once
// What the data control's sources share inside the data layer: the cache of
// prepared statements and the small helpers of SQL text and bound values.
#include "data/datacontrol.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <list>
#include <utility>

namespace tarrow {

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

inline QByteArray quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return (QLatin1Char('"') + quoted + QLatin1Char('"')).toUtf8();
}

inline void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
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

} // namespace tarrow
