/*
 * Turns a category into everything the logbook shows of it, building a new row on each request.
 * `meta` starts the row with `metaRow`, then hangs actions and extra fields on it through the
 * small builders above it, which look up labels in the current language as they go. Keys, colours
 * and symbols never pass through that lookup, so entries read the same in any language. The
 * raw-value switch is the single spelling of the categories: `category` reads text back by trying
 * it against that switch.
 */
#include "Logbook/LogbookCatalog.h"

#include <QtCore/QCoreApplication>

namespace {

/** A localisable text: the French text is the key and the value when no translation exists. */
QString catalogText(const char *french)
{
    // The context string is part of the lookup key, so renaming it would lose the translations
    // filed under it. The lookup happens at the call: a row already built keeps its texts when the
    // language changes later.
    return QCoreApplication::translate("LogbookCatalog", french);
}

// The placeholder comes as finished text, unlike the label: the caller decides whether it is
// translated. The kind stays at the struct's default, text.
LogbookField textField(const char *key, const char *label, std::optional<QString> placeholder = std::nullopt)
{
    LogbookField field;
    field.key = QString::fromUtf8(key);
    field.label = catalogText(label);
    field.placeholder = std::move(placeholder);
    return field;
}

// The unit is stored untranslated. The bounds are only carried along with the field here; no value
// is checked against them in this builder.
LogbookField numberField(const char *key, const char *label, const char *unit, double min, double max)
{
    LogbookField field;
    field.key = QString::fromUtf8(key);
    field.label = catalogText(label);
    field.kind = LogbookFieldKind::number;
    field.unit = QString::fromUtf8(unit);
    field.min = min;
    field.max = max;
    return field;
}

// Only the label is looked up for translation; the options are stored as given, in the given
// order.
LogbookField selectField(const char *key, const char *label, QStringList options)
{
    LogbookField field;
    field.key = QString::fromUtf8(key);
    field.label = catalogText(label);
    field.kind = LogbookFieldKind::select;
    field.options = std::move(options);
    return field;
}

/** Actions whose labels are localisable. */
std::vector<LogbookAction> catalogActions(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    // The order of the pairs is kept, and the texts are copied into strings, so the list need not
    // outlive the call.
    std::vector<LogbookAction> actions;
    for (const auto &[key, label] : pairs)
        actions.push_back({QString::fromUtf8(key), catalogText(label)});
    return actions;
}

// Colour and symbol are read as Latin-1, so they must stay plain ASCII names; the label alone may
// hold accents. Actions and fields start empty for the caller to fill.
LogbookCategoryMeta metaRow(const char *label, const char *color, const char *symbol)
{
    // The values are matched to the members by position, so the order in which
    // `LogbookCategoryMeta` declares them matters here.
    return {catalogText(label), QString::fromLatin1(color), QString::fromLatin1(symbol), {}, {}};
}

} // namespace

// Keys are meaningful only within their category: "reef" gives "Prise de ris" on the sails row and
// none on the engine row. None lets the caller tell an unknown key from a label.
std::optional<QString> LogbookCategoryMeta::actionLabel(const QString &key) const
{
    for (const LogbookAction &action : actions) {
        if (action.key == key)
            return action.label;
    }
    return std::nullopt;
}

// The position in the list equals the leading digit: index 4 is "4 · agitée". Inserting or sorting
// options would break that match.
QStringList LogbookCatalog::douglas()
{
    return {QStringLiteral("0 · calme"),      QStringLiteral("1 · ridée"),       QStringLiteral("2 · belle"),
            QStringLiteral("3 · peu agitée"), QStringLiteral("4 · agitée"),      QStringLiteral("5 · forte"),
            QStringLiteral("6 · très forte"), QStringLiteral("7 · grosse"),      QStringLiteral("8 · très grosse"),
            QStringLiteral("9 · énorme")};
}

QString LogbookCatalog::rawValue(LogbookCategory category)
{
    // The names are spelled out rather than derived from the enumerators, so an enumerator can be
    // renamed without changing stored text. Leaving out a default lets compilers warn about a new
    // category that has no case.
    switch (category) {
    case LogbookCategory::observation: return QStringLiteral("observation");
    case LogbookCategory::sails: return QStringLiteral("sails");
    case LogbookCategory::status: return QStringLiteral("status");
    case LogbookCategory::engine: return QStringLiteral("engine");
    case LogbookCategory::incident: return QStringLiteral("incident");
    case LogbookCategory::watch: return QStringLiteral("watch");
    case LogbookCategory::safety: return QStringLiteral("safety");
    case LogbookCategory::weather: return QStringLiteral("weather");
    case LogbookCategory::course: return QStringLiteral("course");
    case LogbookCategory::radio: return QStringLiteral("radio");
    case LogbookCategory::mooring: return QStringLiteral("mooring");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it reads as a
    // category that `category` can find again.
    return QStringLiteral("observation");
}

std::optional<LogbookCategory> LogbookCatalog::category(const QString &rawValue)
{
    // A category missing from `allCategories` can't be read back even when `rawValue` spells it,
    // so both must grow together. "radio" matches at the tenth candidate; "Radio" matches none.
    for (const LogbookCategory candidate : allCategories) {
        // The parameter hides the function of the same name, hence the namespace in the call.
        if (LogbookCatalog::rawValue(candidate) == rawValue)
            return candidate;
    }
    return std::nullopt;
}

LogbookCategoryMeta LogbookCatalog::meta(LogbookCategory category)
{
    // A value that matches no case leaves this row empty, with neither label nor actions.
    LogbookCategoryMeta row;
    switch (category) {
    case LogbookCategory::observation:
        // `metaRow` replaces the whole row, so in each case it has to come before the actions and
        // fields are set.
        row = metaRow("Observation", "#0284c7", "eye");
        row.actions = catalogActions({{"note", "Observation"}, {"traffic", "Trafic"}, {"wildlife", "Faune"},
                                      {"landmark", "Amer / côte"}, {"other", "Autre"}});
        break;
    case LogbookCategory::sails:
        row = metaRow("Manœuvre de voiles", "#4f46e5", "sailboat");
        row.actions = catalogActions({{"hoist", "Envoi"}, {"lower", "Affalage"}, {"reef", "Prise de ris"},
                                      {"shake_out", "Larguer un ris"}, {"change", "Changement de voile"},
                                      {"tack", "Virement de bord"}, {"gybe", "Empannage"}});
        // The no-break space keeps "80" and "%" on one line.
        row.fields = {textField("sails", "Voilure", catalogText("GV 1 ris + génois 80\u00A0%"))};
        break;
    case LogbookCategory::status:
        row = metaRow("Statut", "#475569", "flag");
        row.actions = catalogActions({{"departure", "Appareillage"}, {"underway", "En route"}, {"arrival", "Arrivée"},
                                      {"stopover", "Escale"}, {"drifting", "À la cape / dérive"}});
        row.fields = {textField("place", "Lieu", catalogText("Port, mouillage…"))};
        break;
    case LogbookCategory::engine:
        row = metaRow("Moteur", "#d97706", "gearshape.2");
        row.actions = catalogActions({{"start", "Démarrage"}, {"stop", "Arrêt"}, {"check", "Contrôle"}});
        // An hour count, from 0 to 100000 inclusive.
        row.fields = {numberField("hourMeter", "Compteur horaire", "h", 0, 100000)};
        break;
    case LogbookCategory::incident:
        row = metaRow("Incident technique", "#ea580c", "wrench.adjustable");
        row.actions = catalogActions({{"breakage", "Casse"}, {"leak", "Voie d’eau"}, {"electrical", "Électricité"},
                                      {"rigging", "Gréement"}, {"grounding", "Échouement / talonnage"},
                                      {"other", "Autre"}});
        row.fields = {selectField("severity", "Gravité",
                                  {QStringLiteral("Mineure"), QStringLiteral("Importante"), QStringLiteral("Critique")})};
        break;
    case LogbookCategory::watch:
        row = metaRow("Relève de quart", "#0d9488", "person.2");
        row.actions = catalogActions({{"handover", "Relève de quart"}});
        row.fields = {textField("incoming", "Chef de quart entrant"), textField("outgoing", "Chef de quart sortant")};
        break;
    case LogbookCategory::safety:
        row = metaRow("Sécurité", "#dc2626", "lifepreserver");
        row.actions = catalogActions({{"mob", "Homme à la mer"}, {"mob_recovered", "Personne récupérée"},
                                      {"drill", "Exercice"}, {"harness", "Harnais / longes"},
                                      {"lifejackets", "Brassières"}, {"distress", "Détresse"}, {"other", "Autre"}});
        // The sample is digits, so it skips the translation lookup.
        row.fields = {textField("mmsi", "MMSI de la balise", QStringLiteral("972…"))};
        break;
    case LogbookCategory::weather:
        row = metaRow("Bulletin météo", "#7c3aed", "cloud.sun");
        row.actions = catalogActions({{"bulletin", "Bulletin reçu"}, {"observation", "Observation à bord"}});
        // The sea state takes its options from `douglas`, so that list is written once; the wind
        // force runs over whole-scale bounds, 0 to 12 inclusive.
        row.fields = {selectField("source", "Source",
                                  {QStringLiteral("VHF / CROSS"), QStringLiteral("Navtex"), QStringLiteral("Météo-France"),
                                   QStringLiteral("Fichier GRIB"), QStringLiteral("Capitainerie"), QStringLiteral("Autre")}),
                      numberField("beaufort", "Force", "Bf", 0, 12),
                      textField("windDir", "Direction du vent", catalogText("SO")),
                      selectField("seaState", "État de la mer", douglas()),
                      numberField("baro", "Baromètre", "hPa", 900, 1100),
                      selectField("visibility", "Visibilité",
                                  {QStringLiteral("Bonne"), QStringLiteral("Moyenne"), QStringLiteral("Mauvaise"),
                                   QStringLiteral("Brume"), QStringLiteral("Brouillard")})};
        break;
    case LogbookCategory::course:
        row = metaRow("Route & cap", "#059669", "safari");
        row.actions = catalogActions({{"heading_change", "Changement de cap"}, {"waypoint", "Passage de waypoint"},
                                      {"route_change", "Changement de route"}});
        // Both 0 and 360 lie within the bounds, so north can be entered either way.
        row.fields = {numberField("heading", "Nouveau cap", "°", 0, 360), textField("waypoint", "Waypoint")};
        break;
    case LogbookCategory::radio:
        row = metaRow("Radio & VHF", "#0891b2", "antenna.radiowaves.left.and.right");
        // The translating builder makes only the first two actions. The rest are appended one by
        // one, which gives the order call, securite, pan_pan, mayday, other.
        row.actions = catalogActions({{"call", "Appel"}, {"securite", "Sécurité"}});
        // The two distress calls are names, the same in every language.
        row.actions.push_back({QStringLiteral("pan_pan"), QStringLiteral("Pan-Pan")});
        row.actions.push_back({QStringLiteral("mayday"), QStringLiteral("Mayday")});
        // Back to a translated label, and last in the list as in the other categories that have an
        // "other" action.
        row.actions.push_back({QStringLiteral("other"), catalogText("Autre")});
        row.fields = {textField("channel", "Canal", QStringLiteral("16")),
                      textField("station", "Station", QStringLiteral("CROSS Étel"))};
        break;
    case LogbookCategory::mooring:
        row = metaRow("Mouillage & amarrage", "#1d4ed8", "ferry");
        row.actions = catalogActions({{"anchor_down", "Mouillage"}, {"anchor_up", "Levée de l’ancre"},
                                      {"moored", "Amarrage"}, {"unmoored", "Largage des amarres"},
                                      {"buoy", "Prise de coffre"}});
        // The key "place" is shared with the status category, but here the field has no
        // placeholder.
        row.fields = {textField("place", "Lieu"), numberField("depth", "Fond", "m", 0, 500),
                      numberField("chain", "Chaîne", "m", 0, 500)};
        break;
    }
    return row;
}
