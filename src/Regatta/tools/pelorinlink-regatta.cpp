// Prints the races of an account on a given account server, then the boats and the ranking of
// one race now and, on a server started with --test-hooks, again once its clock has moved on:
//   pelorinlink-regatta --server http://127.0.0.1:PORT --email E --password-file F [--race ID] [--later-minutes 60]
// Without --race, the first race under way that the account sails in is shown.
// With --follow, the regatta store follows that race instead for --seconds (60) of real time,
// printing the leaders at each refresh and the race chat's messages, then sends one message.
// With --map, a window shows the race screen's map of that race while the store follows it;
// with --shots DIR it saves the map live, with the local wind on and off, and during a replay,
// then quits (a display is needed: a virtual one does).
// With --form, a window shows the race form of a new race with a course typed in (the start
// line, two marks, the finish on the start) on its map; with --shots DIR it saves the form, its
// course and the end picker, which offers no day before the start, then quits. It signs in to
// nothing: the form sends nothing unless its button is pressed.

#include "Account/AuthStore.h"
#include "Chat/ChatStore.h"
#include "Core/AccountToolOptions.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"
#include "Design/ThemeStore.h"
#include "Regatta/RaceMapController.h"
#include "Regatta/UI/RaceBoardModel.h"
#include "Regatta/UI/RaceFormSheetModel.h"
#include "Regatta/CourseEditor.h"
#include "Regatta/RaceScreenModel.h"
#include "Regatta/RegattaStore.h"
#include "Core/AppConfig.h"
#include "Core/Async.h"
#include "Core/JSONEncode.h"
#include "Regatta/RaceMath.h"
#include "Regatta/RaceModels.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWebEngineQuick/QtWebEngineQuick>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <cstdio>
#include <cstring>

namespace {

/** The cells padded to their widths (counted in characters, not bytes), as one line. */
QString row(const std::vector<std::pair<QString, int>> &cells)
{
    QString line = QStringLiteral("  ");
    for (const auto &[text, width] : cells)
        line += text.leftJustified(width) + u' ';
    return line.trimmed().prepend(QStringLiteral("  "));
}

void printState(const RaceState &state, const QString &heading)
{
    std::printf("\n%s — %s, départ %s\n", qPrintable(heading), qPrintable(state.regatta.name),
                qPrintable(RaceMath::dateTime(state.regatta.startsAt)));
    std::printf("%s\n", qPrintable(row({{QStringLiteral("rang"), 4}, {QStringLiteral("bateau"), 13},
                                        {QStringLiteral("skipper"), 17}, {QStringLiteral("liaison"), 8},
                                        {QStringLiteral("position"), 25}, {QStringLiteral("vitesse"), 8},
                                        {QStringLiteral("cap"), 5}, {QStringLiteral("prochaine marque"), 24},
                                        {QStringLiteral("écart"), 8}})));
    for (const RegattaBoat &boat : state.boats) {
        const QString position = boat.lat && boat.lng ? Fmt::coordinate(*boat.lat, *boat.lng) : QStringLiteral("—");
        QString target = QStringLiteral("—");
        if (boat.finishedAt)
            target = QStringLiteral("arrivé à ") + RaceMath::time(double(*boat.finishedAt));
        else if (boat.nextTarget)
            target = boat.nextTarget->name + QStringLiteral(" ") + Fmt::distance(boat.nextTarget->distanceNm);
        std::printf("%s\n", qPrintable(row({{boat.rank ? QString::number(*boat.rank) : QStringLiteral("—"), 4},
                                            {boat.name, 13},
                                            {boat.skipper.value_or(QString()), 17},
                                            {boat.online ? QStringLiteral("en ligne") : QStringLiteral("muet"), 8},
                                            {position, 25},
                                            {Fmt::speed(boat.sog), 8},
                                            {Fmt::bearing(boat.cog), 5},
                                            {target, 24},
                                            {Fmt::distance(boat.gapToLeaderNm), 8}})));
    }
}

/** Moves the server's clock on through its test hook; false when the server has none. */
QCoro::Task<bool> advanceServerClock(APIClient &client, qint64 ms)
{
    APIClient::Request request = client.makeRequest("POST", QString(), {}, false);
    QUrl hook = AppConfig::baseURL();
    hook.setPath(QStringLiteral("/__test/clock"));
    request.request.setUrl(hook);
    request.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.body = JSONEncode::object({{"advanceMs", ms}}).data();
    const APIClient::Reply reply = co_await client.relay(std::move(request));
    co_return reply.status / 100 == 2;
}

QCoro::Task<> show(QString email, QString password, QString raceId, qint64 laterMinutes)
{
    APIClient &client = APIClient::shared();
    co_await client.login(email, password);
    const RacesEnvelope races = co_await client.get<RacesEnvelope>(QStringLiteral("account/regattas"));
    std::printf("Régates de %s (%zu)\n", qPrintable(email), races.regattas.size());
    for (const RaceSummary &race : races.regattas) {
        std::printf("  %-22s code %s  départ %s  %s%s%s  [%s]\n", qPrintable(race.name), qPrintable(race.code),
                    qPrintable(RaceMath::dateTime(race.startsAt)),
                    qPrintable(Fmt::count(race.memberCount.value_or(0), QStringLiteral("bateau"), QStringLiteral("bateaux"))),
                    race.owner.value_or(false) ? ", organisée par ce compte" : "", race.closedAt ? ", clôturée" : "",
                    qPrintable(race.id));
        if (raceId.isEmpty() && !race.owner.value_or(false) && !race.closedAt)
            raceId = race.id;
    }
    if (raceId.isEmpty()) {
        QCoreApplication::exit(0);
        co_return;
    }
    const RaceState now = co_await client.raceState(raceId);
    printState(now, QStringLiteral("Maintenant"));
    if (laterMinutes > 0) {
        if (co_await advanceServerClock(client, laterMinutes * 60'000)) {
            const RaceState later = co_await client.raceState(raceId);
            printState(later, QStringLiteral("%1 min plus tard").arg(laterMinutes));
            (void)co_await advanceServerClock(client, -laterMinutes * 60'000);
        } else {
            std::printf("\n(l’horloge de ce serveur ne se règle pas : lancez-le avec --test-hooks pour la suite)\n");
        }
    }
    QCoreApplication::exit(0);
}

/** The leaders of the state, on one line. */
QString leaders(const RaceState &state)
{
    QStringList names;
    for (const RegattaBoat &boat : state.boats) {
        if (names.size() == 3)
            break;
        names.append(QStringLiteral("%1. %2 (%3)")
                         .arg(boat.rank ? QString::number(*boat.rank) : QStringLiteral("—"), boat.name,
                              Fmt::distance(boat.gapToLeaderNm)));
    }
    return names.join(QStringLiteral("  "));
}

/** The regatta store of this run, over the shared client; its account store is signedInRace()'s. */
AuthStore *gAuth = nullptr;

RegattaStore &followedStore()
{
    APIClient &client = APIClient::shared();
    static std::map<QString, std::unique_ptr<ChatStore>> chats;
    static RegattaStore store({client, Clock::shared(), *gAuth, NetworkMonitor::shared(),
                               [&client](const ChatChannel &channel) -> ChatStore & {
                                   auto &held = chats[channel.storageKey()];
                                   if (!held)
                                       held = std::make_unique<ChatStore>(
                                           channel, ChatStore::Services{client, Clock::shared(), [] { return gAuth->user(); }});
                                   return *held;
                               }});
    return store;
}

/** The program's account and regatta stores signed in to `email`, with the race to follow; none on failure. */
QCoro::Task<const RaceSummary *> signedInRace(QString email, QString password, QString raceId)
{
    static NetworkMonitor network;
    APIClient &client = APIClient::shared();
    static AuthStore auth({client, Clock::shared(), network, {}});
    gAuth = &auth;
    if (!co_await auth.login(email, password)) {
        std::fprintf(stderr, "pelorinlink-regatta: %s\n", qPrintable(auth.lastErrorText()));
        co_return nullptr;
    }
    gAuth = &auth;
    co_await followedStore().loadRaces();
    const auto &races = followedStore().races();
    auto race = std::find_if(races.begin(), races.end(), [&](const RaceSummary &r) {
        return raceId.isEmpty() ? !r.owner.value_or(false) && !r.closedAt : r.id == raceId;
    });
    if (race == races.end()) {
        std::fprintf(stderr, "pelorinlink-regatta: no race to follow (%s)\n", qPrintable(followedStore().errorText()));
        co_return nullptr;
    }
    co_return &*race;
}

/** Follows the race through the regatta store, as the race screen does, then posts one message. */
QCoro::Task<> follow(QString email, QString password, QString raceId, int seconds)
{
    const RaceSummary *race = co_await signedInRace(email, password, raceId);
    if (!race) {
        QCoreApplication::exit(1);
        co_return;
    }
    static RegattaStore &store = followedStore();
    std::printf("Suivi de %s pendant %d s\n", qPrintable(race->name), seconds);
    QObject::connect(&store, &RegattaStore::stateChanged, [] {
        if (store.state())
            std::printf("%s  %s  (%s)\n", qPrintable(RaceMath::time(double(Clock::shared().epochMs()))),
                        qPrintable(leaders(*store.state())), qPrintable([] {
                            qint64 points = 0;
                            for (const RaceTrack &track : store.tracks())
                                points += qint64(track.points.size());
                            return Fmt::count(points, QStringLiteral("point de trace"), QStringLiteral("points de trace"));
                        }()));
        std::fflush(stdout);
    });
    QObject::connect(&store, &RegattaStore::errorChanged, [] {
        if (store.error())
            std::printf("  erreur : %s\n", qPrintable(*store.error()));
    });
    static QSet<QString> shown;
    QObject::connect(&store, &RegattaStore::messagesChanged, [] {
        for (const ChatEntry &entry : store.messages())
            if (entry.delivery.state() == ChatDelivery::State::Sent && !shown.contains(entry.id)) {
                shown.insert(entry.id);
                std::printf("  chat %s — %s : %s\n", qPrintable(RaceMath::time(double(entry.createdAt()))),
                            qPrintable(entry.message.senderName), qPrintable(entry.body()));
            }
        std::fflush(stdout);
    });
    store.open(*race);
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(std::chrono::seconds(seconds));
    co_await qCoro(wait).waitForTimeout();
    const QString body = QStringLiteral("Bonjour de cet ordinateur, bon vent à la flotte !");
    const bool sent = co_await store.send(body);
    std::printf("Message envoyé : %s\n", sent ? "oui" : qPrintable(QStringLiteral("non (Chat indisponible.)")));
    wait.start(std::chrono::seconds(6));
    co_await qCoro(wait).waitForTimeout();
    store.close();
    QCoreApplication::exit(sent ? 0 : 1);
}

/** Waits `ms` of real time. */
QCoro::Task<> pause(int ms)
{
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(ms);
    co_await qCoro(wait).waitForTimeout();
}

/**
 * Shows the race screen's map of the followed race in a window; with `shots`, saves it live,
 * with the local wind on, off again, and during a replay, then quits.
 */
QCoro::Task<> showMap(QString email, QString password, QString raceId, QString shots, QString theme)
{
    const RaceSummary *race = co_await signedInRace(email, password, raceId);
    if (!race) {
        QCoreApplication::exit(1);
        co_return;
    }
    RegattaStore &store = followedStore();
    // the views take the theme of the map
    if (const std::optional<ThemeStore::Preference> preference = ThemeStore::preferenceFromRaw(theme))
        ThemeStore::shared().setPreference(*preference);
    static RaceScreenModel screen({store, Clock::shared(), [] { return APIClient::shared().weatherModels(); }});
    static RaceBoardModel board(screen, Clock::shared());
    static QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    static QQmlComponent component(&qml);
    // the race screen's wide form: the map with the boat card and the replay bar over it, the
    // leaderboard beside it
    component.setData(R"(
import QtQuick
import QtQuick.Layouts
import PelorinLink.Design
import PelorinLink.Engine
import PelorinLink.Regatta
import PelorinLink.Regatta.UI

Rectangle {
    id: shown
    required property var board
    property alias engine: map.engine
    width: 1400
    height: 800
    color: Theme.palette.canvas
    RowLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            MapEngineView {
                id: map
                anchors.fill: parent
            }
            RaceBoatCard {
                board: shown.board
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: 12
            }
            RaceReplayBar {
                board: shown.board
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 12
            }
        }
        Rectangle {
            Layout.preferredWidth: 340
            Layout.fillHeight: true
            radius: 12
            color: Theme.palette.panel
            RaceLeaderboard {
                board: shown.board
                anchors.fill: parent
                onSelected: vesselId => shown.board.select(vesselId)
            }
        }
    }
}
)",
                      QUrl(QStringLiteral("qrc:/RaceMap.qml")));
    static std::unique_ptr<QQuickItem> view(
        qobject_cast<QQuickItem *>(component.createWithInitialProperties({{QStringLiteral("board"), QVariant::fromValue(&board)}})));
    if (!view) {
        std::fprintf(stderr, "pelorinlink-regatta: %s\n", qPrintable(component.errorString()));
        QCoreApplication::exit(1);
        co_return;
    }
    static QQuickWindow window;
    window.setTitle(QStringLiteral("Carte de course — ") + race->name);
    window.resize(1400, 800);
    view->setParentItem(window.contentItem());
    window.show();
    static RaceMapController map(screen, RaceMapController::makeEngine(&qml));
    map.engine()->setTheme(theme);
    view->setProperty("engine", QVariant::fromValue(map.engine()));
    std::printf("Carte de %s\n", qPrintable(race->name));
    store.open(*race);
    for (int i = 0; i < 60 && (!store.state() || store.tracks().empty()); ++i)
        co_await pause(500);
    map.setup();
    if (shots.isEmpty())
        co_return; // shown until the window's program is ended
    QDir().mkpath(shots);
    const auto shoot = [&](const char *name) {
        const QString file = QDir(shots).filePath(QString::fromLatin1(name));
        window.grabWindow().save(file);
        std::printf("  %s (%s)\n", qPrintable(file),
                    store.playbackAt() ? qPrintable(QStringLiteral("rejouée à ") + RaceMath::time(*store.playbackAt()))
                                       : "en direct");
        std::fflush(stdout);
    };
    co_await pause(8000);
    shoot("race-map.png");
    // as a hand would: the whole race in view, its course and every track
    double south = 90, west = 180, north = -90, east = -180;
    const auto include = [&](double lat, double lng) {
        south = std::min(south, lat);
        north = std::max(north, lat);
        west = std::min(west, lng);
        east = std::max(east, lng);
    };
    const RaceCourse &course = store.state()->regatta.course;
    for (const RacePoint &end : {course.startLine.a, course.startLine.b, course.finishLine.a, course.finishLine.b})
        include(end.lat, end.lng);
    for (const RaceMark &mark : course.marks)
        include(mark.lat, mark.lng);
    for (const RaceTrack &track : store.tracks())
        for (const RaceTrackPoint &point : track.points)
            include(point.lat, point.lng);
    map.engine()->frameForUser(JSONValue::object({{"south", south}, {"west", west}, {"north", north}, {"east", east}, {"padding", 40}}));
    co_await pause(6000);
    shoot("race-map-course.png");
    screen.setShowWeather(true);
    co_await pause(8000);
    shoot("race-map-wind.png");
    screen.setShowWeather(false);
    co_await pause(4000);
    shoot("race-map-wind-off.png");
    if (!store.state() || store.state()->boats.empty()) {
        QCoreApplication::exit(1);
        co_return;
    }
    screen.setSelectedBoat(store.state()->boats.front().vesselId);
    screen.setPlaying(true);
    co_await pause(15000);
    shoot("race-map-replay.png");
    screen.setPlaying(false);
    store.close();
    QCoreApplication::exit(0);
}

/** The race form of a new race with a course typed in, in a window; with `shots`, saved and quit. */
QCoro::Task<> showForm(QString shots, QString theme)
{
    if (const std::optional<ThemeStore::Preference> preference = ThemeStore::preferenceFromRaw(theme))
        ThemeStore::shared().setPreference(*preference);
    static QQmlEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/"));
    static RaceFormSheetModel form({RegattaStore::shared(), Clock::shared(), [] { return std::optional<RacePoint>(); },
                                    [] { return CourseEditor::makeEngine(&qml); }},
                                   std::nullopt);
    static QQmlComponent component(&qml);
    component.setData(R"(
import QtQuick
import PelorinLink.Regatta.UI

RegattaFormSheet {
    width: 660
    height: 780
}
)",
                      QUrl(QStringLiteral("qrc:/RaceForm.qml")));
    static std::unique_ptr<QQuickItem> view(
        qobject_cast<QQuickItem *>(component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&form)}})));
    if (!view) {
        std::fprintf(stderr, "pelorinlink-regatta: %s\n", qPrintable(component.errorString()));
        QCoreApplication::exit(1);
        co_return;
    }
    static QQuickWindow window;
    window.setTitle(QStringLiteral("Nouvelle régate"));
    window.resize(660, 780);
    view->setParentItem(window.contentItem());
    window.show();
    form.setName(QStringLiteral("Régate des Pertuis"));
    form.setHasEnd(true);
    CourseEditor &editor = *form.courseEditor();
    const auto type = [&](const QString &target, const char *lat, const char *lng) {
        editor.setCoordinate(target, true, QString::fromLatin1(lat));
        editor.setCoordinate(target, false, QString::fromLatin1(lng));
    };
    type(QStringLiteral("startA"), "46,150", "-1,175");
    type(QStringLiteral("startB"), "46,150", "-1,155");
    editor.addMark();
    editor.addMark();
    for (int i = 0; i < 120 && editor.markCount() < 2; ++i)
        co_await pause(250);
    if (editor.markCount() == 2) {
        type(editor.draft().marks[0].localId.toString(QUuid::WithoutBraces).toUpper(), "46,185", "-1,150");
        type(editor.draft().marks[1].localId.toString(QUuid::WithoutBraces).toUpper(), "46,168", "-1,120");
    }
    std::printf("Formulaire : parcours %s\n", form.hasCourse() ? "complet" : "incomplet");
    if (shots.isEmpty())
        co_return; // shown until the window's program is ended
    QDir().mkpath(shots);
    const auto shoot = [&](const QString &name) {
        const QString file = QDir(shots).filePath(name + u'-' + theme + QStringLiteral(".png"));
        window.grabWindow().save(file);
        std::printf("  %s\n", qPrintable(file));
        std::fflush(stdout);
    };
    co_await pause(6000);
    shoot(QStringLiteral("form"));
    // the course on its map
    QQuickItem *scroller = view->findChild<QQuickItem *>(QStringLiteral("formScroller"));
    if (scroller)
        scroller->setProperty("contentY", 560);
    co_await pause(3000);
    shoot(QStringLiteral("form-course"));
    // the end picker open: the days before the start are not offered
    if (scroller)
        scroller->setProperty("contentY", 0);
    if (QQuickItem *end = view->findChild<QQuickItem *>(QStringLiteral("formEndPicker")))
        QMetaObject::invokeMethod(end, "open");
    co_await pause(1500);
    shoot(QStringLiteral("form-end-picker"));
    QCoreApplication::exit(form.hasCourse() ? 0 : 1);
}

} // namespace

int main(int argc, char **argv)
{
    // the map needs the web engine, set up before the application
    const bool showsMap = std::any_of(argv + 1, argv + argc, [](const char *arg) {
        return std::strcmp(arg, "--map") == 0 || std::strcmp(arg, "--form") == 0;
    });
    if (showsMap)
        QtWebEngineQuick::initialize();
    std::unique_ptr<QCoreApplication> application =
        showsMap ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication &app = *application;
    // dates and times in French, as the program writes them whatever the system's language
    if (QLocale::system().language() != QLocale::French)
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCommandLineParser parser;
    parser.addHelpOption();
    AccountToolOptions::add(parser);
    parser.addOption({QStringLiteral("race"), QStringLiteral("The race to show."), QStringLiteral("id")});
    parser.addOption({QStringLiteral("later-minutes"), QStringLiteral("Show the race again that much later (test hooks)."),
                      QStringLiteral("minutes"), QStringLiteral("60")});
    parser.addOption({QStringLiteral("follow"), QStringLiteral("Follow the race through the regatta store, then send one message.")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("How long --follow follows."), QStringLiteral("seconds"),
                      QStringLiteral("60")});
    parser.addOption({QStringLiteral("map"), QStringLiteral("Show the race's map in a window while following it.")});
    parser.addOption({QStringLiteral("shots"), QStringLiteral("With --map: save the map live, with the wind, and in a replay into this folder, then quit."),
                      QStringLiteral("folder")});
    parser.addOption({QStringLiteral("theme"), QStringLiteral("With --map: light, dark or nightRed."), QStringLiteral("theme"),
                      QStringLiteral("light")});
    parser.addOption({QStringLiteral("form"), QStringLiteral("Show the race form of a new race with a course typed in.")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("form"))) {
        Async::spawn(showForm(parser.value(QStringLiteral("shots")), parser.value(QStringLiteral("theme"))),
                     [](std::exception_ptr error) { AccountToolOptions::fail("pelorinlink-regatta", error); });
        return app.exec();
    }
    const std::optional<QString> read = AccountToolOptions::password(parser, "pelorinlink-regatta");
    if (!read)
        return 2;
    const QString password = *read;
    const auto failed = [](std::exception_ptr error) { AccountToolOptions::fail("pelorinlink-regatta", error); };
    if (showsMap) {
        Async::spawn(showMap(parser.value(QStringLiteral("email")), password, parser.value(QStringLiteral("race")),
                             parser.value(QStringLiteral("shots")), parser.value(QStringLiteral("theme"))),
                     failed);
        return app.exec();
    }
    if (parser.isSet(QStringLiteral("follow"))) {
        Async::spawn(follow(parser.value(QStringLiteral("email")), password, parser.value(QStringLiteral("race")),
                            parser.value(QStringLiteral("seconds")).toInt()),
                     failed);
        return app.exec();
    }
    Async::spawn(show(parser.value(QStringLiteral("email")), password, parser.value(QStringLiteral("race")),
                      parser.value(QStringLiteral("later-minutes")).toLongLong()),
                 failed);
    return app.exec();
}
