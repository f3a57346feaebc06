#pragma once
// A small key/value store with the shape of the Windows registry calls that
// the registry module was written against: 32-bit key handles, predefined
// roots, access masks, typed values kept as bytes and the registry's status
// codes. Everything lives in one SQLite database, "tarrow/registry.sqlite" in
// the XDG configuration folder. Every change is one transaction, committed
// before the call returns; programs writing at once wait their turn, so each
// keeps every value it wrote. A file at the database's path that is not ours,
// also one put there while a program has the database open, is left as it
// is: the calls fail while it is there. The text store file that earlier
// versions kept ("tarrow/registry") is carried over into the database once,
// and left as it is; only a regular file of at most 16 MiB is read.
#include <QString>
#include <cstdint>

namespace tarrow::reg {

using HKEY = std::uint32_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using REGSAM = std::uint32_t;
using BYTE = std::uint8_t;

// Predefined roots, always open.
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

// Access rights of a key handle.
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_NOTIFY = 0x0010;
inline constexpr REGSAM KEY_CREATE_LINK = 0x0020;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Key options and what RegCreateKeyExA did.
inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Value types. The store keeps any type as plain bytes.
inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Status codes.
inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2; // no such key or value
inline constexpr LONG ERROR_ACCESS_DENIED = 5; // handle lacks the right
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_BAD_PATHNAME = 161; // empty part in a key path
inline constexpr LONG ERROR_MORE_DATA = 234; // caller's buffer too small
inline constexpr LONG ERROR_CANTREAD = 1012; // store cannot be read
inline constexpr LONG ERROR_CANTWRITE = 1013; // store cannot be written, others held it too long, or it was replaced during the write
inline constexpr LONG ERROR_REGISTRY_CORRUPT = 1015; // store or former store file is not ours; left as it is
inline constexpr LONG ERROR_KEY_DELETED = 1018; // the handle's key is gone from the store

// Creates the key subKey (parts separated by '\', matched without regard to
// ASCII case) under an open key, with any missing parents, or opens it when it
// exists. Needs KEY_CREATE_SUB_KEY on hKey. Only non-volatile keys; the class
// and security attributes are not kept. reserved must be 0.
LONG RegCreateKeyExA(HKEY hKey, const char *subKey, DWORD reserved, const char *keyClass, DWORD options,
                     REGSAM samDesired, const void *securityAttributes, HKEY *result, DWORD *disposition);

// Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
LONG RegOpenKeyExA(HKEY hKey, const char *subKey, DWORD options, REGSAM samDesired, HKEY *result);

// Stores cbData bytes as the value valueName (nullptr or "" is the key's
// default value) with the given type. Needs KEY_SET_VALUE.
LONG RegSetValueExA(HKEY hKey, const char *valueName, DWORD reserved, DWORD type, const BYTE *data, DWORD cbData);

// Reads a value. type and cbData may be nullptr. With data nullptr only the
// type and size are returned; with a buffer smaller than the value the call
// returns ERROR_MORE_DATA and sets *cbData to the size needed. Needs KEY_QUERY_VALUE.
LONG RegQueryValueExA(HKEY hKey, const char *valueName, DWORD *reserved, DWORD *type, BYTE *data, DWORD *cbData);

// Closes a handle from RegCreateKeyExA or RegOpenKeyExA. Closing a
// predefined root does nothing and succeeds.
LONG RegCloseKey(HKEY hKey);

// The store database's path, from the XDG configuration folder at the time of the call.
QString storeFilePath();
// The text store file of earlier versions beside it.
QString formerStoreFilePath();

} // namespace tarrow::reg
