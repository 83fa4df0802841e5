// Walks the routing store through its life against an account server, headless, and prints
// what it sees at each step: start-up, a calculation (the program's router over scripted
// steady weather, Groix to Le Palais), a pivot, a star saved on the account, a restart from
// the cached files and the server, and the hand-over of the starred route to navigation, read
// back by another computer's navigation. A tool for the stand-in server:
//   pelorinlink-routing-lifecycle --server http://127.0.0.1:PORT --email E --password-file F
//       [--folder DIR]
// The store's files go under DIR (a fresh temporary folder by default).
#include "RoutingDemoWeather.h"

#include "Core/APIClient.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/AtomicFile.h"
#include "Routing/RoutingSavedRoutes.h"
#include "Routing/RoutingWindy.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingService.h"
#include "Routing/Store/RoutingFiles.h"
#include "Routing/Store/RoutingModel.h"
#include "Shared/CacheFile.h"
#include "Shared/NavDataStore.h"
#include "Waypoints/NavRouteState.h"
#include "Waypoints/RoutingHandoff.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QUuid>

#include <memory>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Flushes after the heading, so it is visible before the step's work begins, which can last up to
// the limit of runToEnd().
void step(const char *title)
{
    out() << "\n== " << QString::fromUtf8(title) << " ==\n";
    out().flush();
}

/** Runs the event loop until the task ends, at most `limitMs` of real time; false when it did not end. */
bool runToEnd(QCoro::Task<> task, qint64 limitMs = 120'000)
{
    // Shared with the coroutine because after a timeout the task can outlive this call and still
    // set the flag; a plain local would be gone by then.
    auto done = std::make_shared<bool>(false);
    // The lambda captures nothing and takes the task and the flag as parameters: a coroutine keeps
    // its parameters in its own frame, while captures would die with the temporary closure at the
    // end of this statement.
    Async::spawn([](QCoro::Task<> inner, std::shared_ptr<bool> flag) -> QCoro::Task<> {
        co_await std::move(inner);
        *flag = true;
    }(std::move(task), done));
    // The limit is checked between turns of the event loop, so a handler that blocks for long can
    // overrun it.
    QElapsedTimer elapsed;
    elapsed.start();
    while (!*done && elapsed.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!*done)
        out() << "  !! pas de fin en " << limitMs / 1000 << " s\n";
    // The callers in this tool do not read the result. Where a step decides whether to go on, it
    // looks at the state the task left behind, such as `signedIn` or model->selected().
    return *done;
}

/** The routing store's dependencies over this tool's client, navigation store and folder. */
RoutingModel::Services toolServices(APIClient &client, NavDataStore &navigation, const PLUser &user, const QString &folder)
{
    // The same subfolder that printFiles() lists; it is created here, before any of the functions
    // below reads or writes in it.
    const QString routing = folder + QStringLiteral("/Routing");
    QDir().mkpath(routing);
    // The entries are matched to the members of Services by position alone. Several have the same
    // signature, for example the two that return an optional QString without arguments, so
    // swapping them still compiles. `client` and `navigation` are captured by reference and must
    // outlive the model that receives these services, while the ids and the folder are copied.
    return RoutingModel::Services{
        Clock::shared(),
        [](RoutingRequest request, CancelToken cancel) { return RoutingService::route(std::move(request), std::move(cancel)); },
        [&navigation] { return navigation.library(); },
        [&navigation](QObject *receiver, std::function<void()> changed) {
            // `receiver` is the context object of the connection, so Qt drops the connection when
            // it is destroyed and `changed` is not called after that.
            QObject::connect(&navigation, &NavDataStore::libraryChanged, receiver, std::move(changed));
        },
        [](const QString &) -> std::optional<JSONValue> { return std::nullopt; },
        [](const QString &, const JSONValue &) {},
        [](const QString &) -> std::optional<QString> { return std::nullopt; },
        [](const QString &) -> std::optional<QByteArray> { return std::nullopt; },
        [] { return BoatState(); },
        [] { return std::optional<TelemetryPoint>(); },
        [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); },
        [&client] { return client.isAuthenticated(); },
        [id = user.id]() -> std::optional<QString> { return id; },
        [vessel = user.vessels.empty() ? QString() : user.vessels.front().id]() -> std::optional<QString> {
            // An account without a vessel gives nullopt instead of an empty id. The id is the
            // first vessel's, copied when the services are built, so later changes of `user` do
            // not reach the model.
            return vessel.isEmpty() ? std::nullopt : std::optional(vessel);
        },
        [](CancelToken cancel) { return RoutingService::boats(std::move(cancel)); },
        [](CancelToken cancel) { return RoutingService::weatherModelUpdates(std::move(cancel)); },
        [&client](CancelToken cancel) { return RoutingService::windyConfig(client, std::move(cancel)); },
        [](CancelToken cancel) { return RoutingService::offlineStatus(std::move(cancel)); },
        [&client](std::vector<RtSavedRoute> held, CancelToken cancel) {
            return RoutingService::savedRoutes(client, std::move(held), std::move(cancel));
        },
        [routing](const QString &fileName) { return AtomicFile::read(routing + u'/' + fileName); },
        [routing](std::vector<std::pair<QString, std::vector<RtSavedRoute>>> files) {
            return RoutingFiles::writeSavedRoutes(routing, std::move(files));
        },
        [routing](const QString &fileName) {
            // The file keeps its bytes under its old name plus ".unreadable", which frees the
            // original name for a new file.
            AtomicFile::rename(routing + u'/' + fileName, routing + u'/' + fileName + QStringLiteral(".unreadable"));
        },
        [&client](std::optional<QString> name, RoutingRequest request, RoutingResult result) {
            return RoutingService::createSavedRoute(client, std::move(name), std::move(request), std::move(result));
        },
        [&client](QString id, QString name) { return RoutingService::renameSavedRoute(client, std::move(id), std::move(name)); },
        [&client](QString id) { return RoutingService::removeSavedRoute(client, std::move(id)); },
        [](const QDateTime &now) { return RoutingHandoff::shared().take(now); },
        []() -> std::optional<WaypointRoutePlan> { return std::nullopt; },
        [&navigation](const std::function<void(WaypointLibrary &)> &edit) { navigation.updateLibrary(edit); },
        [&navigation](const ActiveNavigationRoute &route) { return navigation.sendRoute(route); },
        [] { out() << "  module affiché : navigation\n"; },
    };
}

// Reads through peek(), so printing registers no observation on the model's values.
void printStart(const RoutingModel &model)
{
    out() << "  bateaux du moteur : " << model.boats.peek().size() << "\n";
    if (const std::optional<RtWeatherModelUpdates> &updates = model.weatherModelUpdates.peek()) {
        out() << "  fraîcheur des modèles :";
        // Both the update and its run time can be missing, and either case prints "=?". The run
        // time is multiplied by 1000 and cut to a whole number before formatting, so 1.5 becomes
        // 1500.
        for (const auto &[id, update] : *updates)
            out() << " " << id << (update && update->runTime ? QStringLiteral("=run ") + RtISO8601::string(qint64(*update->runTime * 1000)) : QStringLiteral("=?"));
        out() << "\n";
    } else {
        out() << "  fraîcheur des modèles : aucune\n";
    }
    const std::optional<RtWindyConfig> &windy = model.windyConfig.peek();
    // Three outcomes: no configuration at all prints "sans réponse", one whose `enabled` is absent
    // counts as disabled, and only an explicit true prints "activé".
    out() << "  Windy : " << QString::fromUtf8(windy ? (windy->enabled.value_or(false) ? "activé" : "désactivé") : "sans réponse") << "\n";
    const std::optional<RtOfflineRoutingStatus> &offline = model.offlineStatus.peek();
    out() << "  hors ligne : " << (offline ? QStringLiteral("%1 zones, en ligne %2").arg(offline->zones).arg(offline->online ? QStringLiteral("oui") : QStringLiteral("non"))
                                           : QStringLiteral("sans réponse"))
          << "\n";
    out() << "  routages enregistrés : " << model.savedRoutes.peek().size();
    for (const RtSavedRoute &saved : model.savedRoutes.peek())
        out() << " [" << saved.id << " « " << saved.name << " »]";
    out() << "\n  formulaire : " << model.origin.peek().name << " → "
          << (model.destination.peek() ? model.destination.peek()->name : QStringLiteral("(pas d’arrivée)")) << "\n";
}

void printRoutes(RoutingModel &model)
{
    // An error does not end the listing; routes the model still shows are printed below it.
    if (const std::optional<RoutingErrorDescription> &error = model.error.peek())
        out() << "  erreur : " << error->title << " — " << error->message << "\n";
    for (const RtOptimizedRoute &route : model.displayRoutes()) {
        // The star marks the selected route; the other rows get spaces of the same width, so the
        // ids line up.
        out() << (route.id == model.selectedRouteId.peek() ? "  * " : "    ") << route.id << "\n      « "
              << model.displayName(route) << " », " << route.weatherModel.value_or(QStringLiteral("?")) << ", arrivée "
              << route.arrival << ", " << QString::number(route.distanceNm, 'f', 1) << " NM, " << route.points.size()
              << " points, nouvelle météo : " << (model.isNewerWeatherAvailable(route) ? "oui" : "non") << "\n";
    }
    out() << "  statut : « " << model.status.peek() << " »\n";
}

void printFiles(const QString &folder)
{
    const QDir routing(folder + QStringLiteral("/Routing"));
    // Sorted by name, which keeps the order stable from one listing to the next.
    for (const QFileInfo &file : routing.entryInfoList(QDir::Files, QDir::Name))
        out() << "  fichier " << file.fileName() << " : " << file.size() << " octets\n";
}

} // namespace

// Each step builds on the state left by the one before, so their order is fixed. Returns 2 for
// unusable arguments, 1 as soon as a step lacks what the next one needs, and 0 after the whole
// walk.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pelorinlink-routing-lifecycle"));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("server"), QStringLiteral("Account server."), QStringLiteral("url")});
    parser.addOption({QStringLiteral("email"), QStringLiteral("Account e-mail."), QStringLiteral("email")});
    parser.addOption({QStringLiteral("password-file"), QStringLiteral("File whose first line is the password."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Folder of the store's files."), QStringLiteral("dir")});
    // process() ends the program itself for --help and for an unknown option, so the code below
    // sees only arguments that parsed.
    parser.process(app);
    QFile passwordFile(parser.value(QStringLiteral("password-file")));
    // Without --password-file the name is empty and open() fails, so a missing option and an
    // unreadable file end in the same usage message.
    if (!parser.isSet(QStringLiteral("server")) || !passwordFile.open(QIODevice::ReadOnly)) {
        out() << "usage: pelorinlink-routing-lifecycle --server URL --email E --password-file F [--folder DIR]\n";
        return 2;
    }
    // readLine() keeps the line break, which trimmed() removes together with any blanks at either
    // end of the password.
    const QString password = QString::fromUtf8(passwordFile.readLine()).trimmed();
    // Set before the client is built and before the first request goes out.
    if (!AppConfig::setBaseURL(parser.value(QStringLiteral("server")))) {
        out() << "adresse du serveur refusée\n";
        return 2;
    }
    // Deletes its folder when main returns, so files remain after a run only when --folder was
    // given.
    QTemporaryDir temporary;
    const QString folder = parser.isSet(QStringLiteral("folder")) ? parser.value(QStringLiteral("folder")) : temporary.path();

    MapEngine::setServicesSurface(MapEngine::Surface::None); // the scripted page answers, no web page
    RoutingDemoWeather weather(Clock::shared());
    APIClient client;
    PLUser user;
    bool signedIn = false;
    // The outcome comes back through `ok`. A refused login is printed and leaves it false, and so
    // does a login that did not end in time; both finish with exit code 1.
    runToEnd([](APIClient &c, QString email, QString pass, PLUser &u, bool &ok) -> QCoro::Task<> {
        try {
            u = co_await c.login(email, pass);
            ok = true;
        } catch (const std::exception &failure) {
            out() << "connexion impossible : " << failure.what() << "\n";
        }
    }(client, parser.value(QStringLiteral("email")), password, user, signedIn));
    if (!signedIn)
        return 1;
    out() << "Connecté : " << user.email << " (compte " << user.id << "), dossier " << folder << "\n";

    // Each name stands for one computer: same account and client, but a folder of its own, such as
    // "navigation-ici". Two stores built here therefore share the server and no files.
    const auto navigationOf = [&client, &user, &folder](const QString &computer) {
        return std::make_unique<NavDataStore>(NavDataStore::Services{
            client, Clock::shared(), [id = user.id]() -> std::optional<QString> { return id; },
            folder + QStringLiteral("/navigation-") + computer});
    };
    // Declared before the model, whose services refer to it; locals are destroyed in reverse
    // order, so the model goes first.
    std::unique_ptr<NavDataStore> navigation = navigationOf(QStringLiteral("ici"));
    runToEnd(navigation->sync());

    step("Démarrage");
    auto model = std::make_unique<RoutingModel>(toolServices(client, *navigation, user, folder));
    runToEnd(model->start());
    printStart(*model);

    step("Calcul (ECMWF et GFS, Groix → Le Palais)");
    model->setOrigin({47.60, -3.50, QStringLiteral("Groix")}, false);
    model->setDestination({47.30, -3.05, QStringLiteral("Le Palais")}, false);
    // Counted from the run of the scripted weather, one hour after it, so departure and forecast
    // stay together whatever day the tool runs.
    model->departure.set(QDateTime::fromMSecsSinceEpoch(weather.runAtMs() + RoutingDemoWeather::kHourMs));
    // The settings are edited as a copy and handed back whole, so the fields not named here keep
    // what start() left in them.
    RoutingUserPresets presets = model->settings();
    presets.boat = RoutingDemoWeather::boat();
    presets.propulsionMode = RoutingPropulsionMode::sail;
    presets.isochroneIntervalMinutes = 15;
    presets.selectedWeatherModels = {QStringLiteral("ecmwf_ifs"), QStringLiteral("gfs")};
    model->setSettings(presets);
    runToEnd(model->calculate());
    printRoutes(*model);
    // The steps below dereference selected(), so the walk cannot go on without a route.
    if (!model->selected())
        return 1;

    step("Pivot au milieu de la route choisie");
    // A copy taken before addPivot(), since the pivot can change the routes the model holds.
    const RtOptimizedRoute chosen = *model->selected();
    // Integer division keeps the index inside the list: 9 points give index 4. The route must have
    // at least one point.
    const RtRoutePoint middle = chosen.points[chosen.points.size() / 2];
    // 0.02° of latitude is about 1.2 NM (0.02 × 60), so the pivot lies a little north of the route
    // instead of on it.
    runToEnd(model->addPivot(middle.lat + 0.02, middle.lon));
    out() << "  points de passage du formulaire :";
    for (const RouteWaypoint &point : model->waypoints.peek())
        out() << " « " << point.name << " »";
    out() << "\n";
    printRoutes(*model);

    step("Favori sur le compte");
    // selected() is asked again here: the star goes to the route selected after the pivot, not to
    // `chosen`.
    runToEnd(model->toggleStar(*model->selected()));
    printRoutes(*model);
    bool listed = false;
    // Asks the server directly instead of the model's own list, so the output shows what was
    // really stored on the account.
    runToEnd([](APIClient &c, bool &seen) -> QCoro::Task<> {
        const std::vector<RtSavedRoute> routes = co_await RoutingService::savedRoutes(c);
        out() << "  liste du serveur : " << routes.size() << " routage(s)";
        for (const RtSavedRoute &saved : routes)
            out() << " [" << saved.id << " « " << saved.name << " »]";
        out() << "\n";
        seen = !routes.empty();
    }(client, listed));
    printFiles(folder);

    step("Redémarrage (nouveau store, fichiers et serveur)");
    // Destroyed before the next one is built. Assigning straight away would construct the new
    // store while the old one was still alive on the same files.
    model.reset();
    model = std::make_unique<RoutingModel>(toolServices(client, *navigation, user, folder));
    runToEnd(model->start());
    printStart(*model);
    // front() in the next step needs at least one saved route, which here can only have come from
    // the files or the server, as the store is new.
    if (model->savedRoutes.peek().empty())
        return 1;

    step("Envoi dans Navigation du routage enregistré");
    // A copy, so it stays valid whatever the calls below do to the model's list.
    const RtSavedRoute saved = model->savedRoutes.peek().front();
    model->showSavedRoute(saved, saved.result.routes.front().id);
    runToEnd(model->sendToNavigation());
    out() << "  statut : « " << model->status.peek() << " »\n";
    if (navigation->activeRoutes().empty())
        return 1;
    // Kept to compare its id with the route the other computer receives.
    const ActiveNavigationRoute sent = navigation->activeRoutes().front();
    // A route without a list of passage points and one with an empty list both print 0.
    out() << "  route active : " << sent.id << " « " << sent.name << " », " << sent.waypoints.size() << " points, "
          << (sent.passagePoints ? sent.passagePoints->size() : 0) << " point(s) de passage, réglages "
          << (sent.settings ? "présents" : "absents") << "\n";
    // Has to finish before the other computer's store syncs, so that the route is on the server by
    // then.
    runToEnd(navigation->sync());

    step("Navigation d’un autre ordinateur du compte");
    std::unique_ptr<NavDataStore> elsewhere = navigationOf(QStringLiteral("ailleurs"));
    runToEnd(elsewhere->sync());
    // An active route alone is not enough: its id must be that of the route just sent, as the
    // account may hold another one.
    if (elsewhere->activeRoutes().empty() || elsewhere->activeRoutes().front().id != sent.id) {
        out() << "  !! la route n’est pas arrivée\n";
        return 1;
    }
    const ActiveNavigationRoute read = elsewhere->activeRoutes().front();
    NavRouteState state(NavRouteState::Services{*elsewhere, Clock::shared(), [] { return BoatState(); }, [] { return JSONValue(); }, {}, {}});
    out() << "  lue : " << read.id << " « " << read.name << " », " << read.waypoints.size() << " points\n"
          << "  points de passage restants pour un recalcul :";
    for (const RouteWaypoint &point : NavRouteState::remainingPassagePoints(read, state.targetIndex(read)))
        out() << " « " << point.name << " »";
    out() << "\n";
    // The route travels through the process-wide RoutingHandoff, from which consumeInbox() takes
    // it by way of the model's services.
    state.openInRouting(read);
    // The first model is still alive, so this one works in a separate folder. It is not started:
    // no start() has run to fill its form before the inbox is read.
    auto back = std::make_unique<RoutingModel>(toolServices(client, *elsewhere, user, folder + QStringLiteral("/ailleurs")));
    back->consumeInbox();
    out() << "  rouvert dans le routage : arrivée " << (back->destination.peek() ? back->destination.peek()->name : QString())
          << ", " << back->waypoints.peek().size() << " point(s) de passage, statut « " << back->status.peek() << " »\n";
    out() << "\nTerminé.\n";
    return 0;
}
