/*
 * Turns OpenSSL primitives into printable secrets and self-describing password hashes.
 * hashPassword writes scheme, iteration count, salt and digest as four fields joined by '$';
 * verifyPassword splits them, repeats the derivation with the stored count and salt, and compares
 * the digests. Both go through pbkdf2, where a process-wide semaphore limits how many derivations
 * run at once. The atomic iteration count is read for new hashes but not for checking old ones, so
 * changing it leaves stored hashes verifiable. A failing OpenSSL call throws, while a malformed
 * stored hash gives false.
 */
#include "devserver/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstddef>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;
constexpr std::string_view kScheme = "pbkdf2-sha256";

std::atomic<int> gPasswordIterations{Crypto::kPasswordIterations};

std::vector<unsigned char> randomBytes(std::size_t count)
{
    std::vector<unsigned char> bytes(count);
    // Without the throw, a failure would hand out the zero-filled buffer as a secret.
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1)
        throw std::runtime_error("the secure random generator failed");
    return bytes;
}

std::string toHex(const unsigned char *data, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: 0xa7 becomes 'a', then '7'.
        hex.push_back(kDigits[data[i] >> 4]);
        hex.push_back(kDigits[data[i] & 0x0f]);
    }
    return hex;
}

std::optional<std::vector<unsigned char>> fromHex(std::string_view hex)
{
    // An empty text is even too and gives an empty vector, not nullopt, so callers that need bytes
    // must check for that.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes(hex.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto [end, error] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, bytes[i], 16);
        // Both digits must be consumed: for "0g" the parse succeeds but stops at 'g', one
        // character short, and the text is refused.
        if (error != std::errc() || end != hex.data() + 2 * i + 2)
            return std::nullopt;
    }
    return bytes;
}

/**
 * Hashing is slow on purpose: only half the processors hash at once, so that a burst of
 * sign-ins leaves every other call its share of the machine.
 */
std::counting_semaphore<> &hashingSlots()
{
    // Eight processors give four slots. One processor, or a count reported as 0, would give none
    // and block every acquire() forever, hence the minimum of 1.
    static std::counting_semaphore<> slots(std::max<std::ptrdiff_t>(1, std::thread::hardware_concurrency() / 2));
    return slots;
}

std::vector<unsigned char> pbkdf2(const std::string &password, const std::vector<unsigned char> &salt,
                                  int iterations, std::size_t length)
{
    std::vector<unsigned char> out(length);
    hashingSlots().acquire();
    // Gives the slot back on the throw below as well as on return; a lost slot would shrink the
    // semaphore for the rest of the process.
    const struct Release {
        ~Release() { hashingSlots().release(); }
    } release;
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), salt.data(), int(salt.size()), iterations,
                          EVP_sha256(), int(out.size()), out.data())
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

// Empty fields are kept: "a$$b" gives three parts. The parts are views into `text`, which must
// outlive them.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

std::string Crypto::randomHex(std::size_t byteCount)
{
    const auto bytes = randomBytes(byteCount);
    return toHex(bytes.data(), bytes.size());
}

std::string Crypto::randomPassword(std::size_t length)
{
    static constexpr std::string_view kAlphabet = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password;
    password.reserve(length);
    // The alphabet has 56 characters and 256 % 56 is 32, so bytes from 224 up are rejected and
    // each character keeps four byte values. A batch can therefore come out short, and the loop
    // draws another.
    while (password.size() < length) {
        for (unsigned char byte : randomBytes(length)) {
            // Rejection sampling keeps every character equally likely.
            if (byte < 256 - 256 % kAlphabet.size() && password.size() < length)
                password.push_back(kAlphabet[byte % kAlphabet.size()]);
        }
    }
    return password;
}

std::string Crypto::sha256Hex(const std::string &data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    return toHex(digest, size);
}

void Crypto::setPasswordIterations(int iterations)
{
    if (iterations < 1)
        throw std::invalid_argument("a password hash needs one iteration at least");
    gPasswordIterations = iterations;
}

int Crypto::passwordIterations()
{
    return gPasswordIterations;
}

std::string Crypto::hashPassword(const std::string &password)
{
    // Read once, so that the count written in the text is the one used for the digest, even if
    // setPasswordIterations runs meanwhile.
    const int iterations = gPasswordIterations;
    const auto salt = randomBytes(kSaltBytes);
    const auto hash = pbkdf2(password, salt, iterations, kHashBytes);
    return std::string(kScheme) + '$' + std::to_string(iterations) + '$' + toHex(salt.data(), salt.size()) + '$'
        + toHex(hash.data(), hash.size());
}

bool Crypto::verifyPassword(const std::string &password, const std::string &stored)
{
    const auto parts = split(stored, '$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    int iterations = 0;
    const auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), iterations);
    // The whole field must be a number: "1000x" stops early, an overflowing count sets the error,
    // and a count below 1 is refused before it reaches pbkdf2.
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || iterations < 1)
        return false;
    const auto salt = fromHex(parts[2]);
    const auto expected = fromHex(parts[3]);
    // An empty digest must be refused here: comparing zero bytes would match any password.
    if (!salt || !expected || expected->empty())
        return false;
    // Deriving as many bytes as were stored gives both buffers the same size for the comparison.
    const auto actual = pbkdf2(password, *salt, iterations, expected->size());
    // Constant time: the comparison must not tell how many leading bytes matched.
    return CRYPTO_memcmp(actual.data(), expected->data(), actual.size()) == 0;
}

bool Crypto::sameSecret(const std::string &given, const std::string &expected)
{
    // Digests of equal length: the comparison cannot stop early on a shorter text.
    const std::string a = sha256Hex(given);
    const std::string b = sha256Hex(expected);
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
