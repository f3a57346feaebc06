/*
 * Carries out the registry calls over the shared Database. Every call takes one process-wide
 * mutex, turns the handle into a stored key path and an access mask, checks that mask, gets the
 * Database for the current store path, and hands the work to walk, createKey, setValue or
 * queryValue. Handles other than the predefined roots are numbers kept in a map until RegCloseKey
 * erases them. The write calls also declare a DropIfStale, so a connection found stale during the
 * call is dropped before the mutex is released.
 */
#include "registry.h"
#include "registrystore.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cstring>
#include <map>

namespace tarrow::reg {

namespace {

// What an open handle stands for: the key's path as the store spelled it, and the access asked for
// when it was opened.
struct Handle {
    QByteArray path;
    REGSAM access = 0;
};

// One call at a time in this program; the database's transactions cover other programs.
QMutex &callMutex()
{
    static QMutex m;
    return m;
}
std::map<HKEY, Handle> &handles()
{
    static std::map<HKEY, Handle> h;
    return h;
}
// The next number to try for a new handle; it moves in steps of 4 from 0x100.
HKEY nextHandle = 0x100;

// Declared after the call's lock: runs when the call is done with the database.
struct DropIfStale {
    DropIfStale() = default;
    DropIfStale(const DropIfStale &) = delete;
    DropIfStale &operator=(const DropIfStale &) = delete;
    ~DropIfStale() { Database::dropIfStale(); }
};

// A predefined root needs no look-up and always has full access; any other handle must still be in
// the map, else the caller returns ERROR_INVALID_HANDLE.
bool resolve(HKEY h, Handle *out)
{
    if (const char *root = rootName(h)) {
        *out = Handle{QByteArray(root), KEY_ALL_ACCESS};
        return true;
    }
    const auto it = handles().find(h);
    if (it == handles().end())
        return false;
    *out = it->second;
    return true;
}

// A null or empty subKey gives no parts, which means the parent key itself. "A\\B" gives two
// parts, while "A\\\\B", "\\A" or "A\\" hold an empty part and are refused.
LONG splitSubKey(const char *subKey, QList<QByteArray> *parts)
{
    parts->clear();
    if (!subKey || !*subKey)
        return ERROR_SUCCESS;
    *parts = QByteArray(subKey).split('\\');
    for (const QByteArray &p : *parts)
        if (p.isEmpty())
            return ERROR_BAD_PATHNAME;
    return ERROR_SUCCESS;
}

// When the counter reaches the roots it wraps to 0x100, and numbers still open are skipped. For
// example, with 0x100 and 0x104 open and the counter at 0x100, the handle given is 0x108.
HKEY newHandle(const QByteArray &path, REGSAM access)
{
    auto &open = handles();
    // Below the predefined roots, never 0, never one still open.
    while (nextHandle == 0 || nextHandle >= HKEY_CLASSES_ROOT || open.count(nextHandle))
        nextHandle = nextHandle >= HKEY_CLASSES_ROOT ? 0x100 : nextHandle + 4;
    const HKEY h = nextHandle;
    nextHandle += 4;
    open.emplace(h, Handle{path, access});
    return h;
}

} // namespace

QString storeFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/tarrow/registry.sqlite");
}

QString formerStoreFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/tarrow/registry");
}

// A read-only walk comes first. A write transaction is opened only when some part is missing, and
// created stays false when another program made the keys in between.
LONG RegCreateKeyExA(HKEY hKey, const char *subKey, DWORD reserved, const char * /*keyClass*/, DWORD options,
                     REGSAM samDesired, const void * /*securityAttributes*/, HKEY *result, DWORD *disposition)
{
    QMutexLocker locker(&callMutex());
    // Declared after the locker, so it is destroyed first and drops a stale connection while the
    // mutex is still held.
    const DropIfStale drop;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    if (reserved != 0 || options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    Handle parent;
    if (!resolve(hKey, &parent))
        return ERROR_INVALID_HANDLE;
    if (!(parent.access & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    QList<QByteArray> parts;
    if (const LONG status = splitSubKey(subKey, &parts))
        return status;

    LONG status = ERROR_SUCCESS;
    Database *db = Database::get(&status);
    if (!db)
        return status;
    // Opening an existing key needs no write.
    QByteArray path;
    qsizetype missing = 0;
    if ((status = db->walk(parent.path, parts, &path, &missing)))
        return status;
    DWORD how = REG_OPENED_EXISTING_KEY;
    // missing is the index of the first part not found, so a value below the part count means the
    // key is incomplete.
    if (missing < parts.size()) {
        bool created = false;
        if ((status = db->createKey(parent.path, parts, &path, &created)))
            return status;
        if (created)
            how = REG_CREATED_NEW_KEY;
    }
    *result = newHandle(path, samDesired);
    if (disposition)
        *disposition = how;
    return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY hKey, const char *subKey, DWORD options, REGSAM samDesired, HKEY *result)
{
    QMutexLocker locker(&callMutex());
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = 0;
    if (options != 0)
        return ERROR_INVALID_PARAMETER;
    Handle parent;
    if (!resolve(hKey, &parent))
        return ERROR_INVALID_HANDLE;
    QList<QByteArray> parts;
    if (const LONG status = splitSubKey(subKey, &parts))
        return status;
    LONG status = ERROR_SUCCESS;
    Database *db = Database::get(&status);
    if (!db)
        return status;
    QByteArray path;
    qsizetype missing = 0;
    if ((status = db->walk(parent.path, parts, &path, &missing)))
        return status;
    // Opening creates nothing, so any missing part fails the whole call.
    if (missing < parts.size())
        return ERROR_FILE_NOT_FOUND;
    *result = newHandle(path, samDesired);
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY hKey, const char *valueName, DWORD reserved, DWORD type, const BYTE *data, DWORD cbData)
{
    QMutexLocker locker(&callMutex());
    const DropIfStale drop;
    if (reserved != 0 || (!data && cbData > 0))
        return ERROR_INVALID_PARAMETER;
    Handle key;
    if (!resolve(hKey, &key))
        return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    LONG status = ERROR_SUCCESS;
    Database *db = Database::get(&status);
    if (!db)
        return status;
    // Not copied: the caller's buffer is read only during setValue, inside this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(cbData));
    // A null name becomes the empty name, which is the key's default value.
    return db->setValue(key.path, QByteArray(valueName ? valueName : ""), type, bytes);
}

LONG RegQueryValueExA(HKEY hKey, const char *valueName, DWORD *reserved, DWORD *type, BYTE *data, DWORD *cbData)
{
    QMutexLocker locker(&callMutex());
    if (reserved || (data && !cbData))
        return ERROR_INVALID_PARAMETER;
    Handle key;
    if (!resolve(hKey, &key))
        return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    LONG status = ERROR_SUCCESS;
    Database *db = Database::get(&status);
    if (!db)
        return status;
    DWORD storedType = REG_NONE;
    QByteArray stored;
    if ((status = db->queryValue(key.path, QByteArray(valueName ? valueName : ""), &storedType, &stored)))
        return status;
    if (type)
        *type = storedType;
    const DWORD size = DWORD(stored.size());
    if (!data) {
        if (cbData)
            *cbData = size;
        return ERROR_SUCCESS;
    }
    // Nothing is copied into a short buffer. For example, a stored value of 6 bytes with *cbData
    // at 4 returns ERROR_MORE_DATA and sets *cbData to 6.
    if (*cbData < size) {
        *cbData = size;
        return ERROR_MORE_DATA;
    }
    if (size)
        std::memcpy(data, stored.constData(), size);
    *cbData = size;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey)
{
    QMutexLocker locker(&callMutex());
    if (rootName(hKey))
        return ERROR_SUCCESS;
    // Closing an unknown handle, or one already closed, finds nothing to erase and returns
    // ERROR_INVALID_HANDLE.
    return handles().erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace tarrow::reg
