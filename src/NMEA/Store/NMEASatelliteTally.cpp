/*
 * Stores one count per constellation and signal, stamped with its epoch, then sums each
 * constellation's largest count.
 */
#include "NMEA/Store/NMEASatelliteTally.h"

#include <algorithm>

int NMEASatelliteTally::add(const QString &constellation, const QString &signal, int count, bool opensReport)
{
    const std::pair key{constellation, signal};
    auto found = m_entries.find(key);
    if (opensReport && found != m_entries.end() && found->second.epoch == m_epoch)
        ++m_epoch; // this report was already read in the current epoch: a new one begins
    if (found == m_entries.end() || found->second.epoch != m_epoch || opensReport)
        m_entries[key] = Entry{count, m_epoch};
    else
        found->second.count = std::max(found->second.count, count);
    // Entries of the previous epoch stay. GPS 8 and GLONASS 6 give 14; GPS reopening with 9 starts
    // epoch 1 and gives 15; GPS reopening again starts epoch 2 and drops GLONASS, still stamped 0.
    std::erase_if(m_entries, [this](const auto &entry) { return entry.second.epoch < m_epoch - 1; });

    std::map<QString, int> perConstellation;
    for (const auto &[name, entry] : m_entries) {
        int &best = perConstellation[name.first];
        best = std::max(best, entry.count);
    }
    int sum = 0;
    for (const auto &[name, best] : perConstellation)
        sum += best;
    return sum;
}

void NMEASatelliteTally::clear()
{
    m_entries.clear();
    m_epoch = 0;
}
