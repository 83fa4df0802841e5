#pragma once

#include "Core/CancelToken.h"
#include "Kpis/KpiPolar.h"

#include <QCoro/QCoroTask>
#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <optional>

class APIClient;
class Clock;

/**
 * The polar and the sail chart of the vessel the KPIs are computed for, from the vessel's
 * performance workspace on the server ("vessels/{id}/performance"): fetched when the vessel
 * changes and then every 600 s on the clock. The last pair received for each vessel is kept
 * in the device settings ("pl.kpi.polar.<vessel id>") and shown at once when that vessel is
 * chosen again. A polar too small to interpolate leaves both empty; a polar or sail chart
 * that is malformed (ragged rows, axes not strictly increasing, negative or non-finite
 * speeds) is refused with its whole reply, like a failed request: the last good pair stays.
 * Failures are silent. Main thread only.
 */
class PolarProvider : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kRefreshInterval{600};
    static constexpr double kTimeout = 20;
    /** Followed by the vessel id: the device copy of that vessel's last pair. */
    static constexpr char16_t kCachePrefix[] = u"pl.kpi.polar.";

    PolarProvider(APIClient &api, Clock &clock, QObject *parent = nullptr);
    ~PolarProvider() override;

    /** The program's instance over the shared client and clock. */
    [[nodiscard]] static PolarProvider &shared();

    /**
     * Serves a vessel: shows its device copy at once and fetches from the server at once and
     * then every 600 s. The vessel already served changes nothing; none is reset().
     */
    void start(const std::optional<QString> &vesselId);
    /** Stops fetching and empties the provider; the device copies stay. */
    void reset();

    [[nodiscard]] const std::optional<QString> &vesselId() const { return m_vesselId; }
    [[nodiscard]] const std::optional<KpdOdaza> &polar() const { return m_polar; }
    [[nodiscard]] const std::optional<KpiSailChart> &sailchart() const { return m_sailchart; }
    /** When a server reply was last applied; a change of vessel keeps it. */
    [[nodiscard]] const std::optional<QDateTime> &loadedAt() const { return m_loadedAt; }

Q_SIGNALS:
    void polarChanged();
    void sailchartChanged();
    void loadedAtChanged();

private:
    QCoro::Task<> run(CancelToken token);
    QCoro::Task<> refresh(CancelToken token);
    void setPair(std::optional<KpdOdaza> polar, std::optional<KpiSailChart> sailchart);
    void setLoadedAt(std::optional<QDateTime> loadedAt);

    APIClient &m_api;
    Clock &m_clock;
    CancelToken m_task;
    std::optional<QString> m_vesselId;
    std::optional<KpdOdaza> m_polar;
    std::optional<KpiSailChart> m_sailchart;
    std::optional<QDateTime> m_loadedAt;
};
