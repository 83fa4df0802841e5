/*
 * Builds a GPX file from the selected route and shares that route with Windy, putting failures
 * into the status text. gpxFile returns the content and a file name without saving anything; its
 * caller reports the outcome through gpxExported or gpxNotSaved. openInWindy waits for the
 * service's answer, so it checks that the model is still alive before it opens the page or sets a
 * status.
 */
#include "Routing/Store/RoutingModel.h"

#include "Core/APIError.h"
#include "Core/ExternalLink.h"
#include "Core/Clock.h"
#include "Routing/RoutingFailure.h"
#include "Routing/RoutingWindy.h"
#include "Routing/RtChartplotterGpx.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace {

const QString kGpxFailedText = QStringLiteral("Impossible de générer le GPX.");
const QString kWindyShareFailedText = QStringLiteral("Envoi vers Windy impossible.");

/** The French words of a failure; `fallback` when it has none. */
QString describe(const std::exception_ptr &failure, const QString &fallback)
{
    // Rethrowing gives access to the exception's type. `failure` must not be null, which
    // std::rethrow_exception does not allow. A known type with an empty text leaves the try block
    // and ends at the fallback.
    try {
        std::rethrow_exception(failure);
    } catch (const RoutingFailure &routing) {
        if (!routing.message.isEmpty())
            return routing.message;
    } catch (const APIError &api) {
        if (const std::optional<QString> description = api.errorDescription(); description && !description->isEmpty())
            return *description;
    } catch (...) {
    }
    return fallback;
}

} // namespace

std::optional<std::pair<RoutingTextFile, QString>> RoutingModel::gpxFile()
{
    const std::optional<RtOptimizedRoute> route = selected();
    if (!route)
        return std::nullopt;
    // a saved routing's own request, as for the hand-over to navigation
    std::optional<RoutingRequest> request;
    if (std::optional<RtSavedRoute> saved = selectedSavedRoute())
        request = std::move(saved->request);
    else
        request = currentRequest.get();
    const std::optional<RouteLocation> arrival = destination.get();
    if (!arrival) {
        setStatus(kNoArrivalText);
        return std::nullopt;
    }
    // An absent flag counts as a complete route.
    if (route->incomplete.value_or(false)) {
        setStatus(kIncompleteGpxText);
        return std::nullopt;
    }
    // The ends come from the request behind the route, because the form may have been edited
    // since. The form's own places serve only when there is no request, and then no passage points
    // are passed.
    const RouteLocation start = request ? request->origin : origin.get();
    const RouteLocation end = request ? request->destination : *arrival;
    const std::vector<RouteWaypoint> passages = request ? request->passagePoints() : std::vector<RouteWaypoint>{};
    try {
        RtChartplotterGpx::Output built =
            RtChartplotterGpx::build(*route, displayName(*route), start, end,
                                     RtChartplotterGpx::passageAnchors(*route, passages), m_services.clock.now());
        return std::pair{RoutingTextFile{std::move(built.text), RoutingTextFile::ContentType::gpx},
                         std::move(built.fileName)};
    } catch (...) {
        // The builder's exception stops here, so the caller sees a nullopt and the user a status.
        setStatus(describe(std::current_exception(), kGpxFailedText));
    }
    return std::nullopt;
}

void RoutingModel::gpxExported(int pointCount)
{
    setStatus(QStringLiteral("GPX téléchargé · ") + QString::number(pointCount) + QStringLiteral(" points pour traceur"));
}

void RoutingModel::gpxNotSaved()
{
    setStatus(kGpxNotSavedText);
}

QCoro::Task<> RoutingModel::openInWindy()
{
    const std::optional<RtOptimizedRoute> route = selected();
    // With no route or no publishing service, nothing happens and the status stays.
    if (!route || !m_services.publishWindy)
        co_return;
    const QPointer<RoutingModel> self(this);
    // Route, name and interval are read before the wait, so a change of selection meanwhile does
    // not affect what is shared.
    const QString name = displayName(*route);
    const int interval = selectedIsochroneInterval();
    std::optional<QUrl> page;
    QString refusal;
    try {
        const QUrl answered = co_await m_services.publishWindy(*route, name, interval, liveVesselId());
        // only an encrypted web page leaves the program, whoever named it
        page = ExternalLink::httpsPage(answered.toString());
        // The service answered, but with an address that httpsPage did not accept; this is
        // reported like a failure.
        if (!page)
            refusal = QCoreApplication::translate("RoutingService", RoutingService::kWindyFailedText);
    } catch (...) {
        refusal = describe(std::current_exception(), kWindyShareFailedText);
    }
    // `self` comes first because m_life is a member. Once the model is gone or cancelled, neither
    // page nor status follows.
    if (!self || m_life.isCancelled())
        co_return;
    if (page) {
        if (m_services.openExternal)
            m_services.openExternal(*page);
        // the earlier notice goes, and no new one is raised
        status.set(QString());
        co_return;
    }
    setStatus(refusal);
}
