#include "Core/RecordHash.h"

size_t RecordHash::hashPart(double value)
{
    return qHash(value == 0 ? 0.0 : value); // 0 and -0 are equal, so they hash alike
}

size_t RecordHash::hashPart(const JSONValue::Object &members)
{
    size_t seed = members.size();
    for (const auto &[key, value] : members)
        seed = combine(combine(seed, qHash(key)), qHash(value));
    return seed;
}
