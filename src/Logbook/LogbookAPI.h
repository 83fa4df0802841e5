#pragma once

#include "Core/APIClient.h"
#include "Core/JSONDecode.h"
#include "Core/JSONValue.h"
#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookJournal.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <exception>
#include <optional>
#include <utility>
#include <vector>

/** The name, start and end (epoch milliseconds) of a navigation window. */
struct LogbookNavigationInput
{
    QString name;
    qint64 startTs = 0;
    qint64 endTs = 0;

    static LogbookNavigationInput decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookNavigationInput &, const LogbookNavigationInput &) = default;
};

/** A new entry as sent and as kept in the outbox: the draft's keys and the client-made "id", flat. */
struct LogbookCreateBody
{
    QString id;
    LogbookEntryDraft draft;

    static LogbookCreateBody decode(const JSONDecode::Object &o);
    [[nodiscard]] JSONValue toJSON() const;
    friend bool operator==(const LogbookCreateBody &, const LogbookCreateBody &) = default;
};

/**
 * The logbook's calls to the account server. Each takes the client and the vessel id first;
 * ids go into the path as one escaped segment each. Failures are the client's APIError.
 */
namespace LogbookAPI {

inline constexpr double kListTimeout = 30;
inline constexpr double kNavigationWriteTimeout = 60;
inline constexpr double kCreateEntryTimeout = 12;
inline constexpr double kTimeout = 20;
inline constexpr int kMaxDays = 4000;

/** The query value of a day range: clamped to 1…4000. */
[[nodiscard]] QString daysValue(int days);
/** The journal's query items: start, end, cadence, then source and scope when given. */
[[nodiscard]] APIClient::Query journalQuery(qint64 start, qint64 end, int cadence,
                                            const std::optional<QString> &source, const std::optional<QString> &scope);

QCoro::Task<std::vector<LogbookOuting>> days(APIClient &api, QString vesselId, int rangeDays);
QCoro::Task<std::vector<LogbookOuting>> navigations(APIClient &api, QString vesselId, int rangeDays);
QCoro::Task<LogbookOuting> createNavigation(APIClient &api, QString vesselId, LogbookNavigationInput input);
QCoro::Task<LogbookOuting> updateNavigation(APIClient &api, QString vesselId, QString id, LogbookNavigationInput input);
QCoro::Task<> deleteNavigation(APIClient &api, QString vesselId, QString id);
/** The configured position source; "auto" on any failure (never throws). */
QCoro::Task<QString> positionSource(APIClient &api, QString vesselId);
QCoro::Task<LogbookEntry> postEntry(APIClient &api, QString vesselId, LogbookCreateBody body);
/** Corrects an entry; its revision is sent as "expectedRevision". */
QCoro::Task<LogbookEntry> updateEntry(APIClient &api, QString vesselId, LogbookEntry entry, LogbookEntryDraft draft);
/** Archives an entry with a reason (also an empty one); returns the archived entry. */
QCoro::Task<LogbookEntry> deleteEntry(APIClient &api, QString vesselId, LogbookEntry entry, QString reason);
QCoro::Task<std::vector<LogbookEntryRevision>> revisions(APIClient &api, QString vesselId, QString entryId);
/** The decoded journal and the reply bytes as received. */
QCoro::Task<std::pair<LogbookJournal, QByteArray>> journal(APIClient &api, QString vesselId, qint64 start, qint64 end,
                                                           int cadence, std::optional<QString> source,
                                                           std::optional<QString> scope);
QCoro::Task<LogbookVesselProfile> putProfile(APIClient &api, QString vesselId, LogbookVesselProfile profile);
/** The stored voyage state and the whole reply as a tree (null when it does not read as one). */
QCoro::Task<std::pair<LogbookVoyageState, JSONValue>> putVoyage(APIClient &api, QString vesselId, QString scope,
                                                                 LogbookVoyageSheet sheet);

} // namespace LogbookAPI

/** Whether a failed logbook delivery may be tried again. */
namespace LogbookErrors {
/** False for 400, 404, 409 and 422, an unreadable reply and not-found; true otherwise. */
[[nodiscard]] bool isRetryable(std::exception_ptr error);
[[nodiscard]] bool isRetryable(const APIError &error);
/** The session is gone or the account may not write here: wait for a new session, not a timer. */
[[nodiscard]] bool needsNewSession(const APIError &error);
} // namespace LogbookErrors
