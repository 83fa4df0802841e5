#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"

#include <QtCore/QString>

/** A named group of exclusion zones, identified by `id`; a hidden list makes its zones inactive. */
struct ZoneList
{
    QString id;
    QString name;
    bool visible = true;

    static ZoneList decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;

    friend bool operator==(const ZoneList &, const ZoneList &) = default;
};

[[nodiscard]] size_t qHash(const ZoneList &list, size_t seed = 0);
