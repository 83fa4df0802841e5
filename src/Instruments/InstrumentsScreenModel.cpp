/*
 * Gathers what the boat, link, source, tracking and account stores hold into ready-made texts,
 * flags and row lists for QML. Store signals call the refresh functions they concern at once,
 * while a repeating clock beat calls all of them and then tells the pace. Each refresh function
 * works out new values, compares them with the members, stores them and only then emits, so a slot
 * reads the new state. User actions go the other way: they act on the stores, and the result comes
 * back through a signal, a direct refresh or the next beat.
 */
#include "Instruments/InstrumentsScreenModel.h"

#include "Core/Async.h"
#include "Account/AuthStore.h"
#include "Core/Fmt.h"
#include "Instruments/InstrumentsAIS.h"
#include "Instruments/InstrumentsText.h"
#include "Kpis/KpiEngine.h"
#include "NMEA/GPS/GPSSourceStore.h"
#include "NMEA/GPS/NMEASourcePreferences.h"
#include "NMEA/Model/NMEAGatewayPreset.h"
#include "NMEA/Net/NMEANetworkScanner.h"
#include "NMEA/UI/NMEAManualConfigModel.h"
#include "NMEA/UI/NMEAScannerModel.h"
#include "NMEA/UI/NMEASourceUse.h"
#include "NMEA/Net/NMEAConnectionManager.h"
#include "NMEA/Store/BoatDataStore.h"
#include "Shared/PhoneLocation.h"
#include "Shared/TelemetryStore.h"
#include "Tracking/TrackingService.h"

#include <QtCore/QSettings>
#include <QtCore/QVariantMap>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

/** Stores `value` and notes a change only when it differs from what `member` holds. */
template<typename T>
void instrumentsAssign(T &member, T value, bool &changed)
{
    if (member == value)
        return;
    member = std::move(value);
    // The flag is only ever raised here, never lowered, so a run of calls can share one flag and
    // end in a single signal.
    changed = true;
}

/** The user's settings, for the screens made by QML. */
QSettings &programSettings()
{
    // Made on the first call and kept until the program ends. A QSettings made without arguments
    // takes the organization and application names set on QCoreApplication, so these must be set
    // before the first call.
    static QSettings settings;
    return settings;
}

} // namespace

// m_services is declared before m_locationSettings, so it is already filled when the search paths
// are read from it. The settings program is looked for only here, so one installed later is not
// noticed by this model.
InstrumentsScreenModel::InstrumentsScreenModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_locationSettings(LocationSettings::find(m_services.settingsSearchPaths))
    , m_linkRows(new InstrumentsRowsModel(this))
    , m_liveTiles(new InstrumentsRowsModel(this))
    , m_pace(new KpiPace(this))
{
    // Both sheets' models hand a chosen source to use(), so every source picked by the user takes
    // the same path into the stores.
    const auto useSource = [this](const NMEASourceCandidate &candidate) { use(candidate); };
    m_manualModel = new NMEAManualConfigModel(m_services.link, useSource, this);
    if (m_services.scanner)
        m_scannerModel = new NMEAScannerModel(*m_services.scanner, useSource, this);
    // closeManual does nothing on a closed sheet, so this signal and use() can both ask for it.
    connect(m_manualModel, &NMEAManualConfigModel::saved, this, &InstrumentsScreenModel::closeManual);
    // The source rows depend on the link too: the mark for the source in use comes from its state
    // and current source.
    const auto relink = [this] {
        refreshLink();
        refreshSources();
    };
    connect(&m_services.link, &NMEAConnectionManager::stateChanged, this, relink);
    connect(&m_services.link, &NMEAConnectionManager::currentChanged, this, relink);
    connect(&m_services.link, &NMEAConnectionManager::reconnectCountChanged, this, relink);
    connect(&m_services.link, &NMEAConnectionManager::connectedSinceChanged, this, relink);
    // Three cards read the position source: the link card for its tone and use, the AIS card for
    // whether it shows, and the relay card. refreshLink goes first because it sets
    // m_networkSelected, which the AIS handler below compares with.
    connect(&m_services.source, &GPSSourceStore::sourceChanged, this, [this] {
        refreshLink();
        refreshAIS();
        refreshRelay(); // the AISHub switch
    });
    // Targets' figures move with each AIS sentence and show at the beat; the card itself comes
    // or goes at once.
    connect(&m_services.boat, &BoatDataStore::aisTargetsChanged, this, [this] {
        // The same condition as in refreshAIS, used to tell whether the card must come or go. With
        // this computer as the source, the first target makes it false against true and refreshes
        // at once; a second target leaves true against true and waits for the beat.
        if (m_showsAIS != (!m_services.boat.aisTargets().empty() || m_networkSelected))
            refreshAIS();
    });
    const auto relay = [this] { refreshRelay(); };
    connect(&m_services.tracking, &TrackingService::isTrackingChanged, this, relay);
    connect(&m_services.tracking, &TrackingService::stateChanged, this, relay);
    if (AuthStore *auth = m_services.auth) {
        connect(auth, &AuthStore::selectedVesselChanged, this, relay);
        connect(auth, &AuthStore::deviceKeyChanged, this, relay);
        connect(auth, &AuthStore::deviceKeyErrorChanged, this, relay);
    }
    if (PhoneLocation *location = m_services.location)
        connect(location, &PhoneLocation::authorizationChanged, this, relay);
    // Fills every member once before QML reads the properties; the beat starts only after that.
    refresh();
    scheduleTick();
}

// The services are given by position, so this list must follow the order of the members of
// Services. settingsSearchPaths is left at its empty default.
InstrumentsScreenModel::InstrumentsScreenModel(QObject *parent)
    : InstrumentsScreenModel(Services{Clock::shared(), GPSSourceStore::shared(), NMEAConnectionManager::shared(),
                                      BoatDataStore::shared(), TrackingService::shared(), programSettings(),
                                      &TelemetryStore::shared(), &KpiEngine::shared(), &AuthStore::shared(),
                                      &PhoneLocation::shared(), &NMEANetworkScanner::shared()},
                             parent)
{
}

InstrumentsScreenModel::~InstrumentsScreenModel()
{
    // The scheduled call captures `this`, so it must not outlive the model.
    m_services.clock.cancel(m_timer);
}

void InstrumentsScreenModel::scheduleTick()
{
    // Each beat asks for the next one, and m_timer holds the id of the latest request, the one the
    // destructor has to cancel.
    m_timer = m_services.clock.schedule(kTick, this, [this] { beat(); });
}

void InstrumentsScreenModel::beat()
{
    // The tiles are brought up to date before the pace tells them, so a reading that has just
    // appeared already has its tile at this beat.
    refresh();
    m_pace->tell();
    scheduleTick();
}

const QStringList &InstrumentsScreenModel::liveCatalogue()
{
    // Built once and shared by reference. The order here is the order of the tiles, and each id is
    // the key given to KpiEngine::display.
    static const QStringList ids{
        u"sog"_s,      u"cog"_s,          u"stw"_s,       u"heading"_s,      u"tws"_s,         u"twd"_s,
        u"twa"_s,      u"aws"_s,          u"awa"_s,       u"depth"_s,        u"water_temp"_s,  u"air_temp"_s,
        u"pressure"_s, u"humidity"_s,     u"heading_true"_s, u"rudder"_s,    u"roll"_s,        u"pitch"_s,
        u"rate_of_turn"_s, u"rpm"_s,      u"battery_volts"_s, u"fuel_level"_s, u"log_total"_s, u"log_trip"_s,
        u"cross_track"_s, u"sats"_s,      u"hdop"_s,      u"latitude"_s,     u"longitude"_s};
    return ids;
}

void InstrumentsScreenModel::refresh()
{
    refreshSources();
    refreshLink();
    refreshAIS();
    refreshLive();
    refreshRelay();
}

void InstrumentsScreenModel::refreshLive()
{
    const BoatDataStore &boat = m_services.boat;
    // A kind counts as present when it was received within the last kDataWindow seconds. Since
    // that depends on the time, a kind can go absent without any new data, which the beat picks
    // up.
    const std::set<NMEADataKind> present = boat.availableKinds(kDataWindow, NMEAInstant::now(m_services.clock));
    QList<InstrumentsDataKindRow> kinds;
    // Absent kinds get a row too, so the list keeps its length and order and only the `present`
    // marks move.
    for (const NMEADataKind kind : NMEADataKinds::all())
        kinds.append({.label = NMEADataKinds::label(kind), .present = present.contains(kind)});
    if (m_dataKinds != kinds) {
        m_dataKinds = std::move(kinds);
        Q_EMIT dataKindsChanged();
    }

    QStringList ids;
    if (KpiEngine *kpis = m_services.kpis) {
        for (const QString &id : liveCatalogue()) {
            // A display of "—" is taken as no value, and such an id gets no tile. Without an
            // engine the list stays empty, which also empties the origin and waypoint texts below.
            if (kpis->display(id).value != u"—"_s)
                ids.append(id);
        }
    }
    // Without a telemetry store there is no state, so both origin texts stay empty. A state that
    // holds a value also proves that the telemetry pointer is not null, which the code below
    // relies on.
    const std::optional<BoatState> state = m_services.telemetry ? std::optional(m_services.telemetry->boat()) : std::nullopt;
    QString instruments;
    QString waypoint;
    bool stale = false;
    // With no tile to show, the origin, the stale mark and the waypoint keep their empty defaults
    // and leave the card together with the tiles.
    if (!ids.isEmpty()) {
        if (state && state->instrumentsOrigin) {
            instruments = u"Instruments : %1"_s.arg(InstrumentsText::originLabel(*state->instrumentsOrigin));
            const std::optional<qint64> measuredMs = m_services.telemetry->readingsMeasuredMs();
            const auto age = ReadingAge::staleSeconds(measuredMs, m_services.clock.epochMs());
            stale = age.has_value();
            if (stale)
                instruments += u" · valeurs anciennes, mesurées "_s + ReadingAge::ago(*age, *measuredMs);
        }
        waypoint = InstrumentsText::waypointValue(boat.plotterWaypoint()).value_or(QString());
    }
    QString position;
    if (state && state->positionOrigin)
        position = u"Position affichée : %1"_s.arg(InstrumentsText::originLabel(*state->positionOrigin));
    // The tile model itself is the only store of the ids, so the comparison is made against its
    // labels. Going from sog, cog, depth to sog, depth removes the one tile at 1.
    if (liveIds() != ids) {
        std::vector<InstrumentsRowsModel::Row> tiles;
        tiles.reserve(size_t(ids.size()));
        for (const QString &id : std::as_const(ids))
            tiles.push_back({id, {}});
        m_liveTiles->setRows(std::move(tiles));
        Q_EMIT liveIdsChanged();
    }
    // One signal serves all four properties, so it is sent when at least one of them differs. The
    // comparison must come before the moves, which empty the local strings.
    if (m_instrumentsOrigin == instruments && m_plotterWaypoint == waypoint && m_positionOrigin == position
        && m_readingsStale == stale)
        return;
    m_readingsStale = stale;
    m_instrumentsOrigin = std::move(instruments);
    m_plotterWaypoint = std::move(waypoint);
    m_positionOrigin = std::move(position);
    Q_EMIT liveChanged();
}

QStringList InstrumentsScreenModel::liveIds() const
{
    QStringList ids;
    for (const InstrumentsRowsModel::Row &tile : m_liveTiles->rows())
        ids.append(tile.label);
    return ids;
}

void InstrumentsScreenModel::refreshLink()
{
    const NMEAConnectionManager &link = m_services.link;
    const BoatDataStore &boat = m_services.boat;
    const NMEAConnectionState &state = link.state();

    // The link counts as in use while it has a source and is not stopped.
    const bool linkHasSource = link.current().has_value() && state.kind() != NMEAConnectionState::Kind::Disconnected;
    // The network as position source is enough by itself, even with no link set up; a running link
    // is enough too, even while the position comes from this computer.
    const bool inUse = m_services.source.source() == GPSSourceStore::Source::Nmea || linkHasSource;
    if (m_linkInUse != inUse) {
        m_linkInUse = inUse;
        Q_EMIT linkInUseChanged();
    }

    bool cardChanged = false;
    const bool network = m_services.source.source() == GPSSourceStore::Source::Nmea;
    instrumentsAssign(m_networkSelected, network, cardChanged);
    instrumentsAssign(m_nmeaSubtitle, InstrumentsText::nmeaSubtitle(link.current(), state), cardChanged);
    instrumentsAssign(m_nmeaTone, network ? int(InstrumentsText::stateTone(state.kind())) : -1, cardChanged);
    if (cardChanged)
        Q_EMIT sourceCardChanged();

    bool stateChanged = false;
    instrumentsAssign(m_linkConnected, state.isConnected(), stateChanged);
    instrumentsAssign(m_linkStateLabel, state.label(), stateChanged);
    instrumentsAssign(m_linkTone, int(InstrumentsText::stateTone(state.kind())), stateChanged);
    // Reconnecting needs both a stopped link and a saved source. canDisconnect is worked out from
    // its negation, so the two actions are never offered together.
    const bool reconnects = state.kind() == NMEAConnectionState::Kind::Disconnected
                            && NMEASourcePreferences::saved(m_services.settings).has_value();
    instrumentsAssign(m_canReconnect, reconnects, stateChanged);
    instrumentsAssign(m_canDisconnect, !reconnects && link.current().has_value(), stateChanged);
    if (stateChanged)
        Q_EMIT linkStateChanged();

    // setRows matches rows by label, so each label must appear once and the order must stay fixed.
    // Rows without anything to tell are left out rather than shown empty.
    std::vector<InstrumentsRowsModel::Row> rows;
    if (const auto &current = link.current()) {
        rows.push_back({u"Adresse"_s, NMEATransports::label(current->transport) + u' ' + current->addressLabel()});
        if (current->likelyManufacturer)
            rows.push_back({u"Passerelle"_s, u"Probablement %1"_s.arg(*current->likelyManufacturer)});
    }
    rows.push_back({u"Débit"_s, InstrumentsText::throughput(boat.messagesPerSecond(), boat.bytesPerSecond())});
    if (const auto valid = InstrumentsText::validFrames(boat.totalMessages(), boat.invalidMessages()))
        rows.push_back({u"Trames valides"_s, *valid});
    if (const auto last = boat.lastMessageAt()) {
        // The age comes from the difference between two instants; the wall-clock time of the frame
        // is passed along for the text.
        const NMEAInstant now = NMEAInstant::now(m_services.clock);
        rows.push_back({u"Dernière trame"_s, InstrumentsText::ago(now.secondsSince(*last), last->epochMs)});
    }
    if (const auto &since = link.connectedSince()) {
        QString value = Fmt::hourMinute(since->toMSecsSinceEpoch());
        // The count is added only from the first reconnection on, so a link that never dropped
        // shows just its time.
        if (link.reconnectCount() >= 1)
            value += u" · %1 reconnexions"_s.arg(link.reconnectCount());
        rows.push_back({u"Connecté depuis"_s, value});
    }
    if (!boat.talkers().isEmpty())
        rows.push_back({u"Émetteurs"_s, InstrumentsText::talkers(boat.talkers())});
    // A full list is handed over at every refresh, and the model tells the view only the
    // differences: when only the throughput moved, one row is told.
    m_linkRows->setRows(std::move(rows));

    QString line = InstrumentsText::sentenceLine(boat.sentenceCounts());
    if (m_sentenceLine != line) {
        m_sentenceLine = std::move(line);
        Q_EMIT sentenceLineChanged();
    }
}

void InstrumentsScreenModel::refreshAIS()
{
    const BoatDataStore &boat = m_services.boat;
    // The merged position is preferred; the boat store's own serves only without a telemetry
    // store, not when the merged one is missing a value.
    const auto position = m_services.telemetry
                              ? std::pair{m_services.telemetry->boat().lat, m_services.telemetry->boat().lon}
                              : std::pair{boat.latitude(), boat.longitude()};
    QList<InstrumentsAISRow> rows;
    for (const InstrumentsAIS::Row &row : InstrumentsAIS::nearest(boat.aisTargets(), position.first, position.second))
        rows.append({.mmsi = QString::number(row.mmsi), .title = row.title, .classB = row.classB, .figures = row.figures});
    // Counts all targets held, while the rows carry only those picked by InstrumentsAIS::nearest,
    // so the count can be larger than the list.
    const int count = int(boat.aisTargets().size());
    // With the network as source the card shows even at 0 targets; otherwise it needs at least
    // one.
    const bool shows = count > 0 || m_services.source.source() == GPSSourceStore::Source::Nmea;
    if (m_aisRows == rows && m_aisCount == count && m_showsAIS == shows)
        return;
    m_aisRows = std::move(rows);
    m_aisCount = count;
    m_showsAIS = shows;
    Q_EMIT aisChanged();
}

void InstrumentsScreenModel::refreshRelay()
{
    const TrackingService &tracking = m_services.tracking;
    // Two flags for two signals: the figures can move at every beat, and their own signal keeps
    // the bindings on the slower texts from being worked out again each time. A new property must
    // raise the flag of the signal it is declared with.
    bool changed = false;
    bool figuresChanged = false;
    QString last = u"—"_s;
    // Both times are in milliseconds since the epoch, and the text takes seconds: 5000 ms apart
    // gives 5.0. Before any upload the dash stays.
    if (const auto &at = tracking.lastUploadAtMs())
        last = InstrumentsText::ago(double(m_services.clock.epochMs() - *at) / 1000.0, *at);
    instrumentsAssign(m_lastUpload, last, figuresChanged);
    instrumentsAssign(m_tracking, tracking.isTracking(), changed);
    // These defaults are the idle look, which is why the Idle case only breaks.
    QString label = u"Arrêté"_s;
    PLTone::Tone tone = PLTone::Tone::Neutral;
    switch (tracking.state().kind) {
    case TrackerState::Kind::Idle:
        break;
    case TrackerState::Kind::RequestingPermission:
        label = u"Autorisation…"_s;
        tone = PLTone::Tone::Warn;
        break;
    case TrackerState::Kind::Tracking:
        label = u"En cours"_s;
        tone = PLTone::Tone::Ok;
        break;
    case TrackerState::Kind::Degraded:
        label = u"Dégradé"_s;
        tone = PLTone::Tone::Warn;
        break;
    }
    instrumentsAssign(m_trackingLabel, label, changed);
    instrumentsAssign(m_trackingTone, int(tone), changed);
    instrumentsAssign(m_degradedMessage,
                      tracking.state().kind == TrackerState::Kind::Degraded ? tracking.state().message : QString(), changed);
    instrumentsAssign(m_sampleLabel, u"Collecte toutes les %1 s"_s.arg(tracking.sampleIntervalSec()), changed);
    instrumentsAssign(m_sendLabel, u"Envoi toutes les %1 s"_s.arg(tracking.sendIntervalSec()), changed);
    // The store counts in 64 bits and the property is an int, so the count is capped before the
    // cast: 3000000000 shows as 2147483647 rather than wrapping. sentPoints is treated the same
    // way.
    instrumentsAssign(m_queuedCount, int(std::min<qint64>(tracking.queuedCount(), std::numeric_limits<int>::max())), figuresChanged);
    instrumentsAssign(m_session,
                      tracking.isTracking() ? InstrumentsText::session(tracking.sessionDistanceNm(), tracking.sessionMaxSog())
                                            : QString(), figuresChanged);
    // The queue can be emptied only while the relay is stopped, since a running one goes on adding
    // points. confirmClearQueue checks this again when the user answers.
    instrumentsAssign(m_canClearQueue, tracking.queuedCount() >= 1 && !tracking.isTracking(), figuresChanged);
    instrumentsAssign(m_clearQueueMessage,
                      tracking.queuedCount() < 2
                          ? u"Le point en attente n’est nulle part ailleurs : il sera perdu."_s
                          : u"Les %1 en attente ne sont nulle part ailleurs : ils seront perdus."_s.arg(
                                Fmt::count(tracking.queuedCount(), u"point"_s, u"points"_s)),
                      figuresChanged);
    instrumentsAssign(m_sentPoints, int(std::min<qint64>(tracking.sentPoints(), std::numeric_limits<int>::max())), figuresChanged);

    const AuthStore *auth = m_services.auth;
    // Without an account store the vessel is absent, so the name shows as a dash and neither a key
    // nor its renewal is offered.
    const std::optional<PLVessel> vessel = auth ? auth->selectedVessel() : std::nullopt;
    instrumentsAssign(m_vesselName, vessel ? vessel->name : u"—"_s, changed);
    instrumentsAssign(m_hasDeviceKey, auth && auth->deviceKey().has_value(), changed);
    instrumentsAssign(m_canRenewKey, vessel.has_value(), changed);
    instrumentsAssign(m_deviceKeyError, auth ? auth->deviceKeyErrorText() : QString(), changed);
    const auto authorization = m_services.location ? m_services.location->authorization()
                                                   : PhoneLocation::Authorization::NotDetermined;
    instrumentsAssign(m_authorizationLabel, InstrumentsText::authorizationLabel(authorization), changed);
    // Refusal alone is not enough: the button also needs a settings program to start, or pressing
    // it would do nothing.
    instrumentsAssign(m_showsLocationSettings,
                      authorization == PhoneLocation::Authorization::Denied && m_locationSettings.has_value(), changed);
    instrumentsAssign(m_showsAISHub, m_services.source.source() == GPSSourceStore::Source::Nmea, changed);
    // Read from the settings at every refresh, so a value written there by other code shows at the
    // next beat. A key never written counts as off.
    instrumentsAssign(m_shareAISHub,
                      m_services.settings.value(QLatin1String(NMEAConnectionManager::kShareAISKey), false).toBool(), changed);
    if (changed)
        Q_EMIT relayChanged();
    if (figuresChanged)
        Q_EMIT relayFiguresChanged();
}

void InstrumentsScreenModel::requestClearQueue()
{
    setConfirmingClearQueue(true);
}

void InstrumentsScreenModel::confirmClearQueue()
{
    // The question closes first, whatever happens to the queue after it.
    setConfirmingClearQueue(false);
    if (m_services.tracking.isTracking())
        return; // started since the question: what it records now is not what the user agreed to lose
    m_services.tracking.clearQueue();
    refreshRelay(); // the queue the user emptied shows empty at once, not at the next second
}

void InstrumentsScreenModel::cancelClearQueue()
{
    setConfirmingClearQueue(false);
}

void InstrumentsScreenModel::setConfirmingClearQueue(bool value)
{
    if (m_confirmingClearQueue == value)
        return;
    m_confirmingClearQueue = value;
    Q_EMIT confirmingClearQueueChanged();
}

void InstrumentsScreenModel::reconnect()
{
    // Nothing saved means nothing to go back to, and the source and the tracker are left as they
    // are.
    const auto saved = NMEASourcePreferences::saved(m_services.settings);
    if (!saved)
        return;
    NMEASourceUse::takeIntoUse(NMEASourceCandidate::fromSaved(*saved), m_services.settings, m_services.source,
                               m_services.link);
    // Takes no source as argument, so it is called after the source store has been given the new
    // choice; select, use and disconnectLink keep the same order.
    m_services.tracking.applyGPSSource();
}

void InstrumentsScreenModel::disconnectLink()
{
    m_services.link.disconnect();
    // The position source goes back to this computer along with the stop, so the tracker is not
    // left on a network without a link. The saved source is not forgotten here, which lets
    // reconnect() return to it.
    m_services.source.setSource(GPSSourceStore::Source::Phone);
    m_services.tracking.applyGPSSource();
}

void InstrumentsScreenModel::startTracking()
{
    // No refresh is needed here or in stopTracking: the tracker's own signals are connected to
    // refreshRelay.
    m_services.tracking.start();
}

void InstrumentsScreenModel::stopTracking()
{
    m_services.tracking.stop();
}

void InstrumentsScreenModel::sendNow()
{
    // Runs on its own and is not waited for; its effect on the queue and the last upload shows
    // when refreshRelay next reads them.
    Async::spawn(m_services.tracking.flushNow());
}

void InstrumentsScreenModel::stepSampleInterval(bool up)
{
    // The last two arguments fit the 1 s step and the 1 s minimum: 5 s stepped up gives 6 s. The
    // sending stepper passes 5 and 5, so 30 s gives 35 s.
    m_services.tracking.setSampleIntervalSec(InstrumentsText::stepInterval(m_services.tracking.sampleIntervalSec(), up, 1, 1));
    // No signal for the interval is connected, so without this call the label would change only at
    // the next beat.
    refreshRelay();
}

void InstrumentsScreenModel::stepSendInterval(bool up)
{
    m_services.tracking.setSendIntervalSec(InstrumentsText::stepInterval(m_services.tracking.sendIntervalSec(), up, 5, 5));
    refreshRelay();
}

void InstrumentsScreenModel::refreshSources()
{
    std::vector<NMEASourceCandidate::Saved> recent = NMEASourcePreferences::recent(m_services.settings);
    // A stopped link keeps its source for display, but no row is then in use.
    const auto &current = m_services.link.state().kind() == NMEAConnectionState::Kind::Disconnected
                              ? std::optional<NMEASourceCandidate>()
                              : m_services.link.current();
    QList<InstrumentsSourceRow> rows;
    for (const NMEASourceCandidate::Saved &saved : recent) {
        const NMEASourceCandidate candidate = NMEASourceCandidate::fromSaved(saved);
        rows.append({.transport = NMEATransports::label(saved.transport),
                     .address = candidate.addressLabel(),
                     .maker = NMEAGatewayPreset::likelyManufacturer(saved.host, saved.port).value_or(QString()),
                     .current = current && current->id() == candidate.id()});
    }
    // Replaced even when the visible rows are unchanged, so it must come before the early return:
    // useRecent, editRecent and forgetRecent index into this list with the row the user pressed.
    m_recent = std::move(recent);
    if (m_recentSources == rows)
        return;
    m_recentSources = std::move(rows);
    Q_EMIT sourcesChanged();
}

QList<InstrumentsGatewayRow> InstrumentsScreenModel::gateways()
{
    QList<InstrumentsGatewayRow> rows;
    // Keeps the order of NMEAGatewayPreset::all(), since openGateway uses the row number as an
    // index into that same table.
    for (const NMEAGatewayPreset &preset : NMEAGatewayPreset::all())
        rows.append({.manufacturer = preset.manufacturer, .endpoint = InstrumentsText::gatewayEndpoint(preset)});
    return rows;
}

void InstrumentsScreenModel::setShareAISHub(bool share)
{
    m_services.settings.setValue(QLatin1String(NMEAConnectionManager::kShareAISKey), share);
    refreshRelay();
}

void InstrumentsScreenModel::select(bool network)
{
    const auto wanted = network ? GPSSourceStore::Source::Nmea : GPSSourceStore::Source::Phone;
    // Choosing the source already in use returns here, so the tracker is not made to apply it
    // again.
    if (m_services.source.source() == wanted)
        return;
    m_services.source.setSource(wanted);
    m_services.tracking.applyGPSSource();
}

void InstrumentsScreenModel::use(const NMEASourceCandidate &candidate)
{
    NMEASourceUse::takeIntoUse(candidate, m_services.settings, m_services.source, m_services.link);
    m_services.tracking.applyGPSSource();
    // The sheets close only after the stores have taken the source, and the full refresh then
    // shows the new state without waiting for the beat. Both calls do nothing when their sheet is
    // not open.
    closeScanner();
    closeManual();
    refresh();
}

void InstrumentsScreenModel::openScanner()
{
    if (!m_scannerModel || m_showsScanner)
        return;
    m_showsScanner = true;
    Q_EMIT sheetsChanged();
}

void InstrumentsScreenModel::closeScanner()
{
    if (!m_showsScanner)
        return;
    m_showsScanner = false;
    Q_EMIT sheetsChanged();
}

void InstrumentsScreenModel::showManual(const std::optional<NMEASourceCandidate> &initial, const QString &note)
{
    // The sheet's model is filled before the signal, so a sheet made in answer to it finds its
    // starting values.
    m_manualModel->setInitial(initial, note);
    // m_manualRequests is never set back, so each opening has a new number: the first gives 1,
    // closing gives 0, the next gives 2. Asking again while the sheet is open changes the number
    // too, so QML sees a change.
    m_manualRequest = ++m_manualRequests;
    Q_EMIT sheetsChanged();
}

void InstrumentsScreenModel::openManual()
{
    showManual(m_services.link.current(), {});
}

void InstrumentsScreenModel::closeManual()
{
    if (m_manualRequest == 0)
        return;
    m_manualRequest = 0;
    Q_EMIT sheetsChanged();
}

void InstrumentsScreenModel::useRecent(int row)
{
    // Covers an empty list as well, where no row passes. The same test guards the other actions
    // that take a row.
    if (row < 0 || size_t(row) >= m_recent.size())
        return;
    // A separate candidate is passed instead of the saved entry, because refreshSources replaces
    // m_recent while use() is still running.
    use(NMEASourceCandidate::fromSaved(m_recent[size_t(row)]));
}

void InstrumentsScreenModel::editRecent(int row)
{
    if (row < 0 || size_t(row) >= m_recent.size())
        return;
    showManual(NMEASourceCandidate::fromSaved(m_recent[size_t(row)]), {});
}

void InstrumentsScreenModel::forgetRecent(int row)
{
    if (row < 0 || size_t(row) >= m_recent.size())
        return;
    NMEASourcePreferences::forget(m_services.settings, m_recent[size_t(row)]);
    // Takes the row off the list at once and brings m_recent back in step, so the next row number
    // points at the right source.
    refreshSources();
}

void InstrumentsScreenModel::openGateway(int row)
{
    const auto &presets = NMEAGatewayPreset::all();
    if (row < 0 || size_t(row) >= presets.size())
        return;
    // Only the form is filled from the preset; nothing is connected or saved by opening it.
    showManual(presets[size_t(row)].candidate(), presets[size_t(row)].note);
}

void InstrumentsScreenModel::renewDeviceKey()
{
    if (AuthStore *auth = m_services.auth)
        Async::spawn(auth->refreshDeviceKey());
}

void InstrumentsScreenModel::openLocationSettings()
{
    if (m_locationSettings)
        LocationSettings::open(*m_locationSettings);
}
