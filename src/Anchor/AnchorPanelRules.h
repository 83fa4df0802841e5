#pragma once

#include "Anchor/AnchorRecords.h"

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>
#include <vector>

/**
 * What the anchor panel and the alarm screen show: their figures, units, hints and labels,
 * the reading of the number fields, and what a slider or field sends. Pure: no state.
 */
namespace AnchorPanelRules {

/** One figure of the armed watch's statistics; an empty unit shows none. */
struct Stat
{
    QString label;
    QString value;
    QString unit;
    friend bool operator==(const Stat &, const Stat &) = default;
};

/** What the statistics are made of; every reading may be missing. */
struct StatInputs
{
    std::optional<double> boatDistance;
    double radiusM = 0;
    double maxDistanceM = 0;
    double elapsedMs = 0;
    std::optional<double> bearing;
    std::optional<double> tws;
    std::optional<double> twd;
    std::optional<double> positionAgeMs;
};

/**
 * The six statistics in their order: distance, maximum (never below the distance shown),
 * elapsed, bearing, wind, position (its age through Fmt::relative, on the program's clock).
 */
[[nodiscard]] std::vector<Stat> statistics(const StatInputs &in);

/** The hint under the position buttons. */
[[nodiscard]] QString positionHint(bool placing, bool anchorPlaced, std::optional<double> boatDistance,
                                   const QString &staleness = {});

/**
 * A decimal number filling the whole text, "," read as "."; none for an empty text, spaces,
 * any other character, or a value that is not finite.
 */
[[nodiscard]] std::optional<double> readNumber(const QString &text);

/** The slider's diameter loaded from a radius: twice the radius, halves away from zero. */
[[nodiscard]] double diameterOf(double radiusM);
/** The radius to send for a diameter, none when it equals the current one. */
[[nodiscard]] std::optional<double> diameterCommit(double diameter, double currentRadiusM);
/** The wind limit to send (a number, or null to switch it off), none when unchanged. */
[[nodiscard]] std::optional<JSONValue> windCommit(double windKn, std::optional<double> currentKn);

[[nodiscard]] QString diameterText(double diameter);
[[nodiscard]] QString radiusText(double diameter);
/** "25 kn", or "Désactivée" at 0. */
[[nodiscard]] QString windText(double windKn);
/** "Mouillage conseillé : 18 m (30 m par vent fort)", empty when the depth is no number. */
[[nodiscard]] QString scopeText(const QString &depthText);
/** The radius for chain and depth (freeboard 1 m, boat 10 m, GPS margin 10 m), none without both. */
[[nodiscard]] std::optional<double> recommendedRadius(const QString &chainText, const QString &depthText);
[[nodiscard]] QString recommendedRadiusText(double radiusM);
[[nodiscard]] QString confirmText(double confirmFixes);
/** "Jamais" for 0, else "<n> min". */
[[nodiscard]] QString chipLabel(double minutes);

/** One line of the journal. */
struct JournalRow
{
    QString time;
    QString text;
    friend bool operator==(const JournalRow &, const JournalRow &) = default;
};
/** The last 30 events, newest first. */
[[nodiscard]] std::vector<JournalRow> journal(const std::vector<AnchorEvent> &events);

/** The footer's arming label. */
[[nodiscard]] QString armLabel(bool busy, bool anchorPlaced);
/** "Code " and the raw code's characters separated by spaces. */
[[nodiscard]] QString codeAccessibleLabel(const QString &code);
/** The link as shown: its text without "https://". */
[[nodiscard]] QString linkDisplay(const QUrl &url);
/** A new mail holding the follow link: subject "Veille de mouillage", the share text and the link. */
[[nodiscard]] QUrl mailURL(const QUrl &share, const QString &shareText);

/** The alarm card of one alarm. */
struct AlarmCard
{
    QString title;
    QString figure;
    QString unit;
    QString detail;
    QString since;
    bool showsReanchor = true;
    friend bool operator==(const AlarmCard &, const AlarmCard &) = default;
};
[[nodiscard]] AlarmCard alarmCard(const AnchorEvaluation &evaluation, const AnchorAlarm &alarm,
                                  const AnchorWatchInfo &watch, double now);
/** "Couper le son 5 min", or "Son coupé (<remaining>)" during a silence. */
[[nodiscard]] QString silenceLabel(double now, double silencedUntil);

} // namespace AnchorPanelRules
