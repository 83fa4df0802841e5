#include "devserver/PasswordThrottle.h"

#include <algorithm>

namespace {

/** How long until `times` (oldest first, all within the window) holds fewer than `limit` entries; 0 when it does. */
std::int64_t waitBelow(std::deque<std::int64_t> &times, std::size_t limit, std::int64_t nowMs)
{
    while (!times.empty() && times.front() <= nowMs - PasswordThrottle::kWindowMs)
        times.pop_front();
    if (times.size() < limit)
        return 0;
    return std::max<std::int64_t>(1, times[times.size() - limit] + PasswordThrottle::kWindowMs - nowMs);
}

} // namespace

std::int64_t PasswordThrottle::begin(const std::string &account, const std::string &address, std::int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    // Guesses at many addresses must not grow the tables without end.
    for (Attempts *attempts : {&m_pairs, &m_addresses}) {
        if (attempts->size() > 10'000)
            forgetOld(*attempts, nowMs);
    }
    auto &byPair = m_pairs[pairKey(account, address)];
    auto &byAddress = m_addresses[address];
    const std::int64_t wait = std::max(waitBelow(byPair, kPairAttempts, nowMs),
                                       waitBelow(byAddress, kAddressAttempts, nowMs));
    if (wait > 0)
        return wait;
    byPair.push_back(nowMs);
    byAddress.push_back(nowMs);
    return 0;
}

void PasswordThrottle::succeeded(const std::string &account, const std::string &address, std::int64_t startedMs)
{
    std::lock_guard lock(m_mutex);
    m_pairs.erase(pairKey(account, address));
    auto &byAddress = m_addresses[address];
    if (const auto it = std::find(byAddress.begin(), byAddress.end(), startedMs); it != byAddress.end())
        byAddress.erase(it);
}

std::string PasswordThrottle::accountKey(std::string email)
{
    for (char &c : email)
        c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    return email;
}

std::string PasswordThrottle::pairKey(const std::string &account, const std::string &address)
{
    // A NUL cannot appear in an address: the pair never reads as another.
    return address + '\0' + account;
}

void PasswordThrottle::forgetOld(Attempts &attempts, std::int64_t nowMs)
{
    for (auto it = attempts.begin(); it != attempts.end();) {
        if (waitBelow(it->second, 1, nowMs) == 0) // nothing left in the window
            it = attempts.erase(it);
        else
            ++it;
    }
}
