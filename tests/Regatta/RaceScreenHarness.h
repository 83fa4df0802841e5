#pragma once

// A signed-in regatta store on the stand-in server in virtual time, a race screen over it and
// a page-less race map engine that records every call it is given.

#include "Account/AuthStoreFixture.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Regatta/RaceScreenModel.h"
#include "Regatta/RegattaStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <utility>
#include <vector>

inline constexpr qint64 kRaceScreenNow = 1'783'238'400'000; // 2026-07-05 08:00 UTC

/** A boat of a race state at a position, or without one. */
inline RegattaBoat raceBoat(const QString &id, std::optional<double> lat = std::nullopt, std::optional<double> lng = std::nullopt,
                            std::optional<double> cog = std::nullopt)
{
    RegattaBoat boat;
    boat.vesselId = id;
    boat.name = u"Bateau "_qs + id;
    boat.lat = lat;
    boat.lng = lng;
    boat.cog = cog;
    boat.sog = lat ? std::optional<double>(6.5) : std::nullopt;
    boat.timestamp = lat ? std::optional<qint64>(kRaceScreenNow) : std::nullopt;
    boat.online = lat.has_value();
    return boat;
}

/** A race off the Glénan started at `startsAt`, with these boats. */
inline RaceState raceStateOf(std::vector<RegattaBoat> boats, double startsAt = double(kRaceScreenNow - 3'600'000))
{
    RaceState state;
    state.regatta.id = u"race-1"_qs;
    state.regatta.code = u"ABC123"_qs;
    state.regatta.name = u"Régate des Glénan"_qs;
    state.regatta.startsAt = startsAt;
    state.regatta.course = {{{47.80, -3.94}, {47.80, -3.93}},
                            {{47.78, -3.94}, {47.78, -3.93}},
                            false,
                            false,
                            {{u"m1"_qs, u"Alpha"_qs, 47.75, -3.98, u"port"_qs}, {u"m2"_qs, u"Bravo"_qs, 47.72, -3.90, u"port"_qs}}};
    state.boats = std::move(boats);
    return state;
}

/** A track of `count` points one `everyMs` apart from `from`, heading east from 47.7, -4.0. */
inline RaceTrack raceTrackOf(const QString &id, double from, int count, double everyMs, double lat = 47.7)
{
    RaceTrack track{id, {}};
    for (int i = 0; i < count; ++i)
        track.points.push_back({from + i * everyMs, lat + 0.0005 * i, -4.0 + 0.001 * i, 6.0 + 0.01 * i, 90.0});
    return track;
}

/** Loads the account's races and follows the seeded one of that name. */
inline void followSeededRace(RegattaStore &regattas, const QString &name)
{
    TestAsync::await(regattas.loadRaces());
    const auto race = std::find_if(regattas.races().begin(), regattas.races().end(),
                                   [&](const RaceSummary &each) { return each.name == name; });
    ASSERT_NE(race, regattas.races().end()) << name.toStdString();
    regattas.open(*race);
}

class RaceScreenFixture : public AuthStoreFixture
{
protected:
    void SetUp() override
    {
        AuthStoreFixture::SetUp();
        server = std::make_unique<DevServer>();
        (void)server->callTestHook(QStringLiteral("clock"), {{QStringLiteral("nowMs"), double(kRaceScreenNow)}});
        makeStore(server->baseUrl());
        signIn(server->demoEmail(), server->demoPassword());
        regattas = std::make_unique<RegattaStore>(RegattaStore::Services{*client, Clock::shared(), *store, network, {}});
        raceEngine.setPageCall([this](QString function, JSONValue arguments) -> QCoro::Task<JSONValue> {
            calls.emplace_back(function, std::move(arguments));
            co_return JSONValue(true);
        });
        raceEngine.setReady(true);
        screen = std::make_unique<RaceScreenModel>(
            RaceScreenModel::Services{*regattas, Clock::shared(), [this] { return client->weatherModels(); }});
        screen->setEngine(&raceEngine);
    }

    void TearDown() override
    {
        screen.reset();
        regattas.reset();
        server.reset();
        AuthStoreFixture::TearDown();
    }

    /** The calls of `function` the page was given, in order. */
    [[nodiscard]] std::vector<JSONValue> callsOf(const QString &function) const
    {
        std::vector<JSONValue> found;
        for (const auto &[name, arguments] : calls) {
            if (name == function)
                found.push_back(arguments);
        }
        return found;
    }

    TestAsync::VirtualTime time{kRaceScreenNow};
    std::unique_ptr<DevServer> server;
    std::unique_ptr<RegattaStore> regattas;
    MapEngine raceEngine{QStringLiteral("regatta")};
    std::vector<std::pair<QString, JSONValue>> calls;
    std::unique_ptr<RaceScreenModel> screen;
};
