#pragma once
// Inside the registry: the keys and values that the calls work on, the text
// of the store file (registryformat.cpp) and the file itself, shared under a
// lock (registrystore.cpp).
#include "registry.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarrow::reg {

struct Value {
    QByteArray name;
    DWORD type = REG_NONE;
    QByteArray data;
};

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

// The store as the file's bytes and back; parse leaves a corrupt file's
// store partly filled, for the caller to clear.
LONG parse(const QByteArray &bytes, Store *store);
QByteArray render(const Store &store);

// A missing or empty file is an empty store. A file we cannot read or make
// sense of is an error, so that no write replaces what it may still hold.
LONG load(Store *store);
LONG save(const Store &store);
// Read, change and write back under the lock, so a second program's changes
// made since our last read are kept. change() sets *dirty when the store
// must be written.
LONG modify(const std::function<LONG(Store &, bool *dirty)> &change);

} // namespace tarrow::reg
