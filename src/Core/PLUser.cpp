#include "Core/PLUser.h"

#include "Core/JSONEncode.h"

PLVessel PLVessel::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"), o.required<QString>("name")};
}

JSONValue PLVessel::toJSON() const
{
    return JSONEncode::object({{"id", id}, {"name", name}});
}

size_t qHash(const PLVessel &vessel, size_t seed)
{
    return qHashMulti(seed, vessel.id, vessel.name);
}

PLUser PLUser::decode(const JSONDecode::Object &o)
{
    return {o.required<QString>("id"),          o.required<QString>("email"),
            o.required<QString>("firstName"),   o.required<QString>("lastName"),
            o.required<QString>("displayName"), o.required<std::vector<PLVessel>>("vessels")};
}

JSONValue PLUser::toJSON() const
{
    return JSONEncode::object({{"id", id},
                               {"email", email},
                               {"firstName", firstName},
                               {"lastName", lastName},
                               {"displayName", displayName},
                               {"vessels", JSONEncode::value(vessels)}});
}
