#pragma once

#include "Core/JSONValue.h"
#include "Core/TrackerConfig.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

/**
 * The tracker pane's rules over its draft of edited keys: the numbers each row shows and the
 * range each is held to, the SMS number's form, the revision line and the daily chart's data.
 * Pure, any thread.
 */
namespace TrackerRules {

/** The tracker's name in the texts. */
inline constexpr char16_t kTrackerName[] = u"Zav Aravori";
/** The configuration section's header: "Configuration du Zav Aravori". */
[[nodiscard]] QString configurationTitle();
/** The footer of the SIM data usage. */
[[nodiscard]] QString usageFooter();

/** A numeric row's key and the closed range its value is held to. */
struct NumberRange
{
    const char16_t *key;
    double lo;
    double hi;
};
/** The numeric rows in the pane's order: sampling, sending, cache. */
[[nodiscard]] const std::vector<NumberRange> &numberRanges();
/** The range of a numeric key; none for a key without a row. */
[[nodiscard]] std::optional<NumberRange> rangeOf(const QString &key);

/** The value a control shows: the draft's number under `key`, else the configuration's; none without either. */
[[nodiscard]] std::optional<double> value(const JSONValue::Object &draft, const std::optional<TrackerConfig> &config,
                                          const QString &key);
/** The switch: the draft's boolean, else the configuration's `recording`, else on. */
[[nodiscard]] bool recording(const JSONValue::Object &draft, const std::optional<TrackerConfig> &config);
/** The SMS field: the draft's text, else the configuration's `smsPhone`, else empty. */
[[nodiscard]] QString smsPhone(const JSONValue::Object &draft, const std::optional<TrackerConfig> &config);
/** The GNSS mode shown: `value` of "gnssMode", 15 (every system) without one. */
[[nodiscard]] int gnssMode(const JSONValue::Object &draft, const std::optional<TrackerConfig> &config);

/** A number as the field writes it: a decimal comma, no grouping, at most three decimals; empty for none. */
[[nodiscard]] QString fieldText(std::optional<double> value);
/** The typed text as a number clamped into the key's range; none when it is no number or the key has no row. */
[[nodiscard]] std::optional<double> commit(const QString &key, const QString &typed);

/** Empty, or "+" then a first digit other than 0 and at most fifteen digits in all (E.164). */
[[nodiscard]] bool isSmsPhoneAllowed(const QString &phone);

/** "révision N" with N truncated to a whole number, or "—" without a usable revision. */
[[nodiscard]] QString revisionText(const std::optional<TrackerConfig> &config);

/** The chart's days: the last 14 entries of `daily`, in the server's order. */
[[nodiscard]] std::vector<CellularUsage::Period> chartDays(const std::vector<CellularUsage::Period> &daily);
/** A day's label: the last five characters of its `day` ("05-17"), empty without one. */
[[nodiscard]] QString dayLabel(const CellularUsage::Period &period);

} // namespace TrackerRules
