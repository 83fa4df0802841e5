#pragma once

#include "Maintenance/MaintMoney.h"

#include <ostream>

/** An amount written in cents: 1000'00_ct is a thousand euros. */
inline MaintMoney operator""_ct(unsigned long long cents)
{
    return MaintMoney::fromCents(qint64(cents));
}

/** Whole euros: 1000_eur. */
inline MaintMoney operator""_eur(unsigned long long euros)
{
    return MaintMoney::fromCents(qint64(euros) * 100);
}

inline void PrintTo(MaintMoney money, std::ostream *os)
{
    *os << money.cents << " ct";
}

inline std::ostream &operator<<(std::ostream &os, MaintMoney money)
{
    return os << money.cents << " ct";
}
