#pragma once

#include "Logbook/LogbookPDF.h"
#include "Logbook/LogbookPDFLayout.h"

#include <QtCore/QString>

/** Where the cover content ends: its last page, counted from the cover page (0), and the y below its last line. */
struct LogbookPDFCoverEnd
{
    int page = 0;
    double y = 0;
    friend bool operator==(const LogbookPDFCoverEnd &, const LogbookPDFCoverEnd &) = default;
};

/** The cover of the logbook document. Any thread, one rendering at a time. */
namespace LogbookPDF {

/**
 * The cover content from the top of the cover page: kicker, vessel, title, period in `zone`,
 * the vessel's identity and the voyage sheet side by side, four totals and the fingerprint
 * paragraph. What would pass the bottom limit goes on at the top of the next page, so that
 * nothing is lost under the footer. Returns where the content ends. In measuring mode (the
 * layout's `dry`) it draws nothing, opens no page and returns the same. The layout's cursor
 * is left where it was.
 */
LogbookPDFCoverEnd coverContent(LogbookPDFLayout &layout, const LogbookPDFInput &input, const QString &fingerprint,
                                const LogbookPDFFormatters &fmt, const QString &zone);

/**
 * The cover page: the route map over the whole page (a plain ground without one), a
 * translucent white card under the content, then the content. The layout stays on the
 * cover's last page.
 */
void coverPage(LogbookPDFLayout &layout, const LogbookPDFInput &input, const QString &fingerprint,
               const LogbookPDFFormatters &fmt, const QString &zone);

} // namespace LogbookPDF
