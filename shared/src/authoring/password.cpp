/*
 * Checks the authoring password against a settings text of the form
 * pbkdf2-sha256$rounds$salt$hash. parse splits and validates that text, pbkdf2Sha256 derives a key
 * of the stored hash's length from the reply and the salt, and sameSecret compares the two. An
 * empty setting falls back to the default password. makePasswordHash folds the password's case
 * before hashing, but passwordMatches folds nothing, so its caller must fold the reply first.
 */
#include "authoring/password.h"

#include "authoring/casefold.h"

#include <QLoggingCategory>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>

namespace tarrow {

namespace {

Q_LOGGING_CATEGORY(lcPassword, "tarrow.password")

constexpr int kMinHashBytes = 16;
constexpr int kMaxHashBytes = 64;

// Equal texts, in a time that tells nothing of where they differ: both are
// keyed-hashed with a secret of this run, and only the hashes are compared.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    // The key is drawn once per process from the system generator: 32 bytes, filled as eight
    // 32-bit words. Comparing HMACs instead of the texts themselves means the point where the
    // texts differ does not show in the timing.
    static const QByteArray key = [] {
        QByteArray k(32, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(k.data()), k.size() / 4);
        return k;
    }();
    return QMessageAuthenticationCode::hash(a, key, QCryptographicHash::Sha256) ==
           QMessageAuthenticationCode::hash(b, key, QCryptographicHash::Sha256);
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool isHex(const QString &s)
{
    // Hex needs whole bytes, so an odd length such as "abc" fails. An empty part fails too, so a
    // setting with an empty salt is Malformed.
    if (s.isEmpty() || s.size() % 2 != 0)
        return false;
    for (QChar c : s) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

bool isDigits(const QString &s)
{
    return !s.isEmpty() && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

PasswordHashProblem parse(const QString &text, ParsedHash &out)
{
    // Trimmed first, so spaces or a line end around the setting are ignored. A $ inside any part
    // gives more than four pieces, which is Malformed.
    const QStringList parts = text.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256") || !isDigits(parts[1]))
        return PasswordHashProblem::Malformed;
    if (!isHex(parts[2]) || !isHex(parts[3]))
        return PasswordHashProblem::Malformed;
    out.salt = QByteArray::fromHex(parts[2].toLatin1());
    out.hash = QByteArray::fromHex(parts[3].toLatin1());
    // The stored hash must be 16 to 64 bytes, that is 32 to 128 hex digits. Its length also sets
    // how many bytes passwordMatches derives.
    if (out.hash.size() < kMinHashBytes || out.hash.size() > kMaxHashBytes)
        return PasswordHashProblem::Malformed;
    // A count of digits beyond any number is too many rounds all the same.
    bool fits = false;
    const qulonglong rounds = parts[1].toULongLong(&fits);
    // Checked only after the hex parts, so a setting that is malformed and also has huge rounds
    // reports Malformed. With these rules, 600000 gives TooManyRounds and 0 gives Malformed.
    if (!fits || rounds > qulonglong(kMaxPasswordIterations))
        return PasswordHashProblem::TooManyRounds;
    if (rounds < 1)
        return PasswordHashProblem::Malformed;
    out.iterations = int(rounds);
    return PasswordHashProblem::None;
}

} // namespace

// Written out over QtCore's HMAC rather than taken from Qt Network, which no
// game needs for anything else.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length)
{
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password);
    QByteArray key;
    key.reserve(length);
    // The block counter starts at 1 and is appended big-endian after the salt. Each block gives 32
    // bytes, so a length of 40 takes two blocks and is cut back to 40. A length of 0 runs no
    // block.
    for (quint32 block = 1; key.size() < length; ++block) {
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        hmac.reset();
        hmac.addData(salt);
        hmac.addData(index, 4);
        QByteArray u = hmac.result();
        QByteArray t = u;
        // Each round hashes the previous round's output and XORs it into t. With iterations of 1
        // or less, t is just the first HMAC.
        for (int i = 1; i < iterations; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            char *out = t.data();
            for (qsizetype j = 0; j < t.size(); ++j)
                out[j] = char(out[j] ^ u.at(j));
        }
        key += t;
    }
    key.truncate(length);
    return key;
}

QString makePasswordHash(const QString &password, const QByteArray &salt, int iterations)
{
    // A 32-byte key, so the settings text carries 64 hex digits of hash.
    const QByteArray hash = pbkdf2Sha256(foldCase(password).toUtf8(), salt, iterations, 32);
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

PasswordHashProblem passwordHashProblem(const QString &hash)
{
    if (hash.trimmed().isEmpty())
        return PasswordHashProblem::None;
    ParsedHash parsed;
    return parse(hash, parsed);
}

bool passwordMatches(const QString &reply, const QString &hash)
{
    // With no setting, the reply is compared with the default password through the same
    // timing-flat comparison.
    if (hash.trimmed().isEmpty())
        return sameSecret(reply.toUtf8(), QByteArrayLiteral("quill"));
    ParsedHash parsed;
    if (parse(hash, parsed) != PasswordHashProblem::None) {
        // Say which setting is wrong, never anything of the password.
        qCWarning(lcPassword,
                  "The \"%s\" setting is not of the form pbkdf2-sha256$<iterations>$<salt hex>$<hash hex> "
                  "with at most %d iterations; the authoring window stays closed.",
                  kPasswordHashKey, kMaxPasswordIterations);
        return false;
    }
    // Derives exactly as many bytes as the stored hash holds, so a 16-byte hash is compared with a
    // 16-byte key.
    const QByteArray derived = pbkdf2Sha256(reply.toUtf8(), parsed.salt, parsed.iterations, int(parsed.hash.size()));
    return sameSecret(derived, parsed.hash);
}

} // namespace tarrow
