/*
 * Keeps the regatta screens in step with the store: commands from QML go down to it, and its
 * change signals come back as signals of these models, whose getters read the store afresh. The
 * store's selection decides what is shown, since selectionChanged() makes the race model when a
 * race is selected and drops it when none is. Inside a race, the panel and editing flags of the
 * screen model likewise make and drop the sheets. A sheet or race being closed is deleted from the
 * event loop, after the signal that lets its view go. The list screen may get its services after
 * construction, and start() then catches up.
 */
#include "Regatta/UI/RegattaScreenModel.h"

#include "Chat/MediaImageCache.h"
#include "Chat/PLPasteboard.h"
#include "Core/APIClient.h"
#include "Core/Async.h"
#include "Core/Clock.h"
#include "Engine/MapEngine.h"
#include "Regatta/RaceMapController.h"
#include "Regatta/RaceReplay.h"
#include "Regatta/RaceScreenModel.h"
#include "Regatta/RegattaStore.h"
#include "Regatta/UI/RaceBoardModel.h"
#include "Regatta/UI/RaceChatSheetModel.h"
#include "Regatta/UI/RaceFormSheetModel.h"
#include "Regatta/UI/RaceInfoSheetModel.h"
#include "Regatta/UI/RaceShareSheetModel.h"
#include "Regatta/UI/RegattaScreenRules.h"
#include "Shared/TelemetryStore.h"

#include <QtQml/QQmlEngine>

#include <algorithm>

RaceJoinSheetModel::RaceJoinSheetModel(RegattaStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    // canJoin() depends on the store's busy flag and error() on its text, so both signals are
    // passed on as the sheet's single changed().
    connect(&store, &RegattaStore::busyChanged, this, &RaceJoinSheetModel::changed);
    connect(&store, &RegattaStore::errorChanged, this, &RaceJoinSheetModel::changed);
}

void RaceJoinSheetModel::setCode(const QString &typed)
{
    const QString code = RegattaScreenRules::normalizedCode(typed);
    const bool same = code == m_code;
    m_code = code;
    // also when the code is unchanged: the field shows the normalised code again
    Q_UNUSED(same);
    Q_EMIT changed();
}

bool RaceJoinSheetModel::canJoin() const
{
    // Counted in code points, while normalizedCode() cuts at six graphemes: six letters, one with
    // a separate combining mark, make seven, hence >= and not ==.
    return m_code.toUcs4().size() >= RegattaScreenRules::kCodeLength && !m_store.busy();
}

QString RaceJoinSheetModel::error() const
{
    return m_store.errorText();
}

void RaceJoinSheetModel::join()
{
    if (!canJoin())
        return;
    // The lambda captures nothing: its arguments live in the coroutine's frame, whereas captures
    // would die with the temporary closure at the first suspension. The QPointer turns null if the
    // sheet is closed meanwhile; the join then runs on without a sheet to dismiss.
    Async::spawn([](RegattaStore &store, QString code, QPointer<RaceJoinSheetModel> sheet) -> QCoro::Task<> {
        const bool joined = co_await store.join(std::move(code));
        if (joined && sheet)
            Q_EMIT sheet->dismissRequested();
    }(m_store, m_code, QPointer<RaceJoinSheetModel>(this)));
}

RaceViewModel::RaceViewModel(const RegattaScreenServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    APIClient *client = &m_services.client;
    // Made first, because the map controller and the board are both built on it.
    m_screen = std::make_unique<RaceScreenModel>(
        RaceScreenModel::Services{m_services.store, m_services.clock, [client] { return client->weatherModels(); }});
    m_map = std::make_unique<RaceMapController>(*m_screen, m_services.makeEngine(QStringLiteral("regatta")));
    m_board = std::make_unique<RaceBoardModel>(*m_screen, m_services.clock);
    RegattaStore &store = m_services.store;
    // One changed() serves title, error, loading, waiting and copyLabel, so QML reads all of them
    // again at each of these signals.
    connect(&store, &RegattaStore::stateChanged, this, &RaceViewModel::changed);
    connect(&store, &RegattaStore::errorChanged, this, &RaceViewModel::changed);
    connect(&store, &RegattaStore::selectedChanged, this, &RaceViewModel::changed);
    connect(&store, &RegattaStore::playbackAtChanged, this, &RaceViewModel::changed);
    connect(&store, &RegattaStore::hiddenVesselsChanged, this, &RaceViewModel::changed);
    connect(m_screen.get(), &RaceScreenModel::panelChanged, this, &RaceViewModel::panelChanged);
    connect(m_screen.get(), &RaceScreenModel::editingChanged, this, &RaceViewModel::editingChanged);
    connect(m_screen.get(), &RaceScreenModel::confirmLeaveChanged, this, &RaceViewModel::changed);
}

// m_screen is not reset here: it goes with the members, after this body, and so outlives all that
// was built on it.
RaceViewModel::~RaceViewModel()
{
    // the sheets and the board read the screen: they go first
    m_form.reset();
    m_sheet.reset();
    m_board.reset();
    m_map.reset();
}

MapEngine *RaceViewModel::engine() const
{
    return m_map->engine();
}

QString RaceViewModel::title() const
{
    const std::optional<RaceSummary> &selected = m_services.store.selected();
    return selected ? selected->name : QString();
}

QString RaceViewModel::error() const
{
    return m_services.store.errorText();
}

bool RaceViewModel::loading() const
{
    return !m_services.store.state().has_value();
}

bool RaceViewModel::waiting() const
{
    // Keeps the loading and waiting cards from showing together.
    if (loading())
        return false;
    const std::vector<RegattaBoat> shown = m_screen->displayedBoats();
    // none_of is true of an empty list, so a race with no boat displayed also counts as waiting.
    return std::none_of(shown.begin(), shown.end(), [](const RegattaBoat &boat) { return boat.lat.has_value(); });
}

QString RaceViewModel::copyLabel() const
{
    const std::optional<RaceSummary> &selected = m_services.store.selected();
    return QStringLiteral("Copier le code ") + (selected ? selected->code : QString());
}

void RaceViewModel::back()
{
    // Nothing is torn down here. When the selection goes, RegattaScreenModel drops this model with
    // deleteLater(), so it still exists as this call returns.
    m_services.store.close();
}

void RaceViewModel::copyCode()
{
    const std::optional<RaceSummary> &selected = m_services.store.selected();
    if (selected)
        m_services.copy(selected->code);
}

void RaceViewModel::edit()
{
    if (m_screen->isOwner())
        m_screen->setEditing(true);
}

void RaceViewModel::leave()
{
    // Cleared before the owner test, so the confirmation goes away for an owner too.
    m_screen->setConfirmLeave(false);
    if (m_screen->isOwner())
        return; // an owner closes the race rather than leaving it
    // The coroutine is given the store alone, not this model, which may be gone before the store
    // answers.
    Async::spawn([](RegattaStore &store) -> QCoro::Task<> { (void)co_await store.leave(); }(m_services.store));
}

void RaceViewModel::appear()
{
    m_map->setup();
}

// Can run twice in a row, or with no appear() before it: selectionChanged() calls it on dropping a
// race even when the screen is hidden or never showed that race.
void RaceViewModel::disappear()
{
    m_map->disappear();
}

void RaceViewModel::panelChanged()
{
    const std::optional<RaceScreenModel::Panel> &panel = m_screen->panel();
    std::unique_ptr<QObject> made;
    RegattaStore &store = m_services.store;
    if (panel == RaceScreenModel::Panel::chat)
        made = std::make_unique<RaceChatSheetModel>(store, m_services.client, m_services.media, m_services.clock);
    else if (panel == RaceScreenModel::Panel::info)
        made = std::make_unique<RaceInfoSheetModel>(store, m_screen->isOwner());
    else if (panel == RaceScreenModel::Panel::share)
        made = std::make_unique<RaceShareSheetModel>(store, m_services.client, m_services.clock, m_screen->isOwner());
    // the sheet shown lets go of its model before it goes
    if (m_sheet)
        m_sheet.release()->deleteLater();
    // The new model is in place before the signal, so QML reads it at once, while the old one
    // lives until the event loop runs again.
    m_sheet = std::move(made);
    // Follows the model and not the panel: a panel without a model, such as the leaderboard, reads
    // "".
    m_sheetPanel = m_sheet ? m_screen->panelText() : QString();
    Q_EMIT sheetChanged();
}

void RaceViewModel::editingChanged()
{
    if (m_screen->editing() && m_screen->isOwner()) {
        m_form = std::make_unique<RaceFormSheetModel>(
            RaceFormSheetModel::Services{m_services.store, m_services.clock, m_services.boat,
                                         [this] { return m_services.makeEngine(CourseEditor::kEngineName); }},
            m_services.store.state());
        // The form is not dropped directly: clearing the flag brings control back to this method,
        // whose other branch releases it.
        connect(m_form.get(), &RaceFormSheetModel::dismissRequested, this, [this] { m_screen->setEditing(false); });
    } else {
        // If this signals editingChanged again, the nested pass finds editing() false and goes no
        // deeper.
        if (m_screen->editing())
            m_screen->setEditing(false); // only the owner edits the race
        if (m_form)
            m_form.release()->deleteLater(); // it may be the one telling the sheet to go
    }
    Q_EMIT formChanged();
}

RegattaScreenModel::RegattaScreenModel(QObject *parent)
    : QObject(parent)
{
}

RegattaScreenModel::RegattaScreenModel(RegattaScreenServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    start();
}

RegattaScreenModel::~RegattaScreenModel()
{
    // The race model goes while this screen is still whole, since the makeEngine it holds a copy
    // of may capture this object.
    m_race.reset();
}

void RegattaScreenModel::componentComplete()
{
    // Services given earlier, by the constructor or setServices(), are kept.
    if (m_services)
        return;
    setServices(RegattaScreenServices{
        RegattaStore::shared(),
        Clock::shared(),
        APIClient::shared(),
        MediaImageCache::shared(),
        [] {
            // Read at each call, so a form opens on the position of that moment.
            const BoatState &boat = TelemetryStore::shared().boat();
            return boat.hasPosition() ? std::optional<RacePoint>(RacePoint{*boat.lat, *boat.lon}) : std::nullopt;
        },
        [this](const QString &name) {
            MapEngine::Options options;
            options.qmlEngine = qmlEngine(this);
            return std::make_unique<MapEngine>(name, MapEngine::Surface::View, options);
        },
        &PLPasteboard::copy});
}

void RegattaScreenModel::setServices(RegattaScreenServices services)
{
    if (m_services)
        return;
    // The struct has reference members and cannot be assigned, so it is built in place.
    m_services.emplace(std::move(services));
    start();
}

void RegattaScreenModel::start()
{
    // Guards against connecting twice, which would run each slot twice per signal.
    if (m_started)
        return;
    m_started = true;
    RegattaStore &store = m_services->store;
    connect(&store, &RegattaStore::racesChanged, this, &RegattaScreenModel::racesChanged);
    connect(&store, &RegattaStore::errorChanged, this, &RegattaScreenModel::racesChanged);
    connect(&store, &RegattaStore::selectedChanged, this, &RegattaScreenModel::selectionChanged);
    // The view may have read the list before the stores came, and found none: the store's list
    // (its cached copy, which the server's answer often only confirms, without a change to tell)
    // is read again now.
    Q_EMIT racesChanged();
    // A race the store already follows would send no signal now, so it is taken up here. Without
    // one this returns at its first test, and the list is loaded below.
    selectionChanged();
    // shown before it had its stores (QML sets `shown` as it builds it): the list loads now
    if (m_shown && !m_race)
        refresh();
}

QList<RegattaScreenRules::Row> RegattaScreenModel::races() const
{
    QList<RegattaScreenRules::Row> rows;
    if (!m_services)
        return rows;
    rows.reserve(qsizetype(m_services->store.races().size()));
    for (const RaceSummary &race : m_services->store.races())
        rows.append(RegattaScreenRules::row(race, m_copied));
    return rows;
}

QString RegattaScreenModel::error() const
{
    return m_services ? m_services->store.errorText() : QString();
}

void RegattaScreenModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    // Only the flag is kept until the services come; start() then acts on it.
    if (!m_services)
        return;
    if (m_race) {
        if (shown)
            m_race->appear();
        else
            m_race->disappear();
    } else if (shown) {
        refresh();
    }
}

void RegattaScreenModel::refresh()
{
    if (!m_services || m_race)
        return;
    // Not awaited: the outcome shows through the store's racesChanged and errorChanged.
    Async::spawn(m_services->store.loadRaces());
}

void RegattaScreenModel::selectionChanged()
{
    RegattaStore &store = m_services->store;
    // Keeps the rule that m_race exists exactly while the store has a selection; a signal that
    // leaves both in step changes nothing.
    if (store.hasSelection() == (m_race != nullptr))
        return;
    if (store.hasSelection()) {
        // a race made or joined is shown as its sheet goes
        m_race = std::make_unique<RaceViewModel>(*m_services);
        if (m_shown)
            m_race->appear();
        Q_EMIT raceChanged();
    } else {
        m_race->disappear();
        // its view goes first, then the model it shows
        RaceViewModel *left = m_race.release();
        // race() already gives null while `left` still lives, so bindings let go of a valid
        // object. Deleting it here could also destroy it under its own back() call.
        Q_EMIT raceChanged();
        left->deleteLater();
    }
    if (!m_race && m_shown)
        refresh(); // the list comes back: loaded again
}

const RaceSummary *RegattaScreenModel::raceOf(const QString &id) const
{
    if (!m_services)
        return nullptr;
    const auto &races = m_services->store.races();
    const auto found = std::find_if(races.begin(), races.end(), [&](const RaceSummary &race) { return race.id == id; });
    // Points into the store's list: use it at once and do not keep it across a reload.
    return found == races.end() ? nullptr : &*found;
}

void RegattaScreenModel::openRace(const QString &id)
{
    // A race found implies that m_services is set. The race screen itself comes through
    // selectedChanged.
    if (const RaceSummary *race = raceOf(id))
        m_services->store.open(*race);
}

void RegattaScreenModel::copyCode(const QString &id)
{
    const RaceSummary *race = raceOf(id);
    if (!race)
        return;
    m_services->copy(race->code);
    m_copied = race->code;
    // The rows are built anew at each read, so this alone moves the mark from the previous code's
    // row to this one.
    Q_EMIT racesChanged();
}

void RegattaScreenModel::copyCodeOnly(const QString &id)
{
    if (const RaceSummary *race = raceOf(id))
        m_services->copy(race->code);
}

void RegattaScreenModel::showCreate()
{
    if (!m_services || m_race)
        return;
    m_join.reset();
    // No race state is given, which makes it the form of a new race; editingChanged() passes the
    // store's state instead.
    m_form = std::make_unique<RaceFormSheetModel>(
        RaceFormSheetModel::Services{m_services->store, m_services->clock, m_services->boat,
                                     [this] { return m_services->makeEngine(CourseEditor::kEngineName); }},
        std::nullopt);
    connect(m_form.get(), &RaceFormSheetModel::dismissRequested, this, &RegattaScreenModel::closeSheet);
    m_sheet = QStringLiteral("create");
    Q_EMIT sheetChanged();
}

void RegattaScreenModel::showJoin()
{
    if (!m_services || m_race)
        return;
    m_form.reset();
    m_join = std::make_unique<RaceJoinSheetModel>(m_services->store);
    connect(m_join.get(), &RaceJoinSheetModel::dismissRequested, this, &RegattaScreenModel::closeSheet);
    m_sheet = QStringLiteral("join");
    Q_EMIT sheetChanged();
}

void RegattaScreenModel::closeSheet()
{
    // A second dismissal finds the name empty and stops here.
    if (m_sheet.isEmpty())
        return;
    m_sheet.clear();
    Q_EMIT sheetChanged();
    // the sheet's view lets go of its model first
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested again because a sheet may have opened before this queued call runs: after
            // closeSheet() then showJoin(), m_sheet is "join" and its new model must stay. Queuing
            // also spares the model whose dismissRequested is still being delivered.
            if (m_sheet.isEmpty()) {
                m_form.reset();
                m_join.reset();
            }
        },
        Qt::QueuedConnection);
}
