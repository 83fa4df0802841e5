#pragma once

#include "Core/Fmt.h"
#include "Logbook/LogbookJournal.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTimeZone>
#include <QtGui/QColor>
#include <QtGui/QImage>

#include <optional>

/** What one logbook document is made from. */
struct LogbookPDFInput
{
    /** The outing's title: part of the document's title and of the fingerprint, printed on the cover. */
    QString title;
    LogbookJournal journal;
    /** The route map, drawn over the whole cover page when there is one. */
    std::optional<QImage> mapImage;
    /** The moment of generation, printed in every footer. */
    QDateTime generatedAt;
    /** The zone every time of the document is written in. */
    QTimeZone timeZone;
};

/**
 * The times of one logbook document, written in the current locale and in the export's time
 * zone. One per rendering, used by the thread that renders.
 */
class LogbookPDFFormatters
{
public:
    explicit LogbookPDFFormatters(const QTimeZone &timeZone);

    [[nodiscard]] const QTimeZone &timeZone() const { return m_timeZone; }
    /** Day, month, year, hour and minute ("16/12/2026 14:05" in French). */
    [[nodiscard]] QString full(qint64 ms) const;
    /** As `full`, with the seconds when the instant is not on a whole minute ("16/12/2026 14:05:37"). */
    [[nodiscard]] QString bound(qint64 ms) const;
    /** Day, month, hour and minute, no year ("16/12 14:05" in French). */
    [[nodiscard]] QString dateTime(qint64 ms) const;

private:
    QTimeZone m_timeZone;
    Fmt::InstantFormat m_full;
    Fmt::InstantFormat m_fullSeconds;
    Fmt::InstantFormat m_dateTime;
};

/** The pieces every page of the logbook document shares. Any thread. */
namespace LogbookPDF {

/** The palette: opaque RGB colours, made once before any rendering. */
inline const QColor ink{16, 33, 59};
inline const QColor muted{100, 116, 139};
inline const QColor line{215, 222, 230};
inline const QColor amber{180, 83, 9};
inline const QColor red{185, 28, 28};

/** A4 in points (210 × 297 mm). */
inline constexpr double pageWidthPt = 595.2755905511812;
inline constexpr double pageHeightPt = 841.8897637795277;
/** Page geometry in millimetres from the top-left corner, y downwards. */
inline constexpr double marginMm = 12;
inline constexpr double bodyWidthMm = 186;
inline constexpr double bottomLimitMm = 281;
/** Points in one millimetre. */
inline constexpr double pointsPerMm = 72.0 / 25.4;

/** The zone's offset from UTC at an instant: "UTC", "UTC+2", "UTC-3:30", "UTC+5:45". */
[[nodiscard]] QString utcOffsetLabel(const QTimeZone &zone, qint64 atMs);

/**
 * The file name of an exported document: "livre-de-bord-" + the vessel's name folded to lower
 * ASCII letters and digits with "-" between words ("navire" when it is empty) + the journal's
 * start date in the local time zone, such as "livre-de-bord-etoile-de-mer-2025-06-03.pdf".
 */
[[nodiscard]] QString fileName(const QString &vessel, qint64 startMs);

/** The number with `decimals` decimals in the current locale, no grouping ("12,3"); "-" when absent or not finite. */
[[nodiscard]] QString num(std::optional<double> value, int decimals);

/** A duration in whole minutes ("59 min"), in hours and minutes from one hour on ("2 h 05"). */
[[nodiscard]] QString durationLabel(double ms);

} // namespace LogbookPDF
