#include "NavModelScenario.h"

#include "Core/AppConfig.h"
#include "Offline/OfflineWeatherModel.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QSettings>

namespace {

QString navGoldenPath()
{
    return QStringLiteral(PLK_SOURCE_DIR "/tests/data/navigation/frame-commands.json");
}

} // namespace

void OfflineWeatherRest::settle()
{
    // A load started now ends after every earlier one: each reads in turn on the one file thread
    // (in the order asked), and every ask of the page below is answered at once, so that a load
    // whose reading came back runs to its end before the next reading's answer is handled. The
    // first load of the process (settings and library first, two readings more) is ended here,
    // before the case, so that one load settles what the case's views start. The failure is a
    // text the panel may show.
    MapEngine &page = MapEngine::services();
    page.setPageCall([](QString, JSONValue) -> QCoro::Task<JSONValue> {
        co_return JSONValue::object({{"ok", false}, {"error", "Service indisponible."}});
    });
    page.setReady(true);
    TestAsync::await(OfflineWeatherModel::shared().load());
    page.setReady(false);
    page.setPageCall({});
}

NavModelHarness::NavModelHarness(bool ownTime)
    : time(ownTime ? std::make_unique<TestAsync::VirtualTime>() : nullptr)
{
}

NavModelHarness::~NavModelHarness()
{
    UiStateSync &state = UiStateSync::shared();
    if (state.userId() != m_uiUser)
        return; // a case that signs in or out puts the account back itself
    const UiStateSync::Values now = state.values();
    for (const auto &[key, value] : now) {
        const auto found = m_uiState.find(key);
        state.set(key, found == m_uiState.end() ? std::nullopt : found->second);
    }
}

void NavModelHarness::advance(Clock::Duration by)
{
    Clock::shared().advance(by);
}

NavigationModel::Services NavModelHarness::services(MapEngine &engine)
{
    // the model asks the server for its services when started: never beyond this computer
    if (AppConfig::baseURL() == AppConfig::defaultBaseURL())
        AppConfig::setBaseURL(QStringLiteral("http://127.0.0.1:9"));
    NavigationModel::Services services;
    services.engine = &engine;
    services.telemetry = &telemetry;
    services.boatData = &boatData;
    services.replay = &replay;
    services.clock = &Clock::shared();
    services.network = &network;
    services.selectedVesselId = [] { return std::optional<QString>(); };
    return services;
}

std::unique_ptr<NavigationModel> NavModelHarness::makeModel(MapEngine &engine)
{
    return std::make_unique<NavigationModel>(services(engine));
}

void NavModelHarness::placeBoat(double lat, double lon, std::optional<double> cog, std::optional<double> heading)
{
    BoatState boat;
    boat.lat = lat;
    boat.lon = lon;
    boat.cog = cog;
    boat.heading = heading;
    telemetry.setBoat(boat);
}

void NavModelHarness::addTarget(int mmsi, double lat, double lon, std::optional<double> cog,
                                std::optional<double> heading, double secondsAgo)
{
    NMEAInstant seen = NMEAInstant::now(Clock::shared());
    seen.monotonicMs -= qint64(secondsAgo * 1000);
    seen.epochMs -= qint64(secondsAgo * 1000);
    boatData.upsertAIS(AISTargetInfo(mmsi, mmsi % 2 ? std::optional(QStringLiteral("Cible %1").arg(mmsi)) : std::nullopt,
                                     lat, lon, 6, cog, heading, seen));
}

void NavModelHarness::step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        advance(NavigationModel::kFrameInterval);
        TestAsync::spin();
    }
}

void runNavFrameScenario(NavModelHarness &harness, NavigationModel &model,
                         const std::function<void(JSONValue::Object)> &post)
{
    QSettings().remove(QString::fromUtf16(NavigationModel::kHeadingUpKey));
    model.start(QStringLiteral("light"));
    TestAsync::spin();
    harness.step(2); // ticks 1, 2: no fix, nothing drawn but the clears of the start
    harness.addTarget(227000001, 47.02, -2.98, 45, 511);
    harness.addTarget(227000002, 46.98, -3.02, std::nullopt, 90, 200);
    harness.placeBoat(47.0, -3.0, 90, 85);
    harness.step(1); // tick 3: the first fix places the map and draws the boat there
    for (int i = 1; i <= 7; ++i) { // ticks 4 … 10: smoothing towards a boat moving east
        harness.placeBoat(47.0, -3.0 + 0.001 * i, 90, 85);
        harness.step(1);
    }
    post({{QStringLiteral("type"), "camera"}, {QStringLiteral("zoom"), 8}, {QStringLiteral("width"), 800},
          {QStringLiteral("height"), 600}});
    TestAsync::spin();
    harness.step(5); // tick 15 zooms in while following
    model.setHeadingUp(true);
    TestAsync::spin();
    harness.step(5); // tick 20 turns the map to the heading
    post({{QStringLiteral("type"), "userMove"}});
    TestAsync::spin();
    harness.placeBoat(47.0, -2.99, std::nullopt, std::nullopt); // no heading, no course
    harness.step(5); // tick 25: no follow, bearing 0, the AIS targets drawn
    model.stop();
    harness.step(5);
}

JSONValue navFrameGolden()
{
    QFile file(navGoldenPath());
    if (!file.open(QIODevice::ReadOnly))
        return JSONValue();
    return JSONValue::from(file.readAll()).value_or(JSONValue());
}

bool navFrameWriteGolden(const JSONValue &log)
{
    if (!qEnvironmentVariableIsSet("PLK_UPDATE_GOLDEN"))
        return false;
    QSaveFile file(navGoldenPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "[\n";
    const JSONValue::Array &items = *log.asArray();
    for (size_t i = 0; i < items.size(); ++i)
        text += "  " + items[i].data() + (i + 1 < items.size() ? ",\n" : "\n");
    text += "]\n";
    file.write(text);
    return file.commit();
}
