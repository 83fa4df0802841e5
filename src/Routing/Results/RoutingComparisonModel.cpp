/*
 * Builds the content of a route comparison sheet and publishes it through one change signal.
 * Activation starts an observer whose callback reads the selected entries from the store, has
 * content() turn them into cards, legend and charts, and hands the result to apply(). A route's
 * position in the entry list ties everything together: it selects the colour and indexes the chart
 * samples. Deactivation stops the observer first and then publishes empty content.
 */
#include "Routing/Results/RoutingComparisonModel.h"

#include <QtCore/QPointF>

namespace rc = RtComparison;

namespace {

// A key given twice keeps its last value, since inserting into a QVariantMap replaces.
QVariantMap fields(std::initializer_list<std::pair<QString, QVariant>> pairs)
{
    QVariantMap m;
    for (const auto &[key, value] : pairs)
        m.insert(key, value);
    return m;
}

/** One line per route, in series order; a route without samples keeps an empty line. */
QVariantList seriesLines(const std::vector<rc::Sample> &samples, size_t routes)
{
    // The samples of the routes may come interleaved: each is filed under its series number, and a
    // route's points keep their order of arrival. The series number is used unchecked as an index,
    // so it must lie in 0 to routes - 1; callers pass the size of the same entry list the samples
    // were made from.
    std::vector<QVariantList> points(routes);
    for (const rc::Sample &s : samples)
        points[size_t(s.series)].push_back(QPointF(s.x, s.y));
    QVariantList out;
    for (size_t i = 0; i < routes; ++i)
        out.push_back(fields({{QStringLiteral("color"), rc::seriesColor(int(i))}, {QStringLiteral("points"), points[i]}}));
    return out;
}

QVariantList axisMarks(const std::vector<rc::Tick> &ticks)
{
    QVariantList out;
    for (const rc::Tick &t : ticks)
        out.push_back(fields({{QStringLiteral("value"), t.value}, {QStringLiteral("label"), t.label}}));
    return out;
}

// The vertical domain is shared by all lines of the chart, so routes are drawn to one scale. The
// horizontal axis starts at 0, and the ticks must be in the same unit as xMax.
QVariantMap lineChart(const QString &id, const QString &title, const QString &subtitle, const QString &note,
                      QVariantList lines, double xMax, rc::Domain y, const std::vector<rc::Tick> &ticks)
{
    return fields({{QStringLiteral("id"), id},
                {QStringLiteral("kind"), QStringLiteral("lines")},
                {QStringLiteral("title"), title},
                {QStringLiteral("subtitle"), subtitle},
                {QStringLiteral("note"), note},
                {QStringLiteral("lines"), lines},
                {QStringLiteral("xMin"), 0.0},
                {QStringLiteral("xMax"), xMax},
                {QStringLiteral("yMin"), y.lo},
                {QStringLiteral("yMax"), y.hi},
                {QStringLiteral("xMarks"), axisMarks(ticks)}});
}

// The labels are computed once and passed on to the sampling, so bars and labels rest on the same
// list. Values are stored without their label: a bar is matched to it by position alone, so each
// route's bars must arrive in label order. The axis is fixed at 100 because the values are
// percentages of time.
QVariantMap barChart(const std::vector<RoutingComparisonEntry> &entries, bool allure)
{
    const QStringList labels = rc::distributionLabels(entries, allure);
    std::vector<QVariantList> values(entries.size());
    for (const rc::Bar &b : rc::barSamples(entries, allure, labels))
        values[size_t(b.series)].push_back(b.value);
    QVariantList series;
    for (size_t i = 0; i < entries.size(); ++i)
        series.push_back(fields({{QStringLiteral("color"), rc::seriesColor(int(i))}, {QStringLiteral("values"), values[i]}}));
    return fields({{QStringLiteral("id"), allure ? QStringLiteral("allure") : QStringLiteral("windBands")},
                {QStringLiteral("kind"), QStringLiteral("bars")},
                {QStringLiteral("title"), rc::distributionTitle(allure)},
                {QStringLiteral("subtitle"), QStringLiteral("% du temps")},
                {QStringLiteral("note"), QString()},
                {QStringLiteral("labels"), labels},
                {QStringLiteral("series"), series},
                {QStringLiteral("yMax"), 100.0}});
}

} // namespace

// The observer's callback uses this object's fields; as m_observer is the last member declared,
// they are all constructed before it.
RoutingComparisonModel::RoutingComparisonModel(RoutingModel &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_observer(std::make_unique<RtObserver>([this] { rebuild(); }))
{
}

// Stopped before any member is destroyed, so that the callback doesn't run on a half-destroyed
// object.
RoutingComparisonModel::~RoutingComparisonModel()
{
    m_observer->stop();
}

QString RoutingComparisonModel::title()
{
    return QStringLiteral("Comparer les routages");
}

void RoutingComparisonModel::setActive(bool active)
{
    // Setting the same value again must neither start the observer twice nor repeat the signal.
    if (active == m_active)
        return;
    m_active = active;
    if (active) {
        m_observer->start();
    } else {
        // The observer stops before the content is emptied, so a rebuild can't refill it
        // afterwards. Listeners get changed() before activeChanged(), but m_active already reads
        // false in both.
        m_observer->stop();
        apply({});
    }
    Q_EMIT activeChanged();
}

void RoutingComparisonModel::rebuild()
{
    apply(content(m_store.selectedComparisonEntries()));
}

// All four fields are replaced before the single signal, so a listener that reads the count and
// the cards together never sees two different selections. It is emitted even when the content is
// the same as before.
void RoutingComparisonModel::apply(Content content)
{
    m_count = content.count;
    m_cards = std::move(content.cards);
    m_legend = std::move(content.legend);
    m_charts = std::move(content.charts);
    Q_EMIT changed();
}

// Depends on its entries alone, so it can be called without a store. With no entries the cards and
// legend stay empty, but the charts are still listed.
RoutingComparisonModel::Content RoutingComparisonModel::content(const std::vector<RoutingComparisonEntry> &entries)
{
    Content c;
    c.count = int(entries.size());
    // Runs parallel to the entries: marks[i] belongs to entries[i].
    const std::vector<bool> marks = rc::fastest(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        const RoutingComparisonEntry &e = entries[i];
        RtComparisonCard card{.label = e.label,
                              .sourceLabel = e.sourceLabel,
                              .color = rc::seriesColor(int(i)),
                              .fastest = bool(marks[i]),
                              .rows = {}};
        for (const rc::Row &r : rc::summaryRows(e.route))
            card.rows.push_back({.label = r.label, .value = r.value});
        c.cards.push_back(std::move(card));
        // The same index gives the same colour on the card, in the legend and in each chart; the
        // third route takes seriesColor(2) throughout.
        c.legend.push_back({.label = e.label, .color = rc::seriesColor(int(i))});
    }

    const std::vector<rc::Sample> distance = rc::distanceSamples(entries);
    // One span serves as both the axis end and the source of the hour marks, which keeps them in
    // step.
    const double span = rc::horizon(entries);
    c.charts.push_back(lineChart(QStringLiteral("distance"), QStringLiteral("Distance parcourue au fil du temps"),
                                 QStringLiteral("NM"),
                                 QStringLiteral("Chaque route est remise à son propre départ : un croisement montre "
                                                "qu’une route rattrape l’autre."),
                                 seriesLines(distance, entries.size()), span, rc::distanceDomain(distance), rc::hourTicks(span)));
    // The horizontal axis of these charts is progress along the route, 0 to 100 percent, so routes
    // of different lengths or durations line up from departure to arrival.
    for (const rc::Metric metric : rc::kMetrics) {
        const std::vector<rc::Sample> samples = rc::progressSamples(entries, metric);
        c.charts.push_back(lineChart(rc::metricId(metric), rc::metricTitle(metric), QStringLiteral("départ → arrivée"), QString(),
                                     seriesLines(samples, entries.size()), 100, rc::progressDomain(metric, samples),
                                     rc::percentTicks()));
    }
    c.charts.push_back(barChart(entries, true));
    c.charts.push_back(barChart(entries, false));
    return c;
}
