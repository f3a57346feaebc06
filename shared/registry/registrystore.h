#pragma once
// Inside the registry: the SQLite database that holds the keys and values
// (registrystore.cpp) and the reader of the text store file that earlier
// versions kept, carried over once into the database (registryformat.cpp).
#include "registry.h"

#include <QByteArray>

#include <map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarrow::reg {

// The registry ignores case in names; we fold ASCII only, so that 8-bit text
// in any character set keeps its bytes.
inline QByteArray fold(QByteArray s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

inline const char *rootName(HKEY h)
{
    switch (h) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    default: return nullptr;
    }
}

inline bool isRootPath(const QByteArray &path)
{
    for (HKEY h : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        if (path == rootName(h))
            return true;
    return false;
}

// The store file of earlier versions, as read.
struct FormerValue {
    QByteArray name;
    DWORD type = REG_NONE;
    QByteArray data;
};
struct FormerKey {
    QByteArray path; // as first created, e.g. "HKEY_LOCAL_MACHINE\Software\Tarrow"
    std::vector<FormerValue> values; // in the order they were first written
};
// By folded path.
using FormerStore = std::map<QByteArray, FormerKey>;

// Reads that file's bytes; ERROR_REGISTRY_CORRUPT for anything that is not
// such a store. Empty or blank bytes are an empty store.
LONG parseFormer(const QByteArray &bytes, FormerStore *store);

// The database of the store file at storeFilePath(), opened once per
// program and again when that path changes or the file there is no longer
// the one opened. Its calls run one statement or one transaction each.
class Database {
public:
    // The open database, or nullptr with *status set. Creates the file when
    // there is none, and carries over the former store file on first use.
    static Database *get(LONG *status);
    // Closes the database when a write found its file replaced, so that no
    // log of ours stays beside the file now at the path. At the end of a call.
    static void dropIfStale();

    // The stored path of a key, by its path in any case; false when there is none.
    bool findKey(const QByteArray &path, QByteArray *stored, LONG *status);
    // Creates the missing parts of a key path below base, in one transaction.
    // *stored is the path of the deepest key; *created tells whether one was made.
    LONG createKey(const QByteArray &base, const QList<QByteArray> &parts, QByteArray *stored, bool *created);
    // Walks parts below base without writing: *missing is the index of the
    // first part not there (parts.size() when all are).
    LONG walk(const QByteArray &base, const QList<QByteArray> &parts, QByteArray *stored, qsizetype *missing);
    LONG setValue(const QByteArray &keyPath, const QByteArray &name, DWORD type, const QByteArray &data);
    // ERROR_FILE_NOT_FOUND for a missing value; ERROR_KEY_DELETED when the key is gone.
    LONG queryValue(const QByteArray &keyPath, const QByteArray &name, DWORD *type, QByteArray *data);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

private:
    Database() = default;
    LONG open(const QString &path);
    LONG prepareSchema();
    LONG carryOver(const QString &formerPath);
    LONG carriedOver(bool *carried);
    LONG walkIn(const QByteArray &base, const QList<QByteArray> &parts, QByteArray *stored, qsizetype *missing);
    sqlite3_stmt *statement(int which);
    LONG begin(bool write);
    LONG end(LONG status);
    // Whether the file at the path is still the database this connection
    // has open, and ours.
    bool stillAtPath() const;
    // Closes a connection whose file is no longer at the path: its log and
    // log index there are removed, never applied to what is there now.
    void closeAbandoned();

    sqlite3 *db = nullptr;
    std::vector<sqlite3_stmt *> statements;
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    // The log and its index as this connection opened them (named after the
    // file SQLite opened, a link at the path followed); 0 when not known.
    QString walPath, shmPath;
    quint64 walDevice = 0, walInode = 0;
    quint64 shmDevice = 0, shmInode = 0;
    // Set when a write found the file replaced: the next call opens afresh.
    bool stale = false;
    bool writing = false;
};

} // namespace tarrow::reg
