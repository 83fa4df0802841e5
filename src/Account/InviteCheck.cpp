/*
 * Decodes the invitation answer: `valid` is required, `email` may be absent.
 */
#include "Account/InviteCheck.h"

InviteCheck InviteCheck::decode(const JSONDecode::Object &o)
{
    return {o.required<bool>("valid"), o.optional<QString>("email")};
}
