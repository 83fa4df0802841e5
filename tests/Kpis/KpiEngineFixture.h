/*
 * Wires a KPI engine to stores that live and die with one test and share one virtual clock. A test
 * derives from the struct, passes NMEA sentences to feed, then reads the engine. The vessel
 * selection is plain data that the engine asks for through a callback, so a test sets it before it
 * activates the engine. Preferences, navigation data and interface state get separate places in a
 * temporary folder.
 */
#pragma once

#include "Core/APIClient.h"
#include "Kpis/KpiEngine.h"
#include "Kpis/KpiHistory.h"
#include "Kpis/PolarProvider.h"
#include "Kpis/UiStateSync.h"
#include "NMEA/Parser/NMEA0183Parser.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/MobTargetStore.h"
#include "Shared/NavDataStore.h"
#include "Shared/PreferencesStore.h"
#include "Shared/TelemetryStore.h"

#include "Support/DevServer.h"
#include "Support/TestAsync.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>

/** A KPI engine over its own stores and a local NMEA feed; the server runs on loopback. */
struct KpiEngineStores
{
    static constexpr qint64 kStart = 1'718'884'800'000; // 2024-06-20T12:00:00Z

    /** Parses each line into the feed's store, then merges the boat state. */
    void feed(std::initializer_list<const char *> sentences)
    {
        for (const char *sentence : sentences) {
            local.markMessage(true, NMEAInstant::now(time.clock()));
            // A sentence that does not parse fails the test and leaves feed at once, so the
            // refresh below is not reached.
            ASSERT_TRUE(NMEA0183Parser::parse(QString::fromLatin1(sentence), local, NMEAInstant::now(time.clock())))
                << sentence;
        }
        telemetry.refresh();
    }

    // Members are built in this order and destroyed in reverse. Later ones take earlier ones in
    // their initialisers, so moving one up could hand it an object not yet built.
    DevServer server;
    QTemporaryDir folder;
    TestAsync::VirtualTime time{kStart};
    APIClient client{time.clock()};
    BoatDataStore local;
    TelemetryStore telemetry{{nullptr, &local, nullptr, &time.clock(), nullptr}};
    KpiHistory history{client, telemetry, time.clock()};
    PolarProvider polar{client, time.clock()};
    PreferencesStore preferences{client, time.clock(), folder.filePath(QStringLiteral("prefs"))};
    NavDataStore nav{{client, time.clock(), [] { return std::optional<QString>(); }, folder.filePath(QStringLiteral("nav"))}};
    UiStateSync uiState{{client, time.clock(), folder.filePath(QStringLiteral("ui"))}};
    std::optional<QString> selected;
    MobTargetStore mob;
    KpiEngine engine{{&telemetry, &local, &nav, &preferences, &history, &polar, &uiState, &time.clock(),
                      [this] { return selected; }, &mob}};
};
