/*
 * Turns the state of one weather store, a network monitor and a clock into the texts, flags and
 * lists a QML screen draws, and hands the user's actions back to the store. Getters read the store
 * afresh on every call, so nothing has to be kept in step by hand. The constructor maps the
 * store's fine-grained signals onto a few coarse ones, one per card, and those make bound
 * properties read again. Zone rows work differently: they keep their own copy, compared with the
 * store's zones on a change. Tab, layer, search, pending confirmations and the open preset editor
 * live here and never reach the store as such.
 */
#include "Offline/WeatherDownloadViewModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Core/NetworkMonitor.h"
#include "Design/PLSizeClass.h"
#include "Offline/OfflineWeatherModel.h"
#include "Offline/PresetEditorModel.h"
#include "Offline/WeatherDownloadRules.h"
#include "Shared/NavText.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QSet>

namespace {

// Builds selector entries from numbers of hours. The value stays in hours, while the label is
// formatted from seconds: 24 is passed to the formatter as 86400.0.
QVariantList optionsOf(std::initializer_list<int> values)
{
    QVariantList options;
    for (const int value : values)
        options.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), Fmt::duration(value * 3600.0, Fmt::DurationStyle::Minutes)}});
    return options;
}

// Copies the rows into the value type QML can read, in the same order; no rows give an empty list.
QList<WeatherStoredLine> rowsOf(const std::vector<WeatherDownloadRules::Row> &rows)
{
    QList<WeatherStoredLine> list;
    for (const WeatherDownloadRules::Row &row : rows)
        list.append({.label = row.label, .value = row.value});
    return list;
}

} // namespace

// Zone rows

int WeatherZoneRows::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a view is asking for the children of a row, and rows of a flat list
    // have none.
    return parent.isValid() ? 0 : int(m_zones.size());
}

QVariant WeatherZoneRows::data(const QModelIndex &index, int role) const
{
    // An index can outlive its row, for instance after a reset to fewer zones; it then gets an
    // invalid QVariant instead of reading past the end.
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= m_zones.size())
        return {};
    const OfflineZone &zone = m_zones[size_t(index.row())];
    switch (role) {
    case IdRole: return zone.id;
    // The number is the position counted from 1, not something the zone stores. It stays right
    // without a signal of its own because show() resets the model whenever the order of ids
    // changes.
    case NumberRole: return index.row() + 1;
    case NameRole: return zone.name;
    case SizeRole: return sizeLine(zone.bounds);
    // A zone without a kind gives an empty string, which is also the value of the first entry of
    // kindOptions().
    case KindRole: return zone.kind.value_or(QString());
    case ActiveRole: return m_activeId && *m_activeId == zone.id;
    default: return {};
    }
}

QHash<int, QByteArray> WeatherZoneRows::roleNames() const
{
    return {{IdRole, "zoneId"}, {NumberRole, "number"}, {NameRole, "name"},
            {SizeRole, "sizeLine"}, {KindRole, "kind"}, {ActiveRole, "active"}};
}

QString WeatherZoneRows::sizeLine(const ZoneBounds &bounds)
{
    const auto [width, height] = bounds.sizeNm();
    const GeoPoint centre = bounds.center();
    return Fmt::formatNm(width) + QStringLiteral(" × ") + Fmt::formatNm(height) + QStringLiteral(" · ")
        + Fmt::coordinate(centre.lat, centre.lon);
}

// Chooses between a full reset and row updates by comparing ids in order. From zones a, b to b, a
// the model resets; if b is merely renamed, row 1 alone is told.
void WeatherZoneRows::show(const std::vector<OfflineZone> &zones, const std::optional<QString> &activeId)
{
    const bool sameIds = zones.size() == m_zones.size()
        && std::ranges::equal(zones, m_zones, {}, &OfflineZone::id, &OfflineZone::id);
    if (!sameIds) {
        // The copies are replaced between the begin and end calls, as Qt requires, so that views
        // drop their old indexes before the rows differ.
        beginResetModel();
        m_zones = zones;
        m_activeId = activeId;
        endResetModel();
        return;
    }
    // The new active id is in place before the first dataChanged goes out, because views answer
    // that signal by reading ActiveRole, which compares with m_activeId. The old id is kept for
    // the test below.
    const std::optional<QString> wasActive = std::exchange(m_activeId, activeId);
    for (size_t i = 0; i < zones.size(); ++i) {
        // True for the row that loses the mark and the row that gains it. When the active id goes
        // from a to b, row a gives true != false, row b gives false != true, and a row c gives
        // false != false and is left alone. An empty optional equals no id.
        const bool activeMoved = (wasActive == zones[i].id) != (activeId == zones[i].id);
        if (zones[i] == m_zones[i] && !activeMoved)
            continue;
        // The row is stored before it is announced, since a view may call data() while the signal
        // is still being delivered.
        m_zones[i] = zones[i];
        const QModelIndex at = index(int(i));
        // No roles are named, which Qt takes to mean that every role of the row may have changed.
        Q_EMIT dataChanged(at, at);
    }
}

// Screen

WeatherDownloadViewModel::WeatherDownloadViewModel(QObject *parent)
    : WeatherDownloadViewModel(Services{OfflineWeatherModel::shared(), NetworkMonitor::shared(), Clock::shared()}, parent)
{
}

// Services holds references, so the store, the network monitor and the clock must outlive this
// object. The starting network state is taken from the monitor, so the first change is compared
// with a real value.
WeatherDownloadViewModel::WeatherDownloadViewModel(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_wasOnline(services.network.isOnline())
{
    OfflineWeatherModel &weather = m_services.weather;
    using Change = void (WeatherDownloadViewModel::*)();
    // Connects one store signal to several signals of this class, emitted in the order listed. A
    // getter that starts to read another part of the store needs its notify signal added to the
    // matching list below, or its binding goes stale.
    const auto follow = [&](auto signal, std::initializer_list<Change> told) {
        // (an initializer list does not own its items: the slot keeps a copy)
        connect(&weather, signal, this, [this, changes = std::vector<Change>(told)] {
            for (const auto change : changes)
                Q_EMIT(this->*change)();
        });
    };
    using V = WeatherDownloadViewModel;
    // The data card belongs here too: model coverage depends on the zones, and the ticks depend on
    // the chosen fields, both part of the settings.
    follow(&OfflineWeatherModel::settingsChanged, {&V::setupChanged, &V::dataChanged, &V::summaryChanged});
    // frameChanged is included because tabs() shows the number of saved bundles and is notified by
    // that signal.
    follow(&OfflineWeatherModel::libraryChanged,
           {&V::frameChanged, &V::setupChanged, &V::bundlesChanged, &V::presetsChanged, &V::summaryChanged});
    follow(&OfflineWeatherModel::presetIdChanged, {&V::summaryChanged});
    follow(&OfflineWeatherModel::catalogChanged, {&V::dataChanged, &V::summaryChanged});
    follow(&OfflineWeatherModel::catalogErrorChanged, {&V::dataChanged, &V::summaryChanged});
    follow(&OfflineWeatherModel::estimateChanged, {&V::summaryChanged});
    follow(&OfflineWeatherModel::estimatingChanged, {&V::summaryChanged});
    // Bundle rows read the manifest for their onDevice flag, and the summary reads it to choose
    // between downloading and replacing.
    follow(&OfflineWeatherModel::manifestChanged, {&V::storedChanged, &V::bundlesChanged, &V::summaryChanged});
    follow(&OfflineWeatherModel::prefersOfflineChanged, {&V::storedChanged});
    follow(&OfflineWeatherModel::damageChanged, {&V::storedChanged});
    // The stored card and the bundle rows are told as well, since their buttons are closed while a
    // download runs.
    follow(&OfflineWeatherModel::progressChanged, {&V::frameChanged, &V::storedChanged, &V::bundlesChanged, &V::summaryChanged});
    follow(&OfflineWeatherModel::errorChanged, {&V::frameChanged});
    follow(&OfflineWeatherModel::messageChanged, {&V::frameChanged});
    // The zone rows are a model with signals of its own, so they are updated by a call rather than
    // by a notify signal. Both the zone list and the active id feed them, hence the two
    // connections.
    connect(&weather, &OfflineWeatherModel::settingsChanged, this, &WeatherDownloadViewModel::showZones);
    connect(&weather, &OfflineWeatherModel::activeZoneIdChanged, this, &WeatherDownloadViewModel::showZones);
    connect(&m_services.network, &NetworkMonitor::isOnlineChanged, this, [this] {
        const bool online = m_services.network.isOnline();
        // back online: the catalogue may have changed meanwhile
        if (online && !m_wasOnline)
            Async::spawn(m_services.weather.refreshCatalog());
        // Remembered after the test above, so that the catalogue is refreshed on the step from
        // offline to online and not on a repeated online notice.
        m_wasOnline = online;
        // The stored card and the bundle rows read online() for their refresh buttons, so they are
        // told along with the frame.
        Q_EMIT frameChanged();
        Q_EMIT storedChanged();
        Q_EMIT bundlesChanged();
        Q_EMIT summaryChanged();
    });
    // The store may already hold settings when this object is built, and no signal would announce
    // those.
    showZones();
}

void WeatherDownloadViewModel::showZones()
{
    // Until the store has settings the rows are shown as an empty list.
    const std::optional<OfflineSettings> &settings = m_services.weather.settings();
    m_zoneRows.show(settings ? settings->zones : std::vector<OfflineZone>{}, m_services.weather.activeZoneId());
}

// Frame

QString WeatherDownloadViewModel::error() const
{
    // The property is a plain QString, so the absence of an error reads as an empty string;
    // message() does the same.
    return m_services.weather.error().value_or(QString());
}

QString WeatherDownloadViewModel::message() const
{
    return m_services.weather.message().value_or(QString());
}

bool WeatherDownloadViewModel::downloading() const
{
    return m_services.weather.isDownloading();
}

bool WeatherDownloadViewModel::online() const
{
    return m_services.network.isOnline();
}

// Setting the present value emits nothing, which keeps a two-way binding from going round in
// circles. The other setters of view state follow the same pattern.
void WeatherDownloadViewModel::setTab(int tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    Q_EMIT viewChanged();
}

// Notified by frameChanged rather than viewChanged: the bundle count in the second label can
// change while the selected tab stays where it is.
QVariantList WeatherDownloadViewModel::tabs() const
{
    return {QVariantMap{{QStringLiteral("value"), 0}, {QStringLiteral("label"), QStringLiteral("Préparer")}},
            QVariantMap{{QStringLiteral("value"), 1},
                        {QStringLiteral("label"), WeatherDownloadRules::bundlesTab(qsizetype(m_services.weather.library().bundles.size()))}},
            QVariantMap{{QStringLiteral("value"), 2}, {QStringLiteral("label"), QStringLiteral("Presets")}}};
}

void WeatherDownloadViewModel::setConfirmDelete(bool shown)
{
    if (shown == m_confirmDelete)
        return;
    m_confirmDelete = shown;
    Q_EMIT viewChanged();
}

QString WeatherDownloadViewModel::bundleToDeleteName() const
{
    return m_bundleToDelete ? m_bundleToDelete->name : QString();
}

// The network state is read again so that the next change is measured from now. The load runs as a
// spawned task, and this method does not wait for it.
void WeatherDownloadViewModel::appear()
{
    m_wasOnline = m_services.network.isOnline();
    Async::spawn(m_services.weather.load());
}

// Closes the confirmation first and returns without waiting for the deletion; the card follows
// when the store signals its change.
void WeatherDownloadViewModel::confirmDeleteStored()
{
    setConfirmDelete(false);
    Async::spawn(m_services.weather.deleteStored());
}

// Stored weather card

bool WeatherDownloadViewModel::stored() const
{
    // damaged weather has a card even when its manifest no longer reads
    return m_services.weather.manifest().has_value() || m_services.weather.damage().has_value();
}

// Covers three cases: nothing stored gives a default card, a readable manifest gives the full card
// with any damage added, and damage without a manifest gives a card built from the damage alone.
WeatherStoredCard WeatherDownloadViewModel::storedCard() const
{
    const std::optional<OfflineManifestSummary> &manifest = m_services.weather.manifest();
    std::optional<WeatherDownloadRules::StoredDamage> damage;
    if (const std::optional<OfflineWeatherModel::StoredCheck> &check = m_services.weather.damage())
        damage = WeatherDownloadRules::StoredDamage{OfflineWeatherModel::damageSentence(*check), check->bytes};
    // The same condition as stored(), turned round; the two must agree, or the view would show an
    // empty card.
    if (!manifest && !damage)
        return {};
    // Milliseconds become seconds with their fraction kept, because the cast comes before the
    // division: 1500 gives 1.5.
    const double now = double(m_services.clock.now().toMSecsSinceEpoch()) / 1000;
    // Dereferencing damage in the second branch relies on the early return above: without a
    // manifest, damage must be set here.
    const WeatherDownloadRules::StoredCard card = manifest ? WeatherDownloadRules::storedCard(*manifest, now, damage)
                                                           : WeatherDownloadRules::damagedCard(*damage);
    // Refreshing needs the network and no running download, while deleting needs just the latter.
    return {.title = card.title,
            .symbol = card.symbol,
            .rows = rowsOf(card.rows),
            .warnings = card.warnings,
            .damage = card.damage,
            .canRefresh = online() && !downloading(),
            .canDelete = !downloading()};
}

bool WeatherDownloadViewModel::prefersOffline() const
{
    return m_services.weather.prefersOffline();
}

// Nothing is shown ahead of the store here, unlike the presets switch: the property changes when
// the store emits prefersOfflineChanged.
void WeatherDownloadViewModel::setPrefersOffline(bool prefers)
{
    Async::spawn(m_services.weather.setPrefersOffline(prefers));
}

void WeatherDownloadViewModel::dismissMessage()
{
    m_services.weather.showMessage(std::nullopt);
}

// Fetches the choices recorded with the stored weather, not those on the screen, so edits in
// progress neither change the refresh nor are lost by it. The screen's choices serve just when
// something is stored without a readable manifest.
void WeatherDownloadViewModel::refreshStored()
{
    if (const std::optional<OfflineManifestSummary> &manifest = m_services.weather.manifest())
        m_services.weather.download(manifest->settings);
    else if (const std::optional<OfflineSettings> &settings = m_services.weather.settings(); settings && stored())
        // a manifest that no longer reads names no choices: the screen's own are downloaded
        m_services.weather.download(*settings);
}

// Setup card

QString WeatherDownloadViewModel::bundleName() const
{
    const std::optional<OfflineSettings> &settings = m_services.weather.settings();
    return settings ? settings->bundleName.value_or(QString()) : QString();
}

// A name made of spaces does not count: it is trimmed for this test, though bundleName() returns
// it untrimmed. At least one zone and one field are needed as well.
bool WeatherDownloadViewModel::canSave() const
{
    const std::optional<OfflineSettings> &settings = m_services.weather.settings();
    return settings && !NavText::trimmedSpaces(settings->bundleName.value_or(QString())).isEmpty() && !settings->zones.empty()
        && !settings->fields.empty();
}

bool WeatherDownloadViewModel::canCopy() const
{
    return m_services.weather.savedBundle() != nullptr;
}

bool WeatherDownloadViewModel::unsaved() const
{
    return m_services.weather.hasUnsavedChanges();
}

QString WeatherDownloadViewModel::addZoneText() const
{
    const std::optional<OfflineSettings> &settings = m_services.weather.settings();
    return settings && !settings->zones.empty() ? QStringLiteral("Ajouter une zone") : QStringLiteral("Tracer ma zone sur la carte");
}

// Before the settings arrive, the value of a default-built OfflineSettings is used, so the control
// has something to show; stepHours() does likewise.
int WeatherDownloadViewModel::hours() const
{
    const std::optional<OfflineSettings> &settings = m_services.weather.settings();
    return int(settings ? settings->hours : OfflineSettings{}.hours);
}

int WeatherDownloadViewModel::stepHours() const
{
    const std::optional<OfflineSettings> &settings = m_services.weather.settings();
    return int(settings ? settings->stepHours : OfflineSettings{}.stepHours);
}

void WeatherDownloadViewModel::setBundleName(const QString &typed)
{
    const QString name = NavText::left(typed, kNameLength);
    // The lambda captures by reference, so update() has to run it before returning; the same holds
    // for the two hour setters.
    m_services.weather.update([&](OfflineSettings &settings) { settings.bundleName = name; });
    // the field shows what was kept, also when the cut left the choices as they were
    Q_EMIT setupChanged();
}

// canSave() holds back a plain save; a copy goes straight on to the store.
void WeatherDownloadViewModel::saveBundle(bool copy)
{
    if (!copy && !canSave())
        return;
    Async::spawn(m_services.weather.saveBundle(copy));
}

void WeatherDownloadViewModel::setHours(int hours)
{
    m_services.weather.update([&](OfflineSettings &settings) { settings.hours = hours; });
}

void WeatherDownloadViewModel::setStepHours(int stepHours)
{
    m_services.weather.update([&](OfflineSettings &settings) { settings.stepHours = stepHours; });
}

void WeatherDownloadViewModel::renameZone(const QString &id, const QString &typed)
{
    m_services.weather.updateZone(id, std::nullopt, typed, std::nullopt);
}

// The empty kind of "Non classée" is passed as a present, empty string. That keeps it distinct
// from the nullopt renameZone() passes in the same place.
void WeatherDownloadViewModel::setZoneKind(const QString &id, const QString &kind)
{
    m_services.weather.updateZone(id, std::nullopt, std::nullopt, kind);
}

void WeatherDownloadViewModel::removeZone(const QString &id)
{
    m_services.weather.removeZone(id);
    // Without this the active id would go on naming a zone that has been removed. When another
    // zone or none is active, it stays as it is.
    if (m_services.weather.activeZoneId() == id)
        m_services.weather.setActiveZoneId(std::nullopt);
}

void WeatherDownloadViewModel::focusZone(const QString &id)
{
    m_services.weather.setActiveZoneId(id);
}

// Weather data card

void WeatherDownloadViewModel::setLayer(int layer)
{
    // The value arrives from QML as a plain int, so it is bounded before the cast to the enum;
    // Current is taken as the upper limit.
    if (layer < 0 || layer > int(OfflineLayer::Current) || layer == int(m_layer))
        return;
    m_layer = OfflineLayer(layer);
    Q_EMIT dataChanged();
}

// The store is not involved: modelRows() and emptyText() apply the new text when they are next
// read.
void WeatherDownloadViewModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    Q_EMIT dataChanged();
}

// Gusts get no tab of their own, as they are offered on the rows of the wind layer.
QVariantList WeatherDownloadViewModel::layerTabs() const
{
    QVariantList tabs;
    for (const OfflineLayer layer : {OfflineLayer::Wind, OfflineLayer::Waves, OfflineLayer::Swell, OfflineLayer::Current})
        tabs.append(QVariantMap{{QStringLiteral("value"), int(layer)},
                                {QStringLiteral("label"), WeatherDownloadRules::layerTab(layer, m_services.weather.settings())}});
    return tabs;
}

bool WeatherDownloadViewModel::catalogLoaded() const
{
    return m_services.weather.catalog().has_value();
}

// This does not look at whether the catalogue is there: without an error the loading text comes
// back even after loading. It has meaning only together with catalogLoaded().
QString WeatherDownloadViewModel::catalogText() const
{
    return m_services.weather.catalogError().value_or(QStringLiteral("Chargement des modèles disponibles…"));
}

QString WeatherDownloadViewModel::emptyText() const
{
    // Stays empty while the catalogue is missing, when catalogText() has the word, and while the
    // list has at least one row.
    if (!catalogLoaded() || !WeatherDownloadRules::filtered(m_services.weather.choices(m_layer), m_search).empty())
        return {};
    // With no search text the filter cannot be the cause, so the layer itself has nothing to
    // offer; otherwise the search is what found nothing.
    return m_search.isEmpty() ? QStringLiteral("Aucun modèle téléchargeable pour cette donnée.") : QStringLiteral("Aucun modèle ne correspond.");
}

QList<WeatherModelChoice> WeatherDownloadViewModel::modelRows() const
{
    QList<WeatherModelChoice> rows;
    if (!catalogLoaded())
        return rows;
    // The ids offered for gusts are gathered once, so each row needs a lookup instead of a walk
    // through the gust list.
    QSet<QString> gusts;
    for (const WeatherModelInfo &model : m_services.weather.choices(OfflineLayer::Gust))
        gusts.insert(model.id);
    const std::optional<OfflineSettings> &settings = m_services.weather.settings();
    const std::vector<OfflineZone> zones = settings ? settings->zones : std::vector<OfflineZone>{};
    for (const WeatherModelInfo &model : WeatherDownloadRules::filtered(m_services.weather.choices(m_layer), m_search)) {
        const bool chosen = m_services.weather.isSelected(m_layer, model.id);
        const QString coverage = model.coverageOf(zones);
        const std::optional<QString> line = WeatherDownloadRules::coverageLine(coverage);
        // A model offers gusts beside its wind only if the gust layer lists the same id.
        const bool gustCapable = m_layer == OfflineLayer::Wind && gusts.contains(model.id);
        // A chosen model stays enabled even when its coverage is "none", so that it can still be
        // unticked after the zones move away from it. The gust option appears once the wind itself
        // is chosen.
        rows.append({.id = model.id,
                     .name = model.name,
                     .facts = WeatherDownloadRules::modelFacts(model),
                     .coverage = line.value_or(QString()),
                     .chosen = chosen,
                     .enabled = chosen || coverage != u"none",
                     .gustShown = chosen && gustCapable,
                     .gustChosen = m_services.weather.isSelected(OfflineLayer::Gust, model.id)});
    }
    return rows;
}

QList<WeatherStrayChoice> WeatherDownloadViewModel::strayRows() const
{
    QList<WeatherStrayChoice> rows;
    const std::optional<OfflineSettings> &settings = m_services.weather.settings();
    if (!settings)
        return rows;
    // Taken from the unfiltered choices: with the search applied, a model merely hidden by it
    // would be listed as missing from the catalogue.
    QSet<QString> offered;
    for (const WeatherModelInfo &model : m_services.weather.choices(m_layer))
        offered.insert(model.id);
    // Absence can be claimed only once the catalogue is loaded; before that the line says no more
    // than that the choice is saved.
    const QString status = catalogLoaded() ? QStringLiteral("absent du catalogue actuel") : QStringLiteral("choix enregistré");
    for (const OfflineField &field : settings->fields)
        if (field.layer == m_layer && !offered.contains(field.model))
            rows.append({.id = field.model, .text = field.model + QStringLiteral(" · ") + status});
    return rows;
}

// Leaves gusts in the same state as wind on a row that offers both. Neither chosen: both go on.
// Both chosen: both go off. Wind alone: wind goes off and gusts stay off. Gusts alone: wind goes
// on and gusts stay on.
void WeatherDownloadViewModel::tapModel(const QString &id)
{
    bool gustCapable = false;
    if (m_layer == OfflineLayer::Wind)
        for (const WeatherModelInfo &model : m_services.weather.choices(OfflineLayer::Gust))
            gustCapable = gustCapable || model.id == id;
    // Both states are read before the first toggle. Read afterwards, wind would already be
    // flipped, and the comparison below would give the opposite answer.
    const bool chosen = m_services.weather.isSelected(m_layer, id);
    const bool gustChosen = m_services.weather.isSelected(OfflineLayer::Gust, id);
    m_services.weather.toggle(m_layer, id);
    if (gustCapable && chosen == gustChosen)
        m_services.weather.toggle(OfflineLayer::Gust, id);
}

// Changes gusts alone, which is how wind can be kept without them.
void WeatherDownloadViewModel::toggleGust(const QString &id)
{
    m_services.weather.toggle(OfflineLayer::Gust, id);
}

// strayRows() lists chosen models, so for one of its ids the toggle can only take the choice away.
void WeatherDownloadViewModel::removeStray(const QString &id)
{
    m_services.weather.toggle(m_layer, id);
}

// Saved bundles card

const DownloadBundle *WeatherDownloadViewModel::bundle(const QString &id) const
{
    // The pointer returned leads into the store's library and holds only until that list changes,
    // so callers copy what they need before changing the store. An unknown id gives null.
    for (const DownloadBundle &saved : m_services.weather.library().bundles)
        if (saved.id == id)
            return &saved;
    return nullptr;
}

// A bundle counts as on the device by its id alone: its present settings are not compared with
// those that were downloaded.
QList<WeatherBundleRow> WeatherDownloadViewModel::bundles() const
{
    QList<WeatherBundleRow> rows;
    const std::optional<OfflineManifestSummary> &manifest = m_services.weather.manifest();
    for (const DownloadBundle &saved : m_services.weather.library().bundles)
        rows.append({.id = saved.id,
                     .name = saved.name,
                     .line = WeatherDownloadRules::bundleLine(saved.settings),
                     .layers = WeatherDownloadRules::layerNames(saved.settings),
                     .onDevice = manifest && manifest->settings.bundleId == saved.id,
                     .canRefresh = online() && !downloading(),
                     .canAct = !downloading()});
    return rows;
}

void WeatherDownloadViewModel::refreshBundle(const QString &id)
{
    if (const DownloadBundle *saved = bundle(id)) {
        // Copied first, because the store calls below may change the library that the pointer
        // leads into. Both then work from the same settings, so the screen shows what is being
        // fetched.
        const OfflineSettings settings = saved->settings;
        m_services.weather.replaceSettings(settings);
        m_services.weather.download(settings);
    }
}

void WeatherDownloadViewModel::editBundle(const QString &id)
{
    if (const DownloadBundle *saved = bundle(id)) {
        m_services.weather.load(DownloadBundle(*saved));
        // Goes to the "Préparer" tab, where the loaded choices can be edited.
        setTab(0);
    }
}

void WeatherDownloadViewModel::askDeleteBundle(const QString &id)
{
    if (const DownloadBundle *saved = bundle(id)) {
        // The whole bundle is copied, so the confirmation keeps its name and its target even if
        // the library changes while the question is open.
        m_bundleToDelete = *saved;
        Q_EMIT viewChanged();
    }
}

void WeatherDownloadViewModel::confirmDeleteBundle()
{
    if (!m_bundleToDelete)
        return;
    // Emptied before the deletion starts, so a second confirmation finds nothing pending and
    // returns above.
    const DownloadBundle chosen = *std::exchange(m_bundleToDelete, std::nullopt);
    Q_EMIT viewChanged();
    Async::spawn(m_services.weather.deleteBundle(chosen));
}

// Does nothing once a deletion is confirmed, so a dialog that also reports a cancel as it closes
// causes no extra signal.
void WeatherDownloadViewModel::cancelDeleteBundle()
{
    if (m_bundleToDelete) {
        m_bundleToDelete.reset();
        Q_EMIT viewChanged();
    }
}

void WeatherDownloadViewModel::newBundle()
{
    m_services.weather.newBundle();
    setTab(0);
}

// Presets card

bool WeatherDownloadViewModel::presetsEnabled() const
{
    return m_presetsAsked.value_or(m_services.weather.library().presetsEnabled);
}

QList<WeatherPresetEntry> WeatherDownloadViewModel::presets() const
{
    QList<WeatherPresetEntry> rows;
    for (const WeatherDownloadRules::PresetRow &row : WeatherDownloadRules::presetRows(m_services.weather.library()))
        rows.append({.id = row.id, .name = row.name, .summary = row.summary});
    return rows;
}

void WeatherDownloadViewModel::setPresetsEnabled(bool enabled)
{
    // Compared with the value shown, not the one in the library. If the library says off and on is
    // being saved, a switch back to off still differs from what is shown and goes through.
    if (enabled == presetsEnabled())
        return;
    Async::spawn(switchPresets(enabled));
}

QCoro::Task<> WeatherDownloadViewModel::switchPresets(bool enabled)
{
    // The coroutine can resume after this object is gone, so the guarded pointer is made before
    // the wait and tested after it, ahead of any member.
    const QPointer<WeatherDownloadViewModel> self(this);
    // the switch shows what was asked while the library is written, then what was written
    m_presetsAsked = enabled;
    Q_EMIT presetsChanged();
    co_await m_services.weather.setPresetsEnabled(enabled);
    // A later request may have replaced this one: with on asked and then off, the end of the first
    // save finds off and leaves the switch to the second.
    if (!self || m_presetsAsked != enabled)
        co_return;
    m_presetsAsked.reset();
    Q_EMIT presetsChanged();
}

void WeatherDownloadViewModel::editPreset(const QString &id)
{
    for (const DownloadPreset &preset : m_services.weather.library().presets)
        if (preset.id == id) {
            openPresetEditor(WeatherDownloadRules::presetToEdit(preset));
            return;
        }
}

void WeatherDownloadViewModel::deletePreset(const QString &id)
{
    for (const DownloadPreset &preset : m_services.weather.library().presets)
        if (preset.id == id) {
            Async::spawn(m_services.weather.deletePreset(preset));
            // Stops the loop at once, as the task just started may change the list being walked.
            return;
        }
}

void WeatherDownloadViewModel::newPreset()
{
    openPresetEditor(WeatherDownloadRules::newPreset());
}

// Keeps at most one editor open. The argument must not refer to m_editingPreset, since closing the
// previous editor resets it before the copy below is made.
void WeatherDownloadViewModel::openPresetEditor(const DownloadPreset &preset)
{
    closePresetEditor();
    m_editingPreset = preset;
    // This object is the parent, so an editor still open is destroyed together with the screen's
    // model.
    m_presetEditor = new PresetEditorModel(preset, m_services.weather, this);
    connect(m_presetEditor, &PresetEditorModel::closed, this, &WeatherDownloadViewModel::closePresetEditor);
    Q_EMIT presetEditorChanged();
}

void WeatherDownloadViewModel::closePresetEditor()
{
    // Can be reached from both the sheet and the editor's own closed signal; the later call finds
    // no editor and does nothing.
    if (!m_presetEditor)
        return;
    // The pointer is emptied before the signal, so bindings read null and let go. Deletion is left
    // to the event loop because this may be running inside a signal sent by the editor itself.
    PresetEditorModel *editor = std::exchange(m_presetEditor, nullptr);
    m_editingPreset.reset();
    Q_EMIT presetEditorChanged();
    // the sheet lets go of it first
    editor->deleteLater();
}

// Summary card

WeatherSummaryText WeatherDownloadViewModel::summary() const
{
    OfflineWeatherModel &weather = m_services.weather;
    WeatherSummaryText card;
    const DownloadLibrary &library = weather.library();
    const std::optional<OfflineWeatherModel::Progress> &progress = weather.progress();
    card.title = progress ? QStringLiteral("Téléchargement") : QStringLiteral("Récapitulatif");
    // The picker stays empty when presets are off or none exists; otherwise an entry for no preset
    // comes first.
    if (library.presetsEnabled && !library.presets.empty()) {
        card.presets.append({.id = QString(), .label = QStringLiteral("Aucun (réglages du bundle)")});
        for (const DownloadPreset &preset : library.presets)
            card.presets.append({.id = preset.id, .label = preset.displayName()});
    }
    card.presetId = weather.presetId();
    // Without effective settings hasSettings stays false and the count texts stay empty.
    if (const std::optional<OfflineSettings> effective = weather.effectiveSettings()) {
        card.hasSettings = true;
        card.zones = QString::number(effective->zones.size());
        card.models = QString::number(effective->modelCount());
        card.hours = QString::number(effective->hours);
        card.line = WeatherDownloadRules::summaryLine(*effective);
    }
    card.presetNote = WeatherDownloadRules::presetNote(library, weather.presetId()).value_or(QString());
    const std::optional<OfflineWeatherModel::Estimate> &estimate = weather.estimate();
    // An estimate that ended in error is treated as none, so no volume or file count is shown for
    // it.
    if (estimate && !estimate->error) {
        card.hasEstimate = true;
        card.volume = QStringLiteral("≈ ") + Fmt::bytes(estimate->bytes);
        card.files = WeatherDownloadRules::counted(estimate->items, u"fichier", u"fichiers");
        card.warnings = estimate->warnings;
    }
    // The waiting state shows only while there is no good estimate to display; a usable one stays
    // visible during a new calculation.
    card.estimating = (!estimate || estimate->error) && weather.estimating();
    const std::optional<QString> reason = weather.blockReason();
    // While a download runs, the button is closed but no reason is given, since the progress
    // explains it.
    card.blockReason = progress ? QString() : reason.value_or(QString());
    card.canDownload = !progress && !reason;
    card.downloadTitle = weather.manifest() ? QStringLiteral("Télécharger et remplacer") : QStringLiteral("Télécharger");
    if (progress) {
        // The total can still be zero at the start, so the division is skipped, the bar stays at 0
        // and a preparing text stands in for the percentage. With 3 of 12 files done, the fraction
        // is 0.25 and 25 goes to the formatter.
        const bool counted = progress->total >= 1;
        card.fraction = counted ? double(progress->done) / double(progress->total) : 0.0;
        card.percent = counted ? Fmt::percentScaled(double(progress->done) / double(progress->total) * 100)
                               : QStringLiteral("Préparation…");
        card.received = Fmt::bytes(progress->bytes);
        card.note = QString::number(progress->done) + QStringLiteral(" / ")
                    + WeatherDownloadRules::counted(progress->total, u"fichier", u"fichiers")
                    + QStringLiteral(". Gardez le programme ouvert : la météo se télécharge tant qu’il reste ouvert.");
    }
    card.downloading = progress.has_value();
    return card;
}

// Given as a double because QML numbers are doubles, exact for whole bytes up to 2^53. No estimate
// gives an invalid QVariant, which QML sees as undefined.
QVariant WeatherDownloadViewModel::estimateBytes() const
{
    const std::optional<OfflineWeatherModel::Estimate> &estimate = m_services.weather.estimate();
    return estimate ? QVariant(double(estimate->bytes)) : QVariant();
}

void WeatherDownloadViewModel::choosePreset(const QString &id)
{
    // The preset is set before the estimate is scheduled, so that the new choice is what gets
    // estimated.
    m_services.weather.setPresetId(id);
    m_services.weather.scheduleEstimate(false);
}

void WeatherDownloadViewModel::download()
{
    // No settings are passed, unlike in the refresh methods: the store decides what to fetch.
    m_services.weather.download();
}

void WeatherDownloadViewModel::cancelDownload()
{
    m_services.weather.cancelDownload();
}

bool WeatherDownloadViewModel::regular(double width)
{
    return PLSizeClass::regular(width);
}

QVariantList WeatherDownloadViewModel::horizonOptions()
{
    // Whole hours, in the unit setHours() takes; stepOptions() does the same for setStepHours().
    return optionsOf({24, 48, 72, 120});
}

QVariantList WeatherDownloadViewModel::stepOptions()
{
    return optionsOf({1, 3, 6});
}

QVariantList WeatherDownloadViewModel::kindOptions()
{
    // The values are what setZoneKind() receives and KindRole returns, so a changed value here
    // must match the kinds kept in zones; the labels are free.
    return {QVariantMap{{QStringLiteral("value"), QString()}, {QStringLiteral("label"), QStringLiteral("Non classée")}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("coastal")}, {QStringLiteral("label"), QStringLiteral("Côtière")}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("offshore")}, {QStringLiteral("label"), QStringLiteral("Au large")}}};
}
