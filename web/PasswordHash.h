// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The browser remote's password as it is kept: never the password, only a salted PBKDF2 hash,
// written as one line that says how it was made:
//   pbkdf2-sha256$<iterations>$<salt, base64>$<key, base64>
namespace PasswordHash {
// Enough to make guessing from a stolen hash slow, little enough that a login costs the event
// loop a few milliseconds in an optimised build.
inline constexpr int Iterations = 20'000;
inline constexpr int SaltBytes = 16;
inline constexpr int KeyBytes = 32;

// A new hash of password, with a fresh random salt.
QString make(const QString& password, int iterations = Iterations);
// True when password is the one stored was made from; false for a stored text that is no hash.
bool verify(const QString& password, const QString& stored);
// True when text is a hash in the form above (what a password file must hold).
bool isHash(const QString& text);
} // namespace PasswordHash
