/*
 * Turns the store's lists, summary and flags into the French texts and small display choices of
 * the logbook screen. Numbers go through figure or optionalFigure, so a value that is not finite
 * reaches the user as 0.0 in the totals and as a dash on a card. The month sections are built in
 * two passes, one that totals the whole list and one that copies out only the outings shown. The
 * pager functions share one step size and take the same pair of total and visible counts, so they
 * must be called with the same values to agree with each other.
 */
#include "Logbook/LogbookScreenTexts.h"

#include "Core/Fmt.h"
#include "Logbook/LogbookRules.h"

#include <QtCore/QLocale>

#include <cmath>
#include <charconv>
#include <map>

namespace LogbookScreenTexts {

namespace {

// An absent, infinite or NaN distance adds nothing, so one bad outing cannot turn its whole
// month's total into NaN.
double screenDistance(const LogbookOuting &outing)
{
    return outing.distanceNm && std::isfinite(*outing.distanceNm) ? *outing.distanceNm : 0;
}

// French keeps the singular for zero as well as one: 0 sortie, 1 sortie, 2 sorties.
QString screenOutings(int count)
{
    return count < 2 ? QStringLiteral("sortie") : QStringLiteral("sorties");
}

} // namespace

QString figure(double value)
{
    return Fmt::decimal(std::isfinite(value) ? value : 0.0, 1);
}

QString modeLabel(int navigationCount)
{
    return navigationCount > 0 ? QStringLiteral("Navigations %1").arg(navigationCount) : QStringLiteral("Navigations");
}

// The summary must come from the list of the same mode, since the mode only picks the first tile's
// label. The hours arrive already written as text and carry their own units, hence the empty unit.
std::vector<Tile> tiles(const LogbookSummary &summary, LogbookMode mode)
{
    return {{mode == LogbookMode::navigations ? QStringLiteral("Navigations") : QStringLiteral("Journées"),
             QString::number(summary.count), {}},
            {QStringLiteral("Distance totale"), figure(summary.distanceNm), QStringLiteral("NM")},
            {QStringLiteral("Temps de nav."), summary.hours, {}},
            {QStringLiteral("SOG record"), figure(summary.bestSog), QStringLiteral("kn")}};
}

std::optional<QString> recordId(const std::optional<LogbookSummary> &summary)
{
    // A summary names a best outing even when no outing has a speed, because its search starts
    // from the first one. Without this test that outing would be marked as the record. Written as
    // a negated comparison, it also turns away NaN.
    if (!summary || !(summary->bestSog > 0))
        return std::nullopt;
    return summary->bestId;
}

QString monthTotals(int count, double distanceNm)
{
    return QString::number(count) + u' ' + screenOutings(count) + QStringLiteral(" · ") + figure(distanceNm)
           + QStringLiteral(" NM");
}

// With five outings in March, then three in February, and six visible, the February section holds
// one card but its totals still count 3 sorties.
std::vector<MonthSection> sections(const std::vector<LogbookOuting> &all, int visibleCount)
{
    // A negative count shows nothing and one past the end shows the whole list, which keeps the
    // indexing below in range.
    const std::size_t shown = std::size_t(std::clamp(visibleCount, 0, int(all.size())));
    // each outing's month as a number, texts only for the sections; local-calendar conversions
    // are slow, so an outing within the bounds of the month met last shares its number
    std::vector<int> keys;
    keys.reserve(all.size());
    std::map<int, std::pair<int, double>> months;
    // The starting bounds are deliberately empty: every timestamp is either below 1 or at least 0,
    // so the first outing always goes through the calendar.
    qint64 monthFrom = 1;
    qint64 monthTo = 0;
    int month = 0;
    for (const LogbookOuting &outing : all) {
        if (outing.startTs < monthFrom || outing.startTs >= monthTo) {
            const QDate day = LogbookDates::date(outing.startTs).date();
            const QDate first(day.year(), day.month(), 1);
            // The bounds run from local midnight on the first, included, to local midnight on the
            // first of the next month, excluded. Starting from day 1 keeps addMonths from clamping
            // to a shorter month.
            monthFrom = QDateTime(first, QTime(0, 0)).toMSecsSinceEpoch();
            monthTo = QDateTime(first.addMonths(1), QTime(0, 0)).toMSecsSinceEpoch();
            // March 2025 becomes 202503, so the same month of two different years gets two
            // numbers.
            month = day.year() * 100 + day.month();
        }
        keys.push_back(month);
        auto &[count, distance] = months[month];
        ++count;
        distance += screenDistance(outing);
    }
    std::vector<MonthSection> sections;
    int current = -1;
    for (std::size_t i = 0; i < shown; ++i) {
        // Only a change from the previous outing opens a section. A month that comes back later in
        // the list gets a second section with the same key and the same whole-month totals.
        if (sections.empty() || current != keys[i]) {
            current = keys[i];
            const auto &[count, distance] = months[current];
            const QString key = LogbookDates::monthKey(all[i].startTs);
            sections.push_back({key, LogbookDates::monthLabel(key), monthTotals(count, distance), {}});
        }
        sections.back().outings.push_back(all[i]);
    }
    return sections;
}

bool pagerShown(int total, int visible)
{
    return visible < total;
}

QString pagerButton(int total, int visible)
{
    // Eight outings with six visible give min(2, 6) = 2. The result is meaningful only while
    // pagerShown is true.
    return QStringLiteral("Afficher les %1 sorties suivantes").arg(std::min(total - visible, kPageStep));
}

QString pagerLine(int total, int visible)
{
    return QStringLiteral("%1 sur %2 sorties").arg(visible).arg(total);
}

int nextVisible(int total, int visible)
{
    // From 6 of 8 the step gives min(12, 8) = 8. If the list has shrunk to 4 while 6 are visible,
    // the outer max keeps 6, so a step never lowers the count.
    return std::max(visible, std::min(visible + kPageStep, total));
}

std::optional<QString> offlineBanner(bool online, bool stale, const std::optional<QDateTime> &savedAt, bool loading)
{
    // Being offline is enough for a banner. Online, it takes a stale list, a saved time and no
    // running load, so the text without a date below is reached only when offline.
    if (online && !(stale && savedAt && !loading))
        return std::nullopt;
    if (!savedAt)
        return QStringLiteral("Hors ligne.");
    // The date in words ("9 mars 2025"), the time in hours and minutes, in the local zone.
    const qint64 ms = savedAt->toMSecsSinceEpoch();
    return QStringLiteral("Hors ligne : dernière liste du ") + Fmt::InstantFormat::current("yMMMd")(ms)
           + QStringLiteral(" à ") + Fmt::InstantFormat::current("jmm")(ms) + u'.';
}

QString optionalFigure(const std::optional<double> &value)
{
    return value && std::isfinite(*value) ? figure(*value) : QStringLiteral("—");
}

CardTexts card(const LogbookOuting &outing, qint64 nowMs)
{
    CardTexts texts;
    texts.title = outing.name && !outing.name->isEmpty() ? *outing.name : LogbookDates::longDay(outing.startTs);
    if (LogbookDates::sameDay(outing.startTs, outing.endTs)) {
        texts.span = LogbookDates::time(outing.startTs) + QStringLiteral(" — ") + LogbookDates::time(outing.endTs);
    } else {
        texts.span = LogbookDates::shortDay(outing.startTs) + u' ' + LogbookDates::time(outing.startTs) + QStringLiteral(" → ")
                     + LogbookDates::shortDay(outing.endTs) + u' ' + LogbookDates::time(outing.endTs);
    }
    texts.duration = LogbookDates::duration(outing.startTs, outing.endTs);
    texts.wind = outing.avgTws.has_value() || outing.maxTws.has_value();
    texts.windAverage = optionalFigure(outing.avgTws) + QStringLiteral(" kn");
    texts.windMaximum = optionalFigure(outing.maxTws) + QStringLiteral(" kn");
    // The angle text and the arrow's rotation are set together; without a finite direction the
    // text stays empty and the rotation 0.
    if (outing.prevailingTwd && std::isfinite(*outing.prevailingTwd)) {
        texts.windRotation = *outing.prevailingTwd;
        texts.windDirection = Fmt::angle(outing.prevailingTwd);
    }
    texts.distance = optionalFigure(outing.distanceNm);
    texts.averageSog = optionalFigure(outing.avgSog);
    texts.maximumSog = optionalFigure(outing.maxSog);
    texts.positions = Fmt::count(outing.pointCount.value_or(0), QStringLiteral("position"), QStringLiteral("positions"));
    // A navigation window is never marked as today, even when it covers the current day.
    texts.today = !outing.navigationId && outing.day == LogbookDates::dayKey(nowMs);
    texts.accessibleName = QStringLiteral("Analyser ") + texts.title;
    texts.deleteName = QStringLiteral("Supprimer ") + texts.title;
    return texts;
}

ListState listState(bool loadFailed, bool loading, bool empty)
{
    // A running load hides an earlier failure, so a retry shows the loading state or the list
    // instead of the error. After that, a list with content wins over loading, and outings stay on
    // screen during a refresh.
    if (loadFailed && !loading)
        return ListState::failed;
    if (!empty)
        return ListState::list;
    return loading ? ListState::loading : ListState::empty;
}

EmptyTexts emptyTexts(LogbookMode mode)
{
    if (mode == LogbookMode::navigations)
        return {QStringLiteral("Aucune navigation créée"),
                QStringLiteral("Créez une navigation, choisissez son début et sa fin : la trace et tous les KPI seront "
                               "calculés automatiquement."),
                QStringLiteral("Créer ma première navigation")};
    // Days come from received positions and cannot be created by hand, so this mode offers no
    // button.
    return {QStringLiteral("Aucune journée enregistrée"),
            QStringLiteral("Une journée apparaîtra ici dès que ") + Fmt::withArticle(QStringLiteral("Zav Aravori"))
                + QStringLiteral(" ou l’AIS aura fourni des positions."),
            {}};
}

QString deleteMessage(const LogbookOuting &outing)
{
    return QStringLiteral("Supprimer « ") + outing.name.value_or(QString())
           + QStringLiteral(" » ? La télémétrie et la trace resteront intactes.");
}

QString editorName(const QString &typed)
{
    // This cuts but does not trim, so spaces can still be typed between words; the store trims the
    // name and cuts it again on saving.
    return LogbookRules::firstCharacters(typed, kNameLimit);
}

QString durationLine(qint64 startMs, qint64 endMs)
{
    // Equal times count as no duration, matching saveNavigation, which refuses a start that is not
    // before the end.
    if (endMs <= startMs)
        return {};
    return QStringLiteral("Durée sélectionnée : ") + LogbookDates::duration(startMs, endMs);
}

} // namespace LogbookScreenTexts
