#include "modregistry.h"

#include <QtEndian>

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

namespace tarrow::modRegistry {

namespace {

// Names and texts pass to the registry as 8-bit text in the system's
// character set, which is UTF-8 here.
QByteArray eightBit(const QString &s)
{
    return s.toLocal8Bit();
}

bool fitsInt32(double d)
{
    return d >= double(std::numeric_limits<qint32>::min()) && d <= double(std::numeric_limits<qint32>::max());
}

// Whole numbers as they are, fractions rounded to the nearest with halves to
// the even neighbour; anything else, or out of range, does not convert.
bool toInt32(const QVariant &value, qint32 *out)
{
    bool ok = false;
    double d = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        d = std::nearbyint(value.toDouble(&ok));
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        const qlonglong whole = text.toLongLong(&ok);
        d = ok ? double(whole) : std::nearbyint(text.toDouble(&ok));
        break;
    }
    default:
        if (value.canConvert<qlonglong>()) {
            const qlonglong whole = value.toLongLong(&ok);
            if (ok && value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(whole))
                ok = false;
            d = double(whole);
        }
    }
    if (!ok || !std::isfinite(d) || !fitsInt32(d))
        return false;
    *out = qint32(d);
    return true;
}

} // namespace

void CreateRegistryKey(const QString &keyName, HKEY parentKey)
{
    HKEY key = 0;
    reg::DWORD disposition = 0;
    if (reg::RegCreateKeyExA(parentKey, eightBit(keyName).constData(), 0, "", reg::REG_OPTION_NON_VOLATILE,
                             keyAccess, nullptr, &key, &disposition)
        == reg::ERROR_SUCCESS)
        reg::RegCloseKey(key);
}

void SetRegistryValue(const QString &keyName, const QString &valueName, const QVariant &value, LONG valueType)
{
    HKEY key = 0;
    if (reg::RegOpenKeyExA(reg::HKEY_LOCAL_MACHINE, eightBit(keyName).constData(), 0, keyAccess, &key)
        != reg::ERROR_SUCCESS)
        return;
    WriteRegistryValue(key, valueName, valueType, value);
    reg::RegCloseKey(key);
}

LONG WriteRegistryValue(HKEY key, const QString &valueName, LONG valueType, const QVariant &value)
{
    const QByteArray name = eightBit(valueName);
    switch (valueType) {
    case LONG(reg::REG_SZ): {
        if (!value.isNull() && !value.canConvert<QString>())
            return reg::ERROR_INVALID_PARAMETER;
        const QByteArray text = eightBit(value.isNull() ? QString() : value.toString());
        // QByteArray keeps a zero behind its data; size + 1 takes it along.
        return reg::RegSetValueExA(key, name.constData(), 0, reg::REG_SZ,
                                   reinterpret_cast<const reg::BYTE *>(text.constData()),
                                   reg::DWORD(text.size() + 1));
    }
    case LONG(reg::REG_DWORD): {
        qint32 number = 0;
        if (!toInt32(value, &number))
            return reg::ERROR_INVALID_PARAMETER;
        const qint32 stored = qToLittleEndian(number);
        return reg::RegSetValueExA(key, name.constData(), 0, reg::REG_DWORD,
                                   reinterpret_cast<const reg::BYTE *>(&stored), sizeof stored);
    }
    default:
        return reg::ERROR_SUCCESS;
    }
}

LONG QueryRegistryValue(HKEY key, const QString &valueName, QVariant &value)
{
    LONG status = reg::ERROR_SUCCESS;
    // Like the rest of this module, a failure ends here with the status held so far.
    try {
        const QByteArray name = eightBit(valueName);
        reg::DWORD type = 0;
        reg::DWORD size = 0;
        status = reg::RegQueryValueExA(key, name.constData(), nullptr, &type, nullptr, &size);
        if (status != reg::ERROR_SUCCESS)
            return status;
        switch (type) {
        case reg::REG_SZ: {
            // One spare byte so the buffer is never empty.
            std::vector<char> buffer(size_t(size) + 1, '\0');
            status = reg::RegQueryValueExA(key, name.constData(), nullptr, nullptr,
                                           reinterpret_cast<reg::BYTE *>(buffer.data()), &size);
            if (status == reg::ERROR_SUCCESS) {
                // The text ends at its zero; text stored without one keeps all its bytes.
                value = QString::fromLocal8Bit(buffer.data(), qstrnlen(buffer.data(), size));
            } else {
                value = QString();
            }
            return status;
        }
        case reg::REG_DWORD: {
            qint32 number = 0;
            size = sizeof number;
            status = reg::RegQueryValueExA(key, name.constData(), nullptr, nullptr,
                                           reinterpret_cast<reg::BYTE *>(&number), &size);
            if (status == reg::ERROR_SUCCESS)
                value = int(qFromLittleEndian(number));
            return status;
        }
        default:
            return -1;
        }
    } catch (const std::exception &) {
        return status;
    }
}

} // namespace tarrow::modRegistry
