#pragma once

#include "Core/JSONValue.h"
#include "Navigation/NavPoint.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>
#include <utility>
#include <vector>

/** One entry of the chart inspector: a chart feature under a tap as the page described it. */
struct NavChartFeature
{
    QUuid id;
    /** Never empty. */
    QString title;
    std::optional<QString> subtitle;
    /** Label and value of each property line, in the page's order and wording. */
    std::vector<std::pair<QString, QString>> rows;
};

/**
 * A "tap" event of the map page as read by the navigation model: where it was, the overlay
 * features under it and the chart features the page described there. Malformed members
 * are skipped one by one; a value counts only with the JSON case the page is asked to send.
 */
struct NavMapTap
{
    /** One overlay feature under the tap; a member of another case than a string is none. */
    struct Hit
    {
        std::optional<QString> overlay;
        std::optional<QString> id;
    };

    NavPoint at;
    std::vector<Hit> hits;
    /** How many elements the page's "chart" array held, well-formed or not. */
    size_t chartCount = 0;
    /** The inspector entries built from "chart", in its order, each with a fresh id. */
    std::vector<NavChartFeature> chart;

    /** None unless `body` is an object with finite numbers "lat" and "lon". */
    [[nodiscard]] static std::optional<NavMapTap> read(const JSONValue &body);
    /** The entry of one "chart" element: none without an object "description" holding a non-empty "title". */
    [[nodiscard]] static std::optional<NavChartFeature> chartFeature(const JSONValue &element);

    [[nodiscard]] bool hit(QStringView overlay) const;
    /** The first hit of `overlay`, if any. */
    [[nodiscard]] const Hit *firstHit(QStringView overlay) const;
};
