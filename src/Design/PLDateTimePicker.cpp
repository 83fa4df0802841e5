/*
 * Turns instants into local date, hour and minute and back, and runs a user's choice on top of
 * that. The model keeps two states: the value, and a draft being edited. open() reads the lower
 * bound and copies the value into the draft. Picking, moving, typing and stepping all pass through
 * setDraft(), which holds the draft to the bound read at opening. commit() reads the bound afresh,
 * writes the draft into the value and signals last.
 */
#include "Design/PLDateTimePicker.h"

#include "Core/Clock.h"
#include "Core/Fmt.h"

#include <QtCore/QLocale>
#include <QtCore/QVariantMap>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cmath>

namespace PLDateTimeGrid {

namespace {

constexpr qint64 kDayMs = 86'400'000;

/** Local wall time as if it were UTC, in milliseconds: what a zone offset is subtracted from. */
qint64 wallMs(QDate date, int hour, int minute)
{
    // UTC has no clock changes, so midnight plus the minutes of the day is exact: 02:30 adds 150
    // minutes even on a day when local time skips it.
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch()
           + (qint64(hour) * 60 + minute) * 60'000;
}

int offsetAt(const QTimeZone &zone, qint64 epochMs)
{
    return zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(epochMs, QTimeZone::utc()));
}

} // namespace

std::array<QDate, 42> monthGrid(int year, int month, Qt::DayOfWeek firstDay)
{
    const QDate first(year, month, 1);
    // Days to step back from the 1st to the start of its week; adding 7 keeps the remainder from
    // going negative. 1 May 2024 is a Wednesday (3): with Monday (1) first, back is 2 and the grid
    // starts on 29 April.
    const int back = (first.dayOfWeek() - int(firstDay) + 7) % 7;
    std::array<QDate, 42> cells;
    for (int i = 0; i < 42; ++i)
        cells[std::size_t(i)] = first.addDays(i - back);
    return cells;
}

LocalParts localParts(qint64 epochMs, const QTimeZone &zone)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(epochMs, zone);
    return {local.date(), local.time().hour(), local.time().minute()};
}

qint64 compose(QDate date, int hour, int minute, const QTimeZone &zone)
{
    const qint64 wall = wallMs(date, hour, minute);
    // The offsets on either side of any change near this wall time; the earlier one first, so
    // a time met twice resolves to its first occurrence.
    const int before = offsetAt(zone, wall - kDayMs / 2);
    const int after = offsetAt(zone, wall + kDayMs / 2);
    for (const int offset : {before, after}) {
        const qint64 instant = wall - qint64(offset) * 1000;
        // An offset counts only if the zone has it at the instant it yields. With +1 h changing to
        // +2 h at 02:00, 02:30 gives 01:30 UTC, where +2 h holds, and 00:30 UTC, where +1 h holds.
        // Both fail, and the last line returns 01:30 UTC, shown as 03:30.
        if (offsetAt(zone, instant) == offset)
            return instant;
    }
    // Skipped by the change to summer time: read with the offset in force before it, which
    // lands the gap's length later on the new time.
    return wall - qint64(before) * 1000;
}

qint64 clampToBound(qint64 epochMs, std::optional<qint64> lowerMs)
{
    return lowerMs ? std::max(epochMs, *lowerMs) : epochMs;
}

// Tests the day's end, not its start, so the day the bound falls on stays open: a bound of
// 23:59:30 still allows its own day.
bool dayAllowed(QDate date, std::optional<qint64> lowerMs, const QTimeZone &zone)
{
    if (!lowerMs)
        return true;
    // The last minute the picker can show on that day.
    return compose(date, 23, 59, zone) + 59'999 >= *lowerMs;
}

std::optional<int> parseClockField(const QString &text, int max)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 2)
        return std::nullopt;
    int value = 0;
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace PLDateTimeGrid

using namespace PLDateTimeGrid;

PLDateTimePickerModel::PLDateTimePickerModel(QObject *parent)
    : QObject(parent)
    , m_value(Clock::shared().epochMs())
{
    m_draft = localParts(m_value, m_zone);
    m_shownYear = m_draft.date.year();
    m_shownMonth = m_draft.date.month();
}

// Takes finite numbers only, cut to whole milliseconds; an equal value emits nothing. The draft is
// left alone until open() copies the value again.
void PLDateTimePickerModel::setValue(double epochMs)
{
    if (!std::isfinite(epochMs))
        return;
    const auto ms = qint64(epochMs);
    if (ms == m_value)
        return;
    m_value = ms;
    Q_EMIT valueChanged();
}

void PLDateTimePickerModel::setBoundToNow(bool bound)
{
    if (bound == m_boundToNow)
        return;
    m_boundToNow = bound;
    Q_EMIT boundToNowChanged();
    Q_EMIT draftChanged();
}

void PLDateTimePickerModel::setMinimum(double epochMs)
{
    // NaN becomes an empty optional before the comparison: NaN never equals itself, so a repeated
    // write would otherwise signal a change each time.
    const std::optional<qint64> minimum = std::isfinite(epochMs) ? std::optional(qint64(epochMs)) : std::nullopt;
    if (minimum == m_minimum)
        return;
    m_minimum = minimum;
    Q_EMIT minimumChanged();
    Q_EMIT draftChanged();
}

std::optional<qint64> PLDateTimePickerModel::lowerBound() const
{
    std::optional<qint64> bound = m_minimum;
    // Without a minimum the lowest qint64 stands in, so the clock wins; with both, the later one
    // does.
    if (m_boundToNow)
        bound = std::max(bound.value_or(std::numeric_limits<qint64>::min()), Clock::shared().epochMs());
    return bound;
}

void PLDateTimePickerModel::setDateOnly(bool dateOnly)
{
    if (dateOnly == m_dateOnly)
        return;
    m_dateOnly = dateOnly;
    Q_EMIT dateOnlyChanged();
    // text() and draftText() depend on the mode and are announced by these two signals, although
    // neither instant has moved.
    Q_EMIT valueChanged();
    Q_EMIT draftChanged();
}

QString PLDateTimePickerModel::day() const
{
    return localParts(m_value, m_zone).date.toString(Qt::ISODate);
}

void PLDateTimePickerModel::setDay(const QString &day)
{
    const QDate date = QDate::fromString(day, Qt::ISODate);
    if (!date.isValid() || day.size() != 10)
        return;
    setValue(double(compose(date, 0, 0, m_zone)));
}

QString PLDateTimePickerModel::format(qint64 epochMs) const
{
    return Fmt::InstantFormat::current(m_dateOnly ? "yMd" : "yMdjmm", m_zone)(epochMs);
}

QString PLDateTimePickerModel::text() const
{
    return format(m_value);
}

QString PLDateTimePickerModel::draftText() const
{
    return format(compose(m_draft.date, m_draft.hour, m_draft.minute, m_zone));
}

QString PLDateTimePickerModel::monthTitle() const
{
    const qint64 midMonth = compose(QDate(m_shownYear, m_shownMonth, 15), 12, 0, m_zone);
    return Fmt::InstantFormat::current("LLLLy", m_zone)(midMonth);
}

QStringList PLDateTimePickerModel::weekdayNames() const
{
    const QLocale locale;
    QStringList names;
    // Qt numbers the days from Monday, 1, to Sunday, 7. With Sunday first, i = 0 gives 6 % 7 + 1 =
    // 7 and i = 1 gives 7 % 7 + 1 = 1, Monday.
    for (int i = 0; i < 7; ++i)
        names << locale.standaloneDayName((int(locale.firstDayOfWeek()) - 1 + i) % 7 + 1, QLocale::ShortFormat);
    return names;
}

QVariantList PLDateTimePickerModel::days() const
{
    const auto bound = m_openBound;
    const QDate today = localParts(Clock::shared().epochMs(), m_zone).date;
    QVariantList cells;
    // pickDay() builds the same grid from the same month and first weekday, so a cell's place in
    // this list is the index it takes.
    for (const QDate &date : monthGrid(m_shownYear, m_shownMonth, QLocale().firstDayOfWeek())) {
        cells.append(QVariantMap{
            {QStringLiteral("day"), date.day()},
            {QStringLiteral("inMonth"), date.month() == m_shownMonth},
            {QStringLiteral("enabled"), dayAllowed(date, bound, m_zone)},
            {QStringLiteral("selected"), date == m_draft.date},
            {QStringLiteral("today"), date == today},
        });
    }
    return cells;
}

void PLDateTimePickerModel::setDraft(QDate date, int hour, int minute)
{
    // Hold the choice to the bound read at opening: a day before it is not offered, and an
    // hour earlier than the bound on its own day becomes the bound's.
    const qint64 chosen = clampToBound(compose(date, hour, minute, m_zone), m_openBound);
    // Reading the parts back from the instant normalises the draft: a skipped 02:30 is shown as
    // 03:30, and the shown month follows a clamped day.
    m_draft = localParts(chosen, m_zone);
    m_shownYear = m_draft.date.year();
    m_shownMonth = m_draft.date.month();
    Q_EMIT draftChanged();
}

void PLDateTimePickerModel::open()
{
    // Must come first: setDraft() clamps to this bound, and one left from the last opening could
    // let times through that have passed since.
    m_openBound = lowerBound();
    const LocalParts parts = localParts(m_value, m_zone);
    setDraft(parts.date, parts.hour, parts.minute);
}

void PLDateTimePickerModel::showMonth(int delta)
{
    // Counting from the 1st gives a valid day in every month; December plus 1 rolls into January
    // of the next year. The draft stays where it is.
    const QDate shown = QDate(m_shownYear, m_shownMonth, 1).addMonths(delta);
    m_shownYear = shown.year();
    m_shownMonth = shown.month();
    Q_EMIT draftChanged();
}

void PLDateTimePickerModel::pickDay(int index)
{
    if (index < 0 || index >= 42)
        return;
    const QDate date = monthGrid(m_shownYear, m_shownMonth, QLocale().firstDayOfWeek())[std::size_t(index)];
    if (!dayAllowed(date, m_openBound, m_zone))
        return;
    setDraft(date, m_draft.hour, m_draft.minute);
}

void PLDateTimePickerModel::moveDay(int delta)
{
    const QDate date = m_draft.date.addDays(delta);
    if (!dayAllowed(date, m_openBound, m_zone))
        return;
    setDraft(date, m_draft.hour, m_draft.minute);
}

// A valid hour can still end up as another time: with a bound of 14:20 on that day, typing 9 gives
// 14:20 and returns true.
bool PLDateTimePickerModel::setHourText(const QString &text)
{
    const auto hour = parseClockField(text, 23);
    if (hour)
        setDraft(m_draft.date, *hour, m_draft.minute);
    else
        Q_EMIT draftChanged(); // shows the hour held again
    return hour.has_value();
}

bool PLDateTimePickerModel::setMinuteText(const QString &text)
{
    const auto minute = parseClockField(text, 59);
    if (minute)
        setDraft(m_draft.date, m_draft.hour, *minute);
    else
        Q_EMIT draftChanged();
    return minute.has_value();
}

void PLDateTimePickerModel::stepMinute(int delta)
{
    // Steps the instant, not the minute field, so 23:59 plus 1 becomes 00:00 of the next day.
    const qint64 moved = compose(m_draft.date, m_draft.hour, m_draft.minute, m_zone) + qint64(delta) * 60'000;
    const LocalParts parts = localParts(moved, m_zone);
    setDraft(parts.date, parts.hour, parts.minute);
}

void PLDateTimePickerModel::commit()
{
    if (m_dateOnly) {
        // A day: its local midnight, unless the value already lies on it. A bound on the day
        // itself does not move it: the day is what is chosen.
        QDate date = m_draft.date;
        if (const auto bound = lowerBound(); bound && date < localParts(*bound, m_zone).date)
            date = localParts(*bound, m_zone).date;
        const qint64 chosen = date == localParts(m_value, m_zone).date ? m_value : compose(date, 0, 0, m_zone);
        m_draft = localParts(chosen, m_zone);
        Q_EMIT draftChanged();
        if (chosen != m_value) {
            m_value = chosen;
            Q_EMIT valueChanged();
        }
        Q_EMIT committed();
        return;
    }
    // The minute shown unchanged keeps the value to the millisecond: confirming is not moving.
    const qint64 composed = m_draft == localParts(m_value, m_zone)
                                ? m_value
                                : compose(m_draft.date, m_draft.hour, m_draft.minute, m_zone);
    // With boundToNow, a draft of 14:07 confirmed at 14:10 becomes the clock's instant, and the
    // draft is then reset to match.
    const qint64 chosen = clampToBound(composed, lowerBound());
    m_draft = localParts(chosen, m_zone);
    Q_EMIT draftChanged();
    if (chosen != m_value) {
        m_value = chosen;
        Q_EMIT valueChanged();
    }
    Q_EMIT committed();
}
