#pragma once

#include <cstddef>
#include <string>

/** Random secrets and password hashes, over OpenSSL. Thread-safe. */
namespace Crypto {

/** `byteCount` bytes from the system's secure generator, as lower-case hex; throws on failure. */
[[nodiscard]] std::string randomHex(std::size_t byteCount);

/** A password a person can type: `length` letters and digits without look-alikes (0/O, 1/l/I). */
[[nodiscard]] std::string randomPassword(std::size_t length = 16);

/** Lower-case hex SHA-256 of `data`; used to keep session tokens out of the database. */
[[nodiscard]] std::string sha256Hex(const std::string &data);

/**
 * A storable hash of `password`: "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>", with a
 * fresh random salt each time, so equal passwords never give equal hashes.
 */
[[nodiscard]] std::string hashPassword(const std::string &password);

/** Whether `password` matches a hash made by hashPassword; false for any malformed hash. */
[[nodiscard]] bool verifyPassword(const std::string &password, const std::string &stored);

/** Whether two secrets are equal, in a time that tells nothing of where they differ or of their lengths. */
[[nodiscard]] bool sameSecret(const std::string &given, const std::string &expected);

/** Work factor of new hashes (PBKDF2-HMAC-SHA256 iterations). */
inline constexpr int kPasswordIterations = 600'000;

/**
 * The light work factor of a server started for the tests (--test-hooks): the tests create and
 * sign in to hundreds of accounts, and what they check of a hash does not depend on its cost.
 */
inline constexpr int kTestPasswordIterations = 1'000;

/** Work factor of the hashes made from now on (kPasswordIterations until set); hashes already stored keep theirs. */
void setPasswordIterations(int iterations);
[[nodiscard]] int passwordIterations();

} // namespace Crypto
