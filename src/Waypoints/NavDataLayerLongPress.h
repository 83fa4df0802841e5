#pragma once

#include <QtCore/QString>

/** A long-pressed map position in degrees. */
struct NavDataLayerLongPress
{
    double lat = 0;
    double lon = 0;

    /** "43.5,-1.25": each number in the shortest decimal text that reads back the same. */
    [[nodiscard]] QString id() const;

    /** Both numbers equal. */
    friend bool operator==(const NavDataLayerLongPress &, const NavDataLayerLongPress &) = default;
};
