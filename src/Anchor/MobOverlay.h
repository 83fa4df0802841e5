#pragma once

#include "Anchor/MobRecords.h"
#include "Core/TrackPost.h"
#include "Engine/GeoFeature.h"

#include <optional>
#include <vector>

/** The man-overboard and moment features drawn on the charts. Pure. */
namespace MobOverlay {

inline constexpr int kActiveZ = 80;
inline constexpr int kPointsZ = 75;
inline constexpr int kPostsZ = 50;

/** «14:05»: the time of day of an epoch-ms instant, in the user's locale, short form. */
[[nodiscard]] QString timeOfDay(double epochMs);
/** The search-pattern leg spacing: the radius in nautical miles, at least 0.05. */
[[nodiscard]] double searchSpacingNm(double radiusM);
/** The point of the fall's radius (px): larger than the boat's dot on it at the alert, a ring around it. */
inline constexpr int kOriginRadius = 14;

/**
 * The active episode: the line from the boat (when known), the drift, the search circle, the
 * estimated position, the square search pattern (when shown) and the point of the fall. With an
 * anchor watch's `anchor`, the labels of the estimate and of the fall both go on the side away
 * from it ("labelSide" "east" or "west"), so that none is drawn across its symbol.
 */
[[nodiscard]] std::vector<GeoFeature> activeFeatures(const MobJournalEntry &active, const MobEstimate &estimate,
                                                     const std::optional<AnchorPoint> &boat, bool showSar,
                                                     const std::optional<AnchorPoint> &anchor = std::nullopt);
/** A past man-overboard point, its id "mob-" and the entry's. */
[[nodiscard]] GeoFeature pointFeature(const MobJournalEntry &entry);
/** A moment, its id "post-" and the moment's; labelled with its capture time when untitled. */
[[nodiscard]] GeoFeature postFeature(const TrackPost &post);

} // namespace MobOverlay

/** The texts of the man-overboard banner. Pure. */
namespace MobBannerText {

/** Range (NM) and bearing (degrees, [0, 360)) from the boat to the target. */
struct RangeBearing
{
    double rangeNm = 0;
    double bearing = 0;
};
[[nodiscard]] RangeBearing rangeBearing(const AnchorPoint &boat, const AnchorPoint &target);
/** «360°» for 359.6; "—" without a bearing. */
[[nodiscard]] QString bearing(const std::optional<RangeBearing> &value);
/** «184 m» below 0.1 NM, else «0.10 NM»; "—" without a range. */
[[nodiscard]] QString distance(const std::optional<RangeBearing> &value);
/** «1,2 nd · 45°»; "—" unless both the speed and the direction are known. */
[[nodiscard]] QString drift(const std::optional<MobEstimate> &estimate);
/** «45°» or "—". */
[[nodiscard]] QString heading(const std::optional<MobEstimate> &estimate);
/** The drift's sources joined by " + ", the instruments' wind shown as "Instruments". */
[[nodiscard]] QString sources(const std::optional<MobEstimate> &estimate);
/** «00:59», «99:59», then «1h40». */
[[nodiscard]] QString elapsed(double ms);

} // namespace MobBannerText
