#pragma once
// Creating registry keys and writing and reading string (type 1) and 32-bit
// integer (type 4) values. Nothing here reports an error to the user or
// throws; the status comes back as a result where there is one.
#include "registry.h"

#include <QString>
#include <QVariant>

namespace tarrow::modRegistry {

using reg::HKEY;
using reg::LONG;

// The access every key is opened or created with: query and set values,
// create and enumerate sub-keys, notify, create link.
inline constexpr reg::REGSAM keyAccess = 0x3F;

// Creates keyName under parentKey, or opens it if it exists, and closes it at once.
void CreateRegistryKey(const QString &keyName, HKEY parentKey);

// Opens keyName under HKEY_LOCAL_MACHINE, writes the value with
// WriteRegistryValue and closes the key. Nothing is written when the key
// cannot be opened.
void SetRegistryValue(const QString &keyName, const QString &valueName, const QVariant &value, LONG valueType);

// Type 1 writes the value as text with one zero character behind it, type 4
// as a 32-bit integer; any other type writes nothing and returns 0. A value
// that does not convert to the type writes nothing and returns 87.
LONG WriteRegistryValue(HKEY key, const QString &valueName, LONG valueType, const QVariant &value);

// Reads a type 1 value into value as a QString, a type 4 value as an int.
// Returns the status of the last registry call: on a failed look-up value is
// untouched; a type 1 read that fails empties it; a type 4 read that fails
// leaves it; a value of any other type leaves it and returns -1.
LONG QueryRegistryValue(HKEY key, const QString &valueName, QVariant &value);

} // namespace tarrow::modRegistry
