/*
 * Holds the polar and sail chart of one vessel, filled first from the device copy and then from a
 * repeating request to the server. start() sets the vessel, shows the cached pair and spawns
 * run(), which alternates refresh() and a sleep until its token is cancelled. Cached and fetched
 * pairs both have to pass isMalformed() before setPair() takes them. The provider or its vessel
 * may change while a request is on its way, so refresh() checks both again before it applies a
 * reply.
 */
#include "Kpis/PolarProvider.h"

#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/JSONEncode.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>

namespace {

/** The workspace members the provider reads; every other member is ignored. */
struct PolarWorkspace
{
    std::optional<KpdOdaza> polar;
    std::optional<KpiSailChart> sailchart;

    static PolarWorkspace decode(const JSONDecode::Object &o)
    {
        return {o.optional<KpdOdaza>("polar"), o.optional<KpiSailChart>("sailchart")};
    }
    [[nodiscard]] JSONValue toJSON() const { return JSONEncode::object({{"polar", polar}, {"sailchart", sailchart}}); }

    /** A pair that would not interpolate or whose sail chart lies off the polar's grid. */
    [[nodiscard]] bool isMalformed() const
    {
        // The sail chart is held against the grid only when the polar is usable; with a sound
        // polar that is too small, refresh() drops both anyway.
        return polar && (!polar->isSound() || (polar->isUsable() && sailchart && !sailchart->fits(*polar)));
    }
};

/** The server's reply. */
struct PolarEnvelope
{
    std::optional<PolarWorkspace> workspace;

    static PolarEnvelope decode(const JSONDecode::Object &o) { return {o.optional<PolarWorkspace>("workspace")}; }
};

QString polarCacheKey(const QString &vesselId)
{
    return QString::fromUtf16(PolarProvider::kCachePrefix) + vesselId;
}

/** The device copy of a vessel; none when there is none or it does not read. */
std::optional<PolarWorkspace> polarCached(const QString &vesselId)
{
    const QByteArray data = QSettings().value(polarCacheKey(vesselId)).toByteArray();
    if (data.isEmpty())
        return std::nullopt;
    // A copy that does not decode counts as no copy, so the vessel starts empty until a reply
    // arrives.
    try {
        PolarWorkspace cached = JSONDecode::decode<PolarWorkspace>(data);
        if (cached.isMalformed())
            return std::nullopt;
        return cached;
    } catch (const JSONDecodeError &) {
        return std::nullopt;
    }
}

} // namespace

PolarProvider::PolarProvider(APIClient &api, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_clock(clock)
{
}

PolarProvider::~PolarProvider()
{
    m_task.cancel();
}

PolarProvider &PolarProvider::shared()
{
    // Lives as long as the process.
    static PolarProvider *instance = new PolarProvider(APIClient::shared(), Clock::shared());
    return *instance;
}

void PolarProvider::start(const std::optional<QString> &vesselId)
{
    if (!vesselId) {
        reset();
        return;
    }
    if (m_vesselId == vesselId)
        return;
    // Set before run() is spawned, because refresh() takes the id from this member.
    m_vesselId = vesselId;
    std::optional<PolarWorkspace> cached = polarCached(*vesselId);
    // Without a device copy both members are emptied, so the previous vessel's polar does not stay
    // on show under the new id.
    setPair(cached ? std::move(cached->polar) : std::nullopt, cached ? std::move(cached->sailchart) : std::nullopt);
    m_task.cancel();
    // The earlier loop keeps the cancelled token; the new loop needs one of its own.
    m_task = CancelToken();
    Async::spawn(run(m_task));
}

void PolarProvider::reset()
{
    m_task.cancel();
    m_vesselId.reset();
    setPair(std::nullopt, std::nullopt);
    setLoadedAt(std::nullopt);
}

QCoro::Task<> PolarProvider::run(CancelToken token)
{
    const QPointer<PolarProvider> self(this);
    // Taken while the provider exists: after a wait it may be gone, and m_clock could no longer be
    // read through it.
    Clock &clock = m_clock;
    while (!token.isCancelled()) {
        if (self)
            co_await self->refresh(token);
        try {
            // The sleep begins once refresh() has ended, so a reply that takes 5 s puts the next
            // request 605 s after this one.
            co_await clock.sleep(kRefreshInterval, token);
        } catch (const CancelledError &) {
            co_return;
        }
    }
}

QCoro::Task<> PolarProvider::refresh(CancelToken token)
{
    if (!m_vesselId)
        co_return;
    const QPointer<PolarProvider> self(this);
    // A copy, since m_vesselId may change during the request and is compared with it afterwards.
    const QString vesselId = *m_vesselId;
    PolarEnvelope reply;
    try {
        reply = co_await m_api.get<PolarEnvelope>(QStringLiteral("vessels/") + APIClient::segment(vesselId)
                                                       + QStringLiteral("/performance"),
                                                   {}, kTimeout, token);
    } catch (const APIError &) {
        co_return; // what is shown stays; the next turn asks again
    }
    if (!self || self->m_vesselId != vesselId)
        co_return; // came after a change of vessel
    // A reply without a workspace counts as an empty pair and clears what is shown, unlike a
    // malformed one, which changes nothing.
    PolarWorkspace pair = reply.workspace.value_or(PolarWorkspace{});
    if (pair.isMalformed())
        co_return;
    if (!pair.polar || !pair.polar->isUsable()) {
        pair.polar.reset();
        pair.sailchart.reset();
    }
    // An empty pair is written too, replacing an older copy that would otherwise reappear at the
    // next start().
    QSettings().setValue(polarCacheKey(vesselId), pair.toJSON().data());
    self->setPair(std::move(pair.polar), std::move(pair.sailchart));
    self->setLoadedAt(self->m_clock.now());
}

void PolarProvider::setPair(std::optional<KpdOdaza> polar, std::optional<KpiSailChart> sailchart)
{
    // Compared before the moves, and signalled after both members are set, so a slot sees the
    // polar with its own sail chart.
    const bool polarChanges = polar != m_polar;
    const bool sailchartChanges = sailchart != m_sailchart;
    m_polar = std::move(polar);
    m_sailchart = std::move(sailchart);
    if (polarChanges)
        Q_EMIT polarChanged();
    if (sailchartChanges)
        Q_EMIT sailchartChanged();
}

void PolarProvider::setLoadedAt(std::optional<QDateTime> loadedAt)
{
    if (loadedAt == m_loadedAt)
        return;
    m_loadedAt = std::move(loadedAt);
    Q_EMIT loadedAtChanged();
}
