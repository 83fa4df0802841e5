#pragma once

#include "Logbook/LogbookPDF.h"
#include "Logbook/LogbookPDFLayout.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <stdexcept>

class LogbookPDFWriter;

/** A logbook document that could not be produced; the export shows its own message. */
class LogbookPDFError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** A produced logbook document: its PDF bytes and the fingerprint of its content. */
struct LogbookPDFDocument
{
    QByteArray data;
    QString fingerprint;
};

/** The whole logbook document. Any thread: no shared state. */
namespace LogbookPDF {

/**
 * The document of the input in memory: the fingerprint of its title and journal, then the
 * pages drawn twice, the first time only to count them so that every footer can print its
 * page out of the total. Its information is exactly its title, its subject (the fingerprint)
 * and its creator. Throws LogbookPDFError when no document could be produced; never returns
 * empty bytes.
 */
[[nodiscard]] LogbookPDFDocument build(const LogbookPDFInput &input);
/** The same, written by `writer`, which must be fresh: one that fails makes the build throw. */
[[nodiscard]] LogbookPDFDocument build(const LogbookPDFInput &input, LogbookPDFWriter &writer);

/**
 * Draws the whole document once on `canvas` and returns its number of pages: the cover, the
 * journal from the next page, the daily summaries and the history of corrections. The
 * footers print `totalPages`, or each page's own number while it is not known.
 */
int render(LogbookPDFCanvas &canvas, const LogbookPDFInput &input, const QString &fingerprint,
           std::optional<int> totalPages);

/** "Livre de bord - " + the vessel ("Navire" without a name) + " - " + the input's title. */
[[nodiscard]] QString documentTitle(const LogbookPDFInput &input);

} // namespace LogbookPDF
