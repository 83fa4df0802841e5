#pragma once

#include "Logbook/LogbookEntry.h"
#include "Logbook/LogbookJournal.h"
#include "Logbook/LogbookPDFLayout.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

/** The journal table of the logbook document and the footer of its pages. Any thread. */
namespace LogbookPDF {

/** The journal's columns: "Heure", "Position", "Evénement", "Route / vit.", "Vent" (186 mm in all). */
[[nodiscard]] std::vector<LogbookPDFColumn> columns();

/**
 * An entry's row: time, position, the event (category and action, note, details, revision
 * and origin marks, deletion), course and speed, wind; the category's colour as its accent.
 * A deleted entry is muted and struck through, with its deletion time in red.
 */
[[nodiscard]] LogbookPDFRow entryRow(const LogbookPDFLayout &layout, const LogbookEntry &entry,
                                     const LogbookPDFFormatters &fmt);
/** A periodic position's row, muted on a light ground, at its slot's time. */
[[nodiscard]] LogbookPDFRow periodicRow(const LogbookPeriodicPosition &position, const LogbookPDFFormatters &fmt);

/** "123° 5,7 kn": the course rounded half up to a degree, then the speed; "-" when neither is known. */
[[nodiscard]] QString routeSpeed(std::optional<double> course, std::optional<double> speed);
/** "14,2 kn 276°": the wind's speed, then its direction rounded half up; "-" when neither is known. */
[[nodiscard]] QString wind(std::optional<double> speed, std::optional<double> direction);

/** What every footer of one document prints besides its page number. */
struct FooterText
{
    QString vessel;
    /** The generation time, as written in the document. */
    QString generated;
    QString fingerprint;
};

/**
 * The footer at the bottom of a page, under the bottom limit: a rule at 285 mm, then on the
 * baseline at 289 mm the vessel and generation time at the left, the fingerprint centred on
 * 117 mm and "page / total" at the right ("page / page" while the total is not known).
 */
void footer(LogbookPDFCanvas &canvas, int page, std::optional<int> total, const FooterText &text);

} // namespace LogbookPDF
