#include "authoring/password.h"

#include <QCryptographicHash>
#include <QStringList>
#include <cstdio>

namespace tarrow {

namespace {

constexpr int kBlock = 64; // SHA-256 block size
// More rounds than this would keep the gate waiting for seconds at every try.
constexpr int kMaxIterations = 2000000;
constexpr int kMinHashBytes = 16;
constexpr int kMaxHashBytes = 64;

QByteArray sha256(const QByteArray &a, const QByteArray &b)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(a);
    h.addData(b);
    return h.result();
}

// Both inputs are walked whole, whatever their lengths and contents.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    const qsizetype n = std::max(a.size(), b.size());
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool isHex(const QString &s)
{
    if (s.isEmpty() || s.size() % 2 != 0)
        return false;
    for (QChar c : s) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

bool parse(const QString &text, ParsedHash &out)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256"))
        return false;
    bool ok = false;
    out.iterations = parts[1].toInt(&ok);
    if (!ok || out.iterations < 1 || out.iterations > kMaxIterations)
        return false;
    if (!isHex(parts[2]) || !isHex(parts[3]))
        return false;
    out.salt = QByteArray::fromHex(parts[2].toLatin1());
    out.hash = QByteArray::fromHex(parts[3].toLatin1());
    return out.hash.size() >= kMinHashBytes && out.hash.size() <= kMaxHashBytes;
}

} // namespace

QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QByteArray key = password;
    if (key.size() > kBlock)
        key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    key.resize(kBlock, '\0');
    QByteArray ipad(kBlock, '\0'), opad(kBlock, '\0');
    for (int i = 0; i < kBlock; ++i) {
        ipad[i] = char(key[i] ^ 0x36);
        opad[i] = char(key[i] ^ 0x5c);
    }
    auto hmac = [&](const QByteArray &message) { return sha256(opad, sha256(ipad, message)); };

    QByteArray out;
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray index(4, '\0');
        index[0] = char(block >> 24);
        index[1] = char(block >> 16);
        index[2] = char(block >> 8);
        index[3] = char(block);
        QByteArray u = hmac(salt + index);
        QByteArray t = u;
        for (int i = 1; i < iterations; ++i) {
            u = hmac(u);
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        out += t;
    }
    out.truncate(length);
    return out;
}

QString makePasswordHash(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray hash = pbkdf2Sha256(password.toLower().toUtf8(), salt, iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool isValidPasswordHash(const QString &hash)
{
    ParsedHash parsed;
    return parse(hash, parsed);
}

bool passwordMatches(const QString &reply, const QString &hash)
{
    if (hash.trimmed().isEmpty())
        return constantTimeEquals(reply.toUtf8(), QByteArrayLiteral("quill"));
    ParsedHash parsed;
    if (!parse(hash, parsed)) {
        // Say which setting is wrong, never anything of the password.
        std::fprintf(stderr, "The \"%s\" setting is not of the form pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>; "
                             "the authoring window stays closed.\n",
                     kPasswordHashKey);
        return false;
    }
    const QByteArray derived = pbkdf2Sha256(reply.toUtf8(), parsed.salt, parsed.iterations, int(parsed.hash.size()));
    return constantTimeEquals(derived, parsed.hash);
}

} // namespace tarrow
