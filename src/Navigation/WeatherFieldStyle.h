#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <vector>

class UiStateSync;

/**
 * How each weather field is drawn on the map: the five fields, the modes each allows
 * ("particles", "arrows", "barbs", "crests"), their French names, and the chosen mode of every
 * field as the synced interface state keeps it ("pelorin-weather-appearance-v1"), falling back
 * field by field to the map's older single mode ("pelorin-weather-vector-mode"). Pure but for
 * read() and write(), which use the store on the main thread.
 */
namespace WeatherFieldStyle {

inline constexpr char16_t kAppearanceKey[] = u"pelorin-weather-appearance-v1";
inline constexpr char16_t kOlderModeKey[] = u"pelorin-weather-vector-mode";

struct Field
{
    QString id;
    QString label;
    QString detail;
    QString unit;
    QString systemImage;
};

/** Field id → mode id. */
using Modes = std::map<QString, QString>;

/** Wind, gusts, current, swell, waves, in the pane's order. */
[[nodiscard]] const std::vector<Field> &fields();
/** The modes a field allows, in the picker's order. */
[[nodiscard]] QStringList modes(const QString &fieldId);
/** A mode's French name; "Particules" for any text that is no other mode. */
[[nodiscard]] QString label(const QString &mode);
/**
 * Every field's mode from the stored appearance (a JSON text, or none) and the older mode's
 * text: a stored mode the field allows, else the older mode ("barbs" and "arrows" as they are,
 * anything else particles), barbs giving arrows for a field other than wind and gusts.
 */
[[nodiscard]] Modes resolve(const QString *appearance, const QString *olderMode);
/** The stored value for `modes`: every field's {"mode": …}, "particles" where `modes` has none. */
[[nodiscard]] QString encode(const Modes &modes);
/** resolve() over the store's values. */
[[nodiscard]] Modes read(const UiStateSync &store);
/** Stores encode(modes) under the appearance key; the older key is left as it is. */
void write(const Modes &modes, UiStateSync &store);

} // namespace WeatherFieldStyle
