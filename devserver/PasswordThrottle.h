#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

/**
 * Slows password guessing wherever a password is checked (sign-in, and the account changes
 * that ask for the current password). Each attempt counts against its account-and-address pair
 * and against its address; once the pair has kPairAttempts, or the address kAddressAttempts,
 * within the last kWindowMs, more attempts are refused before any password is hashed, until
 * the oldest one leaves the window. Keyed by pair, a guesser locks only its own way in: the
 * owner signing in from elsewhere, and every other account, are not held up by it; the
 * address's ceiling stops one address from guessing at many accounts. An attempt counts from
 * its start, so guesses sent in parallel cannot all slip through; a success forgets the pair's
 * failures and its own count at the address. Times are epoch milliseconds from the caller.
 * Thread-safe.
 */
class PasswordThrottle
{
public:
    static constexpr std::int64_t kWindowMs = 5 * 60 * 1000;
    static constexpr std::size_t kPairAttempts = 5;
    static constexpr std::size_t kAddressAttempts = 50;

    /** Records an attempt and returns 0; or, over a limit, records nothing and returns how long to wait (ms, above 0). */
    [[nodiscard]] std::int64_t begin(const std::string &account, const std::string &address, std::int64_t nowMs);
    /** The account an attempt counts against: its e-mail address as the users table compares it (ASCII case folded). */
    [[nodiscard]] static std::string accountKey(std::string email);

    /** The attempt begun at `startedMs` passed: the pair starts afresh, the address loses that attempt. */
    void succeeded(const std::string &account, const std::string &address, std::int64_t startedMs);

private:
    using Attempts = std::unordered_map<std::string, std::deque<std::int64_t>>;
    void forgetOld(Attempts &attempts, std::int64_t nowMs);
    [[nodiscard]] static std::string pairKey(const std::string &account, const std::string &address);

    std::mutex m_mutex;
    Attempts m_pairs;
    Attempts m_addresses;
};
