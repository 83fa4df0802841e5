#pragma once

#include "devserver/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Database;

/**
 * The logbook's rows in the client's wire shapes: recorded points and the outings computed
 * from them (calendar days in UTC and named navigation windows), entries with client-chosen
 * ids and revisions (a correction or deletion archives the previous version; nothing is
 * ever removed), the journal of a window, the vessel identity and voyage sheets. Times are
 * Unix epoch milliseconds, distances nautical miles, speeds knots. Refusals are HttpErrors.
 */
namespace Logbook {

/** One recorded sample of a vessel's track. */
struct Point
{
    std::int64_t ts = 0;
    double lat = 0;
    double lng = 0;
    std::optional<double> sog;
    std::optional<double> cog;
    std::optional<double> tws;
    std::optional<double> twd;
};

/** Stores points (a point at an existing time replaces it). */
void addPoints(Database &db, const std::string &vesselId, const std::vector<Point> &points);

/** The days with points among the last `days` days before `nowMs`, oldest first. */
[[nodiscard]] Json::Value days(Database &db, const std::string &vesselId, std::int64_t days, std::int64_t nowMs);
/** The navigation windows that end within the last `days` days, by start. */
[[nodiscard]] Json::Value navigations(Database &db, const std::string &vesselId, std::int64_t days, std::int64_t nowMs);
/** Creates a navigation window from {name, startTs, endTs}; a blank name or an empty span is a 422. */
[[nodiscard]] Json::Value createNavigation(Database &db, const std::string &vesselId, const Json::Value &body);
[[nodiscard]] Json::Value updateNavigation(Database &db, const std::string &vesselId, const std::string &id,
                                           const Json::Value &body);
void deleteNavigation(Database &db, const std::string &vesselId, const std::string &id);

/**
 * Stores a new entry under the client's id. Sending the same id again for the same vessel
 * answers the stored entry and changes nothing (`created` false), so a retried send never
 * makes a second entry; the id of another vessel's entry is a 409.
 */
[[nodiscard]] Json::Value createEntry(Database &db, const std::string &vesselId, const Json::Value &body, bool &created);
/** Corrects an entry whose revision is `expectedRevision` (409 otherwise), archiving the previous version. */
[[nodiscard]] Json::Value updateEntry(Database &db, const std::string &vesselId, const std::string &entryId,
                                      const Json::Value &body);
/** Marks an entry deleted and archives it with the reason; an entry already deleted is answered as it is. */
[[nodiscard]] Json::Value deleteEntry(Database &db, const std::string &vesselId, const std::string &entryId,
                                      const std::string &reason);
[[nodiscard]] Json::Value revisions(Database &db, const std::string &vesselId, const std::string &entryId);
/** The entries that occurred within [start, end], in time order; archived ones only when asked. */
[[nodiscard]] Json::Value entries(Database &db, const std::string &vesselId, std::int64_t start, std::int64_t end,
                                  bool withDeleted);

/** Most periodic positions one journal holds: 4,000 days of hourly slots, the longest range the logbook lists. */
inline constexpr std::int64_t kMaxJournalSlots = 4'000 * 24;

/**
 * The journal of [start, end] with periodic positions every `cadence` hours (1 to 24), each
 * the newest recorded fix at its slot: no slot before the first point, after the newest one
 * or after `nowMs`. A window holding more than kMaxJournalSlots of them is a 400.
 */
[[nodiscard]] Json::Value journal(Database &db, const std::string &vesselId, std::int64_t start, std::int64_t end,
                                  std::int64_t cadence, const std::optional<std::string> &scope, std::int64_t nowMs);
[[nodiscard]] Json::Value profile(Database &db, const std::string &vesselId);
[[nodiscard]] Json::Value putProfile(Database &db, const std::string &vesselId, const Json::Value &body);
/** Saves the voyage sheet of a scope and answers {sheet, saved: true}. */
[[nodiscard]] Json::Value putVoyage(Database &db, const std::string &vesselId, const std::string &scope,
                                    const Json::Value &body);

/** A few hours of demo track and entries on the vessel. */
void seedDemo(Database &db, const std::string &vesselId, std::int64_t nowMs);

} // namespace Logbook
