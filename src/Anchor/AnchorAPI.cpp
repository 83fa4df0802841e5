#include "Anchor/AnchorAPI.h"

#include <cmath>
#include <limits>

QString AnchorAPI::path(const QString &vesselId, const QString &rest)
{
    return QStringLiteral("vessels/") + APIClient::segment(vesselId) + QStringLiteral("/anchor") + rest;
}

APIClient::Query AnchorAPI::sinceQuery(std::optional<double> since)
{
    if (!since || !std::isfinite(*since))
        return {};
    return {{QStringLiteral("since"), QString::number(qint64(std::trunc(*since)))}};
}

std::optional<AnchorView> AnchorAPI::statusView(const QByteArray &body)
{
    const std::optional<JSONValue> tree = JSONValue::from(body);
    if (!tree)
        throw APIError::decoding(QStringLiteral("réponse illisible"));
    if (tree->isNull() || (tree->asObject() && tree->asObject()->empty()))
        return std::nullopt;
    return APIClient::decode<AnchorView>(body);
}

QCoro::Task<std::optional<AnchorView>> AnchorAPI::anchorWatch(APIClient &api, QString vesselId,
                                                              std::optional<double> since)
{
    const QByteArray body = co_await api.data(path(vesselId), sinceQuery(since), kTimeout);
    co_return statusView(body);
}

QCoro::Task<AnchorView> AnchorAPI::startAnchorWatch(APIClient &api, QString vesselId, AnchorPoint at,
                                                    AnchorWatchSettings settings)
{
    // Built before the co_await: GCC 12 destroys a member of an aggregate made inside a
    // co_await expression twice (here the alert e-mails).
    const AnchorStart start{at, std::move(settings)};
    co_return co_await api.post<AnchorView>(path(vesselId), start.toJSON(), "POST", {}, kTimeout);
}

QCoro::Task<AnchorView> AnchorAPI::updateAnchorWatch(APIClient &api, QString vesselId, AnchorPatch patch)
{
    co_return co_await api.post<AnchorView>(path(vesselId), patch.toJSON(), "PATCH", {}, kTimeout);
}

QCoro::Task<> AnchorAPI::endAnchorWatch(APIClient &api, QString vesselId)
{
    co_await api.call("DELETE", path(vesselId), std::nullopt, {}, {}, kTimeout);
}

QCoro::Task<AnchorView> AnchorAPI::regenerateAnchorCode(APIClient &api, QString vesselId)
{
    co_return co_await api.post<AnchorView>(path(vesselId, QStringLiteral("/code")), std::nullopt, "POST", {}, kTimeout);
}

std::vector<AnchorTrackRow> mergeAnchorTrack(const std::vector<AnchorTrackRow> &existing,
                                             const std::vector<AnchorTrackRow> &incoming)
{
    if (incoming.empty())
        return existing;
    const double last = existing.empty() ? -std::numeric_limits<double>::infinity() : existing.back().ts();
    std::vector<AnchorTrackRow> merged = existing;
    for (const AnchorTrackRow &row : incoming) {
        if (row.ts() > last)
            merged.push_back(row);
    }
    return merged;
}
