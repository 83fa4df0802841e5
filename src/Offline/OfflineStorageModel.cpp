/*
 * Gathers the storage figures shown for offline data and carries out the deletion of all of it.
 * Signals from the chart store lead to measure(), which starts one asynchronous run; the run reads
 * the sizes one after another, then stores them together and emits figuresChanged. Weather bytes
 * and damage text are not kept here but read from their owners at each call, so a change there
 * only needs the signal passed on. The stores are held through QPointer and may vanish first, so
 * the getters have fallback values.
 */
#include "Offline/OfflineStorageModel.h"

#include "Core/Clock.h"
#include "Offline/WeatherDownloadViewModel.h"

#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/OfflineStore.h"
#include "Offline/OfflineWeatherModel.h"

#include <QCoro/QCoroFuture>

#include <algorithm>

// Only this constructor starts the network monitor; whoever passes its own monitor to the other
// one starts it.
OfflineStorageModel::OfflineStorageModel(QObject *parent)
    : OfflineStorageModel(ChartStore::shared(), OfflineStore::shared(), NetworkMonitor::shared(), &OfflineWeatherModel::shared(),
                          parent)
{
    NetworkMonitor::shared().start();
}

OfflineStorageModel::OfflineStorageModel(ChartStore &charts, OfflineStore &store, NetworkMonitor &network,
                                         OfflineWeatherModel *weather, QObject *parent)
    : QObject(parent)
    , m_charts(&charts)
    , m_store(&store)
    , m_network(&network)
    , m_weather(weather)
{
    for (const auto signal : {&NetworkMonitor::isOnlineChanged, &NetworkMonitor::kindChanged, &NetworkMonitor::isExpensiveChanged})
        connect(&network, signal, this, &OfflineStorageModel::connectionChanged);
    connect(&store, &OfflineStore::usageChanged, this, &OfflineStorageModel::figuresChanged);
    // a chart arrived or went, an extract was made or deleted: measured again, once
    connect(&charts, &ChartStore::downloadedChanged, this, &OfflineStorageModel::measure);
    connect(&charts, &ChartStore::extractsChanged, this, &OfflineStorageModel::measure);
    if (weather)
        connect(weather, &OfflineWeatherModel::damageChanged, this, &OfflineStorageModel::figuresChanged);
    if (weather)
        m_weatherScreen = new WeatherDownloadViewModel(WeatherDownloadViewModel::Services{*weather, network, Clock::shared()}, this);
}

bool OfflineStorageModel::online() const
{
    // Without a monitor the model counts as online and, below, as not expensive.
    return !m_network || m_network->isOnline();
}

bool OfflineStorageModel::expensive() const
{
    return m_network && m_network->isExpensive();
}

QString OfflineStorageModel::connectionText() const
{
    return QStringLiteral("En ligne · ") + (m_network ? m_network->kind() : QString());
}

qint64 OfflineStorageModel::weatherBytes() const
{
    return m_store ? m_store->weatherBytes() : 0;
}

qint64 OfflineStorageModel::supportBytes() const
{
    // The three sizes are read at different moments, so files changing in between can make the
    // difference negative. A folder of 500 with 300 of archives and 150 of extracts gives 50; with
    // 250 of extracts it gives 0, not -50.
    return std::max<qint64>(0, m_chartsFolder - m_archives - m_extracts);
}

qint64 OfflineStorageModel::total() const
{
    return weatherBytes() + m_archives + m_extracts + supportBytes();
}

QString OfflineStorageModel::weatherText() const { return Fmt::bytes(weatherBytes()); }
QString OfflineStorageModel::weatherDamage() const { return m_weather ? m_weather->damageText() : QString(); }
QString OfflineStorageModel::archivesText() const { return Fmt::bytes(m_archives); }
QString OfflineStorageModel::extractsText() const { return Fmt::bytes(m_extracts); }
QString OfflineStorageModel::supportText() const { return Fmt::bytes(supportBytes()); }
QString OfflineStorageModel::totalText() const { return Fmt::bytes(total()); }

QString OfflineStorageModel::freeText() const
{
    return m_free ? Fmt::bytes(*m_free) : QString();
}

double OfflineStorageModel::gauge() const
{
    if (!m_free)
        return 0;
    // 3 GB used with 9 GB free gives 0.25. The floor of 1 avoids dividing zero by zero.
    return double(total()) / std::max(double(total()) + double(*m_free), 1.0);
}

bool OfflineStorageModel::wifiOnly() const
{
    return ChartStore::wifiOnly();
}

void OfflineStorageModel::setWifiOnly(bool wifiOnly)
{
    // An unchanged value emits nothing, so a bound control writing back what it read starts no
    // loop.
    if (wifiOnly == ChartStore::wifiOnly())
        return;
    ChartStore::setWifiOnly(wifiOnly);
    Q_EMIT wifiOnlyChanged();
}

QString OfflineStorageModel::wifiOnlySentence()
{
    return QStringLiteral("Cartes, extraits et météo de plus de ") + Fmt::bytes(25'000'000)
           + QStringLiteral(" attendent un réseau non facturé.");
}

void OfflineStorageModel::measure()
{
    // one measurement at a time; a change meanwhile asks for one more after it
    if (m_measuring) {
        // Several requests during one run collapse into a single further run.
        m_measureAgain = true;
        return;
    }
    // the stored weather read back too: files cut on disk are told here as on the weather screen
    if (m_weather)
        Async::spawn(m_weather->reloadManifest());
    Async::spawn(measureNow());
}

QFuture<qint64> OfflineStorageModel::chartsFolderBytes() const
{
    const QString folder = m_store->directory(QStringLiteral("charts"));
    // The lambda owns a copy of the path and never touches this object from the file thread. The
    // caller must have checked m_store.
    return m_store->onFileThread([folder] { return OfflineStore::size(folder); });
}

QCoro::Task<> OfflineStorageModel::measureNow()
{
    // One measurement a call, no loop: this compiler mishandles locals of a loop body across
    // suspensions. A change meanwhile starts the next one at the end.
    const QPointer<OfflineStorageModel> self(this);
    // Set before the first suspension, so a measure() call arriving while this run waits sees it.
    m_measuring = true;
    m_measureAgain = false;
    if (!m_store || !m_charts) {
        m_measuring = false;
        co_return;
    }
    co_await m_store->refreshUsage();
    // The model or a store may be destroyed during any wait. `self` is tested first because the
    // other pointers are members of the model.
    if (!self || !m_store || !m_charts)
        co_return;
    const qint64 archives = co_await m_charts->archiveBytes();
    if (!self || !m_store || !m_charts)
        co_return;
    const qint64 extracts = co_await m_charts->extractBytes();
    if (!self || !m_store)
        co_return;
    const qint64 chartsFolder = co_await chartsFolderBytes();
    if (!self || !m_store)
        co_return;
    const std::optional<qint64> free = co_await m_store->freeSpace();
    if (!self)
        co_return;
    // No suspension from here to the signal, so views never see sizes from two different runs
    // mixed.
    m_archives = archives;
    m_extracts = extracts;
    m_chartsFolder = chartsFolder;
    m_free = free;
    ++m_measurements;
    // Must be cleared before measure() below, which would otherwise just set m_measureAgain again
    // and start nothing.
    m_measuring = false;
    Q_EMIT figuresChanged();
    if (m_measureAgain)
        measure();
}

void OfflineStorageModel::deleteAll()
{
    // The flag is raised by deleteEverything() before it first waits, so a second request is
    // dropped; a direct call to deleteEverything() bypasses this check.
    if (m_deleting)
        return;
    Async::spawn(deleteEverything());
}

QCoro::Task<> OfflineStorageModel::deleteEverything()
{
    const QPointer<OfflineStorageModel> self(this);
    m_deleting = true;
    Q_EMIT deletingChanged();
    // a failure of the weather's deletion is the weather store's to tell; the charts go anyway
    if (m_weather)
        co_await m_weather->deleteStored();
    if (!self)
        co_return;
    if (m_charts)
        m_charts->removeAll();
    m_deleting = false;
    Q_EMIT deletingChanged();
    // Asked for even if no chart signal came; if one already started a run, this only queues
    // another.
    measure();
}
