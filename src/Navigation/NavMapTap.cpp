/*
 * Reads the page's tap event into a `NavMapTap`, then answers which overlay was hit. Only a
 * missing position rejects the whole event; `read` passes each chart element to `chartFeature` and
 * leaves out those it refuses. The two helpers below make an absent key and a value of the wrong
 * type look the same to the loops.
 */
#include "Navigation/NavMapTap.h"

#include "Navigation/NavMapFrame.h"

namespace {

std::optional<QString> navTapString(const JSONValue &object, QAnyStringView key)
{
    const JSONValue *value = object[key];
    return value ? value->asString() : std::nullopt;
}

const JSONValue::Array &navTapArray(const JSONValue &object, QAnyStringView key)
{
    // Static because a reference to it is returned, and it must outlive the call. Otherwise the
    // reference points into `object` and is good only as long as that lives.
    static const JSONValue::Array kNone;
    const JSONValue *value = object[key];
    const JSONValue::Array *array = value ? value->asArray() : nullptr;
    return array ? *array : kNone;
}

} // namespace

std::optional<NavMapTap> NavMapTap::read(const JSONValue &body)
{
    const std::optional<double> lat = NavMapFrame::number(body, "lat");
    const std::optional<double> lon = NavMapFrame::number(body, "lon");
    if (!lat || !lon)
        return std::nullopt;
    NavMapTap tap;
    tap.at = NavPoint{*lat, *lon};
    for (const JSONValue &hit : navTapArray(body, "hits"))
        tap.hits.push_back(Hit{navTapString(hit, "overlay"), navTapString(hit, "id")});
    const JSONValue::Array &chart = navTapArray(body, "chart");
    // Counted before the filtering: three elements, one of them without a title, give a count of 3
    // and two entries.
    tap.chartCount = chart.size();
    for (const JSONValue &element : chart) {
        if (std::optional<NavChartFeature> feature = chartFeature(element))
            tap.chart.push_back(std::move(*feature));
    }
    return tap;
}

std::optional<NavChartFeature> NavMapTap::chartFeature(const JSONValue &element)
{
    const JSONValue *description = element["description"];
    if (!description || !description->asObject())
        return std::nullopt;
    std::optional<QString> title = navTapString(*description, "title");
    if (!title || title->isEmpty())
        return std::nullopt;
    NavChartFeature feature{QUuid::createUuid(), std::move(*title), navTapString(*description, "subtitle"), {}};
    for (const JSONValue &row : navTapArray(*description, "rows")) {
        const JSONValue::Array *pair = row.asArray();
        // A row must be exactly a label and a value; one with a third member is dropped, not cut
        // short.
        if (!pair || pair->size() != 2)
            continue;
        std::optional<QString> label = (*pair)[0].asString();
        std::optional<QString> value = (*pair)[1].asString();
        if (label && value)
            feature.rows.emplace_back(std::move(*label), std::move(*value));
    }
    return feature;
}

bool NavMapTap::hit(QStringView overlay) const
{
    return firstHit(overlay) != nullptr;
}

const NavMapTap::Hit *NavMapTap::firstHit(QStringView overlay) const
{
    for (const Hit &hit : hits) {
        // A hit whose overlay is none equals no name, not even an empty one.
        if (hit.overlay == overlay)
            return &hit;
    }
    return nullptr;
}
