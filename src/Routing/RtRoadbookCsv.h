#pragma once

#include "Routing/Wire/RoutingResult.h"

#include <QtCore/QString>

/**
 * The roadbook of a computed route as comma-separated text: a header line, then one line per
 * route point; line feeds between lines, none after the last, no byte-order mark. Pure: no
 * state, any thread.
 */
namespace RtRoadbookCsv {

/** The roadbook text and the name it is offered under. */
struct Roadbook
{
    QString text;
    QString fileName;
};

/**
 * The roadbook of `route`, named "pelorin-route-sailing-2024-07-05.csv" (or "fastest") after
 * its profile and the date of its departure. Absent values are empty fields. A field holding a
 * comma, a double quote or a line break is quoted, its quotes doubled (RFC 4180); control
 * characters other than the tab and line breaks are left out, and a text that begins with "=",
 * "+", "-", "@", a tab or a carriage return is written after an apostrophe, so that no engine
 * text adds a column or runs as a spreadsheet formula. Never fails.
 */
[[nodiscard]] Roadbook make(const RtOptimizedRoute &route);
/**
 * The name make() gives, without the text: cheap for a route of any length. A departure that
 * does not begin with a "yyyy-MM-dd" day gives "pelorin-route-sailing.csv": the name is always a
 * plain file name, without a folder.
 */
[[nodiscard]] QString fileName(const RtOptimizedRoute &route);

/**
 * A number as the roadbook writes it, whatever the locale: a whole number below 1e15 in
 * magnitude without fraction ("12", and "0" for −0), anything else as the shortest text that
 * reads back as the same double ("43.2965"), in exponent form below 1e-4 ("1e-05").
 */
[[nodiscard]] QString number(double value);

} // namespace RtRoadbookCsv
