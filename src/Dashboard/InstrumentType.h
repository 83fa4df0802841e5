#pragma once

#include <QtCore/QString>

#include <array>
#include <optional>
#include <utility>

/** The kind of a dashboard instrument, stored as its raw text. */
enum class InstrumentType { value, chart, wind, compass };

/** Names, titles and sizes of the instrument kinds. Pure: no state, any thread. */
namespace InstrumentTypes {

/** Every kind, in declaration order. */
inline constexpr std::array<InstrumentType, 4> all{InstrumentType::value, InstrumentType::chart,
                                                   InstrumentType::wind, InstrumentType::compass};

/** "value", "chart", "wind" or "compass": the stored form. */
[[nodiscard]] QString rawValue(InstrumentType type);
/** The kind whose stored form is exactly `raw`; none for any other text. */
[[nodiscard]] std::optional<InstrumentType> fromRaw(const QString &raw);
/** The French name of the kind, as the settings sheet shows it. */
[[nodiscard]] QString title(InstrumentType type);
/** True for the round instruments (wind, compass). */
[[nodiscard]] bool isDial(InstrumentType type);
/** (width, height) in cells of a new instrument of the kind. */
[[nodiscard]] std::pair<int, int> defaultSize(InstrumentType type);

} // namespace InstrumentTypes
