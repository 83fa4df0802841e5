#pragma once

// The instruments card models over a real link, a tracker and a position source of the
// test's own, on virtual time.

#include "Instruments/InstrumentsScreenModel.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/Net/NMEANetFixture.h"
#include "Tracking/TrackingService.h"

#include <functional>

/** The card models over a real link, a tracker and a position source of the test's own. */
class InstrumentsScreenFixture : public NMEANetTesting::NMEANetFixture
{
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override
    {
        model.reset();
        QSettings().clear();
    }
    /** The model over the fixture's stores; `adjust` adds services. No settings program is found unless added. */
    void makeModel(const std::function<void(InstrumentsScreenModel::Services &)> &adjust = {})
    {
        InstrumentsScreenModel::Services services{time.clock(), gps, manager, store, *service, settings};
        services.settingsSearchPaths = {dir.path()};
        if (adjust)
            adjust(services);
        model = std::make_unique<InstrumentsScreenModel>(std::move(services));
    }
    [[nodiscard]] QString row(const QString &label) const
    {
        return model->linkRows()->value(label).value_or(QStringLiteral("<absent>"));
    }

    GPSSourceStore gps{std::make_unique<QSettings>(dir.filePath(QStringLiteral("gps.ini")), QSettings::IniFormat)};
    std::unique_ptr<TrackingService> service = std::make_unique<TrackingService>(TrackingService::Services{
        time.clock(), api, network, store, gps, new LocationTracker(nullptr, time.clock()), nullptr,
        [this](const QString &vesselId) -> QString { return dir.path() + QStringLiteral("/q-") + vesselId; }, {}, {}});
    std::unique_ptr<InstrumentsScreenModel> model;
};

