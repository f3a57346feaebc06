#include "registrystore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace tarrow::reg {

namespace {

const char *const formatTag = "tarrow-registry 1";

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

} // namespace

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

} // namespace tarrow::reg
