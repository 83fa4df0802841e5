#pragma once

#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Shared/AppModule.h"

#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <optional>
#include <vector>

/** The rules of the settings panes that are not bindings: pure, any thread unless a line says otherwise. */
namespace SettingsPaneRules {

/** One block of the performance outings that the sessions pane can hide. */
struct SessionBlock
{
    QString id;
    QString label;
    QString detail;
};

/** The eight blocks in the order of the outing page; the ids are the performance module's. */
[[nodiscard]] const std::vector<SessionBlock> &sessionBlocks();
/**
 * The hidden list after the switch of `blockId` turned to `shown`: the ids of the known blocks
 * that remain hidden, in the blocks' order; unknown and repeated ids are dropped.
 */
[[nodiscard]] QStringList toggledBlocks(const QStringList &hidden, const QString &blockId, bool shown);

/** The description under a module's switch in the modules pane; empty for a module that cannot be hidden. */
[[nodiscard]] QString moduleDescription(AppModule module);

/** The backup wind status line for the switch's value and the boat's true wind speed and direction. */
[[nodiscard]] QString windStatus(bool enabled, std::optional<double> tws, std::optional<double> twd);

/**
 * The interface language as `locale` names it in its own language, each word capitalised:
 * "Français"; the language "fr" when the locale has none; "—" when no name is known.
 */
[[nodiscard]] QString languageName(const QLocale &locale);

/**
 * The map page's revision: the first of `files` that exists and reads as UTF-8, trimmed of
 * blanks and line breaks, its first 12 characters; "—" when none does. Reads the disk: not on
 * the main thread.
 */
[[nodiscard]] QString engineRevision(const QStringList &files);
/** Where engineRevision() looks: "engine-revision.txt" in the map page's folder, then in the folder above. */
[[nodiscard]] QStringList engineRevisionFiles(const QString &engineFolder);

/** The host of the server's address, or its whole text when it has none. */
[[nodiscard]] QString serverLabel(const QUrl &baseURL);

/** At most this many extra addresses are warned by the anchor alarm. */
inline constexpr qsizetype kMaxAlertEmails = 3;
/**
 * The anchor alarm's extra addresses accepted from typed pieces: each trimmed of spaces and
 * tabs and lower-cased, kept when the whole of it is an address (1 to 64 characters without
 * blank or "@", "@", 1 to 190 such characters, a full stop and at least 2 more), the first
 * time only, the first kMaxAlertEmails of them.
 */
[[nodiscard]] QStringList alertEmails(const QStringList &pieces);
/** True while the typed text holds more distinct pieces (in lower case) than alertEmails() keeps. */
[[nodiscard]] bool alertEmailsDropSome(const QString &typed);
/** A delay of the position-loss alarm: "Jamais" for 0, else the whole minutes and " min". */
[[nodiscard]] QString gpsLostLabel(double minutes);
/** A log step of the anchor watch: "Aucun" for 0, whole hours and " h" from 60, else " min". */
[[nodiscard]] QString logStepLabel(double minutes);

/** The defaults of new routing waypoints, as the synced interface state keeps them. */
struct WaypointDefaults
{
    QString defaultKind;
    double softRadiusNm = 0.2;

    /** Both members required: a document without one of them does not decode. */
    static WaypointDefaults decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const WaypointDefaults &, const WaypointDefaults &) = default;
};
/** The synced interface state's key of the waypoint defaults. */
inline const QString kWaypointDefaultsKey = QStringLiteral("pelorin-routing-waypoints-v1");
/** A soft radius held to 0.2…3 NM in tenths (half away from zero); below 0.2 or not finite gives 0.2. */
[[nodiscard]] double waypointRadius(double radiusNm);
/** What the pane shows: kind "soft" only when stored exactly so, else "hard"; the radius held. None reads hard, 0.2. */
[[nodiscard]] WaypointDefaults waypointDefaults(const std::optional<WaypointDefaults> &stored);

/** The longest custom trace history, in minutes (1,825 days). */
inline constexpr double kMaxTraceMinutes = 2'628'000;
/** The preset history lengths of the map trace pane, in minutes ("Tout" is -1, "Personnalisé…" 0 apart). */
inline constexpr double kTracePresets[] = {60, 360, 720, 1440, 4320, 10080, 43200, 129600};
/** "traceHistoryMinutes" as the pane reads it: a number, or none for anything else (null, absent, text). */
[[nodiscard]] std::optional<double> traceMinutes(const JSONValue *entry);
/** The history picker's tag: -1 for all data, 0 while `custom` or for a number no preset has, else the number. */
[[nodiscard]] double traceDurationChoice(std::optional<double> minutes, bool custom);
/**
 * What choosing the tag `choice` stores: null for all data (below 0), the current minutes or
 * 1,440 for "Personnalisé…" (0), else the tag.
 */
[[nodiscard]] JSONValue traceDurationValue(double choice, std::optional<double> minutes);
/** The custom field's value: the minutes (1,440 when none) in hours or days, rounded half away, at least 1. */
[[nodiscard]] double traceCustomValue(std::optional<double> minutes, bool unitDays);
/** The minutes a typed custom value stores: in hours or days, held to 1…kMaxTraceMinutes, unrounded. */
[[nodiscard]] double traceCustomMinutes(double typed, bool unitDays);

} // namespace SettingsPaneRules
