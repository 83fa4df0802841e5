#pragma once

#include "Anchor/MobRecords.h"
#include "Shared/BoatState.h"

#include <optional>
#include <vector>

/**
 * The drift of a person in the water (a leeway model: the current plus 3 % of the wind
 * downwind; the search radius grows from 50 m with the uncertainty of both) and the
 * expanding-square search pattern. Times are epoch ms; winds blow from, currents and drift
 * go towards. Pure: no state, any thread.
 */
namespace MobDrift {

inline constexpr double kLeeway = 0.03;
inline constexpr double kInitialRadiusM = 50;
inline constexpr double kMetresPerNm = 1852;
inline constexpr double kInstrumentRangeNm = 2.0;
inline constexpr double kInstrumentMaxAgeMs = 120'000;
inline constexpr double kInstrumentMaxLeadMs = 10'000;
inline constexpr double kInstrumentValidityMs = 120'000;
inline constexpr double kSinTenDegrees = 0.17364817766693033;
inline constexpr int kSearchLegs = 12;
inline const QString kInstrumentSource = QStringLiteral("Vent instruments");

/** The drift velocity one sample gives at one instant. */
struct Velocity
{
    std::optional<double> speedKn;
    std::optional<double> direction;
    QStringList sources;
    bool partial = true;
    double uncertaintyKn = 0;

    friend bool operator==(const Velocity &, const Velocity &) = default;
};

/**
 * The boat's own wind when it may stand for the wind at `point`: from instruments (not a
 * server wind taken from a weather model), dated at most 2 min before and 10 s after now,
 * the boat within 2 NM; valid 2 min after the state's time.
 */
[[nodiscard]] std::optional<DriftVector> instrumentWind(const BoatState &boat, const std::optional<QString> &serverWindSource,
                                                        const AnchorPoint &point, double nowMs);
/** The first sample of an episode: the instrument wind recorded with the alert, valid two minutes. */
[[nodiscard]] MobConditions initial(const MobJournalEntry &entry);
[[nodiscard]] Velocity velocity(const MobConditions &sample, double t);
/** None without a position on the entry. */
[[nodiscard]] std::optional<MobEstimate> estimate(const MobJournalEntry &entry, const std::vector<MobConditions> &history,
                                                  double nowMs);
/** The centre, then twelve turn points of an expanding square turning right; legs of 1, 1, 2, 2 … 6 spacings. */
[[nodiscard]] std::vector<AnchorPoint> searchSquare(const AnchorPoint &center, double bearing, double spacingNm);
/** "Vent instruments" shows as "Instruments"; other labels as they are. */
[[nodiscard]] QString localizedSource(const QString &source);

} // namespace MobDrift
