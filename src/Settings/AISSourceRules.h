#pragma once

#include "Core/VesselPositionConfig.h"

#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <optional>

/**
 * The AIS source pane's rules: the MMSI field's filter and check, the sources offered with
 * what enables each (the configuration stored on the server, never the fields being edited),
 * what is sent and the texts that follow a save. Pure, any thread.
 */
namespace AISSourceRules {

/** What the MMSI field keeps of a typed text: number characters and spaces, in order, at most 11. */
[[nodiscard]] QString filterMMSI(const QString &typed);
/** The MMSI without its spaces: what is checked and sent. */
[[nodiscard]] QString cleanMMSI(const QString &field);
/** Empty when the field is empty or its MMSI is nine digits 0 to 9; else the French reason. */
[[nodiscard]] QString mmsiError(const QString &field);

/** The picker's choice for a stored source: "ais", "pelyr" or "aisstream" as they are, anything else "tracker". */
[[nodiscard]] QString pickedSource(const QString &stored);
/** The telemetry store's source after a save: "auto" when the server says so, else the picked source. */
[[nodiscard]] QString telemetrySource(const VesselPositionConfig &kept);
/** The four options {value, label, enabled}, enabled by the stored configuration. */
[[nodiscard]] QVariantList options(const std::optional<VesselPositionConfig> &config);
/** Whether `source` may be picked under that configuration. */
[[nodiscard]] bool isEnabled(const std::optional<VesselPositionConfig> &config, const QString &source);
/** The freshness sent: 60 to 86,400 seconds. */
[[nodiscard]] double sentFreshness(double seconds);
/** "Attribution : A · B", empty without attributions. */
[[nodiscard]] QString attributionText(const std::optional<VesselPositionConfig> &config);
/** The line after a successful save, primed or not. */
[[nodiscard]] QString savedMessage(bool primed, const VesselPositionConfig &kept);

} // namespace AISSourceRules
