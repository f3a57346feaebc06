/*
 * Reads the JSON text of the former store file into a FormerStore indexed by folded key path,
 * ready for carryOver. Any part out of shape rejects the whole file as ERROR_REGISTRY_CORRUPT, so
 * nothing partial is ever carried over.
 */
#include "registrystore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace tarrow::reg {

namespace {

// The file's "format" member must equal this text exactly.
const char *const formatTag = "tarrow-registry 1";

// A well-formed stored path: a root name, then non-empty parts.
bool validPath(const QByteArray &path)
{
    const QList<QByteArray> parts = path.split('\\');
    // The first part must pass isRootPath; after it, a doubled or trailing backslash gives an
    // empty part and the path is refused.
    if (!isRootPath(parts.first()))
        return false;
    for (qsizetype i = 1; i < parts.size(); ++i)
        if (parts[i].isEmpty())
            return false;
    return true;
}

} // namespace

// The file is a JSON document: {"format": "tarrow-registry 1", "keys":
// [{"path": ..., "values": [{"name": ..., "type": ..., "data": base64}]}]}.
// Names and paths are bytes, each one character of Latin-1.
LONG parseFormer(const QByteArray &bytes, FormerStore *store)
{
    // Cleared first, so on failure the store holds nothing usable; a file that is blank or only
    // whitespace is an empty store and succeeds.
    store->clear();
    if (bytes.trimmed().isEmpty())
        return ERROR_SUCCESS;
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
        // toLatin1 turns each character into one byte, which keeps the stored bytes as they were.
        FormerKey key{ko.value(QLatin1String("path")).toString().toLatin1(), {}};
        const QJsonArray values = ko.value(QLatin1String("values")).toArray();
        QSet<QByteArray> names; // folded
        for (const QJsonValue &v : values) {
            const QJsonObject vo = v.toObject();
            const QJsonValue type = vo.value(QLatin1String("type"));
            if (!v.isObject() || !vo.value(QLatin1String("name")).isString() || !type.isDouble()
                || !vo.value(QLatin1String("data")).isString())
                return ERROR_REGISTRY_CORRUPT;
            const double t = type.toDouble();
            QByteArray name = vo.value(QLatin1String("name")).toString().toLatin1();
            // The type must be a whole number from 0 to 4294967295, so 4.0 passes while 4.5 and -1
            // do not. Two names within one key that fold alike are also refused.
            if (t < 0 || t > 4294967295.0 || std::floor(t) != t || names.contains(fold(name)))
                return ERROR_REGISTRY_CORRUPT;
            names.insert(fold(name));
            // Strict decoding: any base64 error rejects the file, and nothing is skipped.
            const auto data = QByteArray::fromBase64Encoding(vo.value(QLatin1String("data")).toString().toLatin1(),
                                                             QByteArray::AbortOnBase64DecodingErrors);
            if (!data)
                return ERROR_REGISTRY_CORRUPT;
            key.values.push_back(FormerValue{std::move(name), DWORD(t), *data});
        }
        const QByteArray folded = fold(key.path);
        // Two keys whose paths fold alike would collide in the store, so the file is refused.
        if (!validPath(key.path) || store->count(folded))
            return ERROR_REGISTRY_CORRUPT;
        store->emplace(folded, std::move(key));
    }
    return ERROR_SUCCESS;
}

} // namespace tarrow::reg
