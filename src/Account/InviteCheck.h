#pragma once

#include "Core/JSONDecode.h"

#include <QtCore/QString>

#include <optional>

/** The server's answer about an invitation token: whether it opens an account, and for which address. */
struct InviteCheck
{
    bool valid = false;
    /** The invited address when the server gives one. */
    std::optional<QString> email;

    static InviteCheck decode(const JSONDecode::Object &o);
    friend bool operator==(const InviteCheck &, const InviteCheck &) = default;
};
