/*
 * Backs the race form for both creating and editing; which of the two is settled at construction
 * by whether a race is given. Typed fields live here, the course arrives through the editor's
 * callback, and busy, error and closed are read from the store on demand. The sheet calls prefill
 * when shown, then submit or closeRace, which await the store and either ask for dismissal or
 * record the refusal. Recorded refusals are dropped from the store when the form is destroyed.
 */
#include "Regatta/UI/RaceFormSheetModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Regatta/RegattaStore.h"
#include "Shared/NavText.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtCore/QTimeZone>

RaceFormSheetModel::RaceFormSheetModel(Services services, std::optional<RaceState> editing, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_editing(std::move(editing))
{
    // Both dates start at the opening time so that they are real moments before prefill runs; with
    // no end enabled, their being equal raises no date error.
    const qint64 now = m_services.clock.epochMs();
    m_startsAt = double(now);
    m_endsAt = double(now);
    m_centre = kDefaultCentre;
    // The boat function may be unset, may return nothing or may return an unusable position; in
    // each case the default centre stays.
    if (m_services.boat) {
        if (const std::optional<RacePoint> boat = m_services.boat(); boat && NavText::isPosition(boat->lat, boat->lng))
            m_centre = *boat;
    }
    std::optional<RaceCourse> initial;
    if (m_editing)
        initial = m_editing->regatta.course;
    m_editor = std::make_unique<CourseEditor>(m_centre, initial, m_services.makeEngine());
    // Capturing this is sound because the form owns the editor. The editor reports an unset course
    // too, which empties m_course and thereby blocks submit.
    m_editor->setOnChange([this](const std::optional<RaceCourse> &course) {
        m_course = course;
        Q_EMIT changed();
    });
    RegattaStore &store = m_services.store;
    connect(&store, &RegattaStore::busyChanged, this, &RaceFormSheetModel::storeChanged);
    connect(&store, &RegattaStore::errorChanged, this, &RaceFormSheetModel::storeChanged);
    connect(&store, &RegattaStore::selectedChanged, this, &RaceFormSheetModel::storeChanged);
    connect(&store, &RegattaStore::racesChanged, this, &RaceFormSheetModel::storeChanged);
    // canSubmit depends on the store's busy flag but notifies through changed, so store signals
    // must be passed on for the button to follow.
    connect(this, &RaceFormSheetModel::storeChanged, this, &RaceFormSheetModel::changed);
}

RaceFormSheetModel::~RaceFormSheetModel()
{
    // What this form's write was refused with belongs to the form: it goes with it, and is never
    // shown again on the race list or in another sheet.
    for (const QString &refusal : std::as_const(m_refusals))
        m_services.store.dropError(refusal);
}

void RaceFormSheetModel::keepRefusal()
{
    // Each distinct text is kept once, since a form may be refused several times before it closes.
    // The text is read right after the write fails, while the store still holds it.
    if (const QString refusal = m_services.store.errorText(); !refusal.isEmpty() && !m_refusals.contains(refusal))
        m_refusals.append(refusal);
}

QString RaceFormSheetModel::title() const
{
    return editing() ? QStringLiteral("Modifier la régate") : QStringLiteral("Nouvelle régate");
}

QString RaceFormSheetModel::submitLabel() const
{
    return editing() ? QStringLiteral("Enregistrer les modifications") : QStringLiteral("Créer et ouvrir la carte");
}

void RaceFormSheetModel::setName(const QString &name)
{
    const QString kept = NavText::left(name, kNameLength);
    // With 80 characters stored, typing one more gives the same kept text: nothing changes here,
    // yet the field shows 81 characters until it is told to read the name again.
    if (kept == m_name) {
        if (kept != name)
            Q_EMIT changed(); // the field shows the kept name again
        return;
    }
    m_name = kept;
    Q_EMIT changed();
}

void RaceFormSheetModel::setStartsAt(double ms)
{
    // NaN is never equal to itself, so without the finite check it would pass as a new value each
    // time and make the date comparisons meaningless.
    if (!std::isfinite(ms) || ms == m_startsAt)
        return;
    m_startsAt = ms;
    Q_EMIT changed();
}

void RaceFormSheetModel::setHasEnd(bool has)
{
    if (has == m_hasEnd)
        return;
    m_hasEnd = has;
    Q_EMIT changed();
}

void RaceFormSheetModel::setEndsAt(double ms)
{
    if (!std::isfinite(ms) || ms == m_endsAt)
        return;
    m_endsAt = ms;
    Q_EMIT changed();
}

void RaceFormSheetModel::setNotice(const QString &notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    Q_EMIT changed();
}

QString RaceFormSheetModel::datesError() const
{
    // An end equal to the start is refused too: a 10:00 start rejects 10:00 and accepts 10:01. A
    // disabled end is not checked, whatever m_endsAt holds.
    return m_hasEnd && m_endsAt <= m_startsAt ? kEndBeforeStartText : QString();
}

bool RaceFormSheetModel::canSubmit() const
{
    // The name is measured as submit will send it, without outer spaces: " A " counts as one
    // character and is refused.
    return !busy() && NavText::trimmedSpaces(m_name).size() >= 2 && m_course && datesError().isEmpty();
}

QString RaceFormSheetModel::error() const
{
    return m_services.store.errorText();
}

bool RaceFormSheetModel::busy() const
{
    return m_services.store.busy();
}

bool RaceFormSheetModel::closed() const
{
    // Read from the store's selected race because m_editing is a copy taken at opening and would
    // not show a later closing.
    const std::optional<RaceSummary> &selected = m_services.store.selected();
    return selected && selected->closedAt.has_value();
}

QString RaceFormSheetModel::closeLabel() const
{
    return closed() ? QStringLiteral("Régate clôturée") : QStringLiteral("Clôturer la régate maintenant");
}

bool RaceFormSheetModel::canClose() const
{
    return editing() && !busy() && !closed();
}

void RaceFormSheetModel::prefill()
{
    // An empty name stands for a form not yet filled. Showing the sheet again therefore keeps what
    // was typed, but if the name was cleared the fields are filled anew.
    if (!m_name.isEmpty())
        return;
    if (m_editing) {
        const RaceDetail &race = m_editing->regatta;
        m_name = NavText::left(race.name, kNameLength);
        m_startsAt = race.startsAt;
        if (race.endsAt) {
            m_hasEnd = true;
            m_endsAt = *race.endsAt;
        }
        m_notice = race.notice.value_or(QString());
        m_course = race.course;
    } else {
        // the next whole hour at least an hour from now, in the local calendar
        QDateTime t = m_services.clock.now().toLocalTime().addSecs(3600);
        // Dropping the minutes from a time one hour ahead gives the next full hour: at 14:20,
        // 15:20 becomes 15:00. If that moment is not valid in the local calendar, the time one
        // hour ahead is kept with its minutes.
        const QDateTime hour(t.date(), QTime(t.time().hour(), 0), t.timeZone());
        if (hour.isValid())
            t = hour;
        m_startsAt = double(t.toMSecsSinceEpoch());
        // Only a proposal: m_hasEnd stays as it is, so this end counts once the user enables it.
        m_endsAt = m_startsAt + kEndAfterMs;
    }
    Q_EMIT changed();
}

void RaceFormSheetModel::submit()
{
    // canSubmit also requires a course; testing it here as well keeps the dereferences below
    // visibly guarded.
    if (!m_course || !canSubmit())
        return;
    const QString name = NavText::trimmedSpaces(m_name);
    const QString notice = m_notice.trimmed();
    RegattaStore &store = m_services.store;
    const QPointer<RaceFormSheetModel> self(this);
    if (m_editing) {
        RaceEdit edit;
        edit.name = name;
        edit.startsAt = m_startsAt;
        // Set even when there is no end, so that removing the end can be told from an edit that
        // leaves it alone.
        edit.setEndsAt = true;
        edit.endsAt = m_hasEnd ? std::optional<double>(m_endsAt) : std::nullopt;
        edit.course = *m_course;
        edit.notice = notice;
        Async::spawn([](RegattaStore &regattas, RaceEdit change, QPointer<RaceFormSheetModel> sheet) -> QCoro::Task<> {
            const bool done = co_await regattas.update(std::move(change));
            if (done && sheet)
                Q_EMIT sheet->dismissRequested();
            else if (sheet)
                sheet->keepRefusal();
        }(store, std::move(edit), self));
        return;
    }
    // The values are copied into the coroutine, so typing during the wait does not alter what is
    // being created. The store is held by reference and must outlive the call.
    Async::spawn([](RegattaStore &regattas, QString raceName, double startsAt, std::optional<double> endsAt, RaceCourse course,
                    QString raceNotice, QPointer<RaceFormSheetModel> sheet) -> QCoro::Task<> {
        const bool done = co_await regattas.create(std::move(raceName), startsAt, endsAt, std::move(course), std::move(raceNotice));
        if (done && sheet)
            Q_EMIT sheet->dismissRequested();
        else if (sheet)
            sheet->keepRefusal();
    }(store, name, m_startsAt, m_hasEnd ? std::optional<double>(m_endsAt) : std::nullopt, *m_course, notice, self));
}

void RaceFormSheetModel::closeRace()
{
    // The method can be invoked whatever the button shows, so the condition is tested again.
    if (!canClose())
        return;
    Async::spawn([](RegattaStore &store, QPointer<RaceFormSheetModel> sheet) -> QCoro::Task<> {
        const bool done = co_await store.closeRace();
        if (done && sheet)
            Q_EMIT sheet->dismissRequested();
        else if (sheet)
            sheet->keepRefusal();
    }(m_services.store, QPointer<RaceFormSheetModel>(this)));
}
