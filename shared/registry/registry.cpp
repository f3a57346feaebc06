#include "registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarrow::reg {

namespace {

const char *const formatTag = "tarrow-registry 1";

struct Value {
    QByteArray name;
    DWORD type = REG_NONE;
    QByteArray data;
};

QByteArray fold(QByteArray s);

struct Key {
    explicit Key(QByteArray path) : path(std::move(path)) {}

    QByteArray path; // as first created, e.g. "HKEY_LOCAL_MACHINE\Software\Tarrow"
    std::vector<Value> values; // in the order they were first written

    Value *find(const QByteArray &name)
    {
        const auto it = index.find(fold(name));
        return it == index.end() ? nullptr : &values[it->second];
    }
    // The caller has made sure no value of that name exists.
    void add(Value value)
    {
        index.emplace(fold(value.name), values.size());
        values.push_back(std::move(value));
    }

private:
    // FNV-1a: names are short, and a seeded hash costs more than the look-up.
    struct Hash {
        size_t operator()(const QByteArray &s) const noexcept
        {
            size_t h = 14695981039346656037ull;
            for (const char c : s)
                h = (h ^ uchar(c)) * 1099511628211ull;
            return h;
        }
    };
    std::unordered_map<QByteArray, size_t, Hash> index; // folded name to position in values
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

// Adds a key read from the file, or finds the file corrupt.
LONG addKey(Store *store, Key key)
{
    if (!validPath(key.path) || store->count(fold(key.path)))
        return ERROR_REGISTRY_CORRUPT;
    store->emplace(fold(key.path), std::move(key));
    return ERROR_SUCCESS;
}

LONG addValue(Key *key, QByteArray name, double type, const QByteArray &base64)
{
    if (type < 0 || type > 4294967295.0 || std::floor(type) != type || key->find(name))
        return ERROR_REGISTRY_CORRUPT;
    const auto data = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!data)
        return ERROR_REGISTRY_CORRUPT;
    key->add(Value{std::move(name), DWORD(type), *data});
    return ERROR_SUCCESS;
}

// Reads the store in the layout save() writes it (any white space, members
// in any order) straight from the bytes, at a small part of the cost of a
// JSON document. Anything else it leaves to the general JSON reader: a file
// edited by hand, unknown members, other number forms.
class StoreReader {
public:
    enum Result { Read, Corrupt, NotMine };

    static Result read(const QByteArray &bytes, Store *store)
    {
        StoreReader r(bytes);
        const Result result = r.top(store);
        if (result == Read && !r.atEnd())
            return NotMine;
        return result;
    }

private:
    explicit StoreReader(const QByteArray &bytes) : p(bytes.constData()), end(p + bytes.size()) {}

    const char *p;
    const char *end;

    void space()
    {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }
    bool atEnd()
    {
        space();
        return p == end;
    }
    bool eat(char c)
    {
        space();
        if (p < end && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    static int hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    // A string as the Latin-1 bytes the store keeps: ASCII, the escapes, and
    // UTF-8 for U+0080 to U+00FF.
    bool string(QByteArray *out)
    {
        out->clear();
        if (!eat('"'))
            return false;
        const char *run = p;
        while (p < end) {
            const uchar c = uchar(*p);
            if (c == '"') {
                out->append(run, p - run);
                ++p;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c != '\\' && c < 0x80) {
                ++p;
                continue;
            }
            out->append(run, p - run);
            if (c == '\\') {
                if (end - p < 2)
                    return false;
                switch (p[1]) {
                case '"': out->append('"'); break;
                case '\\': out->append('\\'); break;
                case '/': out->append('/'); break;
                case 'b': out->append('\b'); break;
                case 'f': out->append('\f'); break;
                case 'n': out->append('\n'); break;
                case 'r': out->append('\r'); break;
                case 't': out->append('\t'); break;
                case 'u': {
                    if (end - p < 6)
                        return false;
                    int u = 0;
                    for (int i = 2; i < 6; ++i) {
                        const int h = hex(p[i]);
                        if (h < 0)
                            return false;
                        u = u * 16 + h;
                    }
                    if (u > 0xFF)
                        return false;
                    out->append(char(u));
                    p += 4;
                    break;
                }
                default: return false;
                }
                p += 2;
            } else {
                if ((c != 0xC2 && c != 0xC3) || end - p < 2 || (uchar(p[1]) & 0xC0) != 0x80)
                    return false;
                out->append(char(((c & 0x03) << 6) | (uchar(p[1]) & 0x3F)));
                p += 2;
            }
            run = p;
        }
        return false;
    }
    // Plain digits only, as save() writes the types it can meet.
    bool number(double *out)
    {
        space();
        const char *start = p;
        quint64 n = 0;
        while (p < end && *p >= '0' && *p <= '9' && p - start < 10)
            n = n * 10 + quint64(*p++ - '0');
        if (p == start || (*start == '0' && p - start > 1) || (p < end && (*p == '.' || *p == 'e' || *p == 'E'
                                                                           || (*p >= '0' && *p <= '9'))))
            return false;
        *out = double(n);
        return true;
    }

    Result top(Store *store)
    {
        if (!eat('{'))
            return NotMine;
        QByteArray member, format;
        bool haveFormat = false, haveKeys = false;
        do {
            if (!string(&member) || !eat(':'))
                return NotMine;
            if (member == "format" && !haveFormat) {
                if (!string(&format) || format != formatTag)
                    return NotMine;
                haveFormat = true;
            } else if (member == "keys" && !haveKeys) {
                if (const Result r = keys(store); r != Read)
                    return r;
                haveKeys = true;
            } else {
                return NotMine;
            }
        } while (eat(','));
        return eat('}') && haveFormat && haveKeys ? Read : NotMine;
    }
    Result keys(Store *store)
    {
        if (!eat('['))
            return NotMine;
        if (eat(']'))
            return Read;
        do {
            if (const Result r = key(store); r != Read)
                return r;
        } while (eat(','));
        return eat(']') ? Read : NotMine;
    }
    Result key(Store *store)
    {
        if (!eat('{'))
            return NotMine;
        QByteArray member, path;
        Key key({});
        bool havePath = false, haveValues = false;
        do {
            if (!string(&member) || !eat(':'))
                return NotMine;
            if (member == "path" && !havePath) {
                if (!string(&path))
                    return NotMine;
                havePath = true;
            } else if (member == "values" && !haveValues) {
                if (const Result r = values(&key); r != Read)
                    return r;
                haveValues = true;
            } else {
                return NotMine;
            }
        } while (eat(','));
        if (!eat('}') || !havePath || !haveValues)
            return NotMine;
        key.path = path;
        return addKey(store, std::move(key)) == ERROR_SUCCESS ? Read : Corrupt;
    }
    Result values(Key *key)
    {
        if (!eat('['))
            return NotMine;
        if (eat(']'))
            return Read;
        QByteArray member, name, data;
        do {
            if (!eat('{'))
                return NotMine;
            double type = 0;
            bool haveName = false, haveType = false, haveData = false;
            do {
                if (!string(&member) || !eat(':'))
                    return NotMine;
                if (member == "name" && !haveName) {
                    if (!string(&name))
                        return NotMine;
                    haveName = true;
                } else if (member == "type" && !haveType) {
                    if (!number(&type))
                        return NotMine;
                    haveType = true;
                } else if (member == "data" && !haveData) {
                    if (!string(&data))
                        return NotMine;
                    haveData = true;
                } else {
                    return NotMine;
                }
            } while (eat(','));
            if (!eat('}') || !haveName || !haveType || !haveData)
                return NotMine;
            if (addValue(key, name, type, data) != ERROR_SUCCESS)
                return Corrupt;
        } while (eat(','));
        return eat(']') ? Read : NotMine;
    }
};

LONG parse(const QByteArray &bytes, Store *store)
{
    switch (StoreReader::read(bytes, store)) {
    case StoreReader::Read: return ERROR_SUCCESS;
    case StoreReader::Corrupt: return ERROR_REGISTRY_CORRUPT;
    case StoreReader::NotMine: break;
    }
    store->clear();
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
        // Names are bytes; Latin-1 maps each byte to one character and back.
        Key key(ko.value(QLatin1String("path")).toString().toLatin1());
        for (const QJsonValue &v : ko.value(QLatin1String("values")).toArray()) {
            const QJsonObject vo = v.toObject();
            const QJsonValue type = vo.value(QLatin1String("type"));
            if (!v.isObject() || !vo.value(QLatin1String("name")).isString() || !type.isDouble()
                || !vo.value(QLatin1String("data")).isString())
                return ERROR_REGISTRY_CORRUPT;
            if (const LONG status = addValue(&key, vo.value(QLatin1String("name")).toString().toLatin1(),
                                             type.toDouble(), vo.value(QLatin1String("data")).toString().toLatin1()))
                return status;
        }
        if (const LONG status = addKey(store, std::move(key)))
            return status;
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

// A JSON string of Latin-1 bytes, escaped as QJsonDocument escapes it.
void appendString(QByteArray &out, const QByteArray &bytes)
{
    static const char digits[] = "0123456789abcdef";
    out += '"';
    for (const char ch : bytes) {
        const uchar c = uchar(ch);
        if (c >= 0x80) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            switch (c) {
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                out += digits[c >> 4];
                out += digits[c & 0xF];
            }
        } else {
            out += ch;
        }
    }
    out += '"';
}

// Writes the same bytes as an indented QJsonDocument of the store, without
// building one: members in their sorted order, four spaces a level.
QByteArray render(const Store &store)
{
    qsizetype size = 64;
    for (const auto &[folded, key] : store) {
        size += 64 + 2 * key.path.size();
        for (const Value &v : key.values)
            size += 120 + 2 * v.name.size() + 4 * (v.data.size() + 2) / 3;
    }
    QByteArray out;
    out.reserve(size);
    out += "{\n    \"format\": \"" + QByteArray(formatTag) + "\",\n    \"keys\": [\n";
    for (auto k = store.begin(); k != store.end(); ++k) {
        out += "        {\n            \"path\": ";
        appendString(out, k->second.path);
        out += ",\n            \"values\": [\n";
        const std::vector<Value> &values = k->second.values;
        for (size_t i = 0; i < values.size(); ++i) {
            out += "                {\n                    \"data\": \"";
            out += values[i].data.toBase64();
            out += "\",\n                    \"name\": ";
            appendString(out, values[i].name);
            out += ",\n                    \"type\": ";
            // One digit reads the same in every form; other types as a JSON document writes them.
            if (values[i].type <= 9)
                out += char('0' + values[i].type);
            else
                out += QByteArray::number(double(values[i].type), 'g', QLocale::FloatingPointShortest);
            out += i + 1 < values.size() ? "\n                },\n" : "\n                }\n";
        }
        out += "            ]\n        }";
        out += std::next(k) != store.end() ? ",\n" : "\n";
    }
    out += "    ]\n}\n";
    return out;
}

LONG save(const Store &store)
{
    QSaveFile file(storeFilePath());
    if (!file.open(QIODevice::WriteOnly))
        return ERROR_CANTWRITE;
    file.write(render(store));
    return file.commit() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

// An exclusive kernel lock on the file beside the store, held from the read
// to the write. Writers queue in the kernel instead of polling, so none of
// them is starved, and the lock dies with its holder: a crashed program
// leaves nothing that blocks the next one. The lock file stays in place;
// when someone else removes or replaces it while we wait (older builds of
// the suite delete theirs on unlock), the lock we got guards nothing and we
// lock the file that is there now.
class StoreLock {
public:
    explicit StoreLock(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        for (;;) {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (fd < 0)
                return;
            int locked;
            while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            struct stat held {}, there {};
            if (locked != 0 || ::fstat(fd, &held) != 0) {
                release();
                return;
            }
            if (::stat(name.constData(), &there) == 0) {
                if (held.st_dev == there.st_dev && held.st_ino == there.st_ino)
                    return;
            } else if (errno != ENOENT) {
                release();
                return;
            }
            release(); // removed or replaced while we waited
        }
    }
    ~StoreLock()
    {
        if (fd >= 0)
            release();
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    bool held() const { return fd >= 0; }

private:
    void release()
    {
        ::close(fd);
        fd = -1;
    }
    int fd = -1;
};

// Read, change and write back under the lock, so a second program's changes
// made since our last read are kept. change() sets *dirty when the store
// must be written.
LONG modify(const std::function<LONG(Store &, bool *dirty)> &change)
{
    const QString path = storeFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return ERROR_CANTWRITE;
    const StoreLock lock(path + QLatin1String(".lock"));
    if (!lock.held())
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
