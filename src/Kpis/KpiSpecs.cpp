/*
 * Holds the fixed table of KPIs and serves it in the forms the rest of the program needs. The rows
 * are constant C strings; on first use they are translated and turned into KpiSpec objects, kept
 * for the life of the program, and the index, the identifier list, the value catalogue and the
 * chart test all derive from that one list. The two colour maps are built straight from the source
 * rows and need no translation. Because texts are translated once, a translator has to be
 * installed before the first call that builds the rows, and KpiSettings::defaults() is such a call
 * too.
 */
#include "Kpis/KpiSpecs.h"

#include <QtCore/QCoreApplication>

#include <array>

// Equality is defaulted and picks up a new member by itself, while this list is kept by hand.
// Leaving a member out only causes more collisions; hashing something equality ignores would break
// lookups.
size_t qHash(const KpiSpec &spec, size_t seed) noexcept
{
    // Mixes a 1 in before a present text, so that an absent field and a present but empty one,
    // which compare unequal, normally hash differently too.
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? qHashMulti(1, *text) : size_t(0);
    };
    return qHashMulti(seed, spec.id, spec.label, spec.name, spec.unit, optionalText(spec.suffix), spec.decimals,
                      spec.group, spec.spark, spec.sensorless, spec.calculated, spec.navigationOnly,
                      optionalText(spec.widget), spec.textual, optionalText(spec.displayWhen),
                      optionalText(spec.missingDataLabel));
}

namespace {

/**
 * One row as written in the source. Flags by letter: s spark, n sensorless, c calculated,
 * o navigation only, t textual. A null pointer is an absent field.
 */
struct KpiSourceRow
{
    // Has to be unique: with a repeated identifier all() would list both rows, while byId() and
    // the colour maps would keep the later one. Renaming one orphans what users have stored under
    // it, since dashboardKpis() drops unknown identifiers from the stored order.
    const char *id;
    // The French source text, which doubles as the translation key. QT_TRANSLATE_NOOP leaves the
    // literal unchanged and only marks it for extraction under the context "KpiSpecs", the same
    // one kpiText() looks up.
    const char *label;
    const char *name;
    // Taken as it stands, without translation. A row without a unit holds "" here and not a null
    // pointer, since KpiSpec's unit is a plain string.
    const char *unit;
    // Each row whose unit is "deg" carries "°" here. The turn rate has the degree sign in its unit
    // "°/min" and so has no suffix.
    const char *suffix;
    // From 0 to 2 in the table. Textual rows and dials hold 0, as they have no number to round.
    int decimals;
    // Translated like the label, so rows with the same source text end up in the same group. Rows
    // of a group need not be adjacent: "current_speed" belongs to "Calculés" but stands after the
    // "Polaire" rows, so a picker must gather by name and not by change of group.
    const char *group;
    // Letters may come in any order and combine: "sn" on "tws" means sparkline and instrument
    // data, "nc" on "twa" instrument data and calculated. A row without flags holds "". A letter
    // that kpiSpecOf() does not look for is ignored without an error.
    const char *flags;
    // Mere presence makes the row a dial: valueCatalog(), chartable() and the dashboard list of
    // KpiSettings test whether it is set and not which kind it names.
    const char *widget;
    // Translated when set. Null stays absent, so a reader can tell "no condition to show" from a
    // text.
    const char *displayWhen;
    const char *missingDataLabel;
    // Null on the dial rows, which are then missing from defaultColors(), so that
    // KpiSettings::colorHex() ends at its fixed fallback colour for them unless one is stored or
    // passed in.
    const char *defaultColor;
    // The default a KPI had before. A stored colour equal to it is treated by
    // KpiSettings::colorHex() as not chosen, so the KPI follows the current default. There is room
    // for one former value per KPI; null means that a stored colour is taken as it is.
    const char *legacyColor;
};

// clang-format off
constexpr std::array<KpiSourceRow, 63> kKpiSourceRows{{
    {"sog", QT_TRANSLATE_NOOP("KpiSpecs", "SOG"), QT_TRANSLATE_NOOP("KpiSpecs", "Vitesse fond (SOG)"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "GPS"), "s", nullptr, nullptr, nullptr, "#0f766e", "#059c94"},
    {"stw", QT_TRANSLATE_NOOP("KpiSpecs", "STW"), QT_TRANSLATE_NOOP("KpiSpecs", "Vitesse sur l’eau (STW)"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "GPS"), "n", nullptr, nullptr, nullptr, "#047857", "#19a878"},
    {"cog", QT_TRANSLATE_NOOP("KpiSpecs", "COG"), QT_TRANSLATE_NOOP("KpiSpecs", "Route fond (COG)"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "GPS"), "", nullptr, nullptr, nullptr, "#1d4ed8", "#388adf"},
    {"sats", QT_TRANSLATE_NOOP("KpiSpecs", "SAT"), QT_TRANSLATE_NOOP("KpiSpecs", "Satellites"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "GPS"), "", nullptr, nullptr, nullptr, "#0e7490", "#0997b4"},
    {"hdop", QT_TRANSLATE_NOOP("KpiSpecs", "HDOP"), QT_TRANSLATE_NOOP("KpiSpecs", "Précision (HDOP)"), "", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "GPS"), "", nullptr, nullptr, nullptr, "#0369a1", "#1d94be"},
    {"alt", QT_TRANSLATE_NOOP("KpiSpecs", "ALT"), QT_TRANSLATE_NOOP("KpiSpecs", "Altitude"), "m", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "GPS"), "", nullptr, nullptr, nullptr, "#0e7490", "#0399a9"},
    {"heading", QT_TRANSLATE_NOOP("KpiSpecs", "HDG"), QT_TRANSLATE_NOOP("KpiSpecs", "Cap magnétique"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "Cap et vent"), "n", nullptr, nullptr, nullptr, "#0369a1", "#0691d4"},
    {"tws", QT_TRANSLATE_NOOP("KpiSpecs", "TWS"), QT_TRANSLATE_NOOP("KpiSpecs", "Vent réel (vitesse)"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Cap et vent"), "sn", nullptr, nullptr, nullptr, "#a21caf", "#ab68c0"},
    {"twd", QT_TRANSLATE_NOOP("KpiSpecs", "TWD"), QT_TRANSLATE_NOOP("KpiSpecs", "Vent réel (direction)"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "Cap et vent"), "n", nullptr, nullptr, nullptr, "#7e22ce", "#9b6fce"},
    {"twa", QT_TRANSLATE_NOOP("KpiSpecs", "TWA"), QT_TRANSLATE_NOOP("KpiSpecs", "Vent réel (angle au bateau)"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "Cap et vent"), "nc", nullptr, nullptr, nullptr, "#be185d", nullptr},
    {"awa", QT_TRANSLATE_NOOP("KpiSpecs", "AWA"), QT_TRANSLATE_NOOP("KpiSpecs", "Vent apparent (angle)"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "Cap et vent"), "n", nullptr, nullptr, nullptr, "#be185d", "#b963ae"},
    {"aws", QT_TRANSLATE_NOOP("KpiSpecs", "AWS"), QT_TRANSLATE_NOOP("KpiSpecs", "Vent apparent (vit.)"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Cap et vent"), "sn", nullptr, nullptr, nullptr, "#6d28d9", "#8876d8"},
    {"avg_sog", QT_TRANSLATE_NOOP("KpiSpecs", "SOG MOY"), QT_TRANSLATE_NOOP("KpiSpecs", "Vitesse moyenne glissante"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#047857", "#079f7f"},
    {"max_sog", QT_TRANSLATE_NOOP("KpiSpecs", "SOG MAX"), QT_TRANSLATE_NOOP("KpiSpecs", "Vitesse maximale sur la fenêtre"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#14793a", "#2d9f69"},
    {"best_10s", QT_TRANSLATE_NOOP("KpiSpecs", "BEST 10S"), QT_TRANSLATE_NOOP("KpiSpecs", "Meilleure moyenne sur 10 secondes"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#0f766e", "#029aa3"},
    {"vmg_wind", QT_TRANSLATE_NOOP("KpiSpecs", "VMG VENT"), QT_TRANSLATE_NOOP("KpiSpecs", "VMG vers le vent réel"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "nc", nullptr, nullptr, nullptr, "#975c07", "#ac8006"},
    {"vmc_target", QT_TRANSLATE_NOOP("KpiSpecs", "VMC CAP"), QT_TRANSLATE_NOOP("KpiSpecs", "Vitesse gagnée vers le cap cible"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#aa4f09", "#b87803"},
    {"avg_vmc_target", QT_TRANSLATE_NOOP("KpiSpecs", "VMC MOY"), QT_TRANSLATE_NOOP("KpiSpecs", "VMC moyenne vers le cap cible"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#bd3f0c", "#c0721a"},
    {"distance_window", QT_TRANSLATE_NOOP("KpiSpecs", "DIST JOUR"), QT_TRANSLATE_NOOP("KpiSpecs", "Distance parcourue aujourd’hui"), "NM", nullptr, 2, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#bd3f0c", "#c66d2f"},
    {"dmg_target", QT_TRANSLATE_NOOP("KpiSpecs", "DMG CAP"), QT_TRANSLATE_NOOP("KpiSpecs", "Distance gagnée vers le cap cible"), "NM", nullptr, 2, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#975c07", "#a18505"},
    {"speed_delta", QT_TRANSLATE_NOOP("KpiSpecs", "Δ SOG"), QT_TRANSLATE_NOOP("KpiSpecs", "Écart vitesse actuelle / moyenne"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#b91c1c", "#db554e"},
    {"cog_shift", QT_TRANSLATE_NOOP("KpiSpecs", "SHIFT"), QT_TRANSLATE_NOOP("KpiSpecs", "Bascule du COG par rapport à la moyenne"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#4338ca", "#5883e1"},
    {"gps_quality", QT_TRANSLATE_NOOP("KpiSpecs", "GPS Q"), QT_TRANSLATE_NOOP("KpiSpecs", "Qualité du fix GPS calculée"), "%", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, nullptr, "#0369a1", "#2d92c2"},
    {"polar_pct", QT_TRANSLATE_NOOP("KpiSpecs", "POLAIRE %"), QT_TRANSLATE_NOOP("KpiSpecs", "Atteinte de la polaire (STW ou SOG GPS)"), "%", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Polaire"), "c", nullptr, nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "Polaire enregistrée, TWS, TWD, cap/COG et STW/SOG requis"), "#aa4f09", "#b87803"},
    {"polar_speed", QT_TRANSLATE_NOOP("KpiSpecs", "V. CIBLE"), QT_TRANSLATE_NOOP("KpiSpecs", "Vitesse cible de la polaire"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Polaire"), "c", nullptr, nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "Polaire enregistrée, TWS, TWD et cap/COG requis"), "#aa4f09", "#bf8a20"},
    {"target_sail", QT_TRANSLATE_NOOP("KpiSpecs", "VOILE"), QT_TRANSLATE_NOOP("KpiSpecs", "Voile cible du sailchart"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Polaire"), "ct", nullptr, nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "Sailchart enregistré, TWS, TWD et cap/COG requis"), "#6d28d9", "#a17cc9"},
    {"current_speed", QT_TRANSLATE_NOOP("KpiSpecs", "COURANT"), QT_TRANSLATE_NOOP("KpiSpecs", "Vitesse du courant estimée"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Calculés"), "c", nullptr, nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "SOG, COG, STW et cap requis"), "#0e7490", "#1a89a5"},
    {"time_local", QT_TRANSLATE_NOOP("KpiSpecs", "HEURE"), QT_TRANSLATE_NOOP("KpiSpecs", "Heure locale (fuseau de l’appareil)"), "LOC", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, nullptr, nullptr, "#334155", nullptr},
    {"time_utc", QT_TRANSLATE_NOOP("KpiSpecs", "HEURE UTC"), QT_TRANSLATE_NOOP("KpiSpecs", "Heure UTC"), "UTC", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, nullptr, nullptr, "#334155", nullptr},
    {"time_boat", QT_TRANSLATE_NOOP("KpiSpecs", "HEURE BORD"), QT_TRANSLATE_NOOP("KpiSpecs", "Heure du fuseau du bateau (1 h par 15° de longitude)"), "BORD", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, nullptr, nullptr, "#334155", nullptr},
    {"date_local", QT_TRANSLATE_NOOP("KpiSpecs", "DATE"), QT_TRANSLATE_NOOP("KpiSpecs", "Date"), "LOC", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, nullptr, nullptr, "#334155", nullptr},
    {"datetime_local", QT_TRANSLATE_NOOP("KpiSpecs", "DATE HEURE"), QT_TRANSLATE_NOOP("KpiSpecs", "Date et heure locales"), "LOC", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, nullptr, nullptr, "#334155", nullptr},
    {"sunrise", QT_TRANSLATE_NOOP("KpiSpecs", "LEVER"), QT_TRANSLATE_NOOP("KpiSpecs", "Lever du soleil à la position"), "LOC", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "Position requise (pas de lever en jour ou nuit polaire)"), "#aa4f09", nullptr},
    {"sunset", QT_TRANSLATE_NOOP("KpiSpecs", "COUCHER"), QT_TRANSLATE_NOOP("KpiSpecs", "Coucher du soleil à la position"), "LOC", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "Position requise (pas de coucher en jour ou nuit polaire)"), "#bd3f0c", nullptr},
    {"daylight", QT_TRANSLATE_NOOP("KpiSpecs", "DURÉE JOUR"), QT_TRANSLATE_NOOP("KpiSpecs", "Durée du jour"), "h", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, nullptr, nullptr, "#aa4f09", nullptr},
    {"sunset_in", QT_TRANSLATE_NOOP("KpiSpecs", "COUCHER DANS"), QT_TRANSLATE_NOOP("KpiSpecs", "Temps avant le coucher du soleil"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "De jour"), nullptr, "#bd3f0c", nullptr},
    {"sunrise_in", QT_TRANSLATE_NOOP("KpiSpecs", "LEVER DANS"), QT_TRANSLATE_NOOP("KpiSpecs", "Temps avant le lever du soleil"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Heure et soleil"), "ct", nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "De nuit"), nullptr, "#aa4f09", nullptr},
    {"latitude", QT_TRANSLATE_NOOP("KpiSpecs", "LAT"), QT_TRANSLATE_NOOP("KpiSpecs", "Latitude (degrés, minutes décimales)"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Position"), "ct", nullptr, nullptr, nullptr, "#0369a1", nullptr},
    {"longitude", QT_TRANSLATE_NOOP("KpiSpecs", "LON"), QT_TRANSLATE_NOOP("KpiSpecs", "Longitude (degrés, minutes décimales)"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Position"), "ct", nullptr, nullptr, nullptr, "#0369a1", nullptr},
    {"depth", QT_TRANSLATE_NOOP("KpiSpecs", "PROF"), QT_TRANSLATE_NOOP("KpiSpecs", "Profondeur (sondeur)"), "m", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "sn", nullptr, nullptr, nullptr, "#075985", nullptr},
    {"water_temp", QT_TRANSLATE_NOOP("KpiSpecs", "T EAU"), QT_TRANSLATE_NOOP("KpiSpecs", "Température de l’eau"), "°C", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#0e7490", nullptr},
    {"air_temp", QT_TRANSLATE_NOOP("KpiSpecs", "T AIR"), QT_TRANSLATE_NOOP("KpiSpecs", "Température de l’air"), "°C", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#aa4f09", nullptr},
    {"pressure", QT_TRANSLATE_NOOP("KpiSpecs", "BARO"), QT_TRANSLATE_NOOP("KpiSpecs", "Pression atmosphérique"), "hPa", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "sn", nullptr, nullptr, nullptr, "#4338ca", nullptr},
    {"humidity", QT_TRANSLATE_NOOP("KpiSpecs", "HUMID."), QT_TRANSLATE_NOOP("KpiSpecs", "Humidité relative"), "%", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#0369a1", nullptr},
    {"heading_true", QT_TRANSLATE_NOOP("KpiSpecs", "HDG VRAI"), QT_TRANSLATE_NOOP("KpiSpecs", "Cap vrai"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#0369a1", nullptr},
    {"mag_variation", QT_TRANSLATE_NOOP("KpiSpecs", "DÉCL."), QT_TRANSLATE_NOOP("KpiSpecs", "Déclinaison magnétique"), "deg", "°", 1, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#4338ca", nullptr},
    {"rudder", QT_TRANSLATE_NOOP("KpiSpecs", "BARRE"), QT_TRANSLATE_NOOP("KpiSpecs", "Angle de barre"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#7e22ce", nullptr},
    {"roll", QT_TRANSLATE_NOOP("KpiSpecs", "GÎTE"), QT_TRANSLATE_NOOP("KpiSpecs", "Gîte"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "sn", nullptr, nullptr, nullptr, "#7e22ce", nullptr},
    {"pitch", QT_TRANSLATE_NOOP("KpiSpecs", "ASSIETTE"), QT_TRANSLATE_NOOP("KpiSpecs", "Assiette (tangage)"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#7e22ce", nullptr},
    {"rate_of_turn", QT_TRANSLATE_NOOP("KpiSpecs", "ROT"), QT_TRANSLATE_NOOP("KpiSpecs", "Vitesse de giration"), "°/min", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#7e22ce", nullptr},
    {"rpm", QT_TRANSLATE_NOOP("KpiSpecs", "RPM"), QT_TRANSLATE_NOOP("KpiSpecs", "Régime moteur"), "tr/min", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "sn", nullptr, nullptr, nullptr, "#b91c1c", nullptr},
    {"battery_volts", QT_TRANSLATE_NOOP("KpiSpecs", "BATT"), QT_TRANSLATE_NOOP("KpiSpecs", "Tension batterie service"), "V", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "sn", nullptr, nullptr, nullptr, "#975c07", nullptr},
    {"fuel_level", QT_TRANSLATE_NOOP("KpiSpecs", "CARBU"), QT_TRANSLATE_NOOP("KpiSpecs", "Niveau de carburant"), "%", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#975c07", nullptr},
    {"log_total", QT_TRANSLATE_NOOP("KpiSpecs", "LOG"), QT_TRANSLATE_NOOP("KpiSpecs", "Loch total"), "NM", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#0f766e", nullptr},
    {"log_trip", QT_TRANSLATE_NOOP("KpiSpecs", "TRIP"), QT_TRANSLATE_NOOP("KpiSpecs", "Loch partiel"), "NM", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#0f766e", nullptr},
    {"cross_track", QT_TRANSLATE_NOOP("KpiSpecs", "XTE"), QT_TRANSLATE_NOOP("KpiSpecs", "Écart de route (XTE)"), "NM", nullptr, 2, QT_TRANSLATE_NOOP("KpiSpecs", "NMEA"), "n", nullptr, nullptr, nullptr, "#aa4f09", nullptr},
    {"widget_wind", QT_TRANSLATE_NOOP("KpiSpecs", "CADRAN VENT"), QT_TRANSLATE_NOOP("KpiSpecs", "Cadran de vent"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Cadrans"), "c", "wind", nullptr, nullptr, nullptr, nullptr},
    {"widget_compass", QT_TRANSLATE_NOOP("KpiSpecs", "COMPAS"), QT_TRANSLATE_NOOP("KpiSpecs", "Compas de route"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Cadrans"), "c", "compass", nullptr, nullptr, nullptr, nullptr},
    {"widget_wind_chart", QT_TRANSLATE_NOOP("KpiSpecs", "GRAPH VENT"), QT_TRANSLATE_NOOP("KpiSpecs", "Graphique de vent (TWD et TWS, 3 cartes de haut)"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Cadrans"), "c", "wind_chart", nullptr, nullptr, nullptr, nullptr},
    {"distance_waypoint", QT_TRANSLATE_NOOP("KpiSpecs", "DIST WPT"), QT_TRANSLATE_NOOP("KpiSpecs", "Distance jusqu’au prochain waypoint"), "NM", nullptr, 2, QT_TRANSLATE_NOOP("KpiSpecs", "Waypoint"), "co", nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "Route active ou waypoint en GOTO"), nullptr, "#0e7490", "#40b3d3"},
    {"btw_waypoint", QT_TRANSLATE_NOOP("KpiSpecs", "BTW"), QT_TRANSLATE_NOOP("KpiSpecs", "Relèvement vers le prochain waypoint"), "deg", "°", 0, QT_TRANSLATE_NOOP("KpiSpecs", "Waypoint"), "co", nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "Route active ou waypoint en GOTO"), nullptr, "#1d4ed8", "#388adf"},
    {"time_waypoint", QT_TRANSLATE_NOOP("KpiSpecs", "T. WPT"), QT_TRANSLATE_NOOP("KpiSpecs", "Temps jusqu’au prochain waypoint"), "", nullptr, 0, QT_TRANSLATE_NOOP("KpiSpecs", "Waypoint"), "co", nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "Route active ou waypoint en GOTO"), nullptr, "#aa4f09", "#d39541"},
    {"vmg_waypoint", QT_TRANSLATE_NOOP("KpiSpecs", "VMG WPT"), QT_TRANSLATE_NOOP("KpiSpecs", "VMG vers le prochain waypoint"), "kn", nullptr, 1, QT_TRANSLATE_NOOP("KpiSpecs", "Waypoint"), "co", nullptr, QT_TRANSLATE_NOOP("KpiSpecs", "Route active ou waypoint en GOTO"), nullptr, "#14793a", "#5cb98b"},
}};
// clang-format on

std::optional<QString> kpiPlain(const char *text)
{
    // For texts that are not translated. Decoding as UTF-8 matters for "°", which is not ASCII.
    // Only a null pointer gives an absent value; "" would give a present, empty one.
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

// Looks the text up in the translators installed at the moment of the call and returns the French
// source text when none has an entry.
QString kpiText(const char *key)
{
    // The context must equal the one in the table's QT_TRANSLATE_NOOP marks. Extraction tools
    // cannot see through the variable `key`, so a text without that mark would never reach the
    // translation files.
    return QCoreApplication::translate("KpiSpecs", key);
}

// The null test comes first because KpiSpec distinguishes an absent text from an empty one, and a
// translated null would no longer be absent.
std::optional<QString> kpiOptionalText(const char *key)
{
    return key ? std::optional<QString>(kpiText(key)) : std::nullopt;
}

// Converts one row, translating the label, the name, the group and the two user hints, and copying
// the identifier, unit, suffix and dial kind as written. The colours are left out, as they are
// served by their own maps.
KpiSpec kpiSpecOf(const KpiSourceRow &row)
{
    // A view over the literal, so testing the five letters copies nothing.
    const QByteArrayView flags(row.flags);
    KpiSpec spec;
    spec.id = QString::fromUtf8(row.id);
    spec.label = kpiText(row.label);
    spec.name = kpiText(row.name);
    spec.unit = QString::fromUtf8(row.unit);
    spec.suffix = kpiPlain(row.suffix);
    spec.decimals = row.decimals;
    spec.group = kpiText(row.group);
    spec.spark = flags.contains('s');
    spec.sensorless = flags.contains('n');
    spec.calculated = flags.contains('c');
    spec.navigationOnly = flags.contains('o');
    spec.widget = kpiPlain(row.widget);
    spec.textual = flags.contains('t');
    spec.displayWhen = kpiOptionalText(row.displayWhen);
    spec.missingDataLabel = kpiOptionalText(row.missingDataLabel);
    return spec;
}

// The pointer to member picks the column, so one loop serves both the current and the former
// colours.
QHash<QString, QString> kpiColors(const char *KpiSourceRow::*column)
{
    QHash<QString, QString> colors;
    for (const KpiSourceRow &row : kKpiSourceRows) {
        // A row without a colour gets no entry at all, rather than an empty string, so callers can
        // rely on a failed lookup. "twa", for example, is in the default map with "#be185d" but
        // not in the legacy one.
        if (row.*column)
            colors.insert(QString::fromUtf8(row.id), QString::fromUtf8(row.*column));
    }
    return colors;
}

} // namespace

// The rows in table order, which is also the default order of the KPIs. The reference stays valid
// until the program ends, and the texts keep the language of the first call even if a translator
// is installed later.
const std::vector<KpiSpec> &KpiSpecs::all()
{
    // A function-local static is built once even when two threads ask first.
    static const std::vector<KpiSpec> rows = [] {
        std::vector<KpiSpec> built;
        built.reserve(kKpiSourceRows.size());
        for (const KpiSourceRow &row : kKpiSourceRows)
            built.push_back(kpiSpecOf(row));
        return built;
    }();
    return rows;
}

// For lookups by identifier. The hash has no useful order, so code that lists KPIs goes through
// all() instead.
const QHash<QString, KpiSpec> &KpiSpecs::byId()
{
    // The first call builds the rows through all() when they do not exist yet. That is a different
    // static, so the nested initialization does not wait on itself.
    static const QHash<QString, KpiSpec> index = [] {
        QHash<QString, KpiSpec> built;
        built.reserve(qsizetype(all().size()));
        for (const KpiSpec &spec : all())
            built.insert(spec.id, spec);
        return built;
    }();
    return index;
}

// Returns a new list on each call, in table order. KpiSettings::defaults() takes it as the default
// order and derives the hidden list from it.
QStringList KpiSpecs::allIds()
{
    QStringList ids;
    ids.reserve(qsizetype(all().size()));
    for (const KpiSpec &spec : all())
        ids.append(spec.id);
    return ids;
}

// Built on first use from the source rows alone, so asking for colours neither builds nor
// translates the KPI list.
const QHash<QString, QString> &KpiSpecs::defaultColors()
{
    static const QHash<QString, QString> colors = kpiColors(&KpiSourceRow::defaultColor);
    return colors;
}

// Shares its identifiers with the default map but is smaller, as many rows have no former colour.
// A missing entry means that there is nothing to migrate.
const QHash<QString, QString> &KpiSpecs::legacyColors()
{
    static const QHash<QString, QString> colors = kpiColors(&KpiSourceRow::legacyColor);
    return colors;
}

// Leaves out the 3 dials and returns copies of the other 60 rows in table order. Textual and
// waypoint KPIs are included, so a caller that needs numbers to plot has to ask chartable() as
// well.
std::vector<KpiSpec> KpiSpecs::valueCatalog()
{
    std::vector<KpiSpec> rows;
    for (const KpiSpec &spec : all()) {
        if (!spec.widget)
            rows.push_back(spec);
    }
    return rows;
}

// True for "sog" and "depth", false for "avg_sog", "latitude" and "widget_wind", and false for an
// identifier that is not in the table.
bool KpiSpecs::chartable(QStringView id)
{
    // The index is keyed by QString, hence the conversion of the view.
    const auto found = byId().constFind(id.toString());
    if (found == byId().constEnd())
        return false;
    const KpiSpec &spec = *found;
    // A text, a dial or a value tied to the current waypoint is refused whatever its other flags
    // say. The waypoint, text and dial rows now in the table are also flagged calculated, so this
    // test counts for a row that gets such a mark without "c".
    if (spec.textual || spec.navigationOnly || spec.widget)
        return false;
    // Calculated KPIs are refused, with one exception: "twa" carries the flag, yet
    // KpiSample::trueWindAngle() derives it from a single sample, without a window of earlier
    // ones.
    return !spec.calculated || spec.id == u"twa";
}
