/*
 * Turns the exception of a failed routing action into the French texts shown to the user. The
 * error is first reduced to a code, and only a failure the engine reported can supply one;
 * everything else becomes "ROUTING_FAILED". That code, with the engine's diagnostics, selects an
 * explanation from a fixed table or from two standalone entries, one for offline codes and one as
 * fallback. The message and the suggestions may then be replaced by more specific ones, while the
 * title stays that of the chosen explanation. The explanations are built once and shared read-only
 * between calls.
 */
#include "Routing/RoutingErrorDescription.h"

#include "Core/APIError.h"
#include "Routing/RoutingFailure.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

#include <cmath>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

/** A localisable text: the French text is the key and the value when no translation exists. */
QString routingErrorText(const char *french)
{
    // The first argument is the translation context and part of the lookup key: changing it, or a
    // single character of the French text, makes an existing translation go unfound and the French
    // text shows instead.
    return QCoreApplication::translate("RoutingErrorDescription", french);
}

// The texts of one row, already translated when the row is built, so that describe only has to
// copy them.
struct RoutingExplanation
{
    QString title;
    QString message;
    QList<QString> suggestions;
};

// Translates the title, the message and each suggestion. The list holds pointers to string
// literals and is read only during the call, so nothing has to outlive it.
RoutingExplanation routingExplanation(const char *title, const char *message, std::initializer_list<const char *> suggestions)
{
    RoutingExplanation explanation{routingErrorText(title), routingErrorText(message), {}};
    // Appending in list order matters: the order written in the table is the order in which the
    // suggestions are displayed.
    for (const char *suggestion : suggestions)
        explanation.suggestions.append(routingErrorText(suggestion));
    return explanation;
}

// Gives the table by reference, valid until the program ends. describe keeps a pointer to one of
// its rows, which holds because the table is const and never rehashes.
const QHash<QString, RoutingExplanation> &routingExplanations()
{
    // Built on the first call, which the language guarantees happens once even if several threads
    // arrive together. The texts keep the translation in force at that moment. Keys are matched
    // exactly, including case. The ROUTING_TIMEOUT row must stay, because describe dereferences it
    // without checking that it was found.
    static const QHash<QString, RoutingExplanation> table{
        {u"ROUTING_TIMEOUT"_s,
         routingExplanation("Le calcul a pris trop de temps",
                            "Le serveur a arrêté la recherche avant de trouver un trajet complet. Cela ne veut pas dire que votre trajet est impossible.",
                            {"Relancez le calcul une fois.",
                             "Si cela se reproduit, copiez la référence dans « Informations pour le support » pour nous signaler le problème."})},
        {u"NO_FEASIBLE_ROUTE"_s,
         routingExplanation("Aucun trajet trouvé avec ces réglages",
                            "La recherche n’a trouvé aucun trajet qui respecte à la fois les conditions météo, le mode de navigation et les limites que vous avez choisies.",
                            {"Vérifiez le départ, l’arrivée et les points de passage sur la carte.",
                             "Essayez un autre horaire de départ ou vérifiez vos limites de vent et de vagues."})},
        {u"ROUTE_COAST_MARGIN_BLOCKED"_s,
         routingExplanation("Le trajet passe trop près de la côte",
                            "Les trajets trouvés passent plus près de la côte que la distance de sécurité choisie dans vos réglages.",
                            {"Déplacez le départ, l’arrivée ou les points de passage plus au large pour conserver votre marge de sécurité."})},
        {u"INVALID_COORDINATES"_s,
         routingExplanation("Vérifiez le départ et l’arrivée", "Un des points ne peut pas être relié à une zone navigable.",
                            {"Placez le départ et l’arrivée en mer sur la carte, puis relancez le calcul."})},
        {u"INVALID_WAYPOINT"_s,
         routingExplanation("Un point de passage doit être déplacé",
                            "Un point de passage se trouve à terre ou trop près de la côte pour la marge de sécurité choisie.",
                            {"Déplacez ce point en mer sur la carte, puis relancez le calcul."})},
        {u"EXCLUDED_ZONE"_s,
         routingExplanation("Un point est dans une zone d’exclusion",
                            "Le départ, l’arrivée ou un point de passage se trouve dans une zone d’exclusion affichée.",
                            {"Déplacez ce point hors de la zone, ou masquez la zone dans Waypoints › Zones d’exclusion, puis relancez le calcul."})},
        {u"INVALID_ZONE"_s,
         routingExplanation("Une zone d’exclusion doit être corrigée", "Une zone d’exclusion affichée est incomplète ou invalide.",
                            {"Ouvrez Waypoints › Zones d’exclusion : une zone a besoin d’au moins trois points."})},
        {u"FORECAST_HORIZON"_s,
         routingExplanation("Pas de météo disponible pour ce départ",
                            "Les prévisions disponibles ne couvrent pas cet horaire ou la durée du trajet.",
                            {"Choisissez un départ plus proche de maintenant ou un trajet plus court."})},
        {u"WEATHER_MODEL_UNAVAILABLE"_s,
         routingExplanation("Ce modèle météo est indisponible",
                            "Le modèle sélectionné ne fournit pas les prévisions nécessaires pour ce trajet et cet horaire.",
                            {"Choisissez un autre modèle météo ou un autre horaire de départ."})},
        {u"WEATHER_UNAVAILABLE"_s,
         routingExplanation("La météo n’a pas pu être chargée",
                            "Le serveur ne peut pas récupérer les prévisions nécessaires au calcul pour le moment.",
                            {"Réessayez dans quelques instants."})},
        {u"COAST_DATA_UNAVAILABLE"_s,
         routingExplanation("La carte côtière est indisponible",
                            "Le serveur ne peut pas vérifier que le trajet évite la terre. Le calcul est donc suspendu.",
                            {"Réessayez dans quelques instants."})},
        {u"ROUTING_BUSY"_s,
         routingExplanation("Le serveur est occupé",
                            "D’autres calculs sont en cours. Votre demande n’a pas pu être traitée pour le moment.",
                            {"Attendez quelques instants, puis relancez le calcul."})},
        {u"RATE_LIMITED"_s,
         routingExplanation("Trop de calculs ont été lancés à la suite",
                            "Le serveur vous demande d’attendre avant de lancer une nouvelle recherche.",
                            {"Attendez quelques minutes, puis réessayez."})},
        {u"ROUTING_CONNECTION_FAILED"_s,
         routingExplanation("La connexion avec le serveur a été interrompue",
                            "Le résultat du calcul n’a pas pu être reçu. Le calcul peut encore être en cours sur le serveur.",
                            {"Vérifiez votre connexion internet, puis réessayez dans quelques instants."})},
        {u"INVALID_REQUEST"_s,
         routingExplanation("Un réglage doit être corrigé", "Vérifiez les informations saisies avant de relancer le calcul.",
                            {"Vérifiez les points du trajet, la date de départ et les réglages du bateau."})},
        {u"ROUTE_DISTANCE_OUT_OF_RANGE"_s,
         routingExplanation("La distance du trajet n’est pas prise en charge",
                            "Le départ et l’arrivée sont trop proches ou trop éloignés pour ce calcul.",
                            {"Vérifiez les deux points sur la carte ou découpez le trajet en plusieurs étapes."})},
    };
    return table;
}

// Serves codes that have no row, and also errors that did not come from the engine: their code is
// "ROUTING_FAILED", which is deliberately not a key of the table. For those, describe takes only
// the title and the suggestions from here and shows the error's own text as message.
const RoutingExplanation &routingFallbackExplanation()
{
    static const RoutingExplanation fallback = routingExplanation(
        "Le routage n’a pas pu être calculé", "Une erreur du serveur a empêché de terminer votre demande.",
        {"Réessayez dans quelques instants.", "Si le problème persiste, copiez la référence dans « Informations pour le support »."});
    return fallback;
}

// Shared by the codes that start with "OFFLINE_". It brings the title and the suggestions; what
// exactly went wrong is told by the failure's own message, which describe prefers for these codes.
const RoutingExplanation &routingOfflineExplanation()
{
    static const RoutingExplanation offline = routingExplanation(
        "Calcul hors ligne impossible", "",
        {"Sans réseau, le routage utilise la météo et le trait de côte téléchargés depuis la Navigation.",
         "Dès que le réseau revient, actualisez la météo hors ligne ou tracez une zone plus grande, puis relancez."});
    return offline;
}

/** The member `key` of `value` when it is an object holding it (a null included). */
const JSONValue *routingMember(const std::optional<JSONValue> &value, const char *key)
{
    // Absent diagnostics and an absent member both come back as a null pointer, so callers need
    // one test only. They use the result while the failure that owns the diagnostics is still
    // alive.
    return value ? (*value)[QAnyStringView(key)] : nullptr;
}

/**
 * The whole minutes to wait, rounded up, when the delay is positive and its minutes fit a
 * signed 64-bit count; a delay past that is treated as absent.
 */
std::optional<qint64> routingRetryMinutes(const std::optional<double> &seconds)
{
    // Written as a negated comparison so that NaN is refused too: every comparison with NaN is
    // false. Zero and negative delays also count as absent.
    if (!seconds || !(*seconds > 0))
        return std::nullopt;
    // Rounding up avoids telling the user to come back too early: 60 s gives 1 minute, 61 s gives
    // 2, and half a second still gives 1.
    const double minutes = std::ceil(*seconds / 60);
    // The limit lies just under 2^63, about 9.22e18. Converting a larger double, or infinity, to
    // qint64 would be undefined behaviour, so this test has to come before the cast.
    if (!(minutes < 9.2e18))
        return std::nullopt;
    return qint64(minutes);
}

} // namespace

// Works in three steps: recover the failure, choose the explanation, then fill in the fields. The
// raw text is kept in technicalMessage even when a friendlier message is displayed.
RoutingErrorDescription RoutingErrorDescription::describe(std::exception_ptr error)
{
    // Holds a copy because the exception caught below may be gone once its handler ends, while
    // `failure` and `server` point into this object until the function returns.
    std::optional<RoutingFailure> thrownFailure;
    try {
        // std::rethrow_exception requires a non-null pointer. A null error skips the throw and
        // ends up with the generic failure text.
        if (error)
            std::rethrow_exception(error);
    } catch (const RoutingFailure &thrown) {
        thrownFailure = thrown;
    } catch (...) {
    }
    const RoutingFailure *failure = thrownFailure ? &*thrownFailure : nullptr;
    // Set only for a failure the engine reported. A local failure still gives its message through
    // `failure`, but its code, diagnostics and identifiers are ignored from here on.
    const RoutingFailure *server = failure && !failure->isLocal ? failure : nullptr;

    RoutingErrorDescription description;
    description.code = server && server->code ? *server->code : u"ROUTING_FAILED"_s;
    // An alias of the field just filled in, so the tests below always see the same code that the
    // caller receives.
    const QString &code = description.code;

    const JSONValue *runtimeLimited = server ? routingMember(server->diagnostics, "runtimeLimited") : nullptr;
    // The kind is checked before the value is read, so a diagnostic such as the string "true" does
    // not count. Either the flag or the code is enough to mark the search as cut short.
    description.limited = (runtimeLimited && runtimeLimited->kind() == JSONValue::Kind::Bool && runtimeLimited->asBool() == true)
                          || code == u"ROUTING_TIMEOUT";
    const bool offline = code.startsWith(u"OFFLINE_");

    const QHash<QString, RoutingExplanation> &table = routingExplanations();
    const RoutingExplanation *explanation = nullptr;
    // The order decides. A cut-short search comes first: NO_FEASIBLE_ROUTE with runtimeLimited
    // true gets the time-out explanation, since an unfinished search does not prove that no route
    // exists. Offline codes come next, then the table row, then the fallback.
    if (description.limited)
        explanation = &table.find(u"ROUTING_TIMEOUT"_s).value();
    else if (offline)
        explanation = &routingOfflineExplanation();
    else if (const auto row = table.find(code); row != table.end())
        explanation = &row.value();
    else
        explanation = &routingFallbackExplanation();

    // Read only for NO_FEASIBLE_ROUTE; with any other code the pointer stays null and the
    // weather-specific message and suggestions below are not used.
    const JSONValue *weatherBlock = server && code == u"NO_FEASIBLE_ROUTE" ? routingMember(server->diagnostics, "weatherBlock") : nullptr;

    // The first source available wins: the failure's own message, the text APIError gives for
    // another exception, or the generic text when there was no exception at all.
    const QString errorText = failure ? failure->message : error ? APIError::describe(error) : APIError::kGenericFailure;
    // Errors from outside the engine show their own text. Engine failures show the fixed
    // explanation, except for invalid requests, exclusion zones, offline codes and weather blocks,
    // where a non-empty engine message replaces it.
    if (!server)
        description.message = errorText;
    else if (!server->message.isEmpty()
             && (code == u"INVALID_REQUEST" || code == u"EXCLUDED_ZONE" || offline || weatherBlock))
        description.message = server->message;
    else
        description.message = explanation->message;

    // Stays empty for RATE_LIMITED without a usable delay; the table's general advice to wait a
    // few minutes then applies.
    const std::optional<qint64> retryMinutes = server && code == u"RATE_LIMITED" ? routingRetryMinutes(server->retryAfterSeconds)
                                                                                 : std::nullopt;
    if (retryMinutes) {
        // One minute has a sentence of its own for the singular. Otherwise the number is placed
        // between two separately translated fragments, whose inner spaces belong to the keys: a
        // delay of 90 s gives "Attendez 2 minutes, puis réessayez."
        description.suggestions = {*retryMinutes == 1 ? routingErrorText("Attendez 1 minute, puis réessayez.")
                                                      : routingErrorText("Attendez ") + QString::number(*retryMinutes)
                                                            + routingErrorText(" minutes, puis réessayez.")};
    } else if (weatherBlock) {
        // The first suggestion refers the user to the departure indicated above, in the message,
        // so it is offered only when the engine sent a suggested departure as a string.
        const JSONValue *suggested = (*weatherBlock)[QAnyStringView("suggestedDeparture")];
        const bool hasDeparture = suggested && suggested->kind() == JSONValue::Kind::String;
        description.suggestions = {
            hasDeparture ? routingErrorText("Reculez l’heure de départ comme indiqué ci-dessus, puis relancez le calcul.")
                         : routingErrorText("Choisissez un autre jour de départ ou relevez la limite concernée si votre bateau le permet."),
            routingErrorText("Essayez un autre modèle météo pour comparer les prévisions.")};
    } else {
        description.suggestions = explanation->suggestions;
    }

    description.title = explanation->title;
    description.technicalMessage = errorText;
    // The routing identifier is preferred and the HTTP request's is the substitute. Without an
    // engine failure the reference stays absent.
    if (server)
        description.reference = server->requestId ? server->requestId : server->httpRequestId;
    // Must test the same condition as the choice of reference, otherwise the label would announce
    // the wrong kind of identifier. It is filled in even when there is no reference.
    description.referenceLabel = server && server->requestId ? routingErrorText("Référence du routage")
                                                             : routingErrorText("Référence de la demande");
    return description;
}
