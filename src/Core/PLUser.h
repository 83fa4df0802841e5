#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <vector>

/** One vessel of the account. Equal when id and name are equal. */
struct PLVessel
{
    QString id;
    QString name;

    static PLVessel decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const PLVessel &, const PLVessel &) = default;
};

[[nodiscard]] size_t qHash(const PLVessel &vessel, size_t seed = 0);

/**
 * The signed-in account with its vessels, decoded strictly (every member required, one bad
 * vessel fails the user) and written back with the same six keys, so the keychain cache
 * reads back as it was written.
 */
struct PLUser
{
    QString id;
    QString email;
    QString firstName;
    QString lastName;
    QString displayName;
    std::vector<PLVessel> vessels;

    static PLUser decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
};
