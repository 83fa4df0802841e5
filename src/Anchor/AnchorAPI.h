#pragma once

#include "Anchor/AnchorRecords.h"
#include "Core/APIClient.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <vector>

/**
 * The anchor watch's calls on "vessels/{id}/anchor". The vessel id goes into the path as
 * one escaped segment. Every call has a 20 s limit; failures are the client's APIError.
 */
namespace AnchorAPI {

inline constexpr double kTimeout = 20;

/** "vessels/<id>/anchor" followed by `rest`, the id escaped. */
[[nodiscard]] QString path(const QString &vesselId, const QString &rest = {});
/** The "since" query: the cursor's whole milliseconds (fraction dropped); empty without a cursor. */
[[nodiscard]] APIClient::Query sinceQuery(std::optional<double> since);
/**
 * The view of a status reply: none for the JSON null or an empty object (no watch data);
 * any other body that is not a view fails with APIError.decoding, so that a garbled reply
 * is never taken for "no watch".
 */
[[nodiscard]] std::optional<AnchorView> statusView(const QByteArray &body);

QCoro::Task<std::optional<AnchorView>> anchorWatch(APIClient &api, QString vesselId, std::optional<double> since);
QCoro::Task<AnchorView> startAnchorWatch(APIClient &api, QString vesselId, AnchorPoint at, AnchorWatchSettings settings);
QCoro::Task<AnchorView> updateAnchorWatch(APIClient &api, QString vesselId, AnchorPatch patch);
QCoro::Task<> endAnchorWatch(APIClient &api, QString vesselId);
QCoro::Task<AnchorView> regenerateAnchorCode(APIClient &api, QString vesselId);

} // namespace AnchorAPI

/** `existing` followed by the rows of `incoming` newer than its last row, in their order. */
[[nodiscard]] std::vector<AnchorTrackRow> mergeAnchorTrack(const std::vector<AnchorTrackRow> &existing,
                                                           const std::vector<AnchorTrackRow> &incoming);
