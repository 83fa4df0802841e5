/*
 * Answers lookups on the ids of weather, wave and current models, boats, regions and scenarios
 * from tables and if-chains compiled into the program, and filters the warnings of a routing
 * result with one ICU regular expression. The lists are function-local statics, built on first
 * call and returned by reference, so a caller may keep the reference until the program ends. The
 * lookups compare ids exactly and end in a fallback row, so an unknown id gives a plausible answer
 * instead of an error. The same id strings are written out in several functions, which must be
 * changed together. Translated texts inside a static list are fixed at its first call, so the
 * translator has to be installed before then.
 */
#include "Routing/RoutingCatalog.h"

#include "Routing/Wire/RoutingVocabulary.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QSet>

#include <unicode/regex.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The French text is itself the lookup key: changing a literal detaches it from its translation,
// and with no translation found the French comes back as it is.
QString catalogText(const char *french)
{
    return QCoreApplication::translate("RoutingCatalog", french);
}

const std::vector<QString> &offshoreWeather()
{
    static const std::vector<QString> models{u"ecmwf_ifs"_s, u"ecmwf_aifs"_s, u"gfs"_s};
    return models;
}

// Only the name goes through translation; id, type and example are taken as written. Members not
// set here keep the defaults of RtBoatPolarMetadata.
RtBoatPolarMetadata catalogDefaultBoat(const char *id, const char *name, double lengthFt, const char *type,
                                const char *example, double minUpwindTwaDeg, double motorSpeedKn)
{
    RtBoatPolarMetadata boat;
    boat.id = QString::fromUtf8(id);
    boat.name = catalogText(name);
    boat.lengthFt = lengthFt;
    boat.type = QString::fromUtf8(type);
    boat.examples = std::vector<QString>{QString::fromUtf8(example)};
    boat.minUpwindTwaDeg = minUpwindTwaDeg;
    boat.motorSpeedKn = motorSpeedKn;
    return boat;
}

/** The patterns of warnings that ask the user to act, as one alternation; null when ICU refused it. */
const icu::RegexPattern *actionablePattern()
{
    // Compiled once, under the lock C++ puts on static initialisation; a failure is kept too and
    // never retried. The compiled pattern is immutable, so threads may share it while each search
    // makes its own matcher.
    static const std::unique_ptr<icu::RegexPattern> pattern = [] {
        // With flags 0 the match is case-sensitive and ^ holds only at the start of the whole
        // text: "Route partielle…" matches, while the same words later in a sentence do not.
        // "repositionn" is a stem, so it covers "repositionner" and "repositionné" alike.
        const char16_t source[] = u"était passée"
                                  u"|^La route atteint (votre limite|vos limites)"
                                  u"|recherche a été resserrée"
                                  u"|garde de temps a limité"
                                  u"|^Route partielle"
                                  u"|Aucune route 100 % voile"
                                  u"|run précédent|modèle météo est en retard"
                                  u"|repositionn";
        UErrorCode status = U_ZERO_ERROR;
        UParseError where;
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(icu::UnicodeString(source), 0, where, status));
        return U_FAILURE(status) ? nullptr : std::move(compiled);
    }();
    return pattern.get();
}

// Any ICU failure counts as not actionable, so the warning is dropped and the caller sees no
// error.
bool isActionable(const QString &warning)
{
    const icu::RegexPattern *pattern = actionablePattern();
    if (!pattern)
        return false;
    // A read-only alias: a long warning is searched where it lies, never copied.
    const icu::UnicodeString text(false, reinterpret_cast<const char16_t *>(warning.utf16()), int32_t(warning.size()));
    UErrorCode status = U_ZERO_ERROR;
    // The matcher refers to `text`, which itself points into `warning`; both must outlive the
    // search.
    const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status))
        return false;
    // Looks for the pattern anywhere in the text, where matches() would demand that the whole
    // warning fit it. The search can itself fail, hence the second look at the status.
    const bool found = matcher->find(0, status);
    return U_SUCCESS(status) && found;
}

} // namespace

namespace RoutingCatalog {

// Each id here has its own branch in weatherMeta(). One added without a branch would be shown as
// "Open-Meteo", and without an entry in mapModelId() would get the "ecmwf_ifs025" layer.
const std::vector<QString> &selectableWeatherModels()
{
    static const std::vector<QString> models{u"arome_hd"_s, u"arpege"_s,     u"gfs"_s,     u"ecmwf_ifs"_s,
                                             u"ecmwf_aifs"_s, u"icon"_s, u"gem_gdps"_s};
    return models;
}

const std::vector<QString> &defaultWeatherModels()
{
    static const std::vector<QString> models{u"ecmwf_ifs"_s};
    return models;
}

const std::vector<QString> &waveModels()
{
    static const std::vector<QString> models{u"meteofrance_wave"_s, u"ecmwf_wam025"_s, u"ncep_gfswave025"_s};
    return models;
}

const std::vector<QString> &currentModels()
{
    static const std::vector<QString> models{u"meteofrance_currents"_s, u"best_match"_s};
    return models;
}

const std::vector<int> &isochroneIntervals()
{
    static const std::vector<int> minutes{5, 15, 30, 45, 60, 90};
    return minutes;
}

// recommended() tests these ids as literals; one renamed only here would silently get the
// worldwide advice. "reste_du_monde" has no test there, as it is that final case.
const std::vector<Choice> &recommendationRegions()
{
    static const std::vector<Choice> regions{
        {u"france_atlantique_manche"_s, catalogText("France Atlantique & Manche")},
        {u"france_mediterranee"_s, catalogText("France Méditerranée")},
        {u"europe_hors_france"_s, catalogText("Europe hors France")},
        {u"etats_unis"_s, catalogText("États-Unis")},
        {u"reste_du_monde"_s, catalogText("Reste du monde")},
    };
    return regions;
}

const std::vector<Choice> &recommendationScenarios()
{
    static const std::vector<Choice> scenarios{
        {u"bay_day"_s, catalogText("Baie · journée")},
        {u"coastal"_s, catalogText("Côtière")},
        {u"offshore"_s, catalogText("Au large")},
    };
    return scenarios;
}

const std::vector<RtBoatPolarMetadata> &defaultBoats()
{
    static const std::vector<RtBoatPolarMetadata> boats{
        catalogDefaultBoat("cruiser_20ft", "Croiseur 20 pieds", 20, "monohull", "First 210", 46, 4.5),
        catalogDefaultBoat("cruiser_30ft", "Croiseur 30 pieds", 30, "monohull", "Sun Odyssey 32", 45, 5.5),
        catalogDefaultBoat("cruiser_40ft", "Croiseur 40 pieds", 40, "monohull", "Sun Odyssey 410", 44, 6.5),
        catalogDefaultBoat("cruiser_50ft", "Croiseur 50 pieds", 50, "monohull", "Sun Odyssey 519", 44, 7.0),
        catalogDefaultBoat("catamaran_40ft", "Catamaran 40 pieds", 40, "catamaran", "Lagoon 40", 50, 7.0),
        catalogDefaultBoat("racer_cruiser", "Croiseur-régate 40 pieds", 40, "monohull", "J/122", 42, 6.5),
    };
    return boats;
}

// The rows are filled by position: label, short name, region, grid in km, grid in degrees,
// horizon. All six are QString, so the compiler would not notice two swapped.
RtWeatherModelMeta weatherMeta(const std::optional<QString> &id)
{
    // "best_match" has no branch below, so an absent id falls through to the last row.
    const QString model = id.value_or(u"best_match"_s);
    const QString global = catalogText("Global");
    if (model == u"arome_hd")
        return {u"Météo-France AROME HD"_s, u"AROME HD"_s, catalogText("France"), u"1,5 km"_s, u"0,0135°"_s,
                catalogText("2 jours")};
    if (model == u"arpege")
        return {u"Météo-France ARPEGE"_s, u"ARPEGE"_s, catalogText("Europe"), u"11 km"_s, u"0,1°"_s,
                catalogText("4 jours")};
    if (model == u"ecmwf_ifs_hres")
        return {u"ECMWF IFS 9 km"_s, u"ECMWF 9 km"_s, global, u"9 km"_s, u"0,1°"_s, catalogText("15 jours")};
    if (model == u"ecmwf_ifs")
        return {u"ECMWF IFS 0,25°"_s, u"ECMWF"_s, global, u"25 km"_s, u"0,25°"_s, catalogText("15 jours")};
    if (model == u"ecmwf_aifs")
        return {u"ECMWF AIFS"_s, u"AIFS"_s, global, u"25 km"_s, u"0,25°"_s, catalogText("15 jours")};
    if (model == u"gfs")
        return {u"NOAA GFS"_s, u"GFS"_s, global, u"14 km"_s, u"0,125°"_s, catalogText("16 jours")};
    if (model == u"icon")
        return {u"DWD ICON"_s, u"ICON"_s, catalogText("Europe / global"), u"13 km"_s, u"0,125°"_s,
                catalogText("8 jours")};
    if (model == u"gem_gdps")
        return {u"Environment Canada GEM"_s, u"GEM"_s, global, u"15 km"_s, u"0,15°"_s, catalogText("10 jours")};
    return {u"Open-Meteo"_s, u"Open-Meteo"_s, catalogText("Toutes zones"), catalogText("variable 5 à 25 km"),
            catalogText("multi-modèle"), catalogText("selon modèle")};
}

QString mapModelId(const QString &id)
{
    // Layer ids are a separate vocabulary in which the same word can mean another model:
    // "ecmwf_ifs" here gives the layer "ecmwf_ifs025" by the fallback, while the layer "ecmwf_ifs"
    // belongs to "ecmwf_ifs_hres".
    static const QHash<QString, QString> layers{
        {u"ecmwf_ifs_hres"_s, u"ecmwf_ifs"_s},
        {u"ecmwf_aifs"_s, u"ecmwf_aifs025_single"_s},
        {u"gfs"_s, u"ncep_gfs_global"_s},
        {u"icon"_s, u"dwd_icon"_s},
        {u"arpege"_s, u"meteofrance_arpege_europe"_s},
        {u"arome_hd"_s, u"meteofrance_arome_france_hd"_s},
        {u"gem_gdps"_s, u"cmc_gem_gdps"_s},
    };
    return layers.value(id, u"ecmwf_ifs025"_s);
}

std::pair<QString, QString> waveMeta(const QString &id)
{
    if (id == u"ecmwf_wam025")
        return {u"ECMWF WAM 0.25°"_s, catalogText("Modèle de vagues global · maille 25 km")};
    if (id == u"ncep_gfswave025")
        return {u"GFS Wave 0.25°"_s, catalogText("Modèle de vagues global NOAA · maille 25 km")};
    // "meteofrance_wave" has no test of its own and arrives here with the unknown ids.
    return {u"MFWAM · Météo-France"_s, catalogText("Global · maille 8 km (0,08°) · 10 jours")};
}

std::pair<QString, QString> currentMeta(const QString &id)
{
    if (id == u"best_match")
        return {catalogText("Automatique · Open-Meteo"), catalogText("Maille variable 5-25 km · multi-modèle · selon modèle")};
    return {u"SMOC · Météo-France"_s, catalogText("Global · maille 8 km (0,08°) · 10 jours")};
}

QString profileLabel(RtRouteProfile profile)
{
    return profile == RtRouteProfile::sailing ? catalogText("Full voile") : catalogText("Voile + moteur");
}

double waypointRadiusNm(const RouteWaypoint &waypoint)
{
    // The qualifier matters: without it the call would find this very function and recurse.
    return RoutingVocabulary::waypointRadiusNm(waypoint);
}

// Region is decided first, then scenario, and whatever is not tested falls to the last return of
// its block. For example "etats_unis" with "coastal" gives "gfs" and "ncep_gfswave025", the same
// as with "bay_day".
Recommendation recommended(const QString &region, const QString &scenario)
{
    const std::vector<QString> currents{u"meteofrance_currents"_s};
    const bool offshore = scenario == u"offshore";
    if (region == u"france_atlantique_manche" || region == u"france_mediterranee") {
        if (scenario == u"bay_day")
            return {{u"arome_hd"_s}, {u"meteofrance_wave"_s}, currents};
        if (scenario == u"coastal")
            return {{u"arpege"_s, u"icon"_s}, {u"meteofrance_wave"_s}, currents};
        if (offshore)
            return {offshoreWeather(), {u"meteofrance_wave"_s, u"ncep_gfswave025"_s}, currents};
        // Reached only by a scenario outside the three known ones: offshore weather models, but a
        // single wave model.
        return {offshoreWeather(), {u"meteofrance_wave"_s}, currents};
    }
    if (region == u"europe_hors_france") {
        if (offshore)
            return {offshoreWeather(), {u"meteofrance_wave"_s, u"ncep_gfswave025"_s}, currents};
        return {{u"arpege"_s, u"icon"_s}, {u"meteofrance_wave"_s}, currents};
    }
    if (region == u"etats_unis") {
        if (offshore)
            return {offshoreWeather(), {u"ncep_gfswave025"_s, u"ecmwf_wam025"_s}, currents};
        return {{u"gfs"_s}, {u"ncep_gfswave025"_s}, currents};
    }
    if (offshore)
        return {offshoreWeather(), {u"ecmwf_wam025"_s, u"ncep_gfswave025"_s}, currents};
    return {{u"ecmwf_ifs"_s}, {u"ecmwf_wam025"_s}, currents};
}

std::vector<QString> actionableWarnings(const std::vector<QString> &warnings)
{
    std::vector<QString> kept;
    QSet<QString> seen;
    for (const QString &warning : warnings) {
        if (seen.contains(warning))
            continue;
        // Marked as seen before the test, so a repeated text is searched once even when it is not
        // actionable. With A actionable and B not, the list A, B, A, B runs two searches and gives
        // A.
        seen.insert(warning);
        if (isActionable(warning))
            kept.push_back(warning);
    }
    return kept;
}

} // namespace RoutingCatalog
