/*
 * Turns the records of a progress store into the score, trend, coverage cells, chart rows and
 * sentences that the view reads. setScreen or bind fills the services once; follow then takes or
 * creates the progress store, connects the stores' signals and starts the clock loop. restartIfDue
 * hands the sessions to the store when the analysis key changes, and recompute derives everything
 * shown and ends with the changed signal. Filter setters recompute at once, while store signals
 * pass through scheduleRecompute, which merges a burst into one pass.
 */
#include "Performance/PerfProgressModel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Design/Theme.h"
#include "Performance/PerfMath.h"
#include "Performance/PerfPresets.h"
#include "Performance/PerfProgressStore.h"
#include "Performance/PerfSessionsStore.h"
#include "Performance/PerfWorkspaceStore.h"
#include "Performance/PerformanceScreenModel.h"

#include <QtCore/QVariantMap>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace PerfProgressTexts {

QString comparison(PerfTrendPeriod period)
{
    switch (period) {
    case PerfTrendPeriod::live: return u"5 dernières minutes / 5 minutes précédentes"_s;
    case PerfTrendPeriod::h24: return u"24 dernières heures / 24 heures précédentes"_s;
    case PerfTrendPeriod::h48: return u"48 dernières heures / 48 heures précédentes"_s;
    // Leaves the switch so that the last return also covers a value outside the enumeration.
    case PerfTrendPeriod::d7: break;
    }
    return u"7 derniers jours / 7 jours précédents"_s;
}

QString delta(const PerfTrend &trend)
{
    if (!trend.direction)
        return {};
    if (*trend.direction == u"flat"_s)
        return u"Stable"_s;
    // Serves both up and down: the sign in the number tells them apart.
    return Fmt::signedDecimal(trend.delta, 1, Fmt::Rounding::AsStored) + u" pts"_s;
}

QString trendMessage(const PerfTrend &trend, PerfTrendPeriod period, bool hasLive)
{
    if (trend.current && trend.previous)
        return {};
    // Comes before the data messages, because without a live session the lack of figures needs no
    // other explanation.
    if (period == PerfTrendPeriod::live && !hasLive)
        return u"Aucune séance en cours."_s;
    // Tested before the previous period, so when both are missing the message speaks of the
    // current one.
    if (!trend.current)
        return u"Pas assez de données avec vent sur cette période."_s;
    return u"Pas assez de données sur la période précédente pour comparer."_s;
}

QString warning(const QString &sessionsError, int failed)
{
    if (!sessionsError.isEmpty())
        return sessionsError;
    if (failed >= 1)
        return Fmt::count(failed, u"journée indisponible"_s, u"journées indisponibles"_s)
               + u" : les résultats sont partiels."_s;
    return {};
}

QString busy(bool loading, const std::optional<std::pair<int, int>> &analyzing)
{
    if (loading)
        return u"Chargement de l’historique…"_s;
    if (analyzing)
        return u"Calcul automatique · "_s + QString::number(analyzing->first) + u'/' + QString::number(analyzing->second);
    return {};
}

const char *cellHex(double pct)
{
    // Tested from the top with inclusive lower bounds: 95 takes the second colour, 94.9 the third.
    // NaN fails each comparison and ends with the last colour.
    if (pct >= 100)
        return "#10b981";
    if (pct >= 95)
        return "#84cc16";
    if (pct >= 90)
        return "#f59e0b";
    if (pct >= 85)
        return "#f97316";
    return "#ef4444";
}

double cellOpacity(double seconds, double reference)
{
    // The square root lifts short times: 900 s against 3600 s is a share of 0.25, its root 0.5,
    // and the opacity 0.675 where a linear share would give about 0.51. A zero or negative time or
    // reference counts as no share and gives 0.35.
    const double share = reference > 0 && seconds > 0 ? std::sqrt(seconds / reference) : 0;
    return 0.35 + 0.65 * std::min(1.0, std::isfinite(share) ? share : 0.0);
}

} // namespace PerfProgressTexts

namespace {

/** A whole percentage as the grid writes it; a figure that is not finite reads "—". */
QString progressWhole(double pct)
{
    return Fmt::decimal(pct, 0, Fmt::Rounding::AsStored);
}

} // namespace

PerfProgressModel::PerfProgressModel(QObject *parent) : QObject(parent) {}

PerfProgressModel::~PerfProgressModel()
{
    // The tick loop may be asleep on the clock at this moment; cancelling its token is what ends
    // it.
    m_ticking.cancel();
}

void PerfProgressModel::componentComplete()
{
    // QML calls this once the item's initial properties are set. A screen set earlier has only
    // stored its services, and follow starts here; a screen set later finds the flag on and starts
    // follow itself.
    m_complete = true;
    follow();
}

PerformanceScreenModel *PerfProgressModel::screen() const
{
    return m_screen;
}

void PerfProgressModel::setScreen(PerformanceScreenModel *screen)
{
    // The services are bound once, so a later screen is ignored. A null screen binds nothing and
    // still leaves room for a real one.
    if (screen == m_screen || m_services)
        return;
    m_screen = screen;
    if (screen) {
        const auto account = [this, screen] {
            const QString user = screen->userId();
            setAccount(user.isEmpty() ? std::nullopt : std::optional<QString>(user), screen->vesselId());
        };
        connect(screen, &PerformanceScreenModel::accountChanged, this, account);
        const QString user = screen->userId();
        m_user = user.isEmpty() ? std::nullopt : std::optional<QString>(user);
        m_vessel = screen->vesselId().isEmpty() ? u"demo"_s : screen->vesselId();
        // Services holds references, which cannot be assigned again, hence emplace; the stores and
        // the clock must outlive their use here. The null progress store makes follow create one.
        m_services.emplace(Services{screen->workspaceStore(), screen->sessionsStore(), Clock::shared(), nullptr});
        if (m_complete)
            follow();
    }
    Q_EMIT screenChanged();
}

void PerfProgressModel::bind(Services services, std::optional<QString> user, QString vessel)
{
    if (m_services)
        return;
    m_user = std::move(user);
    m_vessel = vessel.isEmpty() ? u"demo"_s : std::move(vessel);
    m_services.emplace(services);
    // Without QML no componentComplete call arrives, so binding by hand marks the model complete
    // itself.
    m_complete = true;
    follow();
}

void PerfProgressModel::setAccount(std::optional<QString> user, QString vessel)
{
    // Done before the comparison, so that an empty vessel and "demo" count as the same account.
    if (vessel.isEmpty())
        vessel = u"demo"_s;
    if (user == m_user && vessel == m_vessel)
        return;
    m_user = std::move(user);
    m_vessel = std::move(vessel);
    // The user is not part of the analysis key, so a change of user alone would leave the key
    // equal and start no run. A real key contains hyphens and never matches the empty text.
    m_runKey.clear(); // the vessel's own records, or another user's file
    restartIfDue();
}

void PerfProgressModel::follow()
{
    // The second test makes this run once; a repeat would double the connections and the clock
    // loop.
    if (!m_services || m_progress)
        return;
    Services &s = *m_services;
    m_progress = s.progress ? s.progress : PerfProgressStore::create(this);
    m_now = double(s.clock.epochMs());
    m_from = m_now;
    m_until = m_now;
    // A finished session changes the records, the count and the failures at once: one derivation for them.
    for (const auto signal : {&PerfProgressStore::entriesChanged, &PerfProgressStore::liveChanged,
                              &PerfProgressStore::analyzingChanged, &PerfProgressStore::failedCountChanged})
        connect(m_progress, signal, this, &PerfProgressModel::scheduleRecompute);
    connect(&s.sessions, &PerfSessionsStore::loadingChanged, this, &PerfProgressModel::scheduleRecompute);
    connect(&s.sessions, &PerfSessionsStore::errorChanged, this, &PerfProgressModel::scheduleRecompute);
    // The number of sessions is part of the key, so a new session may start a run. The
    // recomputation is only queued and therefore reads the store after that run was started.
    connect(&s.sessions, &PerfSessionsStore::progressSessionsChanged, this, [this] {
        restartIfDue();
        scheduleRecompute();
    });
    // The reference polar lives in the workspace and is part of the key as well.
    connect(&s.workspace, &PerfWorkspaceStore::workspaceChanged, this, [this] {
        restartIfDue();
        scheduleRecompute();
    });
    // The run is started before the first derivation, which is direct and not queued, so the texts
    // are filled by the time follow returns.
    restartIfDue();
    recompute();
    QCoro::Task<> ticking = tick(m_ticking);
    Async::spawn(std::move(ticking));
}

QCoro::Task<> PerfProgressModel::tick(CancelToken cancel)
{
    // The coroutine can resume after the model is gone, so self is tested before a member is
    // touched.
    const QPointer<PerfProgressModel> self(this);
    // Taken before the first suspension, so the loop does not go through m_services again after a
    // sleep.
    Clock &clock = m_services->clock;
    for (;;) {
        try {
            co_await clock.sleep(std::chrono::milliseconds(kTickMs), cancel);
        } catch (const CancelledError &) {
            co_return;
        }
        if (!self || cancel.isCancelled())
            co_return;
        // The trend's periods and today's date depend on the time, so the texts are derived again
        // even when no record has changed.
        m_now = double(clock.epochMs());
        recompute();
    }
}

const PerfPolar &PerfProgressModel::polar() const
{
    // Dereferences the services without a test; callers check m_services first, as sessions()
    // requires too.
    return m_services->workspace.workspace().reference;
}

const std::vector<PerfSessionItem> &PerfProgressModel::sessions() const
{
    return m_services->sessions.progressSessions();
}

QString PerfProgressModel::analysisKey() const
{
    if (!m_services)
        return {};
    // With the vessel "demo" and 12 sessions the text starts with "demo-" and ends with "-12"; a
    // thirteenth session changes the ending and so starts a new run.
    return m_vessel + u'-' + PerfProgress::polarSignature(polar()) + u'-' + QString::number(sessions().size());
}

void PerfProgressModel::restartIfDue()
{
    if (!m_services || !m_progress)
        return;
    const QString key = analysisKey();
    // Reached on each workspace or session signal, most of which need no new analysis.
    if (key == m_runKey)
        return;
    // Stored before the run, so a call that comes back here during it finds the key equal and does
    // not start a second one.
    m_runKey = key;
    m_progress->run(m_user, m_vessel, polar(), sessions(), m_services->sessions);
}

// ---- The filter ----

void PerfProgressModel::setUseFrom(bool on)
{
    if (on == m_useFrom)
        return;
    m_useFrom = on;
    // Today mode outranks both switches in recompute, so it has to end for the switch to have an
    // effect.
    m_todayMode = false;
    Q_EMIT filterChanged();
    recompute();
}

void PerfProgressModel::setUseUntil(bool on)
{
    if (on == m_useUntil)
        return;
    m_useUntil = on;
    m_todayMode = false;
    Q_EMIT filterChanged();
    recompute();
}

void PerfProgressModel::setFrom(double ms)
{
    // The date is kept even while its switch is off or today mode is on, and counts only once
    // recompute reads it. NaN never equals the stored value, so it needs the second test to be
    // refused.
    if (ms == m_from || !std::isfinite(ms))
        return;
    m_from = ms;
    Q_EMIT filterChanged();
    recompute();
}

void PerfProgressModel::setUntil(double ms)
{
    if (ms == m_until || !std::isfinite(ms))
        return;
    m_until = ms;
    Q_EMIT filterChanged();
    recompute();
}

void PerfProgressModel::setPeriod(const QString &period)
{
    const std::optional<PerfTrendPeriod> read = PerfProgress::periodFromText(period);
    // An unknown text keeps the current period.
    if (!read || *read == m_period)
        return;
    m_period = *read;
    Q_EMIT filterChanged();
    recompute();
}

QVariantList PerfProgressModel::periodOptions()
{
    const std::pair<PerfTrendPeriod, QString> labels[] = {{PerfTrendPeriod::live, u"Séance live"_s},
                                                          {PerfTrendPeriod::h24, u"24 h"_s},
                                                          {PerfTrendPeriod::h48, u"48 h"_s},
                                                          {PerfTrendPeriod::d7, u"7 jours"_s}};
    QVariantList options;
    // The value is the text that setPeriod reads back; the label is only for display.
    for (const auto &[period, label] : labels)
        options << QVariantMap{{u"value"_s, PerfProgress::periodText(period)}, {u"label"_s, label}};
    return options;
}

void PerfProgressModel::showToday()
{
    if (m_todayMode)
        return;
    // The two switches and their dates stay as they were; they are merely outranked.
    m_todayMode = true;
    Q_EMIT filterChanged();
    recompute();
}

void PerfProgressModel::showAllDates()
{
    if (!m_todayMode && !m_useFrom && !m_useUntil)
        return;
    m_todayMode = false;
    m_useFrom = false;
    m_useUntil = false;
    Q_EMIT filterChanged();
    recompute();
}

void PerfProgressModel::toggleCell(int w, int a)
{
    // The indices are not checked here. A pair without a sailed cell, or outside the polar's grid,
    // makes recompute show the summary instead of a detail.
    if (m_cell && m_cell->first == w && m_cell->second == a)
        m_cell.reset();
    else
        m_cell = std::pair{w, a};
    recompute();
}

// ---- Texts ----

QString PerfProgressModel::tableTitle() const
{
    return m_todayMode ? u"Table de performance · aujourd’hui"_s : u"Votre vitesse selon l’angle et la force du vent"_s;
}

QString PerfProgressModel::legendText() const
{
    if (!m_services)
        return {};
    return u"La couleur montre le pourcentage du fichier de départ atteint. L’intensité indique le temps passé dans chaque zone. Référence : "_s
           + PerfMath::polarName(polar()) + u'.';
}

QStringList PerfProgressModel::twsLabels() const
{
    QStringList labels;
    // polar() needs the services, so before binding the list stays empty.
    if (m_services)
        for (const double tws : polar().tws)
            labels << Fmt::number(tws) + u" kn"_s;
    return labels;
}

QStringList PerfProgressModel::twaLabels() const
{
    QStringList labels;
    if (m_services)
        for (const double twa : polar().twa)
            labels << Fmt::measuredAngle(twa);
    return labels;
}

void PerfProgressModel::scheduleRecompute()
{
    if (m_recomputeDue)
        return;
    // Three signals in one event queue a single call. If a direct recompute runs in between, it
    // clears the flag and the queued call does nothing. With this as context, the call is dropped
    // when the model is destroyed.
    m_recomputeDue = true;
    QMetaObject::invokeMethod(this, [this] {
        if (m_recomputeDue)
            recompute();
    }, Qt::QueuedConnection);
}

void PerfProgressModel::recompute()
{
    // Cleared before the early return; otherwise a pass without services would block later
    // requests.
    m_recomputeDue = false;
    if (!m_services || !m_progress)
        return;
    ++m_recomputations;
    const PerfPolar &shownPolar = polar();
    const std::vector<PerfProgressEntry> visible = m_progress->visible(shownPolar, sessions());
    // Today mode wins over the switches and gives both ends the same day. An empty text stands for
    // an end that is not set.
    const QString dateFrom = m_todayMode ? PerfProgress::localDate(m_now)
                             : m_useFrom ? PerfProgress::localDate(m_from)
                                         : QString();
    const QString dateUntil = m_todayMode  ? PerfProgress::localDate(m_now)
                              : m_useUntil ? PerfProgress::localDate(m_until)
                                           : QString();
    m_range = PerfProgress::dateRange(dateFrom, dateUntil);
    const std::vector<PerfProgressEntry> filtered = PerfProgress::filter(visible, m_range);
    m_coverage = PerfProgress::aggregateCoverage(filtered);
    // The trend receives the unfiltered records and the range separately, while the coverage and
    // the chart work on the filtered ones.
    m_trend = PerfProgress::trend(visible, m_period, m_range, m_now, m_progress->live());
    m_chartRows = PerfProgress::dailyAllureProgress(filtered, shownPolar);

    m_scoreText = Fmt::decimal(m_trend.current, 1, Fmt::Rounding::AsStored);
    m_deltaText = PerfProgressTexts::delta(m_trend);
    const QString direction = m_trend.direction.value_or(QString());
    // A flat trend and a missing one share the minus sign and the muted role; the delta text tells
    // them apart.
    m_deltaSymbol = direction == u"up"_s ? u"arrow.up"_s : direction == u"down"_s ? u"arrow.down"_s : u"minus"_s;
    m_deltaRole = direction == u"up"_s ? u"ok"_s : direction == u"down"_s ? u"danger"_s : u"muted"_s;
    const std::optional<PerfProgressCount> &analyzing = m_progress->analyzing();
    m_busyText = PerfProgressTexts::busy(m_services->sessions.loading(),
                                         analyzing ? std::optional(std::pair{analyzing->done, analyzing->total})
                                                   : std::nullopt);
    m_trendMessage = PerfProgressTexts::trendMessage(m_trend, m_period, m_progress->live().has_value());
    m_warningText = PerfProgressTexts::warning(m_services->sessions.error(), m_progress->failedCount());

    // The coverage table: one cell per TWA row and TWS column.
    const auto coverageAt = [this](int w, int a) -> const PerfCoverageCell * {
        // The coverage holds entries by index pair, not in grid order, so each cell is searched
        // for. The pointer returned points into m_coverage and holds as long as that vector is
        // unchanged.
        const auto found = std::find_if(m_coverage.begin(), m_coverage.end(),
                                        [w, a](const PerfCoverageCell &c) { return c.w == w && c.a == a; });
        return found == m_coverage.end() ? nullptr : &*found;
    };
    // Starting at 1 keeps the divisor positive. Times that are not finite are skipped, as an
    // infinite one would reduce the share of each other cell to zero.
    double reference = 1;
    for (const PerfCoverageCell &c : m_coverage)
        if (std::isfinite(c.seconds))
            reference = std::max(reference, c.seconds);
    m_cellList.clear();
    const int twsCount = int(shownPolar.tws.size());
    const int twaCount = int(shownPolar.twa.size());
    // The view relies on this order: a cell sits at a * twsCount + w, so with 8 wind speeds the
    // cell w = 3, a = 2 is at index 19.
    for (int a = 0; a < twaCount; ++a) {
        for (int w = 0; w < twsCount; ++w) {
            const PerfCoverageCell *c = coverageAt(w, a);
            const QString where = Fmt::number(shownPolar.twa[size_t(a)]) + u" degrés "_s
                                  + Fmt::number(shownPolar.tws[size_t(w)]) + u" nœuds : "_s;
            // Starts as an unsailed cell, with a dot, no colour and full opacity; the block below
            // overwrites it when there is a record.
            PerfCoverageCellRow cell{w, a, c != nullptr, u"·"_s, QString(), 1.0, QString(where + u"non navigué"_s)};
            if (c) {
                cell.text = progressWhole(c->pct) + u'%';
                cell.hex = QString::fromLatin1(PerfProgressTexts::cellHex(c->pct));
                cell.opacity = PerfProgressTexts::cellOpacity(c->seconds, reference);
                cell.name = where + Fmt::percentScaled(c->pct, 0, Fmt::Rounding::AsStored, Fmt::Missing::DashAndUnit) + u", "_s
                            + Fmt::duration(c->seconds, Fmt::DurationStyle::Compact) + u" sur "_s
                            + Fmt::count(c->sessions, u"séance"_s, u"séances"_s);
            }
            m_cellList << cell;
        }
    }
    const PerfCoverageCell *picked = m_cell ? coverageAt(m_cell->first, m_cell->second) : nullptr;
    // A selection outlives changes of filter and polar, so the cell may have no record now, or lie
    // outside the current axes; the bounds are tested before indexing.
    if (picked && picked->w >= 0 && picked->w < twsCount && picked->a >= 0 && picked->a < twaCount) {
        // Speeds are indexed by wind speed first, then angle. The table may be shorter than its
        // axes, in which case the target is passed on as missing.
        const std::optional<double> target =
            size_t(picked->w) < shownPolar.speeds.size() && size_t(picked->a) < shownPolar.speeds[size_t(picked->w)].size()
                ? std::optional(shownPolar.speeds[size_t(picked->w)][size_t(picked->a)])
                : std::nullopt;
        m_detailText = Fmt::number(shownPolar.tws[size_t(picked->w)]) + u" kn · "_s
                       + Fmt::measuredAngle(shownPolar.twa[size_t(picked->a)]) + u" — "_s
                       + Fmt::duration(picked->seconds, Fmt::DurationStyle::Compact)
                       + u" sur "_s + Fmt::count(picked->sessions, u"séance"_s, u"séances"_s) + u", "_s
                       + Fmt::percentScaled(picked->pct, 0, Fmt::Rounding::AsStored, Fmt::Missing::DashAndUnit)
                       + u" de la polaire (cible "_s + Fmt::decimal(target, 2, Fmt::Rounding::AsStored) + u" kn)."_s;
        m_detailMuted = false;
    } else {
        // The cast makes the product a wide one: 8 speeds by 10 angles reads as so many zones out
        // of 80.
        m_detailText = Fmt::count(qint64(m_coverage.size()), u"zone naviguée"_s, u"zones naviguées"_s) + u" sur "_s
                       + QString::number(qsizetype(twsCount) * twaCount) + u". Sélectionnez une case pour le détail."_s;
        m_detailMuted = true;
    }
    // Sent last, so that readers find all members from the same pass. It also refreshes texts
    // built on reading, such as the axis labels and the comparison caption.
    Q_EMIT changed();
}
