#pragma once

#include "../Map/RoutingMapHarness.h"

#include "Routing/UI/RoutingScreen.h"
#include "Shared/TelemetryStore.h"
#include "Waypoints/RoutingHandoff.h"

#include <QtCore/QSemaphore>
#include <QtCore/QThread>

using namespace std::chrono_literals;

/**
 * A routing screen over the scripted store, the recording page-less engine, a telemetry store
 * and an inbox of its own, a save panel that waits for the case to answer and a file writer
 * that records what it wrote.
 */
class RoutingScreenFixture : public RoutingMapFixture
{
protected:
    RoutingScreenFixture()
    {
        windy.value = RtWindyConfig{true, QStringLiteral("https://www.windy.com/plugins/pelorin")};
        screen = std::make_unique<RoutingScreen>(*model, screenServices());
        screen->setEngine(&engine);
    }
    ~RoutingScreenFixture() override { screen.reset(); }

    RoutingScreen::Services screenServices()
    {
        return RoutingScreen::Services{
            time.clock(),
            telemetry,
            inbox,
            [this](const QString &, const QString &name, const QStringList &, FileDialogs::Done done) {
                suggestedNames.push_back(name);
                saveDone = std::move(done);
            },
            [this](const QString &path, const QByteArray &bytes) {
                const QString text = QString::fromUtf8(bytes);
                if (holdWrite)
                    holdWrite->acquire();
                writerThread = QThread::currentThread();
                savedFiles[path] = text;
                return writeSucceeds;
            },
            [this](RoutingModel &) { return mapServices(); },
        };
    }

    void ready()
    {
        engine.setReady(true);
        engine.postFromPage(QStringLiteral("{\"type\":\"ready\"}"));
        settle();
    }
    /** The store's first result, shown with the form closed. */
    void showResult()
    {
        RoutingResult result = serviceResult({eastRoute(QStringLiteral("r1"), 20)});
        model->result.set(result);
        model->routingFormOpen.set(false);
        settle();
    }
    void moveBoat(double lat, double lon)
    {
        boat.lat = lat;
        boat.lon = lon;
        telemetry.setBoat(boat);
        settle();
    }

    static RoutingErrorDescription notice(const QString &title, const QString &message = {})
    {
        RoutingErrorDescription error;
        error.title = title;
        error.message = message;
        return error;
    }

    TelemetryStore telemetry;
    RoutingHandoff inbox;
    std::vector<QString> suggestedNames;
    FileDialogs::Done saveDone;
    std::map<QString, QString> savedFiles;
    bool writeSucceeds = true;
    /** The thread the last write ran on; a write waits on `holdWrite` when there is one. */
    QThread *writerThread = nullptr;
    std::shared_ptr<QSemaphore> holdWrite;
    std::unique_ptr<RoutingScreen> screen;
};

