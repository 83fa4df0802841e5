/*
 * Keeps the race list of one account and follows one race at a time by polling its state and
 * tracks. A membership operation passes beginRun(), awaits a body coroutine that sends the
 * request, and ends in finishRun(); open() starts pollLoop(), which repeats refresh() and lets
 * adoptRefresh() publish the replies. A reply is adopted only if a QPointer shows that the store
 * still exists and a ticket taken before the request is still current. Tickets of m_account expire
 * at sign-out, those of m_selection when open() or close() changes the followed race.
 */
#include "Regatta/RegattaStore.h"

#include "Account/AuthStore.h"
#include "Chat/ChatStore.h"
#include "Core/APIClient.h"
#include "Core/Clock.h"
#include "Core/JSONDecode.h"
#include "Core/JSONEncode.h"
#include "Core/NetworkMonitor.h"
#include "Regatta/RaceMath.h"

#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QStringList>

#include <algorithm>
#include <cmath>

// Paths, names and bodies are locals before each co_await: GCC 12 cannot take a string
// literal into an awaited call of a coroutine.

RegattaStore::RegattaStore(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
{
    if (const QString account = accountId(); !account.isEmpty()) {
        const QByteArray cached = QSettings().value(racesKey(account)).toByteArray();
        if (!cached.isEmpty()) {
            try {
                // Assigned directly, without setRaces(): nothing can be connected to racesChanged
                // while the constructor runs.
                m_races = JSONDecode::list<RaceSummary>(cached);
            } catch (const std::exception &) {
                // an unreadable copy is left where it is; the list starts empty
            }
        }
    }
    // The callback stays with the account store and may be called after this store has gone, hence
    // a QPointer and not a bare `this`.
    const QPointer<RegattaStore> self(this);
    m_services.auth.onReset([self] {
        if (self)
            self->resetForSignOut();
    });
}

// A QPointer turns null only in ~QObject, after this body has run. A coroutine resumed by the
// cancel below would still see the store as alive, so both generations are bumped first to make
// its ticket stale.
RegattaStore::~RegattaStore()
{
    m_account.bump();
    m_selection.bump();
    if (auto token = std::exchange(m_pollToken, std::nullopt))
        token->cancel();
}

RegattaStore &RegattaStore::shared()
{
    // Allocated once and never deleted, so the destructor does not run for this instance at
    // program exit.
    static auto *instance = new RegattaStore(
        {APIClient::shared(), Clock::shared(), AuthStore::shared(), NetworkMonitor::shared(),
         [](const ChatChannel &channel) -> ChatStore & { return ChatStore::shared(channel); }});
    return *instance;
}

QString RegattaStore::racesKey(const QString &accountId)
{
    return QString::fromUtf16(kRacesKeyPrefix) + accountId;
}

// Empty when nobody is signed in; callers take that as "no cache key" and neither read, write nor
// remove a cached list.
QString RegattaStore::accountId() const
{
    const auto &user = m_services.auth.user();
    return user ? user->id : QString();
}

// The order matters. The id is read first because it names the key to remove, the bump comes
// before anything is emptied so that a pending reply cannot refill it, and the chat is reset
// before close() sets m_chat to null. m_busy is left alone: an operation still running lowers it
// itself in finishRun().
void RegattaStore::resetForSignOut()
{
    const QString account = accountId();
    m_account.bump();
    if (m_chat)
        m_chat->reset(); // the account's thread and unsent messages are not shown to the next one
    close();
    setRaces({});
    if (!account.isEmpty())
        QSettings().remove(racesKey(account));
}

// Called from loadRaces() alone, so changes made by upsert() or leaveBody() reach the settings
// with the next successful load.
void RegattaStore::writeCache(const QString &accountId)
{
    if (accountId.isEmpty())
        return;
    QSettings settings;
    const QByteArray text = JSONEncode::value(m_races).data();
    // A list that cannot be written (a figure not finite comes out as "null") is not kept.
    if (text.startsWith('['))
        settings.setValue(racesKey(accountId), text);
    else
        settings.remove(racesKey(accountId));
}

// The list.

QCoro::Task<> RegattaStore::loadRaces()
{
    // Does not pass the busy gate, so a reload can run beside a membership operation.
    const QPointer<RegattaStore> self(this);
    const Generation::Ticket ticket = m_account.ticket();
    // Read before the request, so that the reply is cached under the account that asked for it.
    const QString account = accountId();
    const QString path = QStringLiteral("account/regattas");
    try {
        RacesEnvelope reply = co_await m_services.client.get<RacesEnvelope>(path, {}, kRequestTimeout);
        if (!self || !m_account.isCurrent(ticket))
            co_return;
        setRaces(std::move(reply.regattas));
        writeCache(account);
        setError(std::nullopt);
    } catch (...) {
        // The ticket is tested for failures too: an error from the account that has left must not
        // appear to the next one.
        if (!self || !m_account.isCurrent(ticket))
            co_return;
        setError(m_services.network.isOnline() ? AuthStore::describe(std::current_exception()) : kOfflineListText);
    }
}

// The membership operations.

// Each operation passes the gate, runs its request as a task of its own and ends through
// finishRun(). The bodies are member coroutines rather than lambdas: GCC 12 destroys the
// captures of an awaited coroutine lambda twice.

bool RegattaStore::beginRun()
{
    // Test and set happen with no co_await between them, so on the main thread two operations
    // cannot both pass. The one refused leaves the error of the running one untouched.
    if (m_busy)
        return false;
    setBusy(true);
    setError(std::nullopt);
    return true;
}

// The error is set before busy falls, so whoever listens to busyChanged already finds the outcome.
// The exception stops here and is not thrown on to the caller of the operation.
bool RegattaStore::finishRun(std::exception_ptr failure)
{
    if (failure)
        setError(AuthStore::describe(failure));
    setBusy(false);
    return !failure;
}

QCoro::Task<bool> RegattaStore::create(QString name, double startsAtMs, std::optional<double> endsAtMs,
                                       RaceCourse course, QString notice)
{
    // Tested ahead of the gate: a missing vessel is reported without raising busy, and beginRun()
    // does not get to clear the text.
    if (!m_services.auth.selectedVessel()) {
        setError(kNoVesselText);
        co_return false;
    }
    if (!beginRun())
        co_return false;
    RaceCreateBody body;
    body.name = name;
    body.vesselId = m_services.auth.selectedVessel()->id;
    body.startsAt = startsAtMs;
    body.course = course;
    body.notice = notice;
    body.endsAt = endsAtMs;
    const QPointer<RegattaStore> self(this);
    std::exception_ptr failure;
    try {
        // Both tickets are taken before the request leaves, so a sign-out or a change of race
        // during the wait makes them stale.
        QCoro::Task<> running = createBody(body, m_account.ticket(), m_selection.ticket());
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the store was destroyed during the wait, this gives false without touching a member. The
    // other operations end the same way.
    co_return self && finishRun(failure);
}

QCoro::Task<> RegattaStore::createBody(RaceCreateBody body, Generation::Ticket account, Generation::Ticket selection)
{
    // A start or end that is not a time would go out as null: refused here, in French.
    if (!std::isfinite(body.startsAt) || (body.endsAt && !std::isfinite(*body.endsAt)))
        throw APIError::transport(QStringLiteral("Date de la régate invalide."));
    const QPointer<RegattaStore> self(this);
    const QString path = QStringLiteral("account/regattas");
    const QByteArray method("POST");
    const RaceEnvelope reply = co_await m_services.client.post<RaceEnvelope>(path, body.toJSON(), method, {}, kRequestTimeout);
    // After a sign-out the reply is dropped without an exception, so create() still returns true:
    // the request itself succeeded.
    if (self && m_account.isCurrent(account))
        adoptMembership(reply.regatta, selection);
}

QCoro::Task<bool> RegattaStore::join(QString code)
{
    if (!m_services.auth.selectedVessel()) {
        setError(kNoVesselText);
        co_return false;
    }
    if (!beginRun())
        co_return false;
    const QString vesselId = m_services.auth.selectedVessel()->id;
    const QPointer<RegattaStore> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = joinBody(code, vesselId, m_account.ticket(), m_selection.ticket());
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return self && finishRun(failure);
}

QCoro::Task<> RegattaStore::joinBody(QString code, QString vesselId, Generation::Ticket account, Generation::Ticket selection)
{
    const QPointer<RegattaStore> self(this);
    const RaceSummary race = co_await m_services.client.joinRace(code, vesselId);
    if (self && m_account.isCurrent(account))
        adoptMembership(race, selection);
}

void RegattaStore::adoptMembership(const RaceSummary &race, Generation::Ticket selection)
{
    // The list is updated whatever the user did meanwhile; only the opening depends on the
    // selection ticket. If this race is already followed, upsert() refreshes m_selected and open()
    // then returns at once.
    upsert(race);
    // A race opened or closed by the user meanwhile stays as the user left it.
    if (m_selection.isCurrent(selection))
        open(race);
}

QCoro::Task<bool> RegattaStore::update(RaceEdit edit)
{
    // The selection is tested first: with the two conditions swapped, a call with nothing selected
    // would raise busy and return without lowering it.
    if (!m_selected || !beginRun())
        co_return false;
    const QPointer<RegattaStore> self(this);
    std::exception_ptr failure;
    try {
        // The id goes in by value, because m_selected may name another race or none by the time
        // the reply arrives.
        QCoro::Task<> running = updateBody(m_selected->id, edit, m_account.ticket());
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return self && finishRun(failure);
}

QCoro::Task<> RegattaStore::updateBody(QString id, RaceEdit edit, Generation::Ticket account)
{
    const QPointer<RegattaStore> self(this);
    const RaceSummary race = co_await m_services.client.updateRace(id, edit);
    if (!self || !m_account.isCurrent(account))
        co_return;
    upsert(race);
    // The new course and notice reach the state before the edit ends; another race
    // followed by now is left to its own refreshes.
    if (m_selected && m_selected->id == id)
        co_await refresh();
}

QCoro::Task<bool> RegattaStore::leave()
{
    if (!m_selected || !beginRun())
        co_return false;
    const QPointer<RegattaStore> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = leaveBody(m_selected->id, m_account.ticket());
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return self && finishRun(failure);
}

QCoro::Task<> RegattaStore::leaveBody(QString id, Generation::Ticket account)
{
    const QPointer<RegattaStore> self(this);
    co_await m_services.client.leaveRace(id);
    if (!self || !m_account.isCurrent(account))
        co_return;
    // Edited as a copy: setRaces() compares old and new, and a change made in m_races itself would
    // look like no change and send no signal.
    std::vector<RaceSummary> kept = m_races;
    std::erase_if(kept, [&](const RaceSummary &race) { return race.id == id; });
    setRaces(std::move(kept));
    // Another race opened meanwhile goes on being followed.
    if (m_selected && m_selected->id == id)
        close();
}

QCoro::Task<bool> RegattaStore::closeRace()
{
    if (!m_selected || !beginRun())
        co_return false;
    const QPointer<RegattaStore> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = closeBody(m_selected->id, m_account.ticket());
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return self && finishRun(failure);
}

// Unlike close(), this does not stop following. The server's answer replaces the held race, and
// the polling goes on.
QCoro::Task<> RegattaStore::closeBody(QString id, Generation::Ticket account)
{
    const QPointer<RegattaStore> self(this);
    const RaceSummary race = co_await m_services.client.closeRace(id);
    if (self && m_account.isCurrent(account))
        upsert(race);
}

// Puts the race first and drops the older entry with its id; the others keep their order. With A,
// B, C held, a new B gives B, A, C, and an unknown D gives D, A, B, C.
void RegattaStore::upsert(const RaceSummary &race)
{
    std::vector<RaceSummary> next;
    next.reserve(m_races.size() + 1);
    next.push_back(race);
    for (const RaceSummary &held : m_races)
        if (held.id != race.id)
            next.push_back(held);
    setRaces(std::move(next));
    if (m_selected && m_selected->id == race.id)
        setSelected(race);
}

// Following a race.

double RegattaStore::trackCursor() const
{
    // Written as a negation so that a value that is not a number also gives 0.
    if (!(m_latestTrack > 0))
        return 0;
    // A newest point at 25,000 ms gives 15,000; one at 4,000 ms gives 0 rather than a negative
    // time. The points received twice because of the overlap are left to RaceMath::merge().
    return std::max(0.0, m_latestTrack - kTrackOverlapMs);
}

// The id alone decides whether the race is already followed, so newer details of that race come in
// through upsert(), not through here.
void RegattaStore::open(const RaceSummary &race)
{
    if (m_selected && m_selected->id == race.id)
        return;
    close();
    m_selection.bump();
    setSelected(race);
    // The function may be empty; the race is then followed without a chat.
    if (m_services.chat) {
        m_chat = &m_services.chat(ChatChannel::regatta(race.id));
        connect(m_chat, &ChatStore::messagesChanged, this, &RegattaStore::messagesChanged);
        m_chat->start();
        // messages() now reads another store, so its readers are told even if no message has
        // arrived.
        Q_EMIT messagesChanged();
    }
    // One token for each race followed: the loop holds a copy, and close() cancels through the
    // member.
    CancelToken token;
    m_pollToken = token;
    Async::spawn(pollLoop(token));
}

void RegattaStore::close()
{
    m_selection.bump();
    // The member is emptied before the cancel, so code run by the cancel already sees
    // isFollowing() as false.
    if (auto token = std::exchange(m_pollToken, std::nullopt))
        token->cancel();
    if (ChatStore *chat = std::exchange(m_chat, nullptr)) {
        // Disconnected before the stop, so nothing the chat signals while stopping is passed on.
        // It also keeps a later open() that gets the same chat store from connecting it twice.
        disconnect(chat, nullptr, this, nullptr);
        chat->stop();
        Q_EMIT messagesChanged();
    }
    setSelected(std::nullopt);
    m_state.reset();
    Q_EMIT stateChanged();
    m_tracks.clear();
    Q_EMIT tracksChanged();
    setPlaybackAt(std::nullopt);
    setHiddenVessels({});
    // Back to 0 so that the next race asks for its tracks from the beginning, not from the last
    // time of this one.
    m_latestTrack = 0;
}

QCoro::Task<> RegattaStore::pollLoop(CancelToken token)
{
    const QPointer<RegattaStore> self(this);
    // Kept as a reference of its own, since the loop must not reach through `this` once the store
    // may be gone.
    Clock &clock = m_services.clock;
    while (!token.isCancelled() && self) {
        co_await self->refresh();
        if (token.isCancelled())
            co_return;
        // The pause starts when the refresh has ended, so rounds of this loop never overlap: a
        // refresh of 2 s puts 5 s between two starts.
        co_await clock.sleep(kPollInterval, token);
    }
}

QCoro::Task<> RegattaStore::refresh()
{
    if (!m_selected)
        co_return;
    const QPointer<RegattaStore> self(this);
    const QString id = m_selected->id;
    const Generation::Ticket ticket = m_selection.ticket();
    // Both requests are in flight together; closing the race cancels them.
    CancelToken requests;
    CancelToken::Registration onClose;
    if (m_pollToken)
        onClose = m_pollToken->onCancel([requests]() mutable { requests.cancel(); });
    QCoro::Task<RaceState> stateRequest = m_services.client.raceState(id, requests);
    QCoro::Task<std::vector<RaceTrack>> tracksRequest = m_services.client.raceTracks(id, trackCursor(), requests);
    std::optional<RaceState> state;
    std::optional<std::vector<RaceTrack>> received;
    bool failed = false;
    try {
        state = co_await std::move(stateRequest);
    } catch (...) {
        failed = true;
        // The tracks cannot be used without the state, so their request is cancelled. It is still
        // awaited below, which lets it end before this coroutine does.
        requests.cancel();
    }
    try {
        received = co_await std::move(tracksRequest);
    } catch (...) {
        failed = true;
    }
    // Comes before the test of `failed`: closing the race cancels the requests, and that must not
    // be shown as missing positions.
    if (!self || !m_selection.isCurrent(ticket))
        co_return;
    if (failed) {
        setError(kPositionsText);
        co_return;
    }
    adoptRefresh(std::move(*state), *received);
}

void RegattaStore::adoptRefresh(RaceState state, const std::vector<RaceTrack> &received)
{
    for (const RaceTrack &track : received)
        for (const RaceTrackPoint &point : track.points)
            m_latestTrack = std::max(m_latestTrack, point.timestamp);
    // A cycle where nothing moved publishes nothing: the race screen redraws only on news.
    if (!m_state || !(*m_state == state)) {
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }
    std::vector<RaceTrack> merged = RaceMath::merge(m_tracks, received);
    if (merged != m_tracks) {
        m_tracks = std::move(merged);
        Q_EMIT tracksChanged();
    }
    setError(std::nullopt);
}

const std::vector<ChatEntry> &RegattaStore::messages() const
{
    // The result is a reference, so the empty case needs a list that lives on after the call.
    static const std::vector<ChatEntry> none;
    return m_chat ? m_chat->messages() : none;
}

QCoro::Task<bool> RegattaStore::send(QString body)
{
    if (!m_chat)
        co_return false;
    // The chat store outlives this call whatever is followed next: the message goes to its race.
    ChatStore *chat = m_chat;
    co_return co_await chat->send(body);
}

// The colour follows from the order of the boats in the state, so the ids are passed on in that
// order, unsorted.
QString RegattaStore::colorHex(const QString &vesselId) const
{
    QStringList ids;
    if (m_state)
        for (const RegattaBoat &boat : m_state->boats)
            ids.append(boat.vesselId);
    return RaceMath::color(vesselId, ids);
}

// Setters: notify only on change.

void RegattaStore::setRaces(std::vector<RaceSummary> races)
{
    if (races == m_races)
        return;
    m_races = std::move(races);
    Q_EMIT racesChanged();
}

void RegattaStore::dropError(const QString &text)
{
    if (m_error == text)
        setError(std::nullopt);
}

void RegattaStore::setError(std::optional<QString> error)
{
    // The same text set twice signals once. An operation that fails twice alike still signals
    // twice, because beginRun() clears the error in between.
    if (error == m_error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void RegattaStore::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void RegattaStore::setSelected(std::optional<RaceSummary> selected)
{
    // Compares the whole summary, not just the id, so an edited name or course of the same race
    // also signals.
    if (selected == m_selected)
        return;
    m_selected = std::move(selected);
    Q_EMIT selectedChanged();
}

void RegattaStore::setPlaybackAt(std::optional<double> at)
{
    if (at == m_playbackAt)
        return;
    m_playbackAt = at;
    Q_EMIT playbackAtChanged();
}

void RegattaStore::setHiddenVessels(QSet<QString> vessels)
{
    if (vessels == m_hiddenVessels)
        return;
    m_hiddenVessels = std::move(vessels);
    Q_EMIT hiddenVesselsChanged();
}
