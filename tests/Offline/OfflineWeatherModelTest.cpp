// The offline weather store against a scripted services engine in virtual time, over an offline
// store of its own: loading, the debounced estimate and its plan keys, the block reasons, the
// download and its events, the edits of the choices and of the library, and the entries this
// store did not write kept aside rather than written over.

#include "Offline/OfflineWeatherModel.h"

#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/JSONValue.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"

#include "Support/TestAsync.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// South, west, north, east in degrees. The box lies inside the coverage of "arome" in the default
// catalogue, so both default models cover it and the smaller one is expected to win.
const ZoneBounds kBrittany{47.0, -5.5, 49.0, -2.0};

// A successful page reply as most handlers give it. The offlineDownload handler answers without a
// value, and offlinePrefer and offlineCancel answer a bare true, so those three do not use it.
JSONValue envelope(JSONValue value)
{
    return JSONValue::object({{"ok", true}, {"value", std::move(value)}});
}

// A coverage of nullopt stands for a model without limits, which the default choice treats as
// covering any zone but larger than every bounded model. With the default layers a chosen model
// brings two fields, wind and gust.
WeatherModelInfo catalogModel(const QString &id, std::optional<ZoneBounds> coverage, std::vector<QString> layers = {u"wind"_s, u"gust"_s})
{
    WeatherModelInfo info;
    info.id = id;
    info.name = u"Modèle "_s + id;
    info.available = true;
    info.layers = std::move(layers);
    info.coverage = coverage;
    return info;
}

// The catalogue goes through its own json() and is parsed again, so the model under test reads the
// serialized form. It sits under the key "catalog"; an ok reply without that key counts as a
// failed catalogue.
JSONValue catalogValue(const std::vector<WeatherModelInfo> &models)
{
    WeatherCatalogInfo catalog;
    catalog.snapshot = u"s1"_s;
    catalog.models = models;
    return JSONValue::object({{"catalog", *JSONValue::from(catalog.json())}});
}

// The reply for any name that has no entry in answers. Erasing an entry is therefore how a test
// makes the page unable to answer that call.
JSONValue unavailable()
{
    return JSONValue::object({{"ok", false}, {"error", "Service indisponible."}});
}

// Each test scripts the page through answers and hold, drives the model, then looks at three
// places: the model's own state, the calls the page received, and the raw entries under "meta" in
// the store. Debounces and slow replies run on virtual time, so nothing happens after a delay
// until a test calls time.advance; settle() then lets the work that became due finish. Replies and
// entries needed at start must be in place before loadModel().
class OfflineWeatherModelTest : public ::testing::Test
{
protected:
    OfflineWeatherModelTest()
    {
        // QSettings outlives the fixture, so the key is removed here and again at the end. Each
        // test starts with the Wi-Fi choice never set, which BlockReasonsComeInOrder relies on.
        QSettings().remove(QString::fromUtf16(ChartStore::kWifiOnlyKey));
        engine.setReady(true);
        // Both parameters are taken by value because the coroutine may suspend, and references to
        // the caller's arguments could dangle by the time it resumes.
        engine.setPageCall([this](QString name, JSONValue arguments) -> QCoro::Task<JSONValue> {
            // Recorded before any hold, so callsOf() also counts requests whose reply is still
            // pending.
            calls.push_back({name, arguments});
            if (hold.contains(name))
                co_await Clock::shared().sleep(hold[name]);
            // Looked up after the hold: a handler replaced while a call waits gives the new reply
            // to that call.
            const auto answer = answers.find(name);
            co_return answer == answers.end() ? unavailable() : answer->second(arguments);
        });
        answers[u"offlineState"_s] = [](const JSONValue &) { return envelope(JSONValue::object({{"prefersOffline", true}})); };
        // Reads catalogModels when asked, not now, so a test can assign another catalogue before
        // loadModel().
        answers[u"weatherCatalog"_s] = [this](const JSONValue &) { return envelope(catalogValue(catalogModels)); };
        answers[u"offlinePlan"_s] = [](const JSONValue &) {
            return envelope(JSONValue::object({{"estimatedBytes", 1200000}, {"items", 32}, {"warnings", JSONValue::array({})}}));
        };
        answers[u"offlineDownload"_s] = [](const JSONValue &) { return JSONValue::object({{"ok", true}}); };
        answers[u"offlinePrefer"_s] = [](const JSONValue &) { return JSONValue(true); };
        answers[u"offlineDelete"_s] = [](const JSONValue &) { return envelope(JSONValue()); };
        answers[u"offlineCancel"_s] = [](const JSONValue &) { return JSONValue(true); };
    }
    ~OfflineWeatherModelTest() override
    {
        // Runs while the engine, the store and the clock still exist, so work a test left under
        // way ends before the model goes.
        settle();
        model.reset();
        QSettings().remove(QString::fromUtf16(ChartStore::kWifiOnlyKey));
    }

    /** Lets the store's file work and the engine's replies finish. */
    void settle()
    {
        // The destructor calls this even when a test never made a model.
        if (!model)
            return;
        for (int i = 0; i < 5; ++i)
            TestAsync::spin();
        // A failed ASSERT returns from this function alone; the calling test goes on and is marked
        // as failed.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return model->isSettled(); }));
        (void)TestAsync::await(offline.keys(u"meta"_s)); // the file thread's queue behind it is done
        // Delivers to this thread whatever the file work posted as it finished.
        TestAsync::spin();
    }
    void loadModel()
    {
        // A new model over the fixture's store: entries written with store() beforehand are what
        // it finds on loading.
        model = std::make_unique<OfflineWeatherModel>(OfflineWeatherModel::Services{engine, offline, network, time.clock(), nullptr});
        TestAsync::await(model->load());
        settle();
    }
    /** Loaded with one zone over Brittany and the wind of "arome". */
    void loadWithChoices()
    {
        // The load, the edit and the estimate are separate steps. The first settle() finishes
        // saving the zone, the 400 ms let the debounce run out, and the last settle() takes in the
        // plan's reply. Tests that use this start with an estimate of 1,200,000 bytes and its plan
        // key already held.
        loadModel();
        model->addZone(kBrittany);
        settle();
        time.advance(400ms);
        settle();
    }
    [[nodiscard]] int callsOf(const QString &name) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [&](const auto &call) { return call.first == name; }));
    }
    [[nodiscard]] std::optional<QByteArray> stored(const QString &key)
    {
        // A missing entry gives nullopt, which compares unequal to any bytes, so EXPECT_EQ on the
        // result fails cleanly instead of dereferencing nothing.
        const std::optional<OfflineStore::Record> record = TestAsync::await(offline.read(u"meta"_s, key));
        return record ? std::optional(record->data) : std::nullopt;
    }
    // Writes past the model, as the page or another writer would. The model learns of it when it
    // next reads the entry.
    void store(const QString &key, const QByteArray &data)
    {
        TestAsync::await(offline.write(u"meta"_s, key, data, u"json"_s, u"identity"_s));
    }
    void post(const QByteArray &json)
    {
        // The single spin is enough for state the event changes directly. What an event makes the
        // model read from the store, such as the manifest after offlineDone, needs settle() as
        // well.
        engine.postFromPage(QString::fromUtf8(json));
        TestAsync::spin();
    }
    [[nodiscard]] QStringList metaKeys() { return TestAsync::await(offline.keys(u"meta"_s)); }

    // Member order matters. The folder must exist before the store opened on its path and outlive
    // it, and the model, declared last, is destroyed before the engine, store, network and clock
    // it was given.
    TestAsync::VirtualTime time;
    QTemporaryDir folder;
    OfflineStore offline{folder.path()};
    NetworkMonitor network;
    MapEngine engine{u"offline-weather-test"_s};
    std::vector<WeatherModelInfo> catalogModels{catalogModel(u"arome"_s, ZoneBounds{37.5, -12, 55.4, 16}), catalogModel(u"gfs"_s, std::nullopt)};
    std::map<QString, std::function<JSONValue(const JSONValue &)>> answers;
    // How long a call waits before its reply, by name. No entry means an immediate answer, and the
    // wait passes only as virtual time is advanced.
    std::map<QString, Clock::Duration> hold;
    std::vector<std::pair<QString, JSONValue>> calls;
    std::unique_ptr<OfflineWeatherModel> model;
};

} // namespace

TEST_F(OfflineWeatherModelTest, AFirstStartHasTheDefaultChoicesAndTheBuiltInLibrary)
{
    loadModel();
    ASSERT_TRUE(model->settings());
    EXPECT_EQ(*model->settings(), OfflineSettings{});
    EXPECT_EQ(model->library(), DownloadLibrary::builtIn());
    EXPECT_FALSE(model->manifest());
    EXPECT_TRUE(model->prefersOffline());
    ASSERT_TRUE(model->catalog());
    EXPECT_FALSE(model->catalogError());
    EXPECT_FALSE(model->message());
    EXPECT_TRUE(metaKeys().isEmpty()); // loading writes nothing

    // a second load reads no entry again but asks the page again; one listener
    TestAsync::await(model->load());
    EXPECT_EQ(engine.listenerCount(), 1);
    EXPECT_EQ(callsOf(u"offlineState"_s), 2);
    EXPECT_EQ(callsOf(u"weatherCatalog"_s), 2);
}

TEST_F(OfflineWeatherModelTest, ThePagesStateAndCatalogueFailuresAreTold)
{
    answers[u"offlineState"_s] = [](const JSONValue &) { return envelope(JSONValue::object({{"downloading", true}})); };
    // The envelope says ok but its value has no "catalog", which must read as a failure and not as
    // an empty catalogue.
    answers[u"weatherCatalog"_s] = [](const JSONValue &) { return envelope(JSONValue::object({{"other", 1}})); };
    loadModel();
    EXPECT_FALSE(model->prefersOffline());
    // The page says a download is already running, so progress exists with zero counts although
    // this model never called download().
    EXPECT_EQ(model->progress(), OfflineWeatherModel::Progress{});
    EXPECT_EQ(model->catalogError(), u"Catalogue météo indisponible."_s);
    EXPECT_EQ(model->blockReason(), u"Tracez une zone sur la carte."_s);

    // The page's answer stays as bad as before. Only the network reading differs, which shows that
    // the error text is chosen from it.
    NetworkReading offlineReading;
    offlineReading.reachability = QNetworkInformation::Reachability::Disconnected;
    network.apply(offlineReading);
    TestAsync::await(model->refreshCatalog());
    EXPECT_EQ(model->catalogError(), u"Vos choix sont enregistrés. Reconnectez-vous pour voir les modèles disponibles."_s);
}

TEST_F(OfflineWeatherModelTest, TheFirstZoneGetsTheSmallestCoveringWindModelAndOneEstimate)
{
    loadWithChoices();
    const OfflineSettings &choices = *model->settings();
    ASSERT_EQ(choices.zones.size(), 1u);
    EXPECT_EQ(choices.zones[0].name, u"Zone 1"_s);
    EXPECT_EQ(choices.zones[0].kind, u"coastal"_s);
    EXPECT_EQ(model->activeZoneId(), choices.zones[0].id);
    EXPECT_EQ(choices.fields, (std::vector<OfflineField>{{OfflineLayer::Wind, u"arome"_s}, {OfflineLayer::Gust, u"arome"_s}}));
    // Adding the zone also fills in the wind and gust fields, yet the debounce folds both changes
    // into one request.
    EXPECT_EQ(callsOf(u"offlinePlan"_s), 1);
    ASSERT_TRUE(model->estimate());
    EXPECT_EQ(model->estimate()->bytes, 1200000);
    EXPECT_EQ(model->estimate()->items, 32);
    EXPECT_FALSE(model->estimating());
    EXPECT_EQ(model->blockReason(), std::nullopt);
    // what the page was asked is the choices' own JSON
    const JSONValue *sent = calls.back().second[u"settings"];
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, OfflineWeatherModel::settingsObject(choices));
    // and the choices are on disk
    EXPECT_EQ(stored(u"settings"_s), choices.json());
}

TEST_F(OfflineWeatherModelTest, EstimatesAreDebouncedAndKeyedByPlan)
{
    loadWithChoices();
    const int asked = callsOf(u"offlinePlan"_s);
    const QString zone = model->settings()->zones[0].id;

    // two changes within 0.4 s: one request, for the second
    model->update([](OfflineSettings &s) { s.hours = 72; });
    // The second edit restarts the delay. After 200 + 399 ms the first edit is 599 ms old but the
    // second only 399 ms, so nothing may be asked; one more millisecond brings the request.
    time.advance(200ms);
    model->update([](OfflineSettings &s) { s.hours = 120; });
    time.advance(399ms);
    settle();
    EXPECT_EQ(callsOf(u"offlinePlan"_s), asked);
    time.advance(1ms);
    settle();
    EXPECT_EQ(callsOf(u"offlinePlan"_s), asked + 1);
    EXPECT_EQ(*calls.back().second[u"settings"]->operator[](u"hours")->asDouble(), 120);

    // a new name leaves the plan alone; a forced estimate asks again
    model->updateZone(zone, std::nullopt, u"Iroise"_s, std::nullopt);
    time.advance(1s);
    settle();
    EXPECT_EQ(callsOf(u"offlinePlan"_s), asked + 1);
    model->scheduleEstimate(true);
    time.advance(400ms);
    settle();
    EXPECT_EQ(callsOf(u"offlinePlan"_s), asked + 2);

    // no field: the estimate and its key go, so the field coming back asks again
    model->update([](OfflineSettings &s) { s.fields.clear(); s.fieldsChosen = true; });
    EXPECT_FALSE(model->estimate());
    model->toggle(OfflineLayer::Wind, u"gfs"_s);
    time.advance(400ms);
    settle();
    EXPECT_EQ(callsOf(u"offlinePlan"_s), asked + 3);
}

TEST_F(OfflineWeatherModelTest, AnEstimateOfChoicesChangedMeanwhileIsDropped)
{
    loadWithChoices();
    // Set after loading, so the first estimate came at once and only the requests below wait a
    // second.
    hold[u"offlinePlan"_s] = 1s;
    answers[u"offlinePlan"_s] = [](const JSONValue &arguments) {
        // The size follows the hours that were sent, 72 giving 72000 and 24 giving 24000, so the
        // figure tells which request the estimate came from.
        const double hours = *arguments[u"settings"]->operator[](u"hours")->asDouble();
        return envelope(JSONValue::object({{"estimatedBytes", hours * 1000}, {"items", 1}}));
    };
    model->update([](OfflineSettings &s) { s.hours = 72; });
    time.advance(400ms);
    settle();
    EXPECT_TRUE(model->estimating());
    // The 72-hour request is already with the page here, 400 ms after its edit, and has a second
    // to wait.
    model->update([](OfflineSettings &s) { s.hours = 24; }); // while the first is asked
    time.advance(1s); // the first answers now: dropped
    settle();
    EXPECT_NE(model->estimate()->bytes, 72000);
    // The 24-hour edit's own debounce ran out during the previous second, so this one covers the
    // rest of its hold.
    time.advance(1s);
    settle();
    EXPECT_EQ(model->estimate()->bytes, 24000);
    EXPECT_FALSE(model->estimating());
}

struct PlanReplyCase
{
    // Becomes the end of the test's name, so it must be unique within the suite and made of
    // letters and digits.
    const char *name;
    std::function<JSONValue()> reply; // the page's envelope
    // Given in the order bytes, items, warnings, error.
    OfflineWeatherModel::Estimate expected;
};

class OfflineEstimateReplyTest : public OfflineWeatherModelTest, public ::testing::WithParamInterface<PlanReplyCase> {};

TEST_P(OfflineEstimateReplyTest, ReadsWhatItCan)
{
    loadWithChoices();
    // GetParam() is static, so the lambda needs no capture. It is evaluated when the page is
    // asked.
    answers[u"offlinePlan"_s] = [](const JSONValue &) { return GetParam().reply(); };
    // Forced because the choices have not changed since loading: their plan key is already
    // answered, and an ordinary call would ask nothing.
    model->scheduleEstimate(true);
    time.advance(400ms);
    settle();
    EXPECT_EQ(model->estimate(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(OfflineWeather, OfflineEstimateReplyTest, ::testing::Values(
    PlanReplyCase{"MixedWarnings", [] {
        // Fractions are cut, not rounded (10.9 gives 10), and a warning that is not text is
        // skipped while its neighbours stay.
        return envelope(JSONValue::object({{"estimatedBytes", 10.9}, {"items", 2}, {"warnings", JSONValue::array({"a", 3, "b"})}}));
    }, {10, 2, {u"a"_s, u"b"_s}, std::nullopt}},
    PlanReplyCase{"NotAnObject", [] { return envelope(JSONValue(7)); }, {0, 0, {}, std::nullopt}},
    PlanReplyCase{"NegativeAndHuge", [] {
        // Numbers are clamped before they become integers: -5 gives 0 and 1e300 gives 2^53, the
        // limit up to which a double holds every integer exactly. Converting 1e300 directly would
        // be undefined behaviour.
        return envelope(JSONValue::object({{"estimatedBytes", -5}, {"items", 1e300}}));
    }, {0, 9007199254740992, {}, std::nullopt}},
    PlanReplyCase{"Failed", [] { return JSONValue::object({{"ok", false}, {"error", "Zone trop grande."}}); },
                  {0, 0, {}, u"Zone trop grande."_s}},
    PlanReplyCase{"FailedWithoutText", [] { return JSONValue::object({{"ok", false}}); },
                  {0, 0, {}, u"Opération impossible."_s}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OfflineWeatherModelTest, BlockReasonsComeInOrder)
{
    loadModel();
    EXPECT_EQ(model->blockReason(), u"Tracez une zone sur la carte."_s);

    // a coastal-only preset over an offshore zone, no field yet: the preset's reason first
    model->addZone(kBrittany);
    settle();
    // Turning the zone offshore leaves the coastal preset nothing to keep. The fields are emptied
    // next, so two reasons hold at once and the test can see which one is told.
    model->updateZone(model->settings()->zones[0].id, std::nullopt, std::nullopt, u"offshore"_s);
    model->update([](OfflineSettings &s) { s.fields.clear(); s.fieldsChosen = true; });
    model->setPresetId(u"coastal"_s);
    EXPECT_EQ(model->blockReason(), u"Ce preset ne garde aucune zone : marquez une zone comme côtière ou changez de preset."_s);
    // An empty id means no preset. With that obstacle gone, the missing field becomes the first
    // reason.
    model->setPresetId(QString());
    EXPECT_EQ(model->blockReason(), u"Choisissez au moins un modèle pour une donnée météo."_s);
    // Waves is the one field now, and the wind preset keeps none of it: the bundle has data, but
    // nothing is left after the preset.
    model->toggle(OfflineLayer::Waves, u"gfs"_s);
    model->setPresetId(u"wind"_s);
    EXPECT_EQ(model->blockReason(), u"Ce preset ne garde aucune donnée de ce bundle."_s);
    model->setPresetId(QString());
    time.advance(400ms);
    settle();
    EXPECT_EQ(model->blockReason(), std::nullopt);

    // a large estimate on a costly network with Wi-Fi only (never set: on)
    answers[u"offlinePlan"_s] = [](const JSONValue &) { return envelope(JSONValue::object({{"estimatedBytes", 25000001}})); };
    model->scheduleEstimate(true);
    time.advance(400ms);
    settle();
    NetworkReading cellular;
    cellular.reachability = QNetworkInformation::Reachability::Online;
    cellular.medium = QNetworkInformation::TransportMedium::Cellular;
    cellular.metered = true;
    // Applied after the estimate arrived. The reason changes without another plan request, as it
    // depends on the current network too.
    network.apply(cellular);
    EXPECT_EQ(model->blockReason(), u"Réglé sur « Wi-Fi seulement » : connectez-vous à un Wi-Fi, ou désactivez l’option dans Stockage."_s);
    // A blocked download() copies the reason into error() and starts nothing, so no progress
    // appears.
    model->download();
    EXPECT_EQ(model->error(), model->blockReason());
    EXPECT_FALSE(model->progress());

    // exactly 25,000,000 bytes is not large
    answers[u"offlinePlan"_s] = [](const JSONValue &) { return envelope(JSONValue::object({{"estimatedBytes", 25000000}})); };
    model->scheduleEstimate(true);
    time.advance(400ms);
    settle();
    EXPECT_EQ(model->blockReason(), std::nullopt);
}

TEST_F(OfflineWeatherModelTest, ADownloadReportsProgressAndItsEnd)
{
    loadWithChoices();
    model->download();
    // Checked before settle(): progress is set as soon as download() is called, without waiting
    // for the page to accept.
    ASSERT_TRUE(model->progress());
    settle();
    ASSERT_EQ(callsOf(u"offlineDownload"_s), 1);
    // The id the model made for this download. The page's events carry it back, and one with a
    // different id is ignored.
    const QString id = *calls.back().second[u"downloadId"]->asString();

    model->download(); // while running: nothing
    settle();
    EXPECT_EQ(callsOf(u"offlineDownload"_s), 1);

    // Counts are cut to integers, so 3.9 gives 3, and the third count, missing here, reads as 0.
    post(R"({"type":"offlineProgress","done":3.9,"total":10,"downloadId":")" + id.toUtf8() + "\"}");
    EXPECT_EQ(model->progress(), (OfflineWeatherModel::Progress{3, 10, 0}));
    // another download's events change nothing
    post(R"({"type":"offlineProgress","done":9,"total":10,"downloadId":"other"})");
    post(R"({"type":"offlineDone","ok":false,"downloadId":"other"})");
    EXPECT_EQ(model->progress(), (OfflineWeatherModel::Progress{3, 10, 0}));

    // Plays the page's part, which writes the manifest itself. It must be stored before
    // offlineDone, since that event makes the model read it.
    store(u"manifest"_s, R"({"snapshot":"s1","downloadedAt":1,"settings":{"zones":[],"fields":[],"hours":48,"stepHours":3},"bytes":5})");
    post(R"({"type":"offlineDone","ok":true,"bytes":2500000,"downloadId":")" + id.toUtf8() + "\"}");
    // The progress and the message change with the event itself; the manifest needs a store read,
    // hence the settle() before it is checked.
    EXPECT_FALSE(model->progress());
    EXPECT_FALSE(model->error());
    EXPECT_EQ(model->message(), u"Météo téléchargée : "_s + Fmt::bytes(2500000) + u" sur l’appareil."_s);
    settle();
    ASSERT_TRUE(model->manifest());
    EXPECT_EQ(model->manifest()->snapshot, u"s1"_s);

    // a late end once nothing runs changes nothing
    post(R"({"type":"offlineDone","cancelled":true})");
    EXPECT_FALSE(model->error());
}

struct DoneCase
{
    const char *name;
    // None of the bodies has a downloadId: an end without one is taken as the end of the running
    // download.
    const char *body;
    const char *error;
};

class OfflineDoneTest : public OfflineWeatherModelTest, public ::testing::WithParamInterface<DoneCase> {};

TEST_P(OfflineDoneTest, TheOutcomeIsTold)
{
    loadWithChoices();
    model->download();
    settle();
    QByteArray body = GetParam().body;
    post(body);
    EXPECT_FALSE(model->progress());
    EXPECT_EQ(model->error(), QString::fromUtf8(GetParam().error));
}

// Told when a download ends with neither a cancellation nor a usable error text, and when the page
// reloads under it. A string literal initializes the pointer statically, so it is ready when the
// cases below use it.
const char *kLost = "Connexion perdue pendant le téléchargement. La météo déjà téléchargée reste disponible.";
INSTANTIATE_TEST_SUITE_P(OfflineWeather, OfflineDoneTest, ::testing::Values(
    DoneCase{"CancelledBeatsError", R"({"type":"offlineDone","cancelled":true,"error":"x"})",
             "Téléchargement annulé. La météo déjà téléchargée reste disponible."},
    DoneCase{"ErrorText", R"({"type":"offlineDone","ok":false,"error":"Disque plein."})", "Disque plein."},
    DoneCase{"OkFalseAlone", R"({"type":"offlineDone","ok":false})", kLost},
    DoneCase{"WrongTypes", R"({"type":"offlineDone","ok":"yes","cancelled":1,"error":3})", kLost}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OfflineWeatherModelTest, ARefusedOrFailedStartOrAReloadedPageEndsTheDownload)
{
    loadWithChoices();
    // Refused without an error text, so the model supplies its own sentence. The next download()
    // must clear it.
    answers[u"offlineDownload"_s] = [](const JSONValue &) { return JSONValue::object({{"ok", false}}); };
    model->download();
    settle();
    EXPECT_FALSE(model->progress());
    EXPECT_EQ(model->error(), u"Téléchargement impossible."_s);

    answers[u"offlineDownload"_s] = [](const JSONValue &) { return JSONValue::object({{"ok", true}}); };
    model->download();
    settle();
    EXPECT_FALSE(model->error());
    ASSERT_TRUE(model->progress());
    // No offlineDone will come from a page that went away, so the model has to end the download on
    // the readiness change.
    engine.setReady(false); // the page reloads: its download is gone
    EXPECT_FALSE(model->progress());
    EXPECT_EQ(model->error(), QString::fromUtf8(kLost));
    engine.setReady(true);
}

TEST_F(OfflineWeatherModelTest, DeletingTheStoredWeatherTurnsOfflinePreferenceOff)
{
    store(u"manifest"_s, R"({"snapshot":"s1","downloadedAt":1,"settings":{"zones":[],"fields":[],"hours":48,"stepHours":3},"bytes":5})");
    loadModel();
    ASSERT_TRUE(model->manifest());
    // The deletion fails, yet the offline preference must still be switched off and the page told;
    // the error stays visible alongside.
    answers[u"offlineDelete"_s] = [](const JSONValue &) { return JSONValue::object({{"ok", false}, {"error", "Suppression impossible."}}); };
    TestAsync::await(model->deleteStored());
    EXPECT_EQ(model->error(), u"Suppression impossible."_s);
    EXPECT_FALSE(model->prefersOffline());
    // Searched from the end to find the latest preference sent. The check against rend() comes
    // before the iterator is used.
    const auto prefer = std::find_if(calls.rbegin(), calls.rend(), [](const auto &call) { return call.first == u"offlinePrefer"; });
    ASSERT_NE(prefer, calls.rend());
    ASSERT_TRUE(prefer->second[u"value"]);
    EXPECT_EQ(*prefer->second[u"value"]->asBool(), false);
}

// The page's read-back of the stored grids: damage found at start, found again when the map or
// the router meets a cut grid, and gone with the stored weather.
TEST_F(OfflineWeatherModelTest, DamagedStoredWeatherIsToldAndCheckedAgainWhenAGridDoesNotRead)
{
    store(u"manifest"_s, R"({"snapshot":"s1","downloadedAt":1,"settings":{"zones":[],"fields":[],"hours":48,"stepHours":3},"bytes":5})");
    JSONValue found = JSONValue::object({{"stored", true}, {"grids", 34}, {"damaged", 0}, {"bytes", 540000}});
    // Holds found by reference, so assigning to it below changes later replies. As found is local
    // to the test, the handler is removed and replaced before the end.
    answers[u"offlineCheck"_s] = [&found](const JSONValue &) { return envelope(found); };
    loadModel();
    ASSERT_TRUE(model->manifest());
    // A check with zero damaged grids leaves no damage value at all, rather than one with a count
    // of zero.
    EXPECT_FALSE(model->damage());
    EXPECT_EQ(model->damageText(), QString());

    found = JSONValue::object({{"stored", true}, {"grids", 34}, {"damaged", 3}, {"bytes", 270000}});
    int told = 0;
    QObject::connect(model.get(), &OfflineWeatherModel::damageChanged, model.get(), [&told] { ++told; });
    // one event per grid found cut: the checks asked meanwhile run once more, not once each
    const qsizetype before = callsOf(u"offlineCheck"_s);
    // With a second's hold, the first event's check is still waiting when the other two arrive.
    // Those merge into one follow-up, giving two calls in all, and 3 s is enough for both in turn.
    hold[u"offlineCheck"_s] = 1s;
    for (int i = 0; i < 3; ++i)
        post(R"({"type":"offlineDamaged","grids":1})");
    time.advance(3s);
    settle();
    EXPECT_EQ(callsOf(u"offlineCheck"_s) - before, 2);
    ASSERT_TRUE(model->damage());
    EXPECT_EQ(*model->damage(), (OfflineWeatherModel::StoredCheck{34, 3, 270000}));
    // The follow-up check finds the same figures, and an unchanged result sends no second signal.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(model->damageText(), u"3 grilles météo sur 34 sont illisibles sur cet ordinateur : téléchargez la météo à nouveau."_s);

    // a page that cannot answer leaves what was found, the manifest gone as well (what is left
    // may still be damaged weather); the weather deleted, as the page tells, takes it away
    answers.erase(u"offlineCheck"_s);
    // The hold goes too, as nothing advances virtual time while the awaits below run.
    hold.erase(u"offlineCheck"_s);
    TestAsync::await(model->checkStored());
    EXPECT_TRUE(model->damage());
    TestAsync::await(offline.remove(u"meta"_s, u"manifest"_s));
    TestAsync::await(model->reloadManifest());
    EXPECT_TRUE(model->damage());
    // An explicit "stored": false is what clears the damage, unlike the failed replies above. It
    // brings the second signal.
    answers[u"offlineCheck"_s] = [](const JSONValue &) { return envelope(JSONValue::object({{"stored", false}})); };
    TestAsync::await(model->reloadManifest());
    EXPECT_FALSE(model->manifest());
    EXPECT_FALSE(model->damage());
    EXPECT_EQ(told, 2);
}

TEST_F(OfflineWeatherModelTest, ZoneEditsFollowTheirRules)
{
    loadModel();
    // Both zones are nominally 0.05 degrees high, but as doubles 1.05 - 1.00 lands just above 0.05
    // and 43.05 - 43.00 just below. Rounding or a tolerance in the size check could change which
    // one is accepted.
    EXPECT_TRUE(model->addZone({1.00, 0, 1.05, 1}));
    EXPECT_FALSE(model->addZone({43.00, 0, 43.05, 1}));
    EXPECT_EQ(model->message(), u"Zone trop petite : étirez-la davantage."_s);
    // West is greater than east here, and such a box is refused although it spans only 0.3
    // degrees.
    EXPECT_FALSE(model->addZone({10, 179.9, 11, -179.8})); // across the antimeridian
    EXPECT_TRUE(model->addZone({20, 0, 21, 1}));
    // A zone that is accepted clears the earlier message. The refused ones used up no number, so
    // this is "Zone 2".
    EXPECT_FALSE(model->message());
    EXPECT_EQ(model->settings()->zones.back().name, u"Zone 2"_s);
    const QString first = model->settings()->zones.front().id;
    const QString second = model->settings()->zones.back().id;
    EXPECT_EQ(model->activeZoneId(), second);

    // 70 letters are cut to 60. The accented letter takes two bytes in UTF-8, so a limit counted
    // in bytes would give a different name.
    const QString longName = QString(70, u'é');
    model->updateZone(first, std::nullopt, longName, std::nullopt);
    EXPECT_EQ(model->settings()->zones.front().name, QString(60, u'é'));
    EXPECT_EQ(model->settings()->zones.front().kind, u"coastal"_s);
    // A copy, not a reference, so that it still holds the old state after the call. An unknown id
    // must change nothing.
    const OfflineSettings before = *model->settings();
    model->updateZone(u"nobody"_s, kBrittany, u"x"_s, u"offshore"_s);
    EXPECT_EQ(*model->settings(), before);

    // Removing a zone that is not active leaves the active one alone; removing the last one leaves
    // none.
    model->removeZone(first);
    EXPECT_EQ(model->activeZoneId(), second);
    model->removeZone(second);
    EXPECT_FALSE(model->activeZoneId());
    EXPECT_FALSE(model->settings()->fields.empty()); // the fields stay
    settle();
    EXPECT_EQ(stored(u"settings"_s), model->settings()->json());
}

TEST_F(OfflineWeatherModelTest, TheDefaultWindModelIsTheSmallestThatCoversEveryZone)
{
    // A spans 10 by 10 degrees, C 2 by 2, and B has no limits. C offers wind but no gust.
    catalogModels = {catalogModel(u"A"_s, ZoneBounds{40, -10, 50, 0}), catalogModel(u"B"_s, std::nullopt),
                     catalogModel(u"C"_s, ZoneBounds{44, -6, 46, -4}, {u"wind"_s})};
    loadModel();
    model->addZone({44.5, -5.5, 45.5, -4.5}); // inside A and C
    // C is the smallest that covers the zone. It has no gust, and none is borrowed from A, so
    // there is a single field.
    EXPECT_EQ(model->settings()->fields, (std::vector<OfflineField>{{OfflineLayer::Wind, u"C"_s}}));
    // Resets the zones, the fields and fieldsChosen together, so the next zone is again a first
    // one and gets defaults.
    model->update([](OfflineSettings &s) { s = {}; });
    // The west edge at -7 lies beyond C's limit of -6, so partial cover does not count and A is
    // taken with both its layers.
    model->addZone({44.5, -7, 45.5, -4.5}); // inside A, partly outside C
    EXPECT_EQ(model->settings()->fields,
              (std::vector<OfflineField>{{OfflineLayer::Wind, u"A"_s}, {OfflineLayer::Gust, u"A"_s}}));
    model->update([](OfflineSettings &s) { s = {}; });
    model->addZone({10, 10, 11, 11}); // outside A and C
    EXPECT_EQ(model->settings()->fields.front().model, u"B"_s);

    // chosen fields are never replaced, even by none
    model->toggle(OfflineLayer::Wind, u"B"_s);
    model->toggle(OfflineLayer::Gust, u"B"_s);
    EXPECT_TRUE(model->settings()->fields.empty());
    EXPECT_EQ(model->settings()->fieldsChosen, true);
}

TEST_F(OfflineWeatherModelTest, AChoicesWriteThatFailsKeepsTheEditAndSaysSo)
{
    loadModel();
    // From here every file write reports failure while reads go on working, so the missing entry
    // can still be checked.
    offline.setFileWriter([](const QString &, const AtomicFile::Filler &) { return false; });
    model->update([](OfflineSettings &s) { s.hours = 72; });
    settle();
    EXPECT_EQ(model->settings()->hours, 72);
    EXPECT_EQ(model->error(), OfflineWeatherModel::saveChoicesFailedText());
    EXPECT_FALSE(stored(u"settings"_s));
}

TEST_F(OfflineWeatherModelTest, PresetsAreSavedOverTheStoredLibrary)
{
    loadModel();
    DownloadPreset mine{u"mine"_s, u"Le mien"_s, std::vector{OfflineLayer::Wind}, 48, 3, u"all"_s};
    EXPECT_TRUE(TestAsync::await(model->savePreset(mine)));
    // Four built-in presets plus this one, added at the end.
    ASSERT_EQ(model->library().presets.size(), 5u);
    EXPECT_EQ(model->library().presets.back(), mine);
    EXPECT_EQ(stored(u"download-library"_s), model->library().json());

    // replaced in place
    mine.name = u"Renommé"_s;
    EXPECT_TRUE(TestAsync::await(model->savePreset(mine)));
    EXPECT_EQ(model->library().presets.size(), 5u);
    EXPECT_EQ(model->library().presets.back().name, u"Renommé"_s);

    // a preset the library would drop or alter is refused, and the library stays
    const DownloadLibrary before = model->library();
    // A name of blanks is refused, and so is a span of 12 hours in the next call. Neither may
    // leave a trace in the library.
    EXPECT_FALSE(TestAsync::await(model->savePreset({u"x"_s, u"  "_s, std::nullopt, std::nullopt, std::nullopt, u"all"_s})));
    EXPECT_FALSE(TestAsync::await(model->savePreset({u"y"_s, u"Douze"_s, std::nullopt, 12, std::nullopt, u"all"_s})));
    EXPECT_TRUE(model->error()->startsWith(u"Ce preset ne peut pas être enregistré"_s));
    EXPECT_EQ(model->library(), before);

    // deleting the chosen preset clears the choice, even when the write fails
    model->setPresetId(u"mine"_s);
    offline.setFileWriter([](const QString &, const AtomicFile::Filler &) { return false; });
    // The choice of preset and the library part ways here: the choice is cleared at once, while
    // the library keeps the preset because its new version could not be written.
    TestAsync::await(model->deletePreset(mine));
    EXPECT_EQ(model->presetId(), QString());
    EXPECT_EQ(model->error(), OfflineWeatherModel::saveLibraryFailedText());
    EXPECT_EQ(model->library(), before);
}

TEST_F(OfflineWeatherModelTest, BundlesAreSavedCopiedAndDeleted)
{
    loadWithChoices();
    // The spaces around the name are trimmed when the bundle is saved.
    model->update([](OfflineSettings &s) { s.bundleName = u"  Iroise  "_s; });
    TestAsync::await(model->saveBundle(false));
    ASSERT_EQ(model->library().bundles.size(), 1u);
    const DownloadBundle saved = model->library().bundles.front();
    EXPECT_EQ(saved.name, u"Iroise"_s);
    EXPECT_EQ(model->settings()->bundleId, saved.id);
    EXPECT_EQ(model->message(), u"Bundle enregistré : retrouvez-le dans « Mes bundles »."_s);
    EXPECT_FALSE(model->hasUnsavedChanges());
    // The choices still point at the saved bundle but now differ from it in hours, which is what
    // counts as unsaved.
    model->update([](OfflineSettings &s) { s.hours = 72; });
    EXPECT_TRUE(model->hasUnsavedChanges());

    // a copy of a 55-character name keeps five characters of the suffix
    model->update([](OfflineSettings &s) { s.bundleName = QString(55, u'a'); });
    TestAsync::await(model->saveBundle(true));
    ASSERT_EQ(model->library().bundles.size(), 2u);
    EXPECT_EQ(model->library().bundles.back().name, QString(55, u'a') + u" (cop"_s);
    EXPECT_NE(model->settings()->bundleId, saved.id);
    EXPECT_EQ(model->message(), u"Copie enregistrée : vous pouvez la modifier."_s);

    // a bundle the library would drop is refused, never reported saved
    model->setPresetId(QString());
    // 12 hours is refused here as in a preset. The message checked below is the one left from the
    // copy, which shows that no new success was told.
    model->update([](OfflineSettings &s) { s.hours = 12; });
    const DownloadLibrary before = model->library();
    TestAsync::await(model->saveBundle(false));
    EXPECT_EQ(model->library(), before);
    EXPECT_TRUE(model->error()->startsWith(u"Ce bundle ne peut pas être enregistré"_s));
    EXPECT_EQ(model->message(), u"Copie enregistrée : vous pouvez la modifier."_s);

    // deleting the bundle of the choices detaches them and keeps their name
    const DownloadBundle copy = model->library().bundles.back();
    TestAsync::await(model->deleteBundle(copy));
    settle();
    EXPECT_EQ(model->library().bundles.size(), 1u);
    EXPECT_FALSE(model->settings()->bundleId);
    EXPECT_EQ(model->settings()->bundleName, copy.name);

    model->newBundle();
    EXPECT_EQ(*model->settings(), OfflineSettings{});
    EXPECT_EQ(model->library().bundles.size(), 1u);
}

TEST_F(OfflineWeatherModelTest, ChoicesThatDoNotDecodeAreKeptAsideUntouched)
{
    // Valid JSON, but zones is a text instead of a list, so the whole entry fails to decode. Its
    // hours are not picked out, and the defaults stand.
    const QByteArray broken = R"({"zones":"nope","hours":48})";
    store(u"settings"_s, broken);
    loadModel();
    EXPECT_EQ(*model->settings(), OfflineSettings{});
    EXPECT_EQ(model->message(), OfflineWeatherModel::noticeSettingsKeptAside());
    EXPECT_EQ(stored(u"settings"_s), broken); // loading writes nothing

    // The first edit needs the entry's place, so the original bytes are first copied to a key
    // derived from the entry's name and those bytes.
    model->update([](OfflineSettings &s) { s.hours = 72; });
    settle();
    EXPECT_EQ(stored(OfflineWeatherModel::keptAsideKey(u"settings"_s, broken)), broken);
    EXPECT_EQ(stored(u"settings"_s), model->settings()->json());
    // the next edit writes over the store's own entry only
    model->update([](OfflineSettings &s) { s.hours = 24; });
    settle();
    // The entry and one copy aside. A second copy here would mean the model took its own earlier
    // write for someone else's.
    EXPECT_EQ(metaKeys().size(), 2);
    EXPECT_EQ(stored(OfflineWeatherModel::keptAsideKey(u"settings"_s, broken)), broken);
}

TEST_F(OfflineWeatherModelTest, ALibraryOfAnotherVersionIsKeptAsideBeforeTheFirstEdit)
{
    // Well-formed, but of a version the model does not take over: its preset is not merged in, so
    // saving one below gives four built-in ones plus the new one.
    const QByteArray future = R"({"version":2,"presets":[{"id":"p","name":"Futur"}],"bundles":[]})";
    store(u"download-library"_s, future);
    loadModel();
    EXPECT_EQ(model->library(), DownloadLibrary::builtIn());
    EXPECT_EQ(model->message(), DownloadLibrary::otherVersionNotice());

    EXPECT_TRUE(TestAsync::await(model->savePreset({u"m"_s, u"Mien"_s, std::nullopt, std::nullopt, std::nullopt, u"all"_s})));
    EXPECT_EQ(stored(OfflineWeatherModel::keptAsideKey(u"download-library"_s, future)), future);
    EXPECT_EQ(stored(u"download-library"_s), model->library().json());
    EXPECT_EQ(model->library().presets.size(), 5u);

    // a failed copy aside writes nothing over the entry
    const QByteArray other = R"({"version":3})";
    // Stored before the failing writer is installed, because store() writes through the same
    // OfflineStore.
    store(u"download-library"_s, other);
    offline.setFileWriter([](const QString &, const AtomicFile::Filler &) { return false; });
    EXPECT_FALSE(TestAsync::await(model->savePreset({u"n"_s, u"Autre"_s, std::nullopt, std::nullopt, std::nullopt, u"all"_s})));
    EXPECT_EQ(stored(u"download-library"_s), other);
}

TEST_F(OfflineWeatherModelTest, AnEntryChangedBySomeoneElseIsKeptAsideToo)
{
    loadModel();
    model->update([](OfflineSettings &s) { s.hours = 72; });
    settle();
    // Unlike the broken entry above, this one decodes. It is kept aside because its bytes are not
    // those the model last wrote.
    OfflineSettings other;
    other.hours = 120;
    other.stepHours = 6;
    const QByteArray theirs = other.json();
    store(u"settings"_s, theirs);
    // The edit applies to the model's own choices. The other writer's hours and step are not
    // merged in; they survive in the copy aside.
    model->update([](OfflineSettings &s) { s.hours = 24; });
    settle();
    EXPECT_EQ(stored(OfflineWeatherModel::keptAsideKey(u"settings"_s, theirs)), theirs);
    EXPECT_EQ(stored(u"settings"_s), model->settings()->json());
}
