/*
 * Keeps the zone, name and zooms chosen for one archive and runs an asynchronous estimate on them.
 * A setter that changes what the estimate rests on stores the value, calls invalidate() and then
 * emits changed(), which is chained to blockChanged() so that the buttons are evaluated again.
 * estimate() marks its run with a serial number and a cancel token, and the answer is accepted
 * only while both still hold. extract() hands the accepted plan to the centre.
 */
#include "Offline/ChartExtractSheetModel.h"

#include "Core/Async.h"
#include "Core/Fmt.h"
#include "Offline/ChartExtractCenter.h"
#include "Offline/DownloadPolicyModel.h"
#include "Offline/OfflineWeatherModel.h"

#include <algorithm>

namespace {

const QString kUnreadableText = QStringLiteral("Saisissez des degrés décimaux, par exemple 47,25.");
const QString kNotStartedText = QStringLiteral("Cet extrait ne peut pas être enregistré : nom de carte invalide.");

} // namespace

// Members are initialised in declaration order, so m_services is already filled when
// m_weatherObject reads from it. That QPointer becomes null when the weather model is destroyed,
// which the plain pointer in m_services does not.
ChartExtractSheetModel::ChartExtractSheetModel(ChartArchive archive, Services services, QObject *parent)
    : QObject(parent)
    , m_archive(std::move(archive))
    , m_services(std::move(services))
    , m_weatherObject(m_services.weather)
{
    if (m_services.weather)
        connect(m_services.weather, &OfflineWeatherModel::settingsChanged, this, &ChartExtractSheetModel::refreshOptions);
    if (m_services.policy)
        connect(m_services.policy, &DownloadPolicyModel::factsChanged, this, &ChartExtractSheetModel::blockChanged);
    // whether an estimate may be asked follows the zone on screen
    connect(this, &ChartExtractSheetModel::changed, this, &ChartExtractSheetModel::blockChanged);
    // The live weather settings win over the fixed list when they are loaded; refreshOptions()
    // repeats this with later settings.
    m_options = ChartExtractRules::options(
        m_services.weather && m_services.weather->settings() ? m_services.weather->settings()->zones : m_services.zones,
        ChartExtractRules::archiveBounds(m_archive));

    // as the sheet comes on screen
    m_maxZoom = std::max(m_archive.minzoom, std::min(m_archive.maxzoom, 16));
    // With the maximum set above, an archive of zooms 4 to 18 opens at 4 to 16, and one of 17 to
    // 18 opens at 17 to 17. The minimum therefore starts no higher than the maximum, which the
    // steppers' clamps rely on.
    m_minZoom = m_archive.minzoom;
    // The default region is missing when the archive lies elsewhere. The first zone offered then
    // takes its place, or the custom rectangle when there is none.
    if (std::ranges::none_of(m_options, [&](const auto &choice) { return choice.id == m_source; }))
        m_source = m_options.empty() ? ChartExtractRules::kCustom : m_options.front().id;
    // With no zone to offer, the custom rectangle starts as the archive's whole area rather than
    // the built-in default.
    if (const auto archiveBounds = ChartExtractRules::archiveBounds(m_archive); archiveBounds && m_source == ChartExtractRules::kCustom)
        m_custom = *archiveBounds;
    // Also needed when m_custom is unchanged: it writes the four edge texts, which are empty until
    // now.
    setCustomBounds(m_custom);
}

ChartExtractSheetModel::~ChartExtractSheetModel()
{
    // Tells a running plan to stop; its coroutine holds only a QPointer to this object and finds
    // it null afterwards.
    m_planCancel.cancel();
}

void ChartExtractSheetModel::refreshOptions()
{
    // The QPointer is tested first because m_services.weather may only be dereferenced while that
    // model is alive.
    if (!m_weatherObject || !m_services.weather->settings())
        return;
    std::vector<ChartExtractRules::Choice> options =
        ChartExtractRules::options(m_services.weather->settings()->zones, ChartExtractRules::archiveBounds(m_archive));
    if (options == m_options)
        return;
    // bounds() looks the source up in m_options, so the old rectangle has to be read before the
    // list is replaced. If the chosen zone was moved, or was removed so that the custom rectangle
    // takes over, the estimate is dropped; a mere renaming keeps it.
    const ZoneBounds before = bounds();
    m_options = std::move(options);
    Q_EMIT optionsChanged();
    if (bounds() != before)
        invalidate(true);
    Q_EMIT changed();
}

QList<ChartExtractZoneChoice> ChartExtractSheetModel::optionList() const
{
    QList<ChartExtractZoneChoice> list;
    list.reserve(qsizetype(m_options.size()));
    for (const ChartExtractRules::Choice &choice : m_options)
        list.append({.id = choice.id, .name = choice.name});
    return list;
}

void ChartExtractSheetModel::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    invalidate(true);
    Q_EMIT changed();
}

void ChartExtractSheetModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // A plan does not depend on the name, so a finished one is kept.
    invalidate(false);
    Q_EMIT changed();
}

// The texts and flags follow the order of Edge (south, north, west, east), not that of ZoneBounds
// (south, west, north, east). Numbers written here are readable by construction, so the flags are
// cleared.
void ChartExtractSheetModel::setCustomBounds(const ZoneBounds &bounds)
{
    m_custom = bounds;
    m_customText[0] = ChartExtractRules::degreesText(bounds.south);
    m_customText[1] = ChartExtractRules::degreesText(bounds.north);
    m_customText[2] = ChartExtractRules::degreesText(bounds.west);
    m_customText[3] = ChartExtractRules::degreesText(bounds.east);
    std::ranges::fill(m_unreadable, false);
    Q_EMIT customChanged();
}

void ChartExtractSheetModel::setCustom(Edge edge, const QString &typed)
{
    const int index = int(edge);
    if (index < 0 || index > 3)
        return;
    m_customText[index] = typed;
    const std::optional<double> value = ChartExtractRules::degrees(typed);
    // Unreadable text leaves the edge's last good number in m_custom: typing "abc" over a south of
    // 47 keeps 47 and raises only this flag.
    m_unreadable[index] = !value;
    if (value) {
        // The pointers must stay in the order of Edge, since `index` picks one.
        double *field[] = {&m_custom.south, &m_custom.north, &m_custom.west, &m_custom.east};
        *field[index] = *value;
    }
    Q_EMIT customChanged();
    if (m_source == ChartExtractRules::kCustom)
        invalidate(true);
    Q_EMIT changed();
}

ZoneBounds ChartExtractSheetModel::bounds() const
{
    return ChartExtractRules::boundsOf(m_source, m_options, m_custom);
}

QString ChartExtractSheetModel::zoneName() const
{
    return ChartExtractRules::zoneName(m_name, m_source, m_options);
}

QString ChartExtractSheetModel::sizeText() const
{
    // a rectangle that cannot be cut has no size to show (west past east would measure negative)
    if (!customProblemText().isEmpty())
        return {};
    return ChartExtractRules::sizeText(bounds());
}

QString ChartExtractSheetModel::customProblemText() const
{
    if (m_source != ChartExtractRules::kCustom)
        return {};
    // Tested before the rectangle itself, because m_custom still holds the previous number for an
    // unreadable edge and could pass.
    if (std::ranges::any_of(m_unreadable, std::identity{}))
        return kUnreadableText;
    return ChartExtractRules::customProblem(m_custom).value_or(QString());
}

void ChartExtractSheetModel::stepMinZoom(int delta)
{
    // std::clamp needs its low bound no higher than its high one; both steppers preserve lowest <=
    // minimum <= maximum <= highest. At 4 to 16 with a lowest zoom of 4, a step of -1 clamps back
    // to 4 and nothing is dropped or signalled.
    const int next = std::clamp(m_minZoom + delta, lowestZoom(), m_maxZoom);
    if (next == m_minZoom)
        return;
    m_minZoom = next;
    invalidate(true);
    Q_EMIT changed();
}

void ChartExtractSheetModel::stepMaxZoom(int delta)
{
    // The limit of 16 applies to the opening value only: an archive that reaches 18 can be stepped
    // up to 18.
    const int next = std::clamp(m_maxZoom + delta, m_minZoom, highestZoom());
    if (next == m_maxZoom)
        return;
    m_maxZoom = next;
    invalidate(true);
    Q_EMIT changed();
}

// Called after the new value is stored. The serial moves on so that a late answer fails its check
// in estimate(), and m_planning is cleared here because that coroutine then returns without doing
// so. Signals go out only if something was really dropped.
void ChartExtractSheetModel::invalidate(bool dropPlan)
{
    const bool wasPlanning = m_planning;
    if (m_planning) {
        // a late answer would be for a zone no longer on screen
        m_planCancel.cancel();
        ++m_planSerial;
        m_planning = false;
    }
    const bool hadPlan = dropPlan && m_plan.has_value();
    if (hadPlan)
        m_plan.reset();
    if (wasPlanning || hadPlan) {
        Q_EMIT estimateChanged();
        Q_EMIT blockChanged();
    }
}

QString ChartExtractSheetModel::tilesText() const
{
    return m_plan ? QString::number(ChartExtractRules::tileCount(*m_plan)) : QString();
}

QString ChartExtractSheetModel::volumeText() const
{
    return m_plan ? Fmt::bytes(qint64(m_plan->tileBytes)) : QString();
}

QVariant ChartExtractSheetModel::tileBytes() const
{
    return m_plan ? QVariant(double(m_plan->tileBytes)) : QVariant();
}

QString ChartExtractSheetModel::blockReason() const
{
    // Without a policy the reason is empty, so nothing blocks the extract. Before an estimate the
    // policy receives an invalid QVariant as the size.
    return m_services.policy ? m_services.policy->blockReason(tileBytes(), true) : QString();
}

bool ChartExtractSheetModel::canEstimate() const
{
    return !m_planning && ChartExtractRules::wideEnough(bounds()) && customProblemText().isEmpty();
}

bool ChartExtractSheetModel::canExtract() const
{
    return m_plan.has_value() && blockReason().isEmpty();
}

QString ChartExtractSheetModel::extractTitle() const
{
    return QStringLiteral("Extraire ") + zoneName();
}

void ChartExtractSheetModel::estimate()
{
    if (!canEstimate())
        return;
    m_planning = true;
    m_error.reset();
    m_plan.reset();
    // Each run gets a fresh token, since the previous one may already be cancelled.
    m_planCancel = CancelToken();
    ++m_planSerial;
    Q_EMIT estimateChanged();
    Q_EMIT blockChanged();

    // Everything is passed as a parameter and nothing captured: the lambda object is gone once
    // this statement ends, while parameters live in the coroutine's frame. A capture would dangle
    // after the first suspension.
    Async::spawn([](QPointer<ChartExtractSheetModel> self, ChartExtractCenter *center, ChartArchive archive,
                    ZoneBounds bounds, int minZoom, int maxZoom, CancelToken cancel, quint64 serial) -> QCoro::Task<> {
        std::optional<ChartExtractPlan> plan;
        std::optional<QString> failure;
        try {
            // Both the call and the await sit inside the try, so an exception from either becomes
            // the error text.
            QCoro::Task<ChartExtractPlan> planning = center->plan(archive, bounds, minZoom, maxZoom, cancel);
            plan = co_await std::move(planning);
        } catch (...) {
            failure = ChartExtractCenter::failureText(std::current_exception());
        }
        // `self` is tested first because the sheet may have been destroyed during the await.
        if (!self || self->m_planSerial != serial || cancel.isCancelled())
            co_return; // closed, or the zone changed meanwhile: nothing shows
        self->m_planning = false;
        // On failure `plan` is still empty, so the sheet ends up with either a plan or an error.
        self->m_plan = std::move(plan);
        self->m_error = failure;
        Q_EMIT self->estimateChanged();
        Q_EMIT self->blockChanged();
    }(QPointer(this), &m_services.center, m_archive, bounds(), m_minZoom, m_maxZoom, m_planCancel, m_planSerial));
}

void ChartExtractSheetModel::extract()
{
    if (!canExtract())
        return;
    const ChartExtractPlan &plan = *m_plan;
    const ZoneBounds shown = bounds();
    // the plan is dropped at every change, so this holds; checked all the same before cutting
    if (plan.request.minZoom != m_minZoom || plan.request.maxZoom != m_maxZoom || plan.request.south != shown.south ||
        plan.request.north != shown.north || plan.request.west != shown.west || plan.request.east != shown.east)
        return;
    // An empty result means that nothing was started: the sheet stays open with the error and
    // keeps its plan.
    if (m_services.center.start(m_archive, zoneName(), plan).isEmpty()) {
        m_error = kNotStartedText;
        Q_EMIT estimateChanged();
        return;
    }
    Q_EMIT closed();
}

void ChartExtractSheetModel::close()
{
    m_planCancel.cancel();
    ++m_planSerial;
    Q_EMIT closed();
}
