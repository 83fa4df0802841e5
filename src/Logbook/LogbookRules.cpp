/*
 * Turns logbook values into display text and converts between epoch milliseconds and local
 * calendar dates. The detail and snapshot texts both go through formatNumber(), and an empty text
 * from formatValue() is the sign that a detail line is to be dropped. telemetrySnapshot() writes
 * rounded readings into the details of an entry, and describeSnapshot() reads such details back as
 * one line. The date functions build on date(), which fixes the local time zone, while lengths of
 * time are handed to Fmt::duration in seconds.
 */
#include "Logbook/LogbookRules.h"

#include "Core/Clock.h"
#include "Core/Fmt.h"
#include "Logbook/LogbookJournal.h"
#include "Shared/MobAlertMark.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <cmath>

namespace {

QString rulesText(const char *french)
{
    // Qt returns the source text itself when no translation is installed, so the French words are
    // also the fallback.
    return QCoreApplication::translate("LogbookRules", french);
}

bool isSnapshotKey(const QString &key)
{
    return std::any_of(LogbookCatalog::snapshotFields.begin(), LogbookCatalog::snapshotFields.end(),
                       [&](const LogbookSnapshotField &f) { return key == QStringView(f.key); });
}

double roundTenth(double x)
{
    // Halves go away from zero: 6.25 becomes 62.5, then 63, then 6.3.
    return std::round(x * 10) / 10;
}

} // namespace

QString LogbookRules::formatNumber(double value, int maxFractionDigits, int minFractionDigits)
{
    const QLocale locale;
    // The number is first written with all the digits allowed, which also does the rounding; the
    // zeros are trimmed afterwards. A negative maximum counts as 0.
    QString text = locale.toString(value, 'f', std::max(maxFractionDigits, 0));
    if (text.isEmpty())
        return QString::number(value, 'g', 17);
    const QChar point = locale.decimalPoint().front();
    const qsizetype at = text.indexOf(point);
    if (at >= 0) {
        qsizetype keep = text.size();
        // Trailing zeros go until minFractionDigits are left. For "6,0" with a minimum of 0, the
        // point is at 1 and keep falls from 3 to 2, which is just past the point, so keep becomes
        // 1 and the text "6".
        while (keep > at + 1 + minFractionDigits && text[keep - 1] == u'0')
            --keep;
        if (keep == at + 1)
            keep = at; // no fraction digit left: no decimal point either
        text.truncate(keep);
    }
    return text;
}

QString LogbookRules::formatPosition(std::optional<double> lat, std::optional<double> lng)
{
    if (!lat || !lng)
        return rulesText("Position inconnue");
    return Fmt::coordinate(*lat, *lng);
}

QString LogbookRules::formatValue(const LogbookField *field, const JSONValue *value)
{
    if (!value)
        return {};
    // The field is null for keys outside the catalogue, whose values are then written without a
    // unit.
    const auto withUnit = [field](QString text) {
        if (field && field->unit)
            text += u' ' + *field->unit;
        return text;
    };
    if (const auto flag = value->asBool())
        return *flag ? rulesText("Oui") : rulesText("Non");
    if (const auto number = value->asDouble())
        return withUnit(formatNumber(*number, 1, 0));
    if (const auto text = value->asString())
        return text->isEmpty() ? QString() : withUnit(*text);
    return {};
}

std::vector<LogbookDetailLine> LogbookRules::describeDetails(const LogbookEntry &entry)
{
    std::vector<LogbookDetailLine> lines;
    const LogbookCategoryMeta meta = LogbookCatalog::meta(entry.category);
    for (const LogbookField &field : meta.fields) {
        const auto it = entry.details.find(field.key);
        // A catalogue field the entry does not hold is passed as null, which gives an empty text
        // and so no line.
        const QString text = formatValue(&field, it == entry.details.end() ? nullptr : &it->second);
        if (!text.isEmpty())
            lines.push_back({field.label, text});
    }
    // The map is ordered by QString's operator<, which compares UTF-16 code units; keys are
    // sorted by the code points of their composed form instead, so that a letter written with
    // a combining accent sorts as the accented letter it is.
    struct OtherKey
    {
        QList<uint> order;
        QString key;
        // Points into entry.details, which outlives this list; the value is not copied.
        const JSONValue *value;
    };
    std::vector<OtherKey> rest;
    for (const auto &[key, value] : entry.details) {
        const bool isField = std::any_of(meta.fields.begin(), meta.fields.end(),
                                         [&key = key](const LogbookField &f) { return f.key == key; });
        if (isField || isSnapshotKey(key) || key == u"trackPostId" || key == MobAlertMark::kRaisedLiveKey)
            continue;
        // An "e" followed by U+0301 is composed to U+00E9 before sorting. Code points also place
        // U+1F600 after U+FF01, where UTF-16 units would put it before, as its first unit is D83D.
        rest.push_back({key.normalized(QString::NormalizationForm_C).toUcs4(), key, &value});
    }
    // Two different keys can share one composed form; a stable sort leaves them in the map's
    // order.
    std::stable_sort(rest.begin(), rest.end(), [](const OtherKey &a, const OtherKey &b) { return a.order < b.order; });
    for (const OtherKey &other : rest) {
        const QString text = formatValue(nullptr, other.value);
        if (!text.isEmpty())
            lines.push_back({other.key, text});
    }
    return lines;
}

QString LogbookRules::describeSnapshot(const LogbookDetails &details)
{
    QStringList parts;
    for (const LogbookSnapshotField &field : LogbookCatalog::snapshotFields) {
        const auto it = details.find(QString::fromUtf16(field.key));
        if (it == details.end())
            continue;
        const auto number = it->second.asDouble();
        if (!number || !std::isfinite(*number))
            continue;
        const QString unit = QString::fromUtf16(field.unit);
        const QString value = formatNumber(*number, field.fractionDigits, 0);
        // The degree sign is attached to the number, while other units are set off by a space.
        parts << QString::fromUtf16(field.label) + u' ' + value + (unit == u"°" ? unit : u' ' + unit);
    }
    return parts.join(QStringLiteral(" · "));
}

LogbookDetails LogbookRules::telemetrySnapshot(const LogbookHistoryPoint *point)
{
    LogbookDetails details;
    if (!point)
        return details;
    const auto put = [&](const char *key, const std::optional<double> &value, double (*round)(double)) {
        // A missing or non-finite reading leaves its key out altogether, so a snapshot holds only
        // finite numbers and may be empty.
        if (value && std::isfinite(*value))
            details.insert_or_assign(QString::fromLatin1(key), JSONValue(round(*value)));
    };
    put("sogKn", point->sog, roundTenth);
    put("cogDeg", point->cog, jsRound);
    put("twsKn", point->tws, roundTenth);
    put("twdDeg", point->twd, jsRound);
    return details;
}

std::optional<LogbookHistoryPoint> LogbookRules::nearestPoint(const std::vector<LogbookHistoryPoint> &points,
                                                              qint64 at, qint64 toleranceMs)
{
    std::optional<LogbookHistoryPoint> best;
    // The limit shrinks to the best distance so far, and the test below accepts an equal one. With
    // at = 100000 and a tolerance of 60000, points at 70000 and 130000 are both 30000 away, and
    // the one further on in the list wins. Points without a position never narrow the limit.
    qint64 limit = toleranceMs;
    for (const LogbookHistoryPoint &point : points) {
        const qint64 delta = point.ts > at ? point.ts - at : at - point.ts;
        if (delta <= limit && point.hasPosition()) {
            best = point;
            limit = delta;
        }
    }
    return best;
}

QString LogbookRules::firstCharacters(const QString &text, int count)
{
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    // toNextBoundary() returns -1 past the end, so a text that is too short leaves seen below
    // count and is returned whole. Cutting on grapheme boundaries keeps surrogate pairs and
    // combining marks together.
    while (seen < count && finder.toNextBoundary() >= 0)
        ++seen;
    return finder.position() >= 0 && seen == count ? text.left(finder.position()) : text;
}

double LogbookRules::jsRound(double x)
{
    // Halves go up, also below zero: -2.5 gives -2, where std::round would give -3.
    return std::floor(x + 0.5);
}

QDateTime LogbookDates::date(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

qint64 LogbookDates::ms(const QDateTime &date)
{
    return date.toMSecsSinceEpoch();
}

qint64 LogbookDates::nowMs()
{
    return Clock::shared().epochMs();
}

QString LogbookDates::time(qint64 ms)
{
    return QLocale().toString(date(ms).time(), QLocale::ShortFormat);
}

QString LogbookDates::longDate(qint64 ms)
{
    return QLocale().toString(date(ms).date(), QStringLiteral("dddd d MMMM yyyy"));
}

QString LogbookDates::longDay(qint64 ms)
{
    return QLocale().toString(date(ms).date(), QStringLiteral("dddd d MMMM"));
}

QString LogbookDates::shortDay(qint64 ms)
{
    return QLocale().toString(date(ms).date(), QStringLiteral("d MMM"));
}

QString LogbookDates::dayTime(qint64 ms)
{
    return QLocale().toString(date(ms), QStringLiteral("dd MMM HH:mm"));
}

QString LogbookDates::dayKey(qint64 ms)
{
    const QDate day = date(ms).date();
    // The zero padding makes keys of four-digit years sort as text in date order, and gives
    // monthKey() a fixed length to cut: "2025-03-05" becomes "2025-03".
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QChar(u'0'))
        .arg(day.month(), 2, 10, QChar(u'0'))
        .arg(day.day(), 2, 10, QChar(u'0'));
}

QString LogbookDates::monthKey(qint64 ms)
{
    return dayKey(ms).left(7);
}

bool LogbookDates::sameDay(qint64 a, qint64 b)
{
    // Compares calendar days, not distance: two times a minute apart on either side of local
    // midnight are on different days.
    return date(a).date() == date(b).date();
}

std::optional<QDateTime> LogbookDates::dayDate(const QString &key, int hour, int minute, int second, int ms)
{
    QList<int> numbers;
    // Pieces that are empty or not integers are skipped rather than refused; only the count of
    // integers left decides. "2025-03" leaves two and gives none.
    for (const QString &piece : key.split(u'-', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = piece.toInt(&ok);
        if (ok)
            numbers << number;
    }
    if (numbers.size() != 3)
        return std::nullopt;
    const QDate day(numbers[0], numbers[1], numbers[2]);
    const QTime at(hour, minute, second, ms);
    if (!day.isValid() || !at.isValid())
        return std::nullopt;
    const QDateTime result(day, at, Qt::LocalTime);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

QString LogbookDates::monthLabel(const QString &monthKey)
{
    // The 15th supplies the third number dayDate() asks for and exists in every month.
    const auto day = dayDate(monthKey + QStringLiteral("-15"), 12, 0, 0, 0);
    if (!day)
        return monthKey;
    QString text = QLocale().toString(day->date(), QStringLiteral("MMMM yyyy"));
    // Some locales, French among them, write month names in lower case, but the label stands as a
    // heading of its own.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString LogbookDates::duration(qint64 start, qint64 end)
{
    // A reversed interval counts as zero length. The division is done in double, so the
    // milliseconds reach Fmt as a fraction of a second.
    return Fmt::duration(std::max(0.0, double(end - start) / 1000), Fmt::DurationStyle::Days);
}

QString LogbookDates::hours(double ms)
{
    return Fmt::duration(ms / 1000, Fmt::DurationStyle::HoursMinutes);
}

QString LogbookDates::totalHours(const std::vector<LogbookOuting> &outings)
{
    // summed in whole milliseconds, so that no outing is rounded on its own
    qint64 totalMs = 0;
    // Two outings of 30 min 30 s add up to 3660000 ms, which is 61 minutes; rounding each one to
    // minutes first could give 60 or 62.
    for (const LogbookOuting &outing : outings)
        totalMs += std::max<qint64>(outing.endTs - outing.startTs, 0);
    return Fmt::duration(double(totalMs) / 1000, Fmt::DurationStyle::Total);
}
