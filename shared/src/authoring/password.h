#pragma once
// The authoring password. It is kept only as a salted PBKDF2-SHA256 hash,
// written in the settings file under "Password hash" as
//   pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>
// of the case-folded password in UTF-8 (full Unicode case folding, as
// Python's str.casefold(); the same as lower case for plain ASCII). Without
// the key the password is "quill".
#include <QByteArray>
#include <QString>

namespace tarrow {

inline constexpr const char *kPasswordHashKey = "Password hash";
// More rounds than this would keep the gate waiting for more than about a
// second at every try; such a hash is refused like a malformed one.
inline constexpr int kMaxPasswordIterations = 500000;

// PBKDF2 with HMAC-SHA256 (RFC 8018); length in bytes.
QByteArray pbkdf2Sha256(const QByteArray &password, const QByteArray &salt, int iterations, int length);

// The settings text for a password (case-folded here, as the gate folds the reply).
QString makePasswordHash(const QString &password, const QByteArray &salt, int iterations);

// Why a "Password hash" setting cannot be used; None for a usable one and
// for none at all (the default password).
enum class PasswordHashProblem { None, Malformed, TooManyRounds };
PasswordHashProblem passwordHashProblem(const QString &hash);

// Whether the reply, compared exactly (the gate case-folds it with
// foldCase, nothing is trimmed), is the password. An empty hash means the default password; a
// hash that cannot be read lets nobody in. The comparison takes the same
// time wherever the reply differs.
bool passwordMatches(const QString &reply, const QString &hash);

} // namespace tarrow
