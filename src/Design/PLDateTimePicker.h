#pragma once

#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimeZone>
#include <QtCore/QVariantList>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

/**
 * The calendar arithmetic of the date and time picker: the month grid, local date and time
 * to instants and back across daylight-saving changes, and the lower bound. Pure: any thread.
 */
namespace PLDateTimeGrid {

/** The six weeks shown for a month, starting on `firstDay` of the week holding the 1st. */
[[nodiscard]] std::array<QDate, 42> monthGrid(int year, int month, Qt::DayOfWeek firstDay);

/** Local date, hour and minute of an instant in `zone`. */
struct LocalParts
{
    QDate date;
    int hour = 0;
    int minute = 0;
    bool operator==(const LocalParts &) const = default;
};
[[nodiscard]] LocalParts localParts(qint64 epochMs, const QTimeZone &zone);

/**
 * The instant of `date` at `hour`:`minute` in `zone`. A time skipped by the change to summer
 * time moves forward by the gap (02:30 becomes 03:30); a time met twice at the change to
 * winter time is its first occurrence.
 */
[[nodiscard]] qint64 compose(QDate date, int hour, int minute, const QTimeZone &zone);

/** `epochMs`, or `lowerMs` when it lies before it. */
[[nodiscard]] qint64 clampToBound(qint64 epochMs, std::optional<qint64> lowerMs);

/** Whether some minute of `date` in `zone` is at or after `lowerMs`. */
[[nodiscard]] bool dayAllowed(QDate date, std::optional<qint64> lowerMs, const QTimeZone &zone);

/** A typed hour (0…23) or minute (0…59): digits only, spaces around allowed; nothing otherwise. */
[[nodiscard]] std::optional<int> parseClockField(const QString &text, int max);

} // namespace PLDateTimeGrid

/**
 * The state behind `PLDateTimePicker`: the committed value, the month shown in the popup, the
 * day, hour and minute being chosen, and the lower bound. With `boundToNow` the bound is the
 * program's clock, read again when the popup opens and when a choice is committed, so a form
 * left open cannot commit a time that has passed meanwhile; a `minimum` (the start of a window
 * for its end) raises the bound further. Main thread only.
 */
class PLDateTimePickerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /** The chosen instant, epoch milliseconds. */
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool boundToNow READ boundToNow WRITE setBoundToNow NOTIFY boundToNowChanged)
    /** An earliest instant of the caller's own (epoch milliseconds), with the clock's when bound to now; NaN for none. */
    Q_PROPERTY(double minimum READ minimum WRITE setMinimum NOTIFY minimumChanged)
    /**
     * A calendar day rather than an instant: the grid without hour and minute, the value the
     * local midnight starting the day (the first minute of it where midnight is skipped).
     */
    Q_PROPERTY(bool dateOnly READ dateOnly WRITE setDateOnly NOTIFY dateOnlyChanged)
    /** The value's local day as "yyyy-MM-dd"; writing a text that is no such day changes nothing. */
    Q_PROPERTY(QString day READ day WRITE setDay NOTIFY valueChanged)
    /** The value in the locale's short date with hour and minute (the date alone in date-only mode). */
    Q_PROPERTY(QString text READ text NOTIFY valueChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY draftChanged)
    Q_PROPERTY(QStringList weekdayNames READ weekdayNames CONSTANT)
    /** 42 cells: `day`, `inMonth`, `enabled`, `selected`, `today`. */
    Q_PROPERTY(QVariantList days READ days NOTIFY draftChanged)
    Q_PROPERTY(int draftHour READ draftHour NOTIFY draftChanged)
    Q_PROPERTY(int draftMinute READ draftMinute NOTIFY draftChanged)
    Q_PROPERTY(QString draftText READ draftText NOTIFY draftChanged)

public:
    explicit PLDateTimePickerModel(QObject *parent = nullptr);

    [[nodiscard]] double value() const { return double(m_value); }
    void setValue(double epochMs);
    [[nodiscard]] bool boundToNow() const { return m_boundToNow; }
    void setBoundToNow(bool bound);
    [[nodiscard]] double minimum() const { return m_minimum ? double(*m_minimum) : qQNaN(); }
    void setMinimum(double epochMs);
    [[nodiscard]] bool dateOnly() const { return m_dateOnly; }
    void setDateOnly(bool dateOnly);
    [[nodiscard]] QString day() const;
    void setDay(const QString &day);
    [[nodiscard]] QString text() const;
    [[nodiscard]] QString monthTitle() const;
    [[nodiscard]] QStringList weekdayNames() const;
    [[nodiscard]] QVariantList days() const;
    [[nodiscard]] int draftHour() const { return m_draft.hour; }
    [[nodiscard]] int draftMinute() const { return m_draft.minute; }
    [[nodiscard]] QString draftText() const;

    /** Starts a choice from the value (held to the bound), showing its month. */
    Q_INVOKABLE void open();
    Q_INVOKABLE void showMonth(int delta);
    /** Picks the cell `index` of `days`; a disabled cell is ignored. */
    Q_INVOKABLE void pickDay(int index);
    /** Moves the chosen day by `delta` days (keyboard), following it into another month. */
    Q_INVOKABLE void moveDay(int delta);
    /** A typed hour or minute; false (and nothing changed) when it is not one. */
    Q_INVOKABLE bool setHourText(const QString &text);
    Q_INVOKABLE bool setMinuteText(const QString &text);
    Q_INVOKABLE void stepMinute(int delta);
    /** Writes the choice, held to the bound read again now, into `value`. */
    Q_INVOKABLE void commit();

    /** The zone the picker works in; the system's unless a test sets another. */
    void setZone(const QTimeZone &zone) { m_zone = zone; }

Q_SIGNALS:
    void valueChanged();
    void boundToNowChanged();
    void minimumChanged();
    void dateOnlyChanged();
    void draftChanged();
    /** The user committed a choice (also when it equals the previous value). */
    void committed();

private:
    [[nodiscard]] std::optional<qint64> lowerBound() const;
    void setDraft(QDate date, int hour, int minute);
    [[nodiscard]] QString format(qint64 epochMs) const;

    qint64 m_value = 0;
    bool m_boundToNow = false;
    bool m_dateOnly = false;
    std::optional<qint64> m_minimum;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    PLDateTimeGrid::LocalParts m_draft;
    int m_shownYear = 1970;
    int m_shownMonth = 1;
    std::optional<qint64> m_openBound; ///< the bound read when the popup opened
};
