#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

/**
 * Slows password guessing at sign-in. Each attempt counts against its account and against its
 * address; once either has kAccountAttempts (or kAddressAttempts) within the last kWindowMs, more
 * attempts are refused before any password is hashed, until the oldest one leaves the window.
 * An attempt counts from its start, so guesses sent in parallel cannot all slip through; a
 * successful sign-in forgets the account's failures. Times are epoch milliseconds from the
 * caller. Thread-safe.
 */
class SignInThrottle
{
public:
    static constexpr std::int64_t kWindowMs = 5 * 60 * 1000;
    static constexpr std::size_t kAccountAttempts = 5;
    static constexpr std::size_t kAddressAttempts = 20;

    /** Records an attempt and returns 0; or, over a limit, records nothing and returns how long to wait (ms, above 0). */
    [[nodiscard]] std::int64_t begin(const std::string &account, const std::string &address, std::int64_t nowMs);
    /** The attempt begun at `startedMs` signed in: the account starts afresh, the address loses that attempt. */
    void succeeded(const std::string &account, const std::string &address, std::int64_t startedMs);

private:
    using Attempts = std::unordered_map<std::string, std::deque<std::int64_t>>;
    void forgetOld(Attempts &attempts, std::int64_t nowMs);

    std::mutex m_mutex;
    Attempts m_accounts;
    Attempts m_addresses;
};
