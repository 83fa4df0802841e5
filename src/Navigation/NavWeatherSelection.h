#pragma once

#include "Navigation/NavigationWeatherModels.h"

#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * Which forecast model the navigation map shows for a weather field, and the forecast times
 * of that model. Pure: no state; the navigation model holds the catalogue and the choices.
 */
namespace NavWeatherSelection {

/** A model covers the view when it covers at least this share of it. */
inline constexpr double kCoveredShare = 0.5;
/** Hours of forecast shown before a model's start, when its run allows. */
inline constexpr double kBackfillHours = 24;

/** The error shown when the catalogue has no wind model. */
[[nodiscard]] QString noWindModelText();

/**
 * The model to draw among `models`: the preferred one when it is available and covers `view`
 * (no view: any model covers it); else the available covering model of smallest area that is
 * at least as wide as the preferred one, fresh first on equal area, catalogue order last; else
 * the preferred one if it is available; else none.
 */
[[nodiscard]] std::optional<NavWeatherModel> select(const std::vector<NavWeatherModel> &models,
                                                    const std::optional<NavWeatherModel> &preferred,
                                                    const std::optional<NavWeatherBounds> &view);

/**
 * The model ids hidden for the field's family, from the stored JSON object of id lists by
 * family; nothing is hidden when the text is absent or not such an object.
 */
[[nodiscard]] QSet<QString> hiddenModels(const std::optional<QString> &stored, NavWeatherField field);

/**
 * The models offering `field`, in catalogue order, minus `hidden`: the marine models listed
 * under the field's raw value, or the wind models that support the field. Empty without a catalogue.
 */
[[nodiscard]] std::vector<NavWeatherModel> modelChoices(const std::optional<NavWeatherCatalog> &catalog,
                                                        NavWeatherField field, const QSet<QString> &hidden);

/** The choice named `id`; else the first available choice; else the first; none without choices. */
[[nodiscard]] std::optional<NavWeatherModel> preferredModel(const std::vector<NavWeatherModel> &choices,
                                                            const QString &id);

/** select() over `choices` with the preferred model named by `id`. */
[[nodiscard]] std::optional<NavWeatherModel> modelFor(const std::vector<NavWeatherModel> &choices, const QString &id,
                                                      const std::optional<NavWeatherBounds> &view);

/**
 * The wind model to keep chosen after a catalogue load, over every wind model: the one named
 * `selectedId` when it is available and fresh or no model is fresh; else the first fresh
 * available model; else the first available one; else the first; none for no models.
 */
[[nodiscard]] std::optional<NavWeatherModel> windPick(const std::vector<NavWeatherModel> &models,
                                                      const QString &selectedId);

/** True when the reply says so, or else when its catalogue carries an offline mark. */
[[nodiscard]] bool servingOffline(const NavWeatherCatalogResponse &response);

/** The first of the shown fields, wind when none is shown. */
[[nodiscard]] NavWeatherField primaryField(const std::vector<NavWeatherField> &shown);

/** The model's forecast times with kBackfillHours of backfill; empty without a model. */
[[nodiscard]] std::vector<double> timeline(const std::optional<NavWeatherModel> &model);

/** `index` brought into 0 … count − 1; 0 for an empty timeline. */
[[nodiscard]] int fittedIndex(int index, size_t count);

/** The index of the time nearest `nowMs` (the first of two as near); 0 for an empty timeline. */
[[nodiscard]] int nearestIndex(const std::vector<double> &timeline, double nowMs);

/** The time at `index` brought into the timeline; none for an empty timeline. */
[[nodiscard]] std::optional<double> selectedTime(const std::vector<double> &timeline, int index);

} // namespace NavWeatherSelection
