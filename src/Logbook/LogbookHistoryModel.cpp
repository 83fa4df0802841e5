#include "Logbook/LogbookHistoryModel.h"

#include "Core/APIClient.h"
#include "Core/AtomicFile.h"
#include "Core/JSONDecode.h"
#include "Core/PoolWork.h"
#include "Core/StorageRoot.h"
#include "Logbook/LogbookAnalysis.h"
#include "Logbook/LogbookStore.h"

#include <QtCore/QPointer>

namespace {

using HistoryPoints = std::vector<LogbookHistoryPoint>;

/** The points of a reply or a cache file; none when they do not read as a list of points. */
std::optional<HistoryPoints> decodeHistory(const QByteArray &bytes)
{
    try {
        return JSONDecode::decode<HistoryPoints>(bytes);
    } catch (...) {
        return std::nullopt; // a torn, foreign or truncated copy is as good as none
    }
}

/** Decodes a reply off the main thread and, when it holds points, keeps its bytes as the disk copy. */
QCoro::Task<std::optional<HistoryPoints>> adoptReply(QByteArray body, QString file)
{
    // Tasks are awaited from named locals: temporaries in an await expression are not safe with GCC 12.
    QCoro::Task<std::optional<HistoryPoints>> decoding =
        PoolWork::run([body = std::move(body), file]() -> std::optional<HistoryPoints> {
            std::optional<HistoryPoints> points = decodeHistory(body);
            if (points && !points->empty())
                (void)AtomicFile::write(file, body); // a failed copy only costs a later offline visit
            return points;
        });
    std::optional<HistoryPoints> points = co_await std::move(decoding);
    co_return points;
}

/** The disk copy's points, read off the main thread; none when missing or unreadable. */
QCoro::Task<std::optional<HistoryPoints>> readHistoryCopy(QString file)
{
    QCoro::Task<std::optional<HistoryPoints>> reading = PoolWork::run([file]() -> std::optional<HistoryPoints> {
        const auto bytes = AtomicFile::read(file);
        return bytes ? decodeHistory(*bytes) : std::nullopt;
    });
    std::optional<HistoryPoints> points = co_await std::move(reading);
    co_return points;
}

} // namespace

LogbookHistoryModel::LogbookHistoryModel(LogbookOuting outing, QObject *parent)
    : LogbookHistoryModel(std::move(outing),
                          Services{APIClient::shared(), LogbookStore::shared(),
                                   StorageRoot::shared().root() + QStringLiteral("/logbook")},
                          parent)
{
}

LogbookHistoryModel::LogbookHistoryModel(LogbookOuting outing, Services services, QObject *parent)
    : QObject(parent)
    , m_outing(std::move(outing))
    , m_services(std::move(services))
{
}

LogbookHistoryModel::~LogbookHistoryModel()
{
    m_running.cancel();
}

void LogbookHistoryModel::setVesselId(std::optional<QString> vesselId)
{
    if (m_vesselId == vesselId)
        return;
    m_vesselId = std::move(vesselId);
    Q_EMIT vesselIdChanged();
}

void LogbookHistoryModel::setVesselIdText(const QString &vesselId)
{
    setVesselId(vesselId.isEmpty() ? std::nullopt : std::optional(vesselId));
}

QString LogbookHistoryModel::cacheFile(const QString &source) const
{
    return LogbookCache::url(m_services.cacheFolder, LogbookHistory::cacheName(m_vesselId.value_or(QString()),
                                                                                m_outing.startTs, m_outing.endTs, source));
}

void LogbookHistoryModel::cancel()
{
    m_running.cancel();
    setLoading(false);
}

void LogbookHistoryModel::reload()
{
    Async::spawn(loadTrace());
}

QCoro::Task<> LogbookHistoryModel::loadTrace()
{
    if (!m_vesselId)
        co_return;
    // Only the newest load may touch the page: the one in flight is cancelled and ends quietly.
    m_running.cancel();
    m_running = CancelToken();
    const CancelToken token = m_running;
    const QPointer<LogbookHistoryModel> self(this);
    setLoading(true);
    setError(std::nullopt);

    const QString vesselId = *m_vesselId;
    const QString source = m_services.store.positionSource();
    const QString file = cacheFile(source);
    const qint64 start = m_outing.startTs;
    const qint64 end = m_outing.endTs;
    const APIClient::Query query{{QStringLiteral("start"), QString::number(start)},
                                 {QStringLiteral("end"), QString::number(end)},
                                 {QStringLiteral("resolution"), LogbookAnalysis::resolution(start, end, source)},
                                 {QStringLiteral("source"), source}};
    std::optional<HistoryPoints> received;
    try {
        QByteArray body = co_await m_services.client.data(
            QStringLiteral("vessels/") + APIClient::segment(vesselId) + QStringLiteral("/history"), query, kTimeout, token,
            m_services.replyLimit);
        received = co_await adoptReply(std::move(body), file);
    } catch (...) {
        // Any failure, the size limit included, falls back to the disk copy below.
    }
    // A load replaced by a newer one, or whose page went, has nothing left to say.
    if (token.isCancelled() || !self)
        co_return;
    if (received && !received->empty()) {
        setPoints(std::move(*received));
        setLoading(false);
        co_return;
    }
    std::optional<HistoryPoints> copy = co_await readHistoryCopy(file);
    if (token.isCancelled() || !self)
        co_return;
    if (copy && !copy->empty())
        setPoints(std::move(*copy));
    else
        setError(kLoadFailedText);
    setLoading(false);
}

std::vector<LogbookTracePoint> LogbookHistoryModel::trace() const
{
    return LogbookHistory::trace(m_outing, m_points);
}

std::vector<LogbookChartPoint> LogbookHistoryModel::chartData() const
{
    return LogbookHistory::chartData(m_points, m_outing.startTs);
}

void LogbookHistoryModel::setPoints(std::vector<LogbookHistoryPoint> points)
{
    m_points = std::move(points);
    Q_EMIT pointsChanged();
}

void LogbookHistoryModel::setLoading(bool value)
{
    if (m_loading == value)
        return;
    m_loading = value;
    Q_EMIT loadingChanged();
}

void LogbookHistoryModel::setError(std::optional<QString> value)
{
    if (m_error == value)
        return;
    m_error = std::move(value);
    Q_EMIT errorChanged();
}
