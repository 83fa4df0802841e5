/*
 * Carries out the commands on an anchor watch: drafting, arming, changing, ending, silencing and
 * sharing it. Two routes lead to the server. run() spawns one guarded request at a time and its
 * task applies the view that comes back, while arm() and end() change the view on board first and
 * then hand a command to queueCommand(). With no watch running, edits go to m_draft, from which
 * arm() builds the watch. A reply is applied only if its ticket and vessel id are still current.
 */
#include "Anchor/AnchorWatch.h"

#include "Anchor/AnchorAPI.h"
#include "Anchor/AnchorNotifications.h"
#include "Anchor/AnchorSiren.h"
#include "Core/APIError.h"
#include "Shared/PreferencesStore.h"

#include <QtCore/QUuid>

#include <limits>

void AnchorWatch::run(std::function<QCoro::Task<>(QString, Generation::Ticket)> factory)
{
    if (!m_vesselId || m_busy || !m_services.api)
        return;
    // Set before the command is spawned, so a second call made while this one is awaited returns
    // at the guard above; runGuarded() clears it on success and failure alike.
    setBusy(true);
    setError(std::nullopt);
    const QString id = *m_vesselId;
    const Generation::Ticket generation = m_generation.ticket();
    Async::spawn(runGuarded(factory(id, generation), generation, id));
}

// Awaits the command and turns anything it throws into the error text. The arguments are taken by
// value because the coroutine goes on after run() has returned.
QCoro::Task<> AnchorWatch::runGuarded(QCoro::Task<> command, Generation::Ticket generation, QString vesselId)
{
    // This object may be destroyed during the await; the pointer then reads null and no member is
    // touched.
    const QPointer<AnchorWatch> self(this);
    std::optional<QString> failure;
    try {
        co_await std::move(command);
    } catch (...) {
        failure = APIError::describe(std::current_exception());
    }
    if (!self)
        co_return;
    if (failure && self->isCurrent(generation, vesselId))
        self->setError(failure);
    self->setBusy(false);
}

// A missing or invalid date gives an infinite age, which fails the upper bound, so an undated
// position is never fresh. A reading dated 2 s ahead of now has an age of -2000, accepted only
// down to the negative tolerance.
bool AnchorWatch::hasFreshBoatReading(double now) const
{
    const BoatState state = m_services.boat ? m_services.boat() : BoatState();
    const double age = state.date && state.date->isValid() ? now - double(state.date->toMSecsSinceEpoch())
                                                           : std::numeric_limits<double>::infinity();
    return state.hasPosition() && age <= double(kFreshFixMs) && age >= -AnchorWatchRules::kFutureToleranceMs;
}

void AnchorWatch::prepareDraft()
{
    start();
    setError(std::nullopt);
    if (watch())
        return;
    // An anchor already placed is kept; the boat's position only fills an empty draft.
    if (!m_draft.anchor) {
        if (const auto position = boat()) {
            AnchorDraft draft = m_draft;
            draft.anchor = position;
            setDraft(std::move(draft));
        }
    }
}

void AnchorWatch::placeAnchor(const AnchorPoint &point)
{
    AnchorDraft draft = m_draft;
    draft.anchor = point;
    setDraft(std::move(draft));
    setPlacing(false);
    render(true);
}

void AnchorWatch::moveAnchor(const AnchorPoint &point)
{
    if (!watch()) {
        placeAnchor(point);
        return;
    }
    update(point.lat, point.lng, std::nullopt);
}

void AnchorWatch::changeSettings(const JSONValue::Object &changes)
{
    if (watch()) {
        update(std::nullopt, std::nullopt, changes);
        return;
    }
    for (const auto &[key, value] : changes) {
        AnchorDraft draft = m_draft;
        AnchorWatchSettings &s = draft.settings;
        // A value without a number has two effects below: the radius, confirmFixes, gpsLostMin and
        // logStepMin keep their present value, while windAlarmKn, chainM and depthM are emptied.
        // Unknown keys change nothing.
        const std::optional<double> number = value.asDouble();
        if (key == QLatin1String("radiusM"))
            s.radiusM = number.value_or(s.radiusM);
        else if (key == QLatin1String("confirmFixes"))
            s.confirmFixes = number.value_or(s.confirmFixes);
        else if (key == QLatin1String("gpsLostMin"))
            s.gpsLostMin = number.value_or(s.gpsLostMin);
        else if (key == QLatin1String("logStepMin"))
            s.logStepMin = number.value_or(s.logStepMin);
        else if (key == QLatin1String("windAlarmKn"))
            s.windAlarmKn = number;
        else if (key == QLatin1String("chainM"))
            s.chainM = number;
        else if (key == QLatin1String("depthM"))
            s.depthM = number;
        setDraft(std::move(draft));
    }
    render(true);
}

void AnchorWatch::update(std::optional<double> lat, std::optional<double> lng, std::optional<JSONValue::Object> settings)
{
    AnchorPatch patch{lat, lng, std::move(settings)};
    // updateTask() is called only once run() has passed its guards, so a refused update starts no
    // request.
    run([this, patch](QString id, Generation::Ticket generation) { return updateTask(id, generation, patch); });
}

// Failures are left to throw, since runGuarded() awaits this task and reports them.
QCoro::Task<> AnchorWatch::updateTask(QString vesselId, Generation::Ticket generation, AnchorPatch patch)
{
    const QPointer<AnchorWatch> self(this);
    AnchorView view = co_await AnchorAPI::updateAnchorWatch(*m_services.api, vesselId, std::move(patch));
    if (self && self->isCurrent(generation, vesselId))
        self->apply(std::move(view));
}

void AnchorWatch::arm()
{
    if (!m_draft.anchor)
        return;
    // A watch armed on an old reading would guard a circle around where the boat was.
    if (!hasFreshBoatReading(localNow())) {
        setError(QString::fromUtf16(kNoFreshFixText));
        return;
    }
    if (m_services.siren)
        m_services.siren->prepare();
    if (m_services.notifications)
        m_services.notifications->requestAuthorization();
    AnchorWatchSettings settings = m_draft.settings;
    // A stored preference wins over the draft for these two; the draft's value stands where none
    // is stored.
    settings.gpsLostMin = preferenceNumber(QStringLiteral("anchorGpsLostMin")).value_or(settings.gpsLostMin);
    settings.logStepMin = preferenceNumber(QStringLiteral("anchorLogStepMin")).value_or(settings.logStepMin);
    settings.alertEmails = m_services.preferences ? m_services.preferences->strings(QStringLiteral("anchorAlertEmails"))
                                                  : QStringList();
    settings.fastTracking = false;
    if (!m_vesselId)
        return;
    setError(std::nullopt);
    const AnchorPoint at = *m_draft.anchor;
    AnchorCommand command{QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("start"),
                          AnchorStart{at, settings}};
    // The watch runs on board at once, network or not; the server takes it when it answers.
    const double now = localNow();
    // Starts from the present view so that what is not replaced below, such as the vessel's name,
    // carries over.
    AnchorView local = m_view.value_or(AnchorView());
    AnchorWatchInfo info;
    // The command's own id behind a prefix ties this watch to the queued command that starts it.
    info.id = QString::fromUtf16(kLocalWatchPrefix) + command.id;
    info.anchor = at;
    info.settings = settings;
    info.startedAt = now + m_skew; // the server's clock, as its own watches are dated
    local.watch = info;
    local.serverTime = now + m_skew;
    local.track.clear();
    local.events.clear();
    m_localFixes.clear();
    m_fixesOnDisk.reset(); // a new watch: its file begins anew
    m_lastBoatDate = 0; // the reading that armed the watch is its first fix
    setView(std::move(local));
    saveViewCache();
    setPlacing(false);
    setSilencedUntil(0);
    setMinimizedAlarmKey(std::nullopt);
    // Must follow the resets above: a fix collected earlier would be cleared with the old list.
    collectLocalFix();
    refreshDerived();
    saveLocalFixes();
    frame(true);
    // Moved only here, because info.id was built from command.id.
    queueCommand(std::move(command));
}

void AnchorWatch::end()
{
    if (!watch() || !m_vesselId)
        return;
    setError(std::nullopt);
    // Ended on board at once: the siren stops whether or not the server answers.
    AnchorView local = *m_view;
    // On the server's clock, like startedAt: a local time of 10000 with a skew of 1500 is stored
    // as 11500.
    local.watch->endedAt = localNow() + m_skew;
    setView(std::move(local));
    saveViewCache();
    refreshDerived();
    saveLocalFixes();
    setDraft(AnchorDraft());
    setSilencedUntil(0);
    setPanelOpen(false);
    queueCommand(AnchorCommand{QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("end"), std::nullopt});
}

void AnchorWatch::reanchorHere()
{
    const auto position = boat();
    if (!position)
        return;
    update(position->lat, position->lng, std::nullopt);
    // The silence and the minimized alarm are lifted without waiting for the server's reply.
    setSilencedUntil(0);
    setMinimizedAlarmKey(std::nullopt);
}

void AnchorWatch::newCode()
{
    run([this](QString id, Generation::Ticket generation) { return codeTask(id, generation); });
}

QCoro::Task<> AnchorWatch::codeTask(QString vesselId, Generation::Ticket generation)
{
    const QPointer<AnchorWatch> self(this);
    AnchorView view = co_await AnchorAPI::regenerateAnchorCode(*m_services.api, vesselId);
    if (self && self->isCurrent(generation, vesselId))
        self->apply(std::move(view));
}

// Silence is kept as an end time, so a second call restarts the period from now rather than adding
// to it.
void AnchorWatch::silence()
{
    setSilencedUntil(localNow() + double(kSilenceMs));
    refreshDerived();
}

void AnchorWatch::minimizeAlarm()
{
    setMinimizedAlarmKey(alarmKey());
}

QUrl AnchorWatch::shareURL() const
{
    const AnchorWatchInfo *w = watch();
    if (!w)
        return {};
    // Encoding keeps the code within one path segment: "A/B" would become "A%2FB".
    const QUrl url(QString::fromUtf16(kPublicWebApp) + QStringLiteral("/mouillage/")
                   + QString::fromUtf8(QUrl::toPercentEncoding(w->code)));
    return url.isValid() ? url : QUrl();
}

QString AnchorWatch::shareText() const
{
    const AnchorWatchInfo *w = watch();
    if (!w)
        return {};
    // m_view is read unchecked: a non-null watch() is taken to mean that the view is set, as in
    // end().
    return QStringLiteral("Suivez le mouillage de ") + m_view->vesselName + QStringLiteral(" en direct · code ")
           + AnchorWatchRules::formatCode(w->code);
}
