#pragma once

/**
 * The desktop's stand-in for a window's horizontal size class: a view that lays itself out
 * differently when wide asks whether its own width is regular. Below the regular width it is
 * compact. One rule for every screen, so pages and sheets switch at the same width. Pure.
 */
namespace PLSizeClass {

/** From this width (points) a view is regular. */
inline constexpr double kRegularWidth = 700;

/** Whether a view this wide is regular; a width that is not a number is compact. */
[[nodiscard]] bool regular(double width);

} // namespace PLSizeClass
