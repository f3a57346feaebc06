#include "registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace tarrow::reg {

namespace {

const char *const formatTag = "tarrow-registry 1";
// Long enough for a slow disk, short enough that a stuck program cannot hang us.
constexpr int lockWaitMs = 10000;

struct Value {
    QByteArray name;
    DWORD type = REG_NONE;
    QByteArray data;
};

struct Key {
    QByteArray path; // as first created, e.g. "HKEY_LOCAL_MACHINE\Software\Tarrow"
    std::vector<Value> values;
};

// Keys by folded path. The roots exist without an entry.
using Store = std::map<QByteArray, Key>;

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

// The registry ignores case in names; we fold ASCII only, so that 8-bit text
// in any character set keeps its bytes.
QByteArray fold(QByteArray s)
{
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

const char *rootName(HKEY h)
{
    switch (h) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    default: return nullptr;
    }
}

bool isRootPath(const QByteArray &path)
{
    for (HKEY h : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS})
        if (path == rootName(h))
            return true;
    return false;
}

// A well-formed stored path: a root name, then non-empty parts.
bool validPath(const QByteArray &path)
{
    const QList<QByteArray> parts = path.split('\\');
    if (!isRootPath(parts.first()))
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].isEmpty())
            return false;
    return true;
}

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

Value *findValue(Key &key, const char *name)
{
    const QByteArray wanted = fold(QByteArray(name ? name : ""));
    for (Value &v : key.values)
        if (fold(v.name) == wanted)
            return &v;
    return nullptr;
}

LONG parse(const QByteArray &bytes, Store *store)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return ERROR_REGISTRY_CORRUPT;
    const QJsonObject top = doc.object();
    if (top.value(QLatin1String("format")).toString() != QLatin1String(formatTag)
        || !top.value(QLatin1String("keys")).isArray())
        return ERROR_REGISTRY_CORRUPT;
    for (const QJsonValue &k : top.value(QLatin1String("keys")).toArray()) {
        const QJsonObject ko = k.toObject();
        if (!k.isObject() || !ko.value(QLatin1String("path")).isString()
            || !ko.value(QLatin1String("values")).isArray())
            return ERROR_REGISTRY_CORRUPT;
        Key key;
        // Names are bytes; Latin-1 maps each byte to one character and back.
        key.path = ko.value(QLatin1String("path")).toString().toLatin1();
        if (!validPath(key.path) || store->count(fold(key.path)))
            return ERROR_REGISTRY_CORRUPT;
        for (const QJsonValue &v : ko.value(QLatin1String("values")).toArray()) {
            const QJsonObject vo = v.toObject();
            const QJsonValue type = vo.value(QLatin1String("type"));
            const double t = type.toDouble(-1);
            if (!v.isObject() || !vo.value(QLatin1String("name")).isString() || !type.isDouble() || t < 0
                || t > 4294967295.0 || std::floor(t) != t || !vo.value(QLatin1String("data")).isString())
                return ERROR_REGISTRY_CORRUPT;
            const auto data = QByteArray::fromBase64Encoding(vo.value(QLatin1String("data")).toString().toLatin1(),
                                                             QByteArray::AbortOnBase64DecodingErrors);
            if (!data)
                return ERROR_REGISTRY_CORRUPT;
            Value value{vo.value(QLatin1String("name")).toString().toLatin1(), DWORD(t), *data};
            if (findValue(key, value.name.constData()))
                return ERROR_REGISTRY_CORRUPT;
            key.values.push_back(std::move(value));
        }
        store->emplace(fold(key.path), std::move(key));
    }
    return ERROR_SUCCESS;
}

// A missing or empty file is an empty store. A file we cannot read or make
// sense of is an error, so that no write replaces what it may still hold.
LONG load(Store *store)
{
    store->clear();
    QFile file(storeFilePath());
    if (!file.exists())
        return ERROR_SUCCESS;
    if (!file.open(QIODevice::ReadOnly))
        return ERROR_CANTREAD;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ERROR_CANTREAD;
    if (bytes.trimmed().isEmpty())
        return ERROR_SUCCESS;
    const LONG status = parse(bytes, store);
    if (status != ERROR_SUCCESS)
        store->clear();
    return status;
}

LONG save(const Store &store)
{
    QJsonArray keys;
    for (const auto &[folded, key] : store) {
        QJsonArray values;
        for (const Value &v : key.values)
            values.append(QJsonObject{{QLatin1String("name"), QString::fromLatin1(v.name)},
                                      {QLatin1String("type"), double(v.type)},
                                      {QLatin1String("data"), QString::fromLatin1(v.data.toBase64())}});
        keys.append(QJsonObject{{QLatin1String("path"), QString::fromLatin1(key.path)},
                                {QLatin1String("values"), values}});
    }
    const QJsonObject top{{QLatin1String("format"), QLatin1String(formatTag)}, {QLatin1String("keys"), keys}};
    QSaveFile file(storeFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return ERROR_CANTWRITE;
    file.write(QJsonDocument(top).toJson(QJsonDocument::Indented));
    return file.commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// Read, change and write back under the lock file, so a second program's
// changes made since our last read are kept. change() sets *dirty when the
// store must be written.
LONG modify(const std::function<LONG(Store &, bool *dirty)> &change)
{
    const QString path = storeFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return ERROR_CANTWRITE;
    QLockFile lock(path + QLatin1String(".lock"));
    // A write takes milliseconds: a lock this old was left by a program that
    // died, even one whose owner cannot be checked (another host's name).
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(lockWaitMs))
        return ERROR_CANTWRITE;
    Store store;
    LONG status = load(&store);
    if (status != ERROR_SUCCESS)
        return status;
    bool dirty = false;
    status = change(store, &dirty);
    if (status != ERROR_SUCCESS || !dirty)
        return status;
    return save(store);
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
                s.emplace(fold(path), Key{path, {}});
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
            s.emplace(fold(key.path), Key{key.path, {}});
        const auto it = s.find(fold(key.path));
        if (it == s.end())
            return ERROR_KEY_DELETED;
        if (Value *v = findValue(it->second, valueName)) {
            v->type = type;
            v->data = bytes;
        } else {
            it->second.values.push_back(Value{QByteArray(valueName ? valueName : ""), type, bytes});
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
    const Value *v = it == store.end() ? nullptr : findValue(it->second, valueName);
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
