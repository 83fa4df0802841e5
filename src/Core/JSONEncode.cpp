#include "Core/JSONEncode.h"

JSONValue JSONEncode::object(std::initializer_list<Member> members)
{
    JSONValue::Object object;
    for (const Member &member : members) {
        if (member.m_value)
            object.insert_or_assign(member.m_key.toString(), *member.m_value);
    }
    return JSONValue(std::move(object)); // brings any key that needs it into the keys' form
}
