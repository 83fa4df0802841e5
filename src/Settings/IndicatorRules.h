#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/**
 * The rules of the indicators pane over the KPI choices: the order it shows, the hidden list
 * after a switch, a moved row, the trend and bearing inputs. Pure: any thread.
 */
namespace IndicatorRules {

/** The colour of a KPI that neither the user nor the table of default colours gives one. */
inline constexpr char16_t kFallbackColor[] = u"#0072cc";

/**
 * The ids the pane shows: the stored ids found in the catalogue (all of them when the
 * catalogue is empty), then the catalogue's (the default colours' ids sorted when it is
 * empty), each once, at its first place.
 */
[[nodiscard]] QStringList order(const QStringList &stored, const QStringList &catalogIds,
                                const QStringList &defaultColorIds);
/** The hidden list after the switch of `id` turned to `shown`: the ids of `order` left hidden, in its order. */
[[nodiscard]] QStringList toggledHidden(const QSet<QString> &hidden, const QString &id, bool shown,
                                        const QStringList &order);
/**
 * The list with the row at `from` moved to `to`, an offset counted before the row is taken
 * out (0 … size); an offset outside the list changes nothing.
 */
[[nodiscard]] QStringList moved(const QStringList &order, qsizetype from, qsizetype to);
/** The trend window's label: seconds under a minute ("15 s"), else whole minutes ("2 min"). */
[[nodiscard]] QString trendLabel(double minutes);
/** The calculated KPIs' window, minutes: what the pane's steps reach, the ends included. */
inline constexpr double kKpiWindowShortest = 1;
inline constexpr double kKpiWindowLongest = 180;
/** The window held to kKpiWindowShortest…kKpiWindowLongest; none when not finite. */
[[nodiscard]] std::optional<double> kpiWindow(double minutes);
/** A typed bearing rounded half away from zero and brought into 0…359; none when not finite. */
[[nodiscard]] std::optional<double> bearing(double typed);

} // namespace IndicatorRules
