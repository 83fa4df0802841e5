// Runs one calculation of the routing store headless, Groix to Le Palais with the ECMWF and GFS
// models, through the program's routing service and weather router over scripted steady
// weather, and prints the merged result. Run by hand: routing_store_demo
#include "RoutingDemoWeather.h"

#include "Core/Async.h"
#include "Routing/RoutingCatalog.h"
#include "Routing/Service/RoutingService.h"
#include "Routing/Store/RoutingModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>
#include <QtCore/QUuid>

// Returns 0 when a result was printed, and 1 on a timeout or when the model reports an error.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MapEngine::setServicesSurface(MapEngine::Surface::None); // the scripted page answers, no web page
    QTextStream out(stdout);
    RoutingDemoWeather weather(Clock::shared());

    RoutingModel model(RoutingDemoWeather::storeServices());
    weather.preparePassage(model);

    // Set by the coroutine once calculate() has completed, whether the model then holds a result
    // or an error, and polled by the loop below.
    bool done = false;
    QElapsedTimer elapsed;
    elapsed.start();
    // The pointers are passed as parameters, not captured. Captures live in the lambda object,
    // which is gone at the end of this statement, while parameters are copied into the coroutine's
    // frame and last across the co_await.
    Async::spawn([](RoutingModel *m, bool *d) -> QCoro::Task<> {
        co_await m->calculate();
        *d = true;
    }(&model, &done));
    // No exec() runs here, so this loop has to deliver the events that move the calculation
    // forward. It gives up after 120,000 ms, the 120 s of the message.
    while (!done && elapsed.elapsed() < 120'000)
        app.processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!done) {
        out << "pas de résultat en 120 s\n";
        return 1;
    }
    out << "Passage : " << model.origin.peek().name << " → " << model.destination.peek()->name << ", départ "
        << model.currentRequest.peek()->departure << ", bateau " << model.settings().boat << "\n";
    // Must come before the result is dereferenced below, as a finished calculation may have ended
    // in an error.
    if (const std::optional<RoutingErrorDescription> &error = model.error.peek()) {
        out << "Erreur : " << error->title << " — " << error->message << "\n";
        return 1;
    }
    const RoutingResult &result = *model.result.peek();
    out << "Résultat fusionné : requestId " << result.requestId << ", " << result.routes.size() << " routes, "
        << result.isochrones.size() << " isochrones, avis « " << model.modelNotice.peek() << " »\n";
    // A star marks the route selected in the model. A route without a weather model prints an
    // empty name, and one without a run time prints a question mark.
    for (const RtOptimizedRoute &route : result.routes) {
        out << (route.id == model.selectedRouteId.peek() ? "* " : "  ") << route.id << "\n"
            << "    nom « " << model.displayName(route) << " », modèle " << route.weatherModel.value_or(QString())
            << " (run " << route.weatherModelRunAt.value_or(QStringLiteral("?")) << ")\n"
            << "    arrivée " << route.arrival << ", " << QString::number(route.durationH, 'f', 2) << " h, "
            << QString::number(route.distanceNm, 'f', 1) << " NM, " << route.points.size() << " points, vent max "
            << QString::number(route.maxTwsKn, 'f', 1) << " kn\n";
    }
    for (const QString &warning : result.warnings)
        out << "  avertissement : " << warning << "\n";
    out << "Liste des routes :";
    // Prints the ids from the model's own list, in its order, to be compared with the routes of
    // the result above.
    for (const RoutingListItem &row : model.listItems())
        out << " " << row.id();
    out << "\n";
    return 0;
}
