#pragma once

#include "Core/JSONDecode.h"

#include <QtCore/QtGlobal>

#include <compare>
#include <optional>

/**
 * An amount of money in whole cents of a euro. The log's amounts are held, added and compared
 * as these integers from the moment they are read, so that sums are exact: four invoices making
 * 1 000,00 € are exactly a budget of 1 000 €, never a hair above it. The wire and the cache
 * carry euros as JSON numbers; `euros()` gives them back.
 */
struct MaintMoney
{
    qint64 cents = 0;

    constexpr MaintMoney() = default;
    /** Explicit, so that no bare number is ever taken for cents (or euros) by a brace. */
    constexpr explicit MaintMoney(qint64 amountInCents)
        : cents(amountInCents)
    {
    }

    /** The largest amount a record may hold either way: a billion euros, more than any boat costs. */
    static constexpr qint64 kMaxCents = 100'000'000'000;

    [[nodiscard]] static constexpr MaintMoney fromCents(qint64 cents) { return MaintMoney{cents}; }
    /**
     * The euros of a number, rounded to the cent halves to even on its exact decimal text (every
     * digit after the cents is looked at: 1.0051 is 1,01 € and 1.005 is 1,00 €); none when it is
     * not finite or beyond `kMaxCents` either way.
     */
    [[nodiscard]] static std::optional<MaintMoney> fromEuros(double euros);
    /** The amount in euros, as the wire writes it (the nearest double of the two-decimal text). */
    [[nodiscard]] double euros() const { return double(cents) / 100.0; }

    constexpr MaintMoney &operator+=(MaintMoney other)
    {
        cents += other.cents;
        return *this;
    }
    constexpr MaintMoney &operator-=(MaintMoney other)
    {
        cents -= other.cents;
        return *this;
    }
    friend constexpr MaintMoney operator+(MaintMoney a, MaintMoney b) { return a += b; }
    friend constexpr MaintMoney operator-(MaintMoney a, MaintMoney b) { return a -= b; }
    friend constexpr auto operator<=>(const MaintMoney &, const MaintMoney &) = default;
    friend constexpr bool operator==(const MaintMoney &, const MaintMoney &) = default;
};

inline size_t qHash(MaintMoney value, size_t seed = 0)
{
    return ::qHash(value.cents, seed);
}

/** An amount read from a JSON number of euros; a number it cannot hold fails the record. */
template<>
struct JSONDecode::Reader<MaintMoney>
{
    static MaintMoney read(const JSONDecode::Element &element);
};
