#include "Performance/PerfInsight.h"

#include "Performance/PerfCoding.h"
#include "Performance/PerfSort.h"

#include "Core/Fmt.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <cmath>

QString rawValue(PerfInsightTone tone)
{
    switch (tone) {
    case PerfInsightTone::strength:
        return QStringLiteral("strength");
    case PerfInsightTone::improve:
        return QStringLiteral("improve");
    case PerfInsightTone::info:
        break;
    }
    return QStringLiteral("info");
}

std::optional<PerfInsightTone> insightTone(const QString &raw)
{
    for (const PerfInsightTone tone : {PerfInsightTone::strength, PerfInsightTone::improve, PerfInsightTone::info}) {
        if (raw == rawValue(tone))
            return tone;
    }
    return std::nullopt;
}

size_t qHash(const PerfInsight &value, size_t seed)
{
    return PerfCoding::hashOf(seed, value.id, value.tone, value.area, value.title, value.detail, value.gain);
}

namespace PerfAnalysis {

namespace {

const QString kNoTime = QStringLiteral("—");

QString coachText(const char *french)
{
    return QCoreApplication::translate("PerfAnalysis", french);
}

/**
 * The figures quoted by one note. A figure that is absent or not finite would print "NaN" or
 * "—" inside a sentence: it spoils the note, which is then left out.
 */
class CoachFigures
{
public:
    QString whole(std::optional<double> value) { return usable(value) ? f0(*value) : QString(); }
    QString number(double value) { return usable(value) ? Fmt::number(value) : QString(); }
    /** Whole degrees: "12°". */
    QString angle(std::optional<double> value) { return usable(value) ? Fmt::angle(value) : QString(); }
    /** A whole percentage, halves away from zero: "96 %". */
    QString percent(std::optional<double> value)
    {
        return usable(value) ? Fmt::percentScaled(value, 0, Fmt::Rounding::AsStored) : QString();
    }
    QString seconds(double value) { return usable(value) ? fmtSeconds(value) : QString(); }
    QString timeOfDay(double ms)
    {
        const QString text = clock(ms);
        m_ok = m_ok && text != kNoTime;
        return text;
    }

    [[nodiscard]] bool ok() const { return m_ok; }

private:
    bool usable(std::optional<double> value)
    {
        m_ok = m_ok && value && std::isfinite(*value);
        return m_ok;
    }

    bool m_ok = true;
};

class CoachNotes
{
public:
    /** Appends the note when every figure it quotes was usable. */
    void add(const CoachFigures &figures, PerfInsight note)
    {
        if (figures.ok())
            m_notes.push_back(std::move(note));
    }

    [[nodiscard]] bool has(const QString &id) const
    {
        return std::any_of(m_notes.begin(), m_notes.end(), [&](const PerfInsight &n) { return n.id == id; });
    }

    [[nodiscard]] std::vector<PerfInsight> take() { return std::move(m_notes); }

private:
    std::vector<PerfInsight> m_notes;
};

int toneRank(PerfInsightTone tone)
{
    switch (tone) {
    case PerfInsightTone::improve:
        return 0;
    case PerfInsightTone::strength:
        return 1;
    case PerfInsightTone::info:
        break;
    }
    return 2;
}

void readingRate(const PerfSummary &summary, CoachNotes &notes)
{
    if (!summary.sampleSeconds || !(*summary.sampleSeconds > 10))
        return;
    CoachFigures x;
    const QString detail = coachText("Un point toutes les %1 s : les tendances sont fiables, le détail des manœuvres "
                                     "l’est moins (idéal ≤ 5 s).")
                               .arg(x.whole(summary.sampleSeconds));
    notes.add(x, {QStringLiteral("low-rate"), PerfInsightTone::info, QStringLiteral("data"), coachText("Fréquence de mesure faible"),
                  detail, std::nullopt});
}

/** The time lost on a point of sail, as the gain of its angle notes; none when nothing was lost. */
std::optional<QString> timeLostGain(const PerfPosStats &stats, const char *french, CoachFigures &x)
{
    if (!stats.timeLostSeconds || !(*stats.timeLostSeconds > 0))
        return std::nullopt;
    return coachText(french).arg(x.seconds(*stats.timeLostSeconds));
}

void upwindAngle(const PerfPosStats &u, CoachNotes &notes)
{
    if (!(u.seconds > 180) || !u.absTwa || !u.targetTwa || !u.pct)
        return;
    const double delta = *u.absTwa - *u.targetTwa;
    const double pct = *u.pct;
    CoachFigures x;
    if (delta > 3 && pct >= 97) {
        const std::optional<QString> gain = timeLostGain(u, "%1 perdues au près", x);
        const QString title = coachText("Au près, vous abattez de %1").arg(x.angle(delta));
        const QString detail = coachText("Angle moyen %1 pour une cible de %2. La vitesse suit (%3 de la polaire) mais la VMG "
                                         "plafonne à %4. Remontez progressivement vers la cible en gardant le bateau à la "
                                         "vitesse cible.")
                                   .arg(x.angle(u.absTwa), x.angle(u.targetTwa), x.percent(pct), x.percent(u.vmgPct));
        notes.add(x, {QStringLiteral("up-foot"), PerfInsightTone::improve, QStringLiteral("upwind"), title, detail, gain});
    } else if (delta < -3 && pct < 97) {
        const std::optional<QString> gain = timeLostGain(u, "%1 perdues au près", x);
        const QString title = coachText("Au près, vous pincez de %1").arg(x.angle(-delta));
        const QString detail = coachText("Angle moyen %1 pour une cible de %2, vitesse à %3 de la polaire. Abattez légèrement "
                                         "pour relancer : la VMG progresse souvent plus vite que l’angle ne se perd.")
                                   .arg(x.angle(u.absTwa), x.angle(u.targetTwa), x.percent(pct));
        notes.add(x, {QStringLiteral("up-pinch"), PerfInsightTone::improve, QStringLiteral("upwind"), title, detail, gain});
    } else if (u.vmgPct && *u.vmgPct >= 97) {
        const QString detail = coachText("VMG à %1 de la cible pour un angle moyen de %2 (cible %3).")
                                   .arg(x.percent(u.vmgPct), x.angle(u.absTwa), x.angle(u.targetTwa));
        notes.add(x, {QStringLiteral("up-good"), PerfInsightTone::strength, QStringLiteral("upwind"), coachText("Près dans les cibles"),
                      detail, std::nullopt});
    }
}

void downwindAngle(const PerfPosStats &d, CoachNotes &notes)
{
    if (!(d.seconds > 180) || !d.absTwa || !d.targetTwa || !d.pct)
        return;
    const double delta = *d.absTwa - *d.targetTwa;
    CoachFigures x;
    if (delta < -6) {
        const std::optional<QString> gain = timeLostGain(d, "%1 perdues au portant", x);
        const QString title = coachText("Au portant, vous êtes %1 trop haut").arg(x.angle(-delta));
        const QString detail = coachText("Angle moyen %1 pour une cible de %2. La vitesse est là (%3), mais une partie part en "
                                         "travers du vent. Descendez dans les surventes, remontez dans les molles.")
                                   .arg(x.angle(d.absTwa), x.angle(d.targetTwa), x.percent(d.pct));
        notes.add(x, {QStringLiteral("down-high"), PerfInsightTone::improve, QStringLiteral("downwind"), title, detail, gain});
    } else if (delta > 6) {
        const std::optional<QString> gain = timeLostGain(d, "%1 perdues au portant", x);
        const QString title = coachText("Au portant, vous êtes %1 trop bas").arg(x.angle(delta));
        const QString detail = coachText("Angle moyen %1 pour une cible de %2, à %3 de la vitesse cible. Lofez de quelques "
                                         "degrés pour garder le bateau vivant.")
                                   .arg(x.angle(d.absTwa), x.angle(d.targetTwa), x.percent(d.pct));
        notes.add(x, {QStringLiteral("down-low"), PerfInsightTone::improve, QStringLiteral("downwind"), title, detail, gain});
    } else if (delta >= -6 && delta <= 6 && d.vmgPct && *d.vmgPct >= 97) {
        const QString detail = coachText("VMG à %1 de la cible, angle moyen %2 (cible %3).")
                                   .arg(x.percent(d.vmgPct), x.angle(d.absTwa), x.angle(d.targetTwa));
        notes.add(x, {QStringLiteral("down-good"), PerfInsightTone::strength, QStringLiteral("downwind"),
                      coachText("Portant dans les cibles"), detail, std::nullopt});
    }
}

void sideBalance(const PerfPosStats &stats, const QString &label, const char *word, CoachNotes &notes)
{
    if (!(stats.port.seconds > 120) || !(stats.starboard.seconds > 120) || !stats.port.pct || !stats.starboard.pct)
        return;
    const double p = *stats.port.pct;
    const double s = *stats.starboard.pct;
    if (!(std::fabs(p - s) >= 4))
        return;
    const QString starboard = coachText("tribord");
    const QString port = coachText("bâbord");
    const QString faster = p <= s ? starboard : port;
    const QString slower = p <= s ? port : starboard;
    CoachFigures x;
    const QString title = coachText("Au %1, %2 amures va %3 plus vite").arg(coachText(word), faster, x.percent(std::fabs(p - s)));
    const QString detail = coachText("%1 contre %2 de la polaire. Comparez les réglages %3 amures (chariot, barreur, position "
                                     "de l’équipage) ou une différence de vent entre les bords.")
                               .arg(x.percent(std::max(p, s)), x.percent(std::min(p, s)), slower);
    notes.add(x, {QStringLiteral("balance-") + label, PerfInsightTone::improve, QStringLiteral("balance"), title, detail, std::nullopt});
}

/** The scored manoeuvres of one type that have a loss, in input order. */
std::vector<PerfManeuver> scoredOfType(std::span<const PerfManeuver> maneuvers, PerfManeuverType type)
{
    std::vector<PerfManeuver> kept;
    for (const PerfManeuver &m : maneuvers) {
        if (m.type == type && m.scored && m.lossSeconds)
            kept.push_back(m);
    }
    return kept;
}

double meanLoss(std::span<const PerfManeuver> maneuvers)
{
    double sum = 0;
    for (const PerfManeuver &m : maneuvers)
        sum += *m.lossSeconds;
    return sum / double(maneuvers.size());
}

void tackSideNote(std::span<const PerfManeuver> tacks, CoachNotes &notes)
{
    std::vector<PerfManeuver> toPort;
    std::vector<PerfManeuver> toStarboard;
    for (const PerfManeuver &m : tacks)
        (m.to == PerfTack::port ? toPort : toStarboard).push_back(m);
    if (toPort.size() < 2 || toStarboard.size() < 2)
        return;
    const double a = meanLoss(toPort);
    const double b = meanLoss(toStarboard);
    if (!(std::fabs(a - b) >= 3 && 1.5 * std::min(a, b) <= std::max(a, b)))
        return;
    const QString costly = a <= b ? coachText("tribord") : coachText("bâbord");
    CoachFigures x;
    const QString title = coachText("Les virements vers %1 coûtent %2 s de plus").arg(costly, x.whole(std::fabs(a - b)));
    const QString detail = coachText("%1 s perdues en moyenne vers %2 amures contre %3 s dans l’autre sens. Souvent un choix "
                                     "d’écoute ou une passerelle d’équipier plus lente de ce côté : filmez un virement de "
                                     "chaque bord pour comparer.")
                               .arg(x.whole(std::max(a, b)), costly, x.whole(std::min(a, b)));
    notes.add(x, {QStringLiteral("tack-side"), PerfInsightTone::improve, QStringLiteral("maneuvers"), title, detail, std::nullopt});
}

void tackLossNote(const std::vector<PerfManeuver> &tacks, CoachNotes &notes)
{
    if (tacks.size() < 3)
        return;
    const QString n = Fmt::count(qint64(tacks.size()), coachText("virement"), coachText("virements"));
    const double avg = meanLoss(tacks);
    std::vector<double> recoveries;
    for (const PerfManeuver &m : tacks) {
        if (m.recoverySeconds && std::isfinite(*m.recoverySeconds))
            recoveries.push_back(*m.recoverySeconds);
    }
    CoachFigures x;
    const QString recovery = x.whole(mean(recoveries));
    if (avg > 8) {
        const PerfManeuver worst = perfStableSorted(tacks, [](const PerfManeuver &l, const PerfManeuver &r) {
                                       return *l.lossSeconds > *r.lossSeconds;
                                   }).front();
        const QString title = coachText("Virements : %1 s perdues en moyenne").arg(x.whole(avg));
        const QString detail = coachText("%1, relance à 90\u00A0% en %2 s. Le plus coûteux (%3 s) date de %4. Travaillez la "
                                         "sortie : bateau légèrement abattu et écoute choquée jusqu’à la vitesse cible.")
                                   .arg(n, recovery, x.number(*worst.lossSeconds), x.timeOfDay(worst.t));
        const QString gain = coachText("%1 récupérables sur la séance").arg(x.seconds(std::max(avg - 6, 0.0) * double(tacks.size())));
        notes.add(x, {QStringLiteral("tack-loss"), PerfInsightTone::improve, QStringLiteral("maneuvers"), title, detail, gain});
    } else if (avg <= 8 && !notes.has(QStringLiteral("tack-side"))) {
        const QString detail = coachText("%1 à %2 s de perte moyenne, relance en %3 s.").arg(n, x.whole(avg), recovery);
        notes.add(x, {QStringLiteral("tack-good"), PerfInsightTone::strength, QStringLiteral("maneuvers"),
                      coachText("Virements efficaces"), detail, std::nullopt});
    }
}

void gybeLossNote(std::span<const PerfManeuver> maneuvers, CoachNotes &notes)
{
    const std::vector<PerfManeuver> gybes = scoredOfType(maneuvers, PerfManeuverType::gybe);
    if (gybes.size() < 2)
        return;
    const double avg = meanLoss(gybes);
    if (!(avg > 8))
        return;
    CoachFigures x;
    const QString title = coachText("Empannages : %1 s perdues en moyenne").arg(x.whole(avg));
    const QString detail = coachText("%1. Gardez de la vitesse à l’entrée et limitez l’abattée pendant la bascule.")
                               .arg(Fmt::count(qint64(gybes.size()), coachText("empannage"), coachText("empannages")));
    notes.add(x, {QStringLiteral("gybe-loss"), PerfInsightTone::improve, QStringLiteral("maneuvers"), title, detail, std::nullopt});
}

void windBandNote(std::span<const PerfWindBand> windBands, CoachNotes &notes)
{
    std::vector<PerfWindBand> kept;
    for (const PerfWindBand &band : windBands) {
        if (band.seconds > 300 && band.pct)
            kept.push_back(band);
    }
    if (kept.size() < 2)
        return;
    const PerfWindBand weak = perfStableSorted(kept, [](const PerfWindBand &l, const PerfWindBand &r) { return *l.pct < *r.pct; }).front();
    const PerfWindBand strong = perfStableSorted(kept, [](const PerfWindBand &l, const PerfWindBand &r) { return *l.pct > *r.pct; }).front();
    if (!(*strong.pct - *weak.pct >= 5))
        return;
    CoachFigures x;
    const QString upper = weak.max >= 99 ? QStringLiteral("+") : x.number(weak.max);
    const QString title = coachText("Point faible : %1 (%2–%3 kn)").arg(weak.label.toLower(), x.number(weak.min), upper);
    const QString detail = coachText("%1 de la polaire contre %2 en %3. Un axe d’entraînement ciblé, ou une polaire à revoir "
                                     "dans cette plage.")
                               .arg(x.percent(weak.pct), x.percent(strong.pct), strong.label.toLower());
    notes.add(x, {QStringLiteral("wind-band"), PerfInsightTone::info, QStringLiteral("wind"), title, detail, std::nullopt});
}

} // namespace

std::vector<PerfInsight> coachingInsights(const PerfSummary &summary, std::span<const PerfManeuver> maneuvers)
{
    if (summary.noWind) {
        return {{QStringLiteral("no-wind"), PerfInsightTone::info, QStringLiteral("data"), coachText("Pas de données de vent"),
                 coachText("Sans vent vrai, la comparaison à la polaire, la VMG et la détection des virements sont impossibles. "
                           "Branchez une girouette-anémomètre NMEA pour débloquer l’analyse."),
                 std::nullopt}};
    }
    CoachNotes notes;
    readingRate(summary, notes);
    upwindAngle(summary.upwind, notes);
    downwindAngle(summary.downwind, notes);
    sideBalance(summary.upwind, QStringLiteral("près"), "près", notes);
    sideBalance(summary.downwind, QStringLiteral("portant"), "Portant", notes);
    const std::vector<PerfManeuver> tacks = scoredOfType(maneuvers, PerfManeuverType::tack);
    tackSideNote(tacks, notes);
    tackLossNote(tacks, notes);
    gybeLossNote(maneuvers, notes);
    windBandNote(summary.windBands, notes);
    return perfStableSorted(notes.take(), [](const PerfInsight &l, const PerfInsight &r) { return toneRank(l.tone) < toneRank(r.tone); });
}

QString f0(double value)
{
    return Fmt::decimal(value, 0, Fmt::Rounding::AsStored);
}

QString clock(double ms)
{
    return Fmt::InstantFormat::current("jmm").at(ms);
}

} // namespace PerfAnalysis
