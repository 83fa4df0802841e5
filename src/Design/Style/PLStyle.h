#pragma once

/**
 * The program's Qt Quick Controls style, the QML module PelorinLink.Design.Style: every stock
 * control type (menus, tooltips, scroll bars, spinners, buttons, popups) drawn from the
 * design system's palette, so no control can show Qt's own look in any theme.
 */
namespace PLStyle {

/** The style's name, which is also its module's import URI. */
inline constexpr char16_t kName[] = u"PelorinLink.Design.Style";

/** Selects the style; must run before any QML imports QtQuick.Controls. */
void install();

} // namespace PLStyle
