/*
 * Keeps the weather choices, the preset and bundle library and the state of one download in step
 * with the map engine and the local store. load() comes first: it listens to engine events, reads
 * the stored entries once, then refreshes the manifest, the engine's state and the catalogue. A
 * change of choices or preset leads to scheduleEstimate(), while a download reports its progress
 * and end through receive(). Serial numbers discard late answers. Reading and writing choices or
 * library happens between takeTurn() and releaseTurn(), and guardedWrite() preserves stored data
 * the model does not recognise. Coroutines hold a QPointer because the model may go during a wait.
 */
#include "Offline/OfflineWeatherModel.h"

#include "Core/APIError.h"
#include "Core/Async.h"
#include "Core/BatteryMonitor.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/JSONDecode.h"
#include "Core/NetworkMonitor.h"
#include "Engine/ChartStore.h"
#include "Engine/DownloadPolicy.h"
#include "Engine/MapEngine.h"
#include "Engine/OfflineStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QPointer>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QString weatherText(const char *french)
{
    return QCoreApplication::translate("OfflineWeatherModel", french);
}

/** The catalogue of a "weatherCatalog" reply; none, and `failure` set, when it has none or it does not read. */
std::optional<WeatherCatalogInfo> catalogOf(const JSONValue &value, QString &failure)
{
    const JSONValue *members = value[u"catalog"];
    if (!members || !value.asObject() || value.asObject()->empty()) {
        failure = weatherText("Catalogue météo indisponible.");
        return std::nullopt;
    }
    try {
        return JSONDecode::record<WeatherCatalogInfo>(members->data());
    } catch (const std::exception &) {
        failure = weatherText("Catalogue météo illisible.");
        return std::nullopt;
    }
}

QString offlineCatalogText()
{
    return weatherText("Vos choix sont enregistrés. Reconnectez-vous pour voir les modèles disponibles.");
}

QString downloadRefusedText()
{
    return weatherText("Téléchargement impossible.");
}

/** {key: value}; built outside the coroutines, whose frames this compiler cannot give an initializer list. */
JSONValue argumentsOf(const QString &key, JSONValue value)
{
    JSONValue::Object members;
    members.emplace(key, std::move(value));
    return JSONValue(std::move(members));
}

// The id travels as text; receive() compares it, again as text, with the serial of the running
// download.
JSONValue downloadArguments(JSONValue settings, const QString &id)
{
    JSONValue::Object members;
    members.emplace(u"settings"_s, std::move(settings));
    members.emplace(u"downloadId"_s, id);
    return JSONValue(std::move(members));
}

QString metaStore()
{
    return QString::fromUtf16(OfflineWeatherModel::kStore);
}

} // namespace

/** The French text of a failure, as the store shows it. */
QString describeFailure(const std::exception &error);

QString describeFailure(const std::exception &error)
{
    // The most specific text wins: the engine's message, then the API's description, then what().
    // An exception with an empty what() still gives a sentence to show.
    if (const auto *engine = dynamic_cast<const EngineError *>(&error))
        return engine->message();
    if (const auto *api = dynamic_cast<const APIError *>(&error))
        return api->localizedDescription();
    const QString text = QString::fromUtf8(error.what());
    return text.isEmpty() ? weatherText("Opération impossible.") : text;
}

OfflineWeatherModel::OfflineWeatherModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    // A page that reloads or ends loses its download: nothing would ever report its end.
    connect(&m_services.engine, &MapEngine::isReadyChanged, this, [this] {
        // Readiness also changes when no download runs, at start for instance; that must raise no
        // error.
        if (m_services.engine.isReady() || !m_progress)
            return;
        // Clearing the progress first also makes runDownload() ignore an answer that still comes
        // for the lost call.
        endDownload();
        setError(weatherText("Connexion perdue pendant le téléchargement. La météo déjà téléchargée reste disponible."));
    });
}

OfflineWeatherModel::~OfflineWeatherModel()
{
    // An estimate may still be in its delay. Cancelling ends the sleep, and runEstimate() returns
    // on the cancelled token before it touches a member.
    if (m_estimateCancel)
        m_estimateCancel->cancel();
    m_services.engine.unlisten(m_listener);
}

OfflineWeatherModel &OfflineWeatherModel::shared()
{
    // lives for the whole process
    static auto *instance = new OfflineWeatherModel({MapEngine::services(), OfflineStore::shared(), NetworkMonitor::shared(),
                                                     Clock::shared(), &BatteryMonitor::shared()});
    return *instance;
}

const QString &OfflineWeatherModel::noticeSettingsKeptAside()
{
    // Translated once, at the first call, and kept: the returned reference stays valid, but a
    // language change later in the process does not reach this text. The two texts below work the
    // same way.
    static const QString text = weatherText("Vos choix météo enregistrés sont illisibles : ils sont gardés à part, intacts, "
                                   "et les choix de base les remplacent ici.");
    return text;
}

const QString &OfflineWeatherModel::saveChoicesFailedText()
{
    static const QString text = weatherText("Impossible d’enregistrer ces choix sur cet appareil.");
    return text;
}

const QString &OfflineWeatherModel::saveLibraryFailedText()
{
    static const QString text = weatherText("Enregistrement impossible : vérifiez l’espace disponible sur cet appareil.");
    return text;
}

// ---------------------------------------------------------------------------------------------
// State

void OfflineWeatherModel::setPresetId(const QString &id)
{
    if (m_presetId == id)
        return;
    m_presetId = id;
    Q_EMIT presetIdChanged();
    // The preset is part of the effective settings, so a new one can change the plan even though
    // the choices are the same.
    scheduleEstimate(false);
}

void OfflineWeatherModel::setActiveZoneId(const std::optional<QString> &id)
{
    assign(m_activeZoneId, id, &OfflineWeatherModel::activeZoneIdChanged);
}

// The pointer leads into m_library.presets, so it must not be kept across a wait or a change of
// library. An id whose preset was deleted gives null, like no preset at all.
const DownloadPreset *OfflineWeatherModel::activePreset() const
{
    if (!m_library.presetsEnabled || m_presetId.isEmpty())
        return nullptr;
    for (const DownloadPreset &preset : m_library.presets) {
        if (preset.id == m_presetId)
            return &preset;
    }
    return nullptr;
}

// What the estimate is made from: the choices with the active preset applied. m_settings itself is
// not altered, so dropping the preset brings the full choices back.
std::optional<OfflineSettings> OfflineWeatherModel::effectiveSettings() const
{
    if (!m_settings)
        return std::nullopt;
    return m_settings->applying(activePreset());
}

const DownloadBundle *OfflineWeatherModel::savedBundle() const
{
    if (!m_settings || !m_settings->bundleId)
        return nullptr;
    for (const DownloadBundle &bundle : m_library.bundles) {
        if (bundle.id == *m_settings->bundleId)
            return &bundle;
    }
    return nullptr;
}

bool OfflineWeatherModel::hasUnsavedChanges() const
{
    const DownloadBundle *bundle = savedBundle();
    // m_settings needs no test here, since savedBundle() returns a bundle only when it is set.
    // Choices linked to no saved bundle count as having no unsaved changes.
    return bundle && !m_settings->sameChoices(bundle->settings);
}

std::vector<WeatherModelInfo> OfflineWeatherModel::choices(OfflineLayer layer) const
{
    return m_catalog ? m_catalog->choices(layer) : std::vector<WeatherModelInfo>{};
}

JSONValue OfflineWeatherModel::settingsObject(const OfflineSettings &settings)
{
    // Goes through the JSON text to get a value the engine calls accept. Text that does not read
    // as an object becomes an empty object, so the engine is always sent an object.
    std::optional<JSONValue> value = JSONValue::from(settings.json());
    if (!value || !value->asObject())
        return JSONValue(JSONValue::Object{});
    return *value;
}

qint64 OfflineWeatherModel::countOf(const JSONValue *value)
{
    // Missing, non-numeric, infinite, NaN, zero and negative values all give 0, and fractions are
    // cut: 12.9 gives 12.
    const std::optional<double> number = value ? value->asDouble() : std::nullopt;
    if (!number || !std::isfinite(*number) || *number <= 0)
        return 0;
    constexpr double kLargest = 9007199254740992.0; // 2^53: every count below it is exact
    // The limit comes before the cast, because converting a double beyond the range of qint64 is
    // undefined behaviour; 1e20 gives 2^53.
    return qint64(std::trunc(std::min(*number, kLargest)));
}

QString OfflineWeatherModel::keptAsideKey(const QString &key, const QByteArray &data)
{
    // The key depends on the content: the same bytes give the same key, so they are kept aside
    // once, while different bytes get a key of their own. The first 16 hex digits carry 64 bits of
    // the hash.
    const QByteArray hash = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().left(16);
    return key + u".kept-"_s + QString::fromLatin1(hash);
}

// ---------------------------------------------------------------------------------------------
// Loading, engine events, catalogue and manifest

QCoro::Task<> OfflineWeatherModel::load()
{
    const QPointer<OfflineWeatherModel> self(this);
    // Registered once, however often load() runs. It comes before the first wait, so events during
    // loading are not missed.
    if (!m_listener) {
        m_listener = m_services.engine.listen([self](const EngineEvent &event) {
            if (self)
                self->receive(event);
        });
    }
    Async::spawn(m_services.offline.refreshFreeSpace()); // a download view shows: a fresh reading
    if (!m_loaded) {
        // Set before the wait, so a second load() meanwhile does not read the entries again. Later
        // calls refresh only the space, manifest, engine state and catalogue.
        m_loaded = true;
        co_await takeTurn();
        if (!self)
            co_return;
        std::optional<OfflineStore::Record> stored;
        std::optional<OfflineStore::Record> library;
        try {
            stored = co_await m_services.offline.read(metaStore(), QString::fromUtf16(kSettingsKey));
            if (self)
                library = co_await m_services.offline.read(metaStore(), QString::fromUtf16(kLibraryKey));
        } catch (const std::exception &) {
            // an unreadable entry reads as missing
        }
        if (!self)
            co_return;
        releaseTurn();

        OfflineSettings loaded = defaultSettings();
        // Records what the disk holds for guardedWrite(): absent when nothing was found, the bytes
        // when they were read and understood, neither when they do not decode. In that last case
        // the bytes match nothing held, so they are copied aside before the next write.
        m_heldSettings = {};
        if (!stored) {
            m_heldSettings.absent = true;
        } else {
            try {
                loaded = JSONDecode::record<OfflineSettings>(stored->data);
                m_heldSettings.data = stored->data;
            } catch (const std::exception &) {
                // kept as it is: the next write copies it aside before writing the new choices
                setMessage(noticeSettingsKeptAside());
            }
        }
        if (m_settings != loaded) {
            m_settings = loaded;
            Q_EMIT settingsChanged();
        }

        m_heldLibrary = {};
        const std::optional<JSONValue> document = library ? JSONValue::from(library->data) : std::nullopt;
        const JSONValue *value = document ? &*document : nullptr;
        if (!library)
            m_heldLibrary.absent = true;
        else if (DownloadLibrary::isOtherVersion(value))
            setMessage(DownloadLibrary::otherVersionNotice());
        else
            m_heldLibrary.data = library->data;
        setLibrary(DownloadLibrary::normalize(value));
    }

    co_await reloadManifest();
    if (!self)
        co_return;
    try {
        const JSONValue state = co_await m_services.engine.serviceValue(u"offlineState"_s, JSONValue(JSONValue::Object{}));
        if (!self)
            co_return;
        const JSONValue *prefers = state[u"prefersOffline"_s];
        // A missing or non-boolean answer counts as false.
        const bool value = prefers && prefers->asBool().value_or(false);
        assign(m_prefersOffline, value, &OfflineWeatherModel::prefersOfflineChanged);
        const JSONValue *downloading = state[u"downloading"_s];
        if (downloading && downloading->asBool() == true && !m_progress) {
            // a download the page already runs: its events count
            ++m_downloadSerial;
            m_adoptedDownload = true;
            setProgress(Progress{});
        }
    } catch (const std::exception &) {
        // Without the engine's state, loading still goes on to the catalogue.
        if (!self)
            co_return;
    }
    co_await refreshCatalog();
}

void OfflineWeatherModel::receive(const EngineEvent &event)
{
    if (event.type == u"offlineDamaged") {
        // a grid read for the map or the router did not read back as written
        Async::spawn(checkStored());
        return;
    }
    const bool progressEvent = event.type == u"offlineProgress";
    const bool doneEvent = event.type == u"offlineDone";
    if (!progressEvent && !doneEvent)
        return;
    // Events of no running download, or of another one than this store started, change nothing.
    if (!m_progress)
        return;
    const JSONValue *id = event.body[u"downloadId"_s];
    // An event without an id is accepted for the running download. With serial 3, an event naming
    // "2" is dropped, unless the download was adopted.
    const std::optional<QString> named = id ? id->asString() : std::nullopt;
    if (named && !m_adoptedDownload && *named != QString::number(m_downloadSerial))
        return;

    if (progressEvent) {
        setProgress(Progress{countOf(event.body[u"done"_s]), countOf(event.body[u"total"_s]), countOf(event.body[u"bytes"_s])});
        return;
    }
    const JSONValue *ok = event.body[u"ok"_s];
    const JSONValue *cancelled = event.body[u"cancelled"_s];
    const JSONValue *error = event.body[u"error"_s];
    // Ends the download before any text is set, so listeners to the message or error already see
    // it finished, and a new download may start.
    endDownload();
    // Success is tested first, then cancellation, then the engine's own error text. An end that
    // gives none of the three is shown as a lost connection.
    if (ok && ok->asBool() == true) {
        setError(std::nullopt);
        setMessage(weatherText("Météo téléchargée : ") + Fmt::bytes(countOf(event.body[u"bytes"_s])) + weatherText(" sur l’appareil."));
    } else if (cancelled && cancelled->asBool() == true) {
        setError(weatherText("Téléchargement annulé. La météo déjà téléchargée reste disponible."));
    } else if (error && error->asString()) {
        setError(*error->asString());
    } else {
        setError(weatherText("Connexion perdue pendant le téléchargement. La météo déjà téléchargée reste disponible."));
    }
    // Done for every outcome, because a cancelled or failed download may have changed what is
    // stored.
    Async::spawn(reloadManifest());
    Async::spawn(m_services.offline.refreshUsage());
}

QCoro::Task<> OfflineWeatherModel::reloadManifest()
{
    const QPointer<OfflineWeatherModel> self(this);
    std::optional<OfflineStore::Record> record;
    try {
        record = co_await m_services.offline.read(metaStore(), QString::fromUtf16(kManifestKey));
    } catch (const std::exception &) {
    }
    if (!self)
        co_return;
    std::optional<OfflineManifestSummary> manifest;
    if (record) {
        try {
            manifest = JSONDecode::record<OfflineManifestSummary>(record->data);
        } catch (const std::exception &) {
            // a manifest that does not read has no card of its own: the check tells its damage
        }
    }
    // A failed read also lands here as no manifest, so an old summary never stays on display. The
    // signal goes out on each reload, even when the content is the same.
    m_manifest = std::move(manifest);
    Q_EMIT manifestChanged();
    // a manifest gone or unreadable over files still stored is damage too: the page tells
    co_await checkStored();
}

QString OfflineWeatherModel::damageSentence(const StoredCheck &check)
{
    // Tested before the single case, so 1 damaged grid of 1 reads as all the weather lost. 1 of 10
    // gives the singular sentence, 3 of 10 the plural one, and no known grids counts as a total
    // loss.
    if (check.grids == 0 || check.damaged >= check.grids)
        return weatherText("La météo téléchargée est illisible sur cet ordinateur : téléchargez-la à nouveau.");
    if (check.damaged == 1)
        return weatherText("1 grille météo sur %1 est illisible sur cet ordinateur : téléchargez la météo à nouveau.").arg(check.grids);
    return weatherText("%1 grilles météo sur %2 sont illisibles sur cet ordinateur : téléchargez la météo à nouveau.")
        .arg(check.damaged)
        .arg(check.grids);
}

QCoro::Task<> OfflineWeatherModel::checkStored()
{
    // One check runs at a time. Requests made meanwhile only raise the flag, so three of them lead
    // to one more round, not three.
    if (m_checking) {
        m_checkAgain = true;
        co_return;
    }
    const QPointer<OfflineWeatherModel> self(this);
    m_checking = true;
    do {
        // Lowered before the question is sent; a request that arrives during the wait raises it
        // again and gets a fresh answer.
        m_checkAgain = false;
        std::optional<StoredCheck> damage;
        // Separates an answer without damage, which clears an earlier finding, from no answer,
        // which leaves it in place.
        bool answered = false;
        try {
            const JSONValue value = co_await m_services.engine.serviceValue(u"offlineCheck"_s, JSONValue(JSONValue::Object{}));
            if (!self)
                co_return;
            answered = true;
            const JSONValue *isStored = value[u"stored"_s];
            const StoredCheck check{countOf(value[u"grids"_s]), countOf(value[u"damaged"_s]), countOf(value[u"bytes"_s])};
            if (isStored && isStored->asBool() == true && check.damaged > 0)
                damage = check;
        } catch (const std::exception &) {
            if (!self)
                co_return;
            // a page that cannot tell leaves what the last check found
        }
        if (answered && m_damage != damage) {
            m_damage = damage;
            Q_EMIT damageChanged();
        }
    } while (m_checkAgain);
    // Nothing waits between the last test of the flag and this line, so no request can slip in
    // unseen between them.
    m_checking = false;
}

QCoro::Task<> OfflineWeatherModel::refreshCatalog()
{
    const QPointer<OfflineWeatherModel> self(this);
    if (!m_services.network.isOnline()) {
        // Only the error changes: a catalogue fetched earlier stays usable, and blockReason()
        // shows this text only when there is none.
        setCatalogError(offlineCatalogText());
        co_return;
    }
    std::optional<WeatherCatalogInfo> catalog;
    QString failure;
    try {
        const JSONValue value = co_await m_services.engine.serviceValue(
            u"weatherCatalog"_s, argumentsOf(u"offlineFallback"_s, false));
        catalog = catalogOf(value, failure);
    } catch (const std::exception &error) {
        failure = describeFailure(error);
    }
    if (!self)
        co_return;
    if (!catalog) {
        setCatalogError(failure);
        co_return;
    }
    m_catalog = std::move(catalog);
    Q_EMIT catalogChanged();
    setCatalogError(std::nullopt);
    // Needs the new catalogue in place, since the default fields are picked from it.
    proposeDefaultFields();
    // Forced because a new catalogue can change the plan of unchanged choices, and because an
    // estimate skipped while offline has already left its key behind.
    scheduleEstimate(true);
}

// ---------------------------------------------------------------------------------------------
// Estimates and downloads

void OfflineWeatherModel::scheduleEstimate(bool force)
{
    const std::optional<OfflineSettings> effective = effectiveSettings();
    // Two guards are needed: the token ends a running delay, and the new serial makes an answer
    // already on its way count for nothing.
    const auto cancelRunning = [this] {
        if (m_estimateCancel)
            m_estimateCancel->cancel();
        m_estimateCancel.reset();
        ++m_estimateSerial;
    };
    if (!effective || effective->zones.empty() || effective->fields.empty()) {
        cancelRunning();
        setEstimate(std::nullopt);
        // Forgetting the key makes a return to the same choices count as new, so the estimate
        // removed above is asked for again.
        m_lastPlanKey.clear();
        return;
    }
    const QString key = effective->planKey();
    if (!force && key == m_lastPlanKey)
        return;
    // Remembered even when the network turns out to be off below; the same choices then get an
    // estimate only through a forced call.
    m_lastPlanKey = key;
    cancelRunning();
    if (!m_services.network.isOnline()) {
        setEstimate(std::nullopt);
        return;
    }
    CancelToken cancel;
    m_estimateCancel = cancel;
    Async::spawn(runEstimate(*effective, m_estimateSerial, cancel));
}

QCoro::Task<> OfflineWeatherModel::runEstimate(OfflineSettings settings, quint64 serial, CancelToken cancel)
{
    const QPointer<OfflineWeatherModel> self(this);
    try {
        // The delay groups quick edits: each new plan cancels the one before it, so only the last
        // of a burst reaches the engine.
        co_await m_services.clock.sleep(kEstimateDelay, cancel);
    } catch (const std::exception &) {
        // an interrupted sleep counts as finished
    }
    if (!self || cancel.isCancelled() || serial != m_estimateSerial)
        co_return;
    setEstimating(true);
    std::optional<Estimate> estimate;
    try {
        const JSONValue value = co_await m_services.engine.serviceValue(
            u"offlinePlan"_s, argumentsOf(u"settings"_s, settingsObject(settings)));
        if (!self)
            co_return;
        Estimate got;
        // A count missing from the reply becomes 0 through countOf() and is not treated as a
        // failure.
        got.bytes = countOf(value[u"estimatedBytes"_s]);
        got.items = countOf(value[u"items"_s]);
        if (const JSONValue *warnings = value[u"warnings"_s]; warnings && warnings->asArray()) {
            for (const JSONValue &warning : *warnings->asArray()) {
                if (const std::optional<QString> text = warning.asString())
                    got.warnings << *text;
            }
        }
        estimate = std::move(got);
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        // A failure is kept as an estimate with an error, so blockReason() can show why the
        // download is held back.
        Estimate failed;
        failed.error = describeFailure(error);
        estimate = std::move(failed);
    }
    // an estimate of choices changed meanwhile is dropped
    if (!cancel.isCancelled() && serial == m_estimateSerial)
        setEstimate(estimate);
    setEstimating(false);
}

bool OfflineWeatherModel::isLarge() const
{
    // Strictly above the limit. Without an estimate nothing counts as large.
    return m_estimate && m_estimate->bytes > kLargeBytes;
}

std::optional<QString> OfflineWeatherModel::policyReason(std::optional<qint64> bytes) const
{
    // Uses the last free space reading without waiting for a new one; load() and download() each
    // start a refresh for later calls. An empty size means it is not known yet.
    const DownloadPolicy::Facts facts = DownloadPolicy::factsOf(m_services.network, m_services.battery,
                                                                m_services.offline.lastFreeSpace());
    return DownloadPolicy::blockReason(bytes, isLarge(), ChartStore::wifiOnly(), facts);
}

std::optional<QString> OfflineWeatherModel::blockReason() const
{
    if (!m_settings)
        return weatherText("Préparation de vos choix…");
    // Both forms are tested, so that the text names the right cause: no zone in m_settings asks
    // for a drawing, while a zone there but none here means the preset removed it. The fields
    // follow the same pattern.
    const OfflineSettings effective = m_settings->applying(activePreset());
    if (m_settings->zones.empty())
        return weatherText("Tracez une zone sur la carte.");
    if (effective.zones.empty())
        return weatherText("Ce preset ne garde aucune zone : marquez une zone comme côtière ou changez de preset.");
    if (m_settings->fields.empty())
        return weatherText("Choisissez au moins un modèle pour une donnée météo.");
    if (effective.fields.empty())
        return weatherText("Ce preset ne garde aucune donnée de ce bundle.");
    // The order of the tests is the order of the messages: choices first, then network, battery
    // and space, then the catalogue, and last a failed estimate.
    if (std::optional<QString> reason = policyReason(m_estimate ? std::optional(m_estimate->bytes) : std::nullopt))
        return reason;
    if (!m_catalog)
        return m_catalogError ? *m_catalogError : weatherText("Chargement du catalogue météo…");
    if (m_estimate && m_estimate->error)
        return m_estimate->error;
    return std::nullopt;
}

void OfflineWeatherModel::download(const std::optional<OfflineSettings> &settings)
{
    if (m_progress)
        return;
    // Settings passed in replace the current choices for this download only; the active preset
    // applies to either.
    const std::optional<OfflineSettings> chosen = settings ? settings : m_settings;
    if (!chosen)
        return;
    const OfflineSettings applied = chosen->applying(activePreset());
    if (applied.zones.empty() || applied.fields.empty())
        return;
    if (std::optional<QString> reason = policyReason(std::nullopt)) {
        setError(reason);
        return;
    }
    setError(std::nullopt);
    setMessage(std::nullopt);
    ++m_downloadSerial;
    m_adoptedDownload = false;
    // Must come before the request: receive() drops progress and end events while there is no
    // progress, and the first could arrive before the call has answered.
    setProgress(Progress{});
    Async::spawn(m_services.offline.refreshFreeSpace());
    Async::spawn(runDownload(applied, m_downloadSerial));
}

QCoro::Task<> OfflineWeatherModel::runDownload(OfflineSettings settings, quint64 serial)
{
    const QPointer<OfflineWeatherModel> self(this);
    std::optional<QString> failure;
    try {
        const JSONValue reply = co_await m_services.engine.call(
            u"offlineDownload"_s, downloadArguments(settingsObject(settings), QString::number(serial)));
        const JSONValue *ok = reply[u"ok"_s];
        // Only an explicit false is a refusal. Other replies leave the download running, and its
        // end comes later as an "offlineDone" event.
        if (reply.asObject() && ok && ok->asBool() == false) {
            const JSONValue *error = reply[u"error"_s];
            failure = error && error->asString() ? *error->asString() : downloadRefusedText();
        }
    } catch (const std::exception &error) {
        failure = describeFailure(error);
    }
    // the download ended meanwhile, or another one runs now: this answer changes nothing
    if (!self || !failure || !m_progress || serial != m_downloadSerial || m_adoptedDownload)
        co_return;
    endDownload();
    setError(failure);
}

void OfflineWeatherModel::endDownload()
{
    setProgress(std::nullopt);
    // Back to strict ids: the next download started here must match its own serial.
    m_adoptedDownload = false;
}

void OfflineWeatherModel::cancelDownload()
{
    // Only asks the engine. The progress stays until the end event arrives, so no second download
    // can start in between.
    if (m_progress)
        m_services.engine.send(u"offlineCancel"_s, JSONValue(JSONValue::Object{}));
}

QCoro::Task<> OfflineWeatherModel::setPrefersOffline(bool value)
{
    const QPointer<OfflineWeatherModel> self(this);
    // Set before the call, so the view follows at once without waiting for the engine.
    assign(m_prefersOffline, value, &OfflineWeatherModel::prefersOfflineChanged);
    try {
        co_await m_services.engine.call(u"offlinePrefer"_s, argumentsOf(u"value"_s, value));
    } catch (const std::exception &) {
        // the preference stays as set
    }
    (void)self;
}

QCoro::Task<> OfflineWeatherModel::deleteStored()
{
    const QPointer<OfflineWeatherModel> self(this);
    std::optional<QString> failure;
    try {
        co_await m_services.engine.serviceValue(u"offlineDelete"_s, JSONValue(JSONValue::Object{}));
    } catch (const std::exception &error) {
        failure = describeFailure(error);
    }
    if (!self)
        co_return;
    // A failed deletion is reported, yet the steps below still run: the offline preference is
    // turned off, and usage and manifest are read again to show what is really left.
    if (failure)
        setError(failure);
    co_await setPrefersOffline(false);
    if (!self)
        co_return;
    co_await m_services.offline.refreshUsage();
    if (!self)
        co_return;
    co_await reloadManifest();
}

// ---------------------------------------------------------------------------------------------
// The store's file work, one at a time

/** Takes the turn at once when it is free, else waits in line for releaseTurn() to hand it over. */
struct OfflineWeatherModel::TurnAwaiter
{
    OfflineWeatherModel *model;
    bool await_ready() const
    {
        // A plain flag without a lock: the line works only if the model's coroutines all run on
        // one thread. Taking a free turn does not suspend the caller.
        if (model->m_turnTaken)
            return false;
        model->m_turnTaken = true;
        return true;
    }
    // Added at the back and served from the front, so the order of asking is the order of work.
    void await_suspend(std::coroutine_handle<> waiter) const { model->m_turnWaiters.push_back(waiter); }
    void await_resume() const {}
};

QCoro::Task<> OfflineWeatherModel::takeTurn()
{
    // Whoever gets past this owes exactly one releaseTurn(), on failure too, unless the model is
    // gone.
    co_await TurnAwaiter{this};
}

void OfflineWeatherModel::releaseTurn()
{
    if (m_turnWaiters.empty()) {
        m_turnTaken = false;
        return;
    }
    // the turn passes straight to the next in line, resumed outside the work that ends here; a
    // store that goes meanwhile drops the call
    const std::coroutine_handle<> next = m_turnWaiters.front();
    m_turnWaiters.pop_front();
    // m_turnTaken stays true during the hand-over, so a newcomer arriving before the queued call
    // runs has to join the line and cannot overtake.
    QMetaObject::invokeMethod(this, [next] { next.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<> OfflineWeatherModel::guardedWrite(QString key, QByteArray data, Held *held)
{
    const QPointer<OfflineWeatherModel> self(this);
    // Taken before the first wait, so the steps that follow reach the store without going through
    // the model, which may be gone by then.
    OfflineStore &offline = m_services.offline;
    const std::optional<OfflineStore::Record> current = co_await offline.read(metaStore(), key);
    // Throws rather than returns, so the caller cannot mistake this for a finished write.
    if (!self)
        throw APIError::transport(saveChoicesFailedText());
    // With nothing stored there is nothing to preserve. Stored bytes equal to the held ones are
    // this model's own and may be replaced; anything else, including when no bytes are held, is
    // copied aside first.
    if (current && !(held->data && *held->data == current->data)) {
        // not what this store read or wrote: kept aside, untouched, before anything is written over it
        const QString aside = keptAsideKey(key, current->data);
        const std::optional<OfflineStore::Record> kept = co_await offline.read(metaStore(), aside);
        // An identical copy already there is not written twice. The copy keeps its own kind and
        // encoding, and if writing it throws, the write below is never reached and the original
        // stays.
        if (!kept || kept->data != current->data)
            co_await offline.write(metaStore(), aside, current->data, current->kind, current->encoding);
        if (!self)
            throw APIError::transport(saveChoicesFailedText());
    }
    co_await offline.write(metaStore(), key, data, u"json"_s, u"identity"_s);
    // The data is written by now, so this is no failure; only the held record, which lives in the
    // model, can no longer be updated.
    if (!self)
        co_return;
    // Updated only after a successful write, so the next one recognises these bytes as its own.
    // After a failure the old record stays and is compared with the disk again.
    held->data = data;
    held->absent = false;
}

QCoro::Task<> OfflineWeatherModel::writeSettings(OfflineSettings settings)
{
    const QPointer<OfflineWeatherModel> self(this);
    // Each edit queues its own write, so the last choices made are the last written.
    co_await takeTurn();
    if (!self)
        co_return;
    bool written = true;
    try {
        co_await guardedWrite(QString::fromUtf16(kSettingsKey), settings.json(), &m_heldSettings);
    } catch (const std::exception &) {
        written = false;
    }
    if (!self)
        co_return;
    // Comes before the error is shown, so a failed write does not hold up the next in line. The
    // choices stay in memory, and the next edit tries again.
    releaseTurn();
    if (!written)
        setError(saveChoicesFailedText());
}
