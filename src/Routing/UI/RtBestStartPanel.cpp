/*
 * Runs a search for the best departure and gives its answer to QML as list rows, texts and a
 * recommended card. toggle() and the setters shape the window, searching() sends it to the routing
 * service, and showResult(), setError() and setLoading() publish the outcome; apply() and
 * applyBest() hand a departure back to the store. m_result is the source of the card and summary,
 * while the rows are a formatted copy, rebuilt whenever the result or the palette changes. The
 * search coroutine uses the panel after its await, so it must check for cancellation before it
 * touches a member again.
 */
#include "Routing/UI/RtBestStartPanel.h"

#include "Core/Async.h"
#include "Core/Clock.h"
#include "Design/Color.h"
#include "Design/Theme.h"
#include "Routing/RoutingErrorDescription.h"
#include "Routing/RoutingFailure.h"
#include "Routing/Wire/RtISO8601.h"
#include "Routing/Service/RoutingService.h"
#include "Routing/Store/RoutingModel.h"
#include "Routing/UI/RtBestStartTexts.h"

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kBestStartHourMs = 3'600'000;

// By hue, night red would draw the violet and sky-blue bars in two neighbouring dull reds of its
// palette, leaving only the row's background to mark the recommendation. There the bars go by
// brightness instead: the recommended one the brightest red, on time the "good" red, late the
// dimmest.
QString barTint(RtBestStartTexts::BarKind kind)
{
    const PLPalette &palette = Theme::shared().palette();
    const QColor standIn = kind == RtBestStartTexts::BarKind::best ? palette.brand
                         : kind == RtBestStartTexts::BarKind::late ? palette.violet
                                                                   : palette.ok;
    return palette.ownColorOr(Color::fromHex(RtBestStartTexts::barColour(kind)), standIn).name();
}

} // namespace

// Replaces the whole list in a model reset, so views drop their old indexes. No result leaves it
// empty. The scale is taken once over all candidates, which makes the bars comparable between
// rows.
void RtBestStartRows::show(const std::optional<RtBestStartResult> &result)
{
    beginResetModel();
    m_rows.clear();
    if (result) {
        const double scale = RtBestStartTexts::barScale(result->candidates);
        // When nothing is recommended this optional is empty and equals no index, so no row is
        // marked best.
        const std::optional<size_t> best = result->recommended();
        m_rows.reserve(result->candidates.size());
        for (size_t i = 0; i < result->candidates.size(); ++i) {
            const RtBestStartCandidate &candidate = result->candidates[i];
            m_rows.push_back({RtBestStartTexts::shortTime(candidate.departure), candidate.departure,
                              RtBestStartTexts::barFraction(candidate.durationH, scale).value_or(-1),
                              barTint(RtBestStartTexts::barKind(*result, i)),
                              RtBestStartTexts::status(candidate), RtBestStartTexts::usable(candidate), best == i,
                              RtBestStartTexts::tooltip(candidate)});
        }
    }
    endResetModel();
}

int RtBestStartRows::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RtBestStartRows::data(const QModelIndex &index, int role) const
{
    // Rejects an index of another model or a row out of range, which keeps the access to m_rows
    // below within bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case TimeRole:
        return row.time;
    case DepartureRole:
        return row.departure;
    case FractionRole:
        return row.fraction;
    case ColourRole:
        return row.colour;
    case StatusRole:
        return row.status;
    case UsableRole:
        return row.usable;
    case BestRole:
        return row.best;
    case TooltipRole:
        return row.tooltip;
    default:
        return {};
    }
}

QHash<int, QByteArray> RtBestStartRows::roleNames() const
{
    return {{TimeRole, "time"},     {DepartureRole, "departure"}, {FractionRole, "fraction"}, {ColourRole, "colour"},
            {StatusRole, "status"}, {UsableRole, "usable"},       {BestRole, "best"},         {TooltipRole, "tooltip"}};
}

// Start, end and deadline begin at the same instant. The window then has no length and is not
// valid, so canSearch() stays false until toggle() or a setter widens it. The end and the deadline
// copy m_windowStart, which must therefore stay declared before them.
RtBestStartPanel::RtBestStartPanel(QObject *parent)
    : QObject(parent)
    , m_windowStart(Clock::shared().epochMs())
    , m_windowEnd(m_windowStart)
    , m_arriveBy(m_windowStart)
{
    // Each row stores its colour as text, so a new palette shows only once the rows are built
    // again.
    connect(&Theme::shared(), &Theme::paletteChanged, this, [this] {
        m_rows.show(m_result);
        Q_EMIT tintsChanged();
    });
    // Every text that follows the window, the search or the store's calculation.
    for (auto signal : {&RtBestStartPanel::windowChanged, &RtBestStartPanel::loadingChanged, &RtBestStartPanel::storeLoadingChanged}) {
        connect(this, signal, this, &RtBestStartPanel::canSearchChanged);
        connect(this, signal, this, &RtBestStartPanel::searchLabelChanged);
    }
}

RtBestStartPanel::~RtBestStartPanel()
{
    // Lets a suspended search find its token cancelled and return without using the destroyed
    // panel.
    m_search.cancel();
}

QObject *RtBestStartPanel::store() const
{
    return m_model;
}

void RtBestStartPanel::setStore(QObject *store)
{
    // An object of another type casts to null and so clears the store.
    setModel(qobject_cast<RoutingModel *>(store));
}

// The old store's connection is cut first, or its calculations would still refresh this card.
// storeLoadingChanged goes out on each change of store because the new one may be in another
// state; through the constructor's connections it also refreshes canSearch and the search label.
void RtBestStartPanel::setModel(RoutingModel *model)
{
    if (m_model == model)
        return;
    disconnect(m_storeLoading);
    m_model = model;
    if (m_model)
        m_storeLoading = connect(m_model, &RoutingModel::loadingChanged, this, &RtBestStartPanel::storeLoadingChanged);
    Q_EMIT storeChanged();
    Q_EMIT storeLoadingChanged();
}

qint64 RtBestStartPanel::notBeforeNow(double epochMs) const
{
    return std::max(qint64(epochMs), Clock::shared().epochMs());
}

// A time that is not finite or lies in the past is refused. With a window from 08:00 to 20:00, a
// start moved to 10:00 keeps the end and leaves ten hours, while a start moved to 22:00 passes the
// end and puts it at 10:00 the next day.
void RtBestStartPanel::setWindowStart(double epochMs)
{
    if (!std::isfinite(epochMs) || epochMs < double(Clock::shared().epochMs())) {
        Q_EMIT windowChanged(); // the picker shows the kept time again
        return;
    }
    // a start moved past the end carries the end with it: the window keeps its length
    const qint64 length = std::max<qint64>(0, m_windowEnd - m_windowStart);
    m_windowStart = qint64(epochMs);
    if (m_windowEnd < m_windowStart)
        m_windowEnd = m_windowStart + length;
    // Keeps the deadline from falling before the first departure.
    m_arriveBy = std::max(m_arriveBy, m_windowStart);
    Q_EMIT windowChanged();
}

// An end equal to the start is accepted here, but windowValid() then refuses the window and no
// search can start. The finite test comes before the cast, since converting NaN to an integer is
// undefined.
void RtBestStartPanel::setWindowEnd(double epochMs)
{
    // an end before the window's start is refused: the picker shows the kept end again
    if (std::isfinite(epochMs) && epochMs >= double(Clock::shared().epochMs()) && epochMs >= double(m_windowStart))
        m_windowEnd = qint64(epochMs);
    Q_EMIT windowChanged();
}

// A deadline before the window's start is raised to it, not refused. The signal goes out in either
// case, so the picker shows the time really kept.
void RtBestStartPanel::setArriveBy(double epochMs)
{
    if (std::isfinite(epochMs))
        m_arriveBy = std::max(qint64(epochMs), m_windowStart);
    Q_EMIT windowChanged();
}

// Takes just the values that stepOptions() offers; another value changes nothing and emits
// nothing.
void RtBestStartPanel::setStepMinutes(int minutes)
{
    if (minutes != 60 && minutes != 120 && minutes != 180)
        return;
    m_stepMinutes = minutes;
    Q_EMIT windowChanged();
}

QString RtBestStartPanel::objective() const
{
    return RoutingVocabulary::text(m_objective);
}

void RtBestStartPanel::setObjective(const QString &raw)
{
    const std::optional<RtBestStartObjective> objective = RoutingVocabulary::bestStartObjective(raw);
    if (!objective)
        return;
    m_objective = *objective;
    Q_EMIT windowChanged();
}

bool RtBestStartPanel::windowValid() const
{
    return RtBestStartTexts::windowValid(m_windowStart, m_windowEnd);
}

int RtBestStartPanel::candidateCount() const
{
    return RtBestStartTexts::candidateCount(m_windowStart, m_windowEnd, m_stepMinutes);
}

QVariantList RtBestStartPanel::stepOptions() const
{
    return {QVariantMap{{u"value"_s, 60}, {u"label"_s, u"1 h"_s}}, QVariantMap{{u"value"_s, 120}, {u"label"_s, u"2 h"_s}},
            QVariantMap{{u"value"_s, 180}, {u"label"_s, u"3 h"_s}}};
}

QVariantList RtBestStartPanel::objectiveOptions() const
{
    return {QVariantMap{{u"value"_s, u"shortest"_s}, {u"label"_s, u"Passage le plus court"_s}},
            QVariantMap{{u"value"_s, u"arrive_by"_s}, {u"label"_s, u"Arriver avant…"_s}}};
}

// Without a store this is false, so canSearch() can be true with none set; searching() tests the
// store itself.
bool RtBestStartPanel::isStoreLoading() const
{
    return m_model && m_model->isLoading();
}

bool RtBestStartPanel::canSearch() const
{
    return !isStoreLoading() && !m_loading && windowValid();
}

QString RtBestStartPanel::searchLabel() const
{
    // a search counts the departures it really sweeps, which a window changed meanwhile does not change
    return m_loading && m_total > 0 ? RtBestStartTexts::searchLabel(m_total, true, m_done)
                                    : RtBestStartTexts::searchLabel(candidateCount(), m_loading);
}

QString RtBestStartPanel::subtitle() const
{
    return RtBestStartTexts::subtitle(m_result ? &*m_result : nullptr);
}

// Without a recommendation the map holds "shown" alone, so QML must test it before reading the
// other keys.
QVariantMap RtBestStartPanel::bestCard() const
{
    const RtBestStartCandidate *best = m_result ? RtBestStartTexts::best(*m_result) : nullptr;
    if (!best)
        return {{u"shown"_s, false}};
    return {{u"shown"_s, true},
            {u"title"_s, RtBestStartTexts::bestTitle(*m_result)},
            {u"times"_s, RtBestStartTexts::bestTimes(*best)},
            {u"figures"_s, RtBestStartTexts::bestFigures(*best)},
            {u"quickest"_s, RtBestStartTexts::quickestLine(*m_result).value_or(QString())}};
}

QStringList RtBestStartPanel::summary() const
{
    return m_result ? RtBestStartTexts::summary(*m_result) : QStringList();
}

QString RtBestStartPanel::violet() const
{
    return Theme::shared().ownColor(QString::fromLatin1(RtBestStartTexts::kViolet));
}

// The deadline is sent only when the objective is to arrive by it; otherwise arriveBy stays unset.
RtBestStartQuery RtBestStartPanel::query() const
{
    RtBestStartQuery query;
    query.window = RtBestStartTexts::window(m_windowStart, m_windowEnd, m_stepMinutes);
    query.objective = m_objective;
    if (m_objective == RtBestStartObjective::arriveBy)
        query.arriveBy = RtISO8601::string(m_arriveBy);
    return query;
}

void RtBestStartPanel::toggle()
{
    // Once there is a result the window is left as it was, so that reopening the card still shows
    // the period that was chosen.
    if (!m_open && !m_result && m_model) {
        // A form departure already past becomes now. A departure at 06:00 gives an end at 18:00
        // and a deadline at 06:00 the next day.
        m_windowStart = notBeforeNow(double(m_model->departure.get().toMSecsSinceEpoch()));
        m_windowEnd = m_windowStart + 12 * kBestStartHourMs;
        m_arriveBy = m_windowStart + 24 * kBestStartHourMs;
        Q_EMIT windowChanged();
    }
    m_open = !m_open;
    Q_EMIT openChanged();
}

void RtBestStartPanel::search()
{
    Async::spawn(searching());
}

// A QCoro task runs at once up to its first suspension, so m_loading is set before search() gives
// control back, and a second call made meanwhile ends at the guard.
QCoro::Task<> RtBestStartPanel::searching()
{
    if (!m_model || m_loading || !canSearch())
        co_return;
    const std::optional<RoutingRequest> request = m_model->buildRequest(std::nullopt);
    // This return comes before anything is cleared, so an earlier answer stays on show beside the
    // error.
    if (!request) {
        RoutingFailure failure;
        failure.message = u"Choisissez un point d’arrivée avant de chercher le meilleur départ."_s;
        failure.isLocal = true;
        setError(std::make_exception_ptr(failure));
        co_return;
    }
    if (m_windowStart < Clock::shared().epochMs()) {
        // The card was left open: a departure already past is not offered.
        m_windowStart = Clock::shared().epochMs();
        Q_EMIT windowChanged();
    }
    // The query is copied before the wait: changes to the window or objective during the search do
    // not affect it.
    const RtBestStartQuery asked = query();
    // Each search gets a fresh token, and the coroutine keeps its own copy because the member goes
    // with the panel.
    m_search = CancelToken();
    const CancelToken token = m_search;
    // Resets the counters before the first report can arrive. The old error and rows go next, so
    // no departure of the last answer can be applied during the new search.
    setLoading(true);
    setError(nullptr);
    showResult(std::nullopt);
    std::optional<RtBestStartResult> answer;
    std::exception_ptr failure;
    // a named value, not a temporary inside the co_await: GCC 12 cannot keep it
    RoutingService::RtBestStartProgress progress = [this, token](int done, int total) {
        // a late word of a search left behind changes nothing
        if (token.isCancelled() || !m_loading || done <= m_done)
            return;
        m_done = done;
        m_total = total;
        Q_EMIT searchLabelChanged();
    };
    try {
        answer = co_await RoutingService::bestStart(*request, asked, token, std::move(progress));
    } catch (const CancelledError &) {
        co_return; // the card went: nothing of it is touched again
    } catch (...) {
        failure = std::current_exception();
    }
    // The call can also end normally, or with another error, after the cancellation; this test
    // must stay ahead of every use of a member.
    if (token.isCancelled())
        co_return;
    if (answer)
        showResult(std::move(answer));
    else
        setError(failure);
    // Comes last, so whoever hears that loading ended finds the answer or the error already in
    // place.
    setLoading(false);
}

// The rows are rebuilt before the signal, so a handler that reads both finds them in agreement.
void RtBestStartPanel::showResult(std::optional<RtBestStartResult> result)
{
    m_result = std::move(result);
    m_rows.show(m_result);
    Q_EMIT resultChanged();
}

// The row number is also the candidate's index, since show() adds one row per candidate in order.
// A row out of range or a departure that is not usable is ignored.
void RtBestStartPanel::apply(int row)
{
    if (!m_model || !m_result || row < 0 || size_t(row) >= m_result->candidates.size())
        return;
    const RtBestStartCandidate &candidate = m_result->candidates[size_t(row)];
    if (RtBestStartTexts::usable(candidate))
        m_model->applyBestStartDeparture(candidate.departure);
}

// Does nothing while the store calculates, or when the answer recommends no departure.
void RtBestStartPanel::applyBest()
{
    if (m_model && m_result && !m_model->isLoading())
        if (const RtBestStartCandidate *best = RtBestStartTexts::best(*m_result))
            m_model->applyBestStartDeparture(best->departure);
}

// A null pointer clears the notice.
void RtBestStartPanel::setError(std::exception_ptr error)
{
    m_error.show(error ? std::optional(RoutingErrorDescription::describe(error)) : std::nullopt);
}

void RtBestStartPanel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    // The counters are zeroed at both the start and the end of a search, and before the signal,
    // because loadingChanged makes the label read them again.
    m_loading = loading;
    m_done = 0;
    m_total = 0;
    Q_EMIT loadingChanged();
}
