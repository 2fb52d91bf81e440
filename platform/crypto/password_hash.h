#pragma once

#include <QByteArray>
#include <QString>

// Salted hashes for the database password gate: PBKDF2-HMAC-SHA256 over the
// password's UTF-8 bytes with a random 16-byte salt. The stored form names
// its own scheme and iteration count,
//     pbkdf2-sha256$ITERATIONS$SALT_BASE64$HASH_BASE64
// so the count can be raised later without breaking stored hashes.
//
// The engine checks the password every time it opens a database file, which
// it does often; 120000 iterations take about 60 ms on an ordinary machine.
inline constexpr int PasswordHashIterations = 120000;

// Throws std::runtime_error when the system cannot supply random bytes.
QString HashPassword(const QString& password);

// False for a wrong password and for a stored form that is not ours or is
// damaged (including an iteration count too large to be honest).
bool VerifyPassword(const QString& password, const QString& stored);

// The raw derivation (RFC 8018); throws std::runtime_error when it fails.
QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations,
                        int length);
