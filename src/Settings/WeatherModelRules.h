#pragma once

#include "Core/JSONValue.h"

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <optional>
#include <vector>

/**
 * The weather models pane's rules over the account server's catalogue ("weather/map/models")
 * and the hidden models of the synced interface state ("pelorin-weather-models-v1"). Pure.
 */
namespace WeatherModelRules {

inline constexpr char16_t kHiddenKey[] = u"pelorin-weather-models-v1";

/** One family: "weather", "waves" or "current", and its models as received. */
struct Group
{
    QString id;
    QString title;
    QString detail;
    std::vector<JSONValue> models;
};
/** Family id → hidden model ids, always the three families. */
using Hidden = std::map<QString, QStringList>;

/** A model's text id, or the empty text. */
[[nodiscard]] QString modelId(const JSONValue &model);
/** The three families: `models`, then marine waves followed by swell without repeats, then current. */
[[nodiscard]] std::vector<Group> groups(const std::optional<JSONValue> &catalog);
/** The stored choice read leniently: text elements of each family's array. */
[[nodiscard]] Hidden hidden(const std::optional<JSONValue> &stored);
/**
 * The choice after a model's switch: every occurrence of `id` removed from its family, then
 * appended when switched off; the other families as read. Ids no longer in the catalogue stay.
 */
[[nodiscard]] JSONValue toggled(const Hidden &hidden, const QString &family, const QString &id, bool shown);
/** The details line: provider, mesh, coverage, forecast length and step, joined by " · ". */
[[nodiscard]] QString details(const JSONValue &model, const QLocale &locale);

} // namespace WeatherModelRules
