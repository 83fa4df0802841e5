#pragma once

#include <QtCore/QString>

#include <array>

/** One keyboard shortcut of the navigation screen: what it does and its key sequence. */
struct NavShortcut
{
    const char16_t *id;
    const char16_t *sequence;
};

/** The navigation screen's shortcuts, in the order they are registered. */
namespace NavShortcuts {

inline constexpr std::array<NavShortcut, 11> kAll{{
    {u"recentre", u"Ctrl+F"},
    {u"layers", u"Ctrl+L"},
    {u"weather", u"Ctrl+Shift+W"},
    {u"measure", u"Ctrl+Shift+M"},
    {u"waypoints", u"Ctrl+Shift+P"},
    {u"orientation", u"Ctrl+Shift+H"},
    {u"stats", u"Ctrl+Shift+K"},
    {u"playback", u"Space"},
    {u"stepBack", u"Ctrl+Left"},
    {u"stepForward", u"Ctrl+Right"},
    {u"escape", u"Escape"},
}};

} // namespace NavShortcuts
