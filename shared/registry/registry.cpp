#include "registry.h"
#include "registrystore.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cstring>
#include <map>

namespace tarrow::reg {

namespace {

struct Handle {
    QByteArray path;
    REGSAM access = 0;
};

// One call at a time in this program; the lock file covers other programs.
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
HKEY nextHandle = 0x100;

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

bool keyExists(const Store &store, const QByteArray &path)
{
    return isRootPath(path) || store.count(fold(path)) > 0;
}

// Walks parts below base. Returns the stored path of the deepest key, and the
// index of the first part that does not exist yet (parts.size() when all do).
QByteArray walk(const Store &store, const QByteArray &base, const QList<QByteArray> &parts, qsizetype *missing)
{
    QByteArray path = base;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const auto it = store.find(fold(path + '\\' + parts[i]));
        if (it == store.end()) {
            *missing = i;
            return path;
        }
        path = it->second.path;
    }
    *missing = parts.size();
    return path;
}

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
        + QLatin1String("/tarrow/registry");
}

LONG RegCreateKeyExA(HKEY hKey, const char *subKey, DWORD reserved, const char * /*keyClass*/, DWORD options,
                     REGSAM samDesired, const void * /*securityAttributes*/, HKEY *result, DWORD *disposition)
{
    QMutexLocker locker(&callMutex());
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

    // Opening an existing key needs no lock and no write.
    Store store;
    if (const LONG status = load(&store))
        return status;
    if (!keyExists(store, parent.path))
        return ERROR_KEY_DELETED;
    qsizetype missing = 0;
    QByteArray path = walk(store, parent.path, parts, &missing);
    DWORD how = REG_OPENED_EXISTING_KEY;
    if (missing < parts.size()) {
        const LONG status = modify([&](Store &s, bool *dirty) {
            if (!keyExists(s, parent.path))
                return ERROR_KEY_DELETED;
            path = walk(s, parent.path, parts, &missing);
            for (qsizetype i = missing; i < parts.size(); ++i) {
                path += '\\' + parts[i];
                s.emplace(fold(path), Key(path));
                *dirty = true;
                how = REG_CREATED_NEW_KEY;
            }
            return ERROR_SUCCESS;
        });
        if (status != ERROR_SUCCESS)
            return status;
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
    Store store;
    if (const LONG status = load(&store))
        return status;
    if (!keyExists(store, parent.path))
        return ERROR_KEY_DELETED;
    qsizetype missing = 0;
    const QByteArray path = walk(store, parent.path, parts, &missing);
    if (missing < parts.size())
        return ERROR_FILE_NOT_FOUND;
    *result = newHandle(path, samDesired);
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY hKey, const char *valueName, DWORD reserved, DWORD type, const BYTE *data, DWORD cbData)
{
    QMutexLocker locker(&callMutex());
    if (reserved != 0 || (!data && cbData > 0))
        return ERROR_INVALID_PARAMETER;
    Handle key;
    if (!resolve(hKey, &key))
        return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(cbData));
    return modify([&](Store &s, bool *dirty) {
        if (isRootPath(key.path) && !s.count(fold(key.path)))
            s.emplace(fold(key.path), Key(key.path));
        const auto it = s.find(fold(key.path));
        if (it == s.end())
            return ERROR_KEY_DELETED;
        const QByteArray name(valueName ? valueName : "");
        if (Value *v = it->second.find(name)) {
            v->type = type;
            v->data = bytes;
        } else {
            it->second.add(Value{name, type, bytes});
        }
        *dirty = true;
        return ERROR_SUCCESS;
    });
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
    Store store;
    if (const LONG status = load(&store))
        return status;
    if (!keyExists(store, key.path))
        return ERROR_KEY_DELETED;
    const auto it = store.find(fold(key.path));
    const Value *v = it == store.end() ? nullptr : it->second.find(QByteArray(valueName ? valueName : ""));
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    if (type)
        *type = v->type;
    const DWORD size = DWORD(v->data.size());
    if (!data) {
        if (cbData)
            *cbData = size;
        return ERROR_SUCCESS;
    }
    if (*cbData < size) {
        *cbData = size;
        return ERROR_MORE_DATA;
    }
    if (size)
        std::memcpy(data, v->data.constData(), size);
    *cbData = size;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey)
{
    QMutexLocker locker(&callMutex());
    if (rootName(hKey))
        return ERROR_SUCCESS;
    return handles().erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace tarrow::reg
