/*
 * Pins the French texts and the metadata that an error turns into when a routing calculation
 * fails. Small builders assemble a RoutingFailure, failureOf wraps it in an exception_ptr, and
 * describe() turns that pointer into a description that is compared with the expected one. The
 * first table varies the message, diagnostics, retry delay, identifiers, origin of the failure and
 * kind of exception. The second sends known codes with an empty message and checks the texts that
 * then appear. Both tables share the constants, so a wording changed in the program has to be
 * changed here too.
 */
#include "Routing/RoutingErrorDescription.h"
#include "Routing/RoutingFailure.h"

#include "Core/APIError.h"
#include "Core/CancelToken.h"
#include "Core/JSONDecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

// Shown for a code that has no texts of its own, and also for errors that are not server failures:
// local failures, web errors, cancellation, undecodable replies and a null pointer.
const QString kFallbackTitle = u"Le routage n’a pas pu être calculé"_s;
// Replaces the message of a server failure whose code is unknown, empty or absent. Errors that are
// not server failures share the fallback title and suggestions but not this sentence: they show
// their own message or APIError::kGenericFailure.
const QString kFallbackMessage = u"Une erreur du serveur a empêché de terminer votre demande."_s;
const QList<QString> kFallbackSuggestions{u"Réessayez dans quelques instants."_s,
                                          u"Si le problème persiste, copiez la référence dans « Informations pour le support »."_s};
// Two inputs lead to the timeout texts: the code ROUTING_TIMEOUT, or diagnostics whose
// runtimeLimited is the JSON value true. Both also set the limited flag, which is false in the
// other rows of the first table.
const QString kTimeoutTitle = u"Le calcul a pris trop de temps"_s;
const QString kTimeoutMessage =
    u"Le serveur a arrêté la recherche avant de trouver un trajet complet. Cela ne veut pas dire que votre trajet est impossible."_s;
const QList<QString> kTimeoutSuggestions{
    u"Relancez le calcul une fois."_s,
    u"Si cela se reproduit, copiez la référence dans « Informations pour le support » pour nous signaler le problème."_s};
// Goes with codes that start with OFFLINE_, even the bare prefix. There is no message constant
// beside it because these codes have no standard sentence: the failure's own message is shown, and
// an empty one stays empty.
const QString kOfflineTitle = u"Calcul hors ligne impossible"_s;
const QList<QString> kOfflineSuggestions{
    u"Sans réseau, le routage utilise la météo et le trait de côte téléchargés depuis la Navigation."_s,
    u"Dès que le réseau revient, actualisez la météo hors ligne ou tracez une zone plus grande, puis relancez."_s};
const QString kNoRouteTitle = u"Aucun trajet trouvé avec ces réglages"_s;
// Stands in when NO_FEASIBLE_ROUTE comes without a weatherBlock, whatever the server wrote, and
// also when a weatherBlock is there but the server's message is empty.
const QString kNoRouteMessage =
    u"La recherche n’a trouvé aucun trajet qui respecte à la fois les conditions météo, le mode de navigation et les limites que vous avez choisies."_s;
// Used only when the diagnostics have no weatherBlock; with one, the two suggestions are replaced
// by the more specific ones below.
const QList<QString> kNoRouteSuggestions{u"Vérifiez le départ, l’arrivée et les points de passage sur la carte."_s,
                                         u"Essayez un autre horaire de départ ou vérifiez vos limites de vent et de vagues."_s};
// First suggestion when weatherBlock.suggestedDeparture is a string. Its content is not examined
// for this choice, so an empty string selects it too. The words "ci-dessus" refer to the server's
// message, which is kept above the suggestions in this case.
const QString kLaterDeparture = u"Reculez l’heure de départ comme indiqué ci-dessus, puis relancez le calcul."_s;
// First suggestion when weatherBlock is present without a textual suggestedDeparture: the number
// 5, an empty object, a null block and a block that is just the number 3 all end here.
const QString kOtherDay = u"Choisissez un autre jour de départ ou relevez la limite concernée si votre bateau le permet."_s;
// Follows either of the two suggestions above, so a weather block gives exactly two suggestions,
// in this order. The lists are compared in order, and swapping them would fail the rows.
const QString kOtherModel = u"Essayez un autre modèle météo pour comparer les prévisions."_s;
const QString kRateTitle = u"Trop de calculs ont été lancés à la suite"_s;
const QString kRateMessage = u"Le serveur vous demande d’attendre avant de lancer une nouvelle recherche."_s;
// Label that accompanies a reference taken from requestId.
const QString kRoutingLabel = u"Référence du routage"_s;
// Label that accompanies a reference taken from httpRequestId. It is also the label when there is
// no reference at all, so an absent reference still comes with a non-empty label.
const QString kRequestLabel = u"Référence de la demande"_s;
// Differs from every standard text here, so a row can tell where a sentence came from: seeing it
// as the message means the server's wording was kept, while seeing it only as the technical
// message means a standard sentence took its place.
const QString kM = u"Le serveur a dit non."_s;

// Starting point for the other builders. By default it carries a message and the identifier R-1,
// so a row that names only a code expects R-1 under the routing label. Pass an empty QString to
// test a missing message, and std::nullopt to test a missing identifier.
RoutingFailure serverFailure(const QString &code, const QString &message = kM, std::optional<QString> requestId = u"R-1"_s)
{
    RoutingFailure failure;
    failure.code = code;
    failure.message = message;
    failure.requestId = std::move(requestId);
    return failure;
}

// Takes the failure by value and returns it, so builders can be nested inside a table row. The
// diagnostics are given as JSON text because the rows depend on JSON types: true, "true" and 1
// must not be treated alike.
RoutingFailure withDiagnostics(RoutingFailure failure, const char *json)
{
    failure.diagnostics = JSONValue::from(QByteArray(json));
    return failure;
}

// The delay is a double in an optional, which lets the rows cover fractions, negative numbers,
// NaN, infinity and no delay at all.
RoutingFailure withRetry(RoutingFailure failure, std::optional<double> seconds)
{
    failure.retryAfterSeconds = seconds;
    return failure;
}

// Keeps the R-1 identifier that serverFailure sets. The row using it also adds runtimeLimited and
// the code RATE_LIMITED, yet expects ROUTING_FAILED, no reference and no limit: isLocal overrides
// the code, the diagnostics and the identifier, and only the message survives.
RoutingFailure localFailure(const QString &code, const QString &message)
{
    RoutingFailure failure = serverFailure(code, message);
    failure.isLocal = true;
    return failure;
}

// Clears requestId explicitly, since the default R-1 would otherwise remain. With only
// httpRequestId set, the reference becomes H-9 under the request label.
RoutingFailure httpOnly(const QString &code)
{
    RoutingFailure failure = serverFailure(code, kM, std::nullopt);
    failure.httpRequestId = u"H-9"_s;
    return failure;
}

// Makes the code absent, which is not the same as empty. An absent code is reported as
// ROUTING_FAILED, whereas an empty one is reported as it stands; both show the fallback texts.
RoutingFailure withoutCode(RoutingFailure failure)
{
    failure.code.reset();
    return failure;
}

struct DescribeCase
{
    // Becomes part of the test's name, so it must be unique within the table and use only letters,
    // digits and underscores.
    const char *name;
    // Holds the error without throwing it in the test. A null pointer is a valid input here: the
    // NoError row expects it to be described with the generic failure text.
    std::exception_ptr error;
    RoutingErrorDescription expected;
};

void PrintTo(const DescribeCase &row, std::ostream *os) { *os << row.name; }

// Builds the expected value by position. The title, message, code, technical message and label are
// all QString, so if two of those members changed places in RoutingErrorDescription this would
// still compile while filling the wrong ones; keep the order here in step with the struct.
RoutingErrorDescription expect(QString title, QString message, QList<QString> suggestions, QString code, bool limited,
                               QString technical, std::optional<QString> reference, QString label)
{
    return {std::move(title), std::move(message), std::move(suggestions), std::move(code), limited, std::move(technical),
            std::move(reference), std::move(label)};
}

class RoutingErrorDescriptionTest : public ::testing::TestWithParam<DescribeCase>
{
};

TEST_P(RoutingErrorDescriptionTest, Describes)
{
    // Fields are compared one by one before the whole. EXPECT_EQ does not stop the test, so a
    // failing row names the fields that differ instead of only reporting that two descriptions are
    // unequal.
    const RoutingErrorDescription described = RoutingErrorDescription::describe(GetParam().error);
    const RoutingErrorDescription &expected = GetParam().expected;
    EXPECT_EQ(described.title, expected.title);
    EXPECT_EQ(described.message, expected.message);
    EXPECT_EQ(described.suggestions, expected.suggestions);
    EXPECT_EQ(described.code, expected.code);
    EXPECT_EQ(described.limited, expected.limited);
    EXPECT_EQ(described.technicalMessage, expected.technicalMessage);
    EXPECT_EQ(described.reference, expected.reference);
    EXPECT_EQ(described.referenceLabel, expected.referenceLabel);
    // Relies on the type's own equality, and so can also notice a difference in a member that the
    // lines above do not list.
    EXPECT_EQ(described, expected);
}

// The parameter type fixes the type of the stored exception: make_exception_ptr stores a copy of
// its argument's static type, so a handler for RoutingFailure will match it.
auto failureOf(RoutingFailure failure) { return std::make_exception_ptr(std::move(failure)); }

// Wins over the server's message: INVALID_COORDINATES shows this sentence even when the server
// sent one, and the server's text goes to the technical message only.
const QString kCoordinatesMessage = u"Un des points ne peut pas être relié à une zone navigable."_s;
const QList<QString> kCoordinatesSuggestions{u"Placez le départ et l’arrivée en mer sur la carte, puis relancez le calcul."_s};
// Shown only if the server's message is empty. INVALID_REQUEST otherwise keeps the server's
// wording, under the standard title and suggestions.
const QString kRequestMessage = u"Vérifiez les informations saisies avant de relancer le calcul."_s;
const QList<QString> kRequestSuggestions{u"Vérifiez les points du trajet, la date de départ et les réglages du bateau."_s};
// Follows the same rule as the sentence for INVALID_REQUEST: EXCLUDED_ZONE uses it only in place
// of an empty server message.
const QString kZoneMessage = u"Le départ, l’arrivée ou un point de passage se trouve dans une zone d’exclusion affichée."_s;
const QList<QString> kZoneSuggestions{
    u"Déplacez ce point hors de la zone, ou masquez la zone dans Waypoints › Zones d’exclusion, puis relancez le calcul."_s};
// Names no number of minutes, for delays that cannot be turned into one: absent, zero, negative,
// NaN, infinite, or too large to count, such as 1e300 seconds.
const QList<QString> kRateDefault{u"Attendez quelques minutes, puis réessayez."_s};
// Seconds are rounded up to whole minutes, so the user is never told to come back too early: 60 /
// 60 gives 1, and 0.5 / 60 also rounds up to 1. The singular needs its own wording.
const QList<QString> kOneMinute{u"Attendez 1 minute, puis réessayez."_s};
// 61 seconds is just over one minute and already rounds up to 2; 90 seconds is 1.5 minutes and
// gives 2 as well.
const QList<QString> kTwoMinutes{u"Attendez 2 minutes, puis réessayez."_s};

// Lets only the suggestions vary, which states the rule for RATE_LIMITED: the retry delay changes
// the advice and nothing else. The server's message is replaced by the standard one and kept as
// the technical message.
RoutingErrorDescription rate(QList<QString> suggestions)
{
    return expect(kRateTitle, kRateMessage, std::move(suggestions), u"RATE_LIMITED"_s, false, kM, u"R-1"_s, kRoutingLabel);
}

// Takes the message as a parameter because it depends on the diagnostics: the server's sentence
// with a weatherBlock, the standard one without. It does not fit rows where the search was cut
// short or the server's message is empty, as limited is false and the technical message is fixed.
RoutingErrorDescription noRoute(QString message, QList<QString> suggestions)
{
    return expect(kNoRouteTitle, std::move(message), std::move(suggestions), u"NO_FEASIBLE_ROUTE"_s, false, kM, u"R-1"_s,
                  kRoutingLabel);
}

// Codes are matched exactly, so routing_timeout in lower case gets the fallback texts and is not
// limited, though its spelling is preserved in the result. A weatherBlock matters only for
// NO_FEASIBLE_ROUTE. A runtimeLimited of true changes the texts but leaves the code as
// NO_FEASIBLE_ROUTE. RetryAfterLargeButCountable marks the far end of the minute count: 6e15 / 60
// is 100000000000000, still written out in full. EngineTimeOut has neither identifier, so its
// reference is empty while its message survives as technical text.
INSTANTIATE_TEST_SUITE_P(
    Failures, RoutingErrorDescriptionTest,
    ::testing::Values(
        DescribeCase{"KnownCodeTakesTheTableMessage", failureOf(serverFailure(u"INVALID_COORDINATES"_s)),
                     expect(u"Vérifiez le départ et l’arrivée"_s, kCoordinatesMessage, kCoordinatesSuggestions,
                            u"INVALID_COORDINATES"_s, false, kM, u"R-1"_s, kRoutingLabel)},
        DescribeCase{"InvalidRequestKeepsItsMessage", failureOf(serverFailure(u"INVALID_REQUEST"_s)),
                     expect(u"Un réglage doit être corrigé"_s, kM, kRequestSuggestions, u"INVALID_REQUEST"_s, false, kM,
                            u"R-1"_s, kRoutingLabel)},
        DescribeCase{"InvalidRequestWithoutMessage", failureOf(serverFailure(u"INVALID_REQUEST"_s, QString())),
                     expect(u"Un réglage doit être corrigé"_s, kRequestMessage, kRequestSuggestions, u"INVALID_REQUEST"_s,
                            false, QString(), u"R-1"_s, kRoutingLabel)},
        DescribeCase{"ExcludedZoneKeepsItsMessage", failureOf(serverFailure(u"EXCLUDED_ZONE"_s)),
                     expect(u"Un point est dans une zone d’exclusion"_s, kM, kZoneSuggestions, u"EXCLUDED_ZONE"_s, false,
                            kM, u"R-1"_s, kRoutingLabel)},
        DescribeCase{"ExcludedZoneWithoutMessage", failureOf(serverFailure(u"EXCLUDED_ZONE"_s, QString())),
                     expect(u"Un point est dans une zone d’exclusion"_s, kZoneMessage, kZoneSuggestions,
                            u"EXCLUDED_ZONE"_s, false, QString(), u"R-1"_s, kRoutingLabel)},
        DescribeCase{"OfflineKeepsItsMessage", failureOf(serverFailure(u"OFFLINE_NO_WEATHER"_s)),
                     expect(kOfflineTitle, kM, kOfflineSuggestions, u"OFFLINE_NO_WEATHER"_s, false, kM, u"R-1"_s,
                            kRoutingLabel)},
        DescribeCase{"OfflineWithoutMessageIsEmpty", failureOf(serverFailure(u"OFFLINE_"_s, QString())),
                     expect(kOfflineTitle, QString(), kOfflineSuggestions, u"OFFLINE_"_s, false, QString(), u"R-1"_s,
                            kRoutingLabel)},
        DescribeCase{"WeatherBlockWithSuggestedDeparture",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s),
                                               R"({"weatherBlock":{"suggestedDeparture":"2026-06-01T08:00:00Z"}})")),
                     noRoute(kM, {kLaterDeparture, kOtherModel})},
        DescribeCase{"WeatherBlockWithEmptySuggestedDeparture",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s), R"({"weatherBlock":{"suggestedDeparture":""}})")),
                     noRoute(kM, {kLaterDeparture, kOtherModel})},
        DescribeCase{"WeatherBlockWithNumericDeparture",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s), R"({"weatherBlock":{"suggestedDeparture":5}})")),
                     noRoute(kM, {kOtherDay, kOtherModel})},
        DescribeCase{"WeatherBlockEmptyObject",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s), R"({"weatherBlock":{}})")),
                     noRoute(kM, {kOtherDay, kOtherModel})},
        DescribeCase{"WeatherBlockNull",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s), R"({"weatherBlock":null})")),
                     noRoute(kM, {kOtherDay, kOtherModel})},
        DescribeCase{"WeatherBlockNumber",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s), R"({"weatherBlock":3})")),
                     noRoute(kM, {kOtherDay, kOtherModel})},
        DescribeCase{"WeatherBlockWithEmptyMessage",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s, QString()), R"({"weatherBlock":{}})")),
                     expect(kNoRouteTitle, kNoRouteMessage, {kOtherDay, kOtherModel}, u"NO_FEASIBLE_ROUTE"_s, false,
                            QString(), u"R-1"_s, kRoutingLabel)},
        DescribeCase{"NoWeatherBlock", failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s), R"({"other":1})")),
                     noRoute(kNoRouteMessage, kNoRouteSuggestions)},
        DescribeCase{"WeatherBlockIgnoredForOtherCodes",
                     failureOf(withDiagnostics(serverFailure(u"INVALID_COORDINATES"_s), R"({"weatherBlock":{"suggestedDeparture":"x"}})")),
                     expect(u"Vérifiez le départ et l’arrivée"_s, kCoordinatesMessage, kCoordinatesSuggestions,
                            u"INVALID_COORDINATES"_s, false, kM, u"R-1"_s, kRoutingLabel)},
        DescribeCase{"RetryAfterNinetySeconds", failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), 90)), rate(kTwoMinutes)},
        DescribeCase{"RetryAfterSixtyOneSeconds", failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), 61)), rate(kTwoMinutes)},
        DescribeCase{"RetryAfterSixtySeconds", failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), 60)), rate(kOneMinute)},
        DescribeCase{"RetryAfterHalfASecond", failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), 0.5)), rate(kOneMinute)},
        DescribeCase{"RetryAfterZero", failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), 0)), rate(kRateDefault)},
        DescribeCase{"RetryAfterNegative", failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), -30)), rate(kRateDefault)},
        DescribeCase{"RetryAfterAbsent", failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), std::nullopt)), rate(kRateDefault)},
        DescribeCase{"RetryAfterNotFinite",
                     failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), std::numeric_limits<double>::quiet_NaN())),
                     rate(kRateDefault)},
        DescribeCase{"RetryAfterInfinite",
                     failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), std::numeric_limits<double>::infinity())),
                     rate(kRateDefault)},
        DescribeCase{"RetryAfterPastSixtyFourBits", failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), 1e300)),
                     rate(kRateDefault)},
        DescribeCase{"RetryAfterLargeButCountable", failureOf(withRetry(serverFailure(u"RATE_LIMITED"_s), 6e15)),
                     rate({u"Attendez 100000000000000 minutes, puis réessayez."_s})},
        DescribeCase{"RuntimeLimitedDiagnostics",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s), R"({"runtimeLimited":true})")),
                     expect(kTimeoutTitle, kTimeoutMessage, kTimeoutSuggestions, u"NO_FEASIBLE_ROUTE"_s, true, kM,
                            u"R-1"_s, kRoutingLabel)},
        DescribeCase{"RuntimeLimitedAsTextChangesNothing",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s), R"({"runtimeLimited":"true"})")),
                     noRoute(kNoRouteMessage, kNoRouteSuggestions)},
        DescribeCase{"RuntimeLimitedAsOneChangesNothing",
                     failureOf(withDiagnostics(serverFailure(u"NO_FEASIBLE_ROUTE"_s), R"({"runtimeLimited":1})")),
                     noRoute(kNoRouteMessage, kNoRouteSuggestions)},
        DescribeCase{"TimeoutCodeIsLimited", failureOf(serverFailure(u"ROUTING_TIMEOUT"_s)),
                     expect(kTimeoutTitle, kTimeoutMessage, kTimeoutSuggestions, u"ROUTING_TIMEOUT"_s, true, kM, u"R-1"_s,
                            kRoutingLabel)},
        DescribeCase{"TimeoutCodeInLowerCase", failureOf(serverFailure(u"routing_timeout"_s)),
                     expect(kFallbackTitle, kFallbackMessage, kFallbackSuggestions, u"routing_timeout"_s, false, kM,
                            u"R-1"_s, kRoutingLabel)},
        DescribeCase{"LocalFailureIsNoServerFailure",
                     failureOf(withDiagnostics(localFailure(u"RATE_LIMITED"_s, kM), R"({"runtimeLimited":true})")),
                     expect(kFallbackTitle, kM, kFallbackSuggestions, u"ROUTING_FAILED"_s, false, kM, std::nullopt,
                            kRequestLabel)},
        DescribeCase{"OfflineWebError", std::make_exception_ptr(APIError::offline()),
                     expect(kFallbackTitle, u"Aucune connexion réseau."_s, kFallbackSuggestions, u"ROUTING_FAILED"_s, false,
                            u"Aucune connexion réseau."_s, std::nullopt, kRequestLabel)},
        DescribeCase{"CancelledWait", std::make_exception_ptr(CancelledError()),
                     expect(kFallbackTitle, APIError::kGenericFailure, kFallbackSuggestions, u"ROUTING_FAILED"_s, false,
                            APIError::kGenericFailure, std::nullopt, kRequestLabel)},
        DescribeCase{"UndecodableReply", std::make_exception_ptr(JSONDecodeError(u"routes[0]"_s, u"expected an array"_s)),
                     expect(kFallbackTitle, APIError::kGenericFailure, kFallbackSuggestions, u"ROUTING_FAILED"_s, false,
                            APIError::kGenericFailure, std::nullopt, kRequestLabel)},
        DescribeCase{"NoError", std::exception_ptr(),
                     expect(kFallbackTitle, APIError::kGenericFailure, kFallbackSuggestions, u"ROUTING_FAILED"_s, false,
                            APIError::kGenericFailure, std::nullopt, kRequestLabel)},
        DescribeCase{"UnknownCode", failureOf(serverFailure(u"SOMETHING_NEW"_s)),
                     expect(kFallbackTitle, kFallbackMessage, kFallbackSuggestions, u"SOMETHING_NEW"_s, false, kM, u"R-1"_s,
                            kRoutingLabel)},
        DescribeCase{"EmptyCode", failureOf(serverFailure(QString())),
                     expect(kFallbackTitle, kFallbackMessage, kFallbackSuggestions, QString(), false, kM, u"R-1"_s,
                            kRoutingLabel)},
        DescribeCase{"ServerFailureWithoutCode", failureOf(withoutCode(serverFailure(QString()))),
                     expect(kFallbackTitle, kFallbackMessage, kFallbackSuggestions, u"ROUTING_FAILED"_s, false, kM,
                            u"R-1"_s, kRoutingLabel)},
        DescribeCase{"HttpRequestIdOnly", failureOf(httpOnly(u"ROUTING_BUSY"_s)),
                     expect(u"Le serveur est occupé"_s,
                            u"D’autres calculs sont en cours. Votre demande n’a pas pu être traitée pour le moment."_s,
                            {u"Attendez quelques instants, puis relancez le calcul."_s}, u"ROUTING_BUSY"_s, false, kM,
                            u"H-9"_s, kRequestLabel)},
        DescribeCase{"EngineTimeOut",
                     failureOf(serverFailure(u"ROUTING_CONNECTION_FAILED"_s, u"Le calcul n’a pas répondu à temps."_s, std::nullopt)),
                     expect(u"La connexion avec le serveur a été interrompue"_s,
                            u"Le résultat du calcul n’a pas pu être reçu. Le calcul peut encore être en cours sur le serveur."_s,
                            {u"Vérifiez votre connexion internet, puis réessayez dans quelques instants."_s},
                            u"ROUTING_CONNECTION_FAILED"_s, false, u"Le calcul n’a pas répondu à temps."_s, std::nullopt,
                            kRequestLabel)}),
    [](const ::testing::TestParamInfo<DescribeCase> &info) { return std::string(info.param.name); });

// Holds only what a code decides by itself. The limited flag, technical message and reference are
// left to the first table.
struct ExplanationCase
{
    // Serves both as the input and as the test's name, which works because the codes consist of
    // capital letters and underscores.
    const char *code;
    QString title;
    QString message;
    QList<QString> suggestions;
};

void PrintTo(const ExplanationCase &row, std::ostream *os) { *os << row.code; }

class RoutingExplanationTest : public ::testing::TestWithParam<ExplanationCase>
{
};

// Without a message of its own, a known code shows its row's texts whole.
TEST_P(RoutingExplanationTest, KnownCodeShowsItsRow)
{
    const ExplanationCase &row = GetParam();
    // The empty message is passed explicitly, because the default one would be kept by
    // INVALID_REQUEST and EXCLUDED_ZONE and hide their standard sentences.
    const RoutingErrorDescription described =
        RoutingErrorDescription::describe(failureOf(serverFailure(QString::fromUtf8(row.code), QString())));
    EXPECT_EQ(described.title, row.title);
    EXPECT_EQ(described.message, row.message);
    EXPECT_EQ(described.suggestions, row.suggestions);
    // A known code comes back unchanged, so the caller can still tell apart codes whose texts
    // resemble each other.
    EXPECT_EQ(described.code, QString::fromUtf8(row.code));
}

// No diagnostics or retry delay are set, so NO_FEASIBLE_ROUTE and RATE_LIMITED show their plain
// suggestions here. Codes starting with OFFLINE_ do not appear, since they have no standard
// message to check. A new code with texts of its own needs a row here.
INSTANTIATE_TEST_SUITE_P(
    Codes, RoutingExplanationTest,
    ::testing::Values(
        ExplanationCase{"ROUTING_TIMEOUT", kTimeoutTitle, kTimeoutMessage, kTimeoutSuggestions},
        ExplanationCase{"NO_FEASIBLE_ROUTE", kNoRouteTitle, kNoRouteMessage, kNoRouteSuggestions},
        ExplanationCase{"ROUTE_COAST_MARGIN_BLOCKED", u"Le trajet passe trop près de la côte"_s,
                        u"Les trajets trouvés passent plus près de la côte que la distance de sécurité choisie dans vos réglages."_s,
                        {u"Déplacez le départ, l’arrivée ou les points de passage plus au large pour conserver votre marge de sécurité."_s}},
        ExplanationCase{"INVALID_COORDINATES", u"Vérifiez le départ et l’arrivée"_s, kCoordinatesMessage, kCoordinatesSuggestions},
        ExplanationCase{"INVALID_WAYPOINT", u"Un point de passage doit être déplacé"_s,
                        u"Un point de passage se trouve à terre ou trop près de la côte pour la marge de sécurité choisie."_s,
                        {u"Déplacez ce point en mer sur la carte, puis relancez le calcul."_s}},
        ExplanationCase{"EXCLUDED_ZONE", u"Un point est dans une zone d’exclusion"_s, kZoneMessage, kZoneSuggestions},
        ExplanationCase{"INVALID_ZONE", u"Une zone d’exclusion doit être corrigée"_s,
                        u"Une zone d’exclusion affichée est incomplète ou invalide."_s,
                        {u"Ouvrez Waypoints › Zones d’exclusion : une zone a besoin d’au moins trois points."_s}},
        ExplanationCase{"FORECAST_HORIZON", u"Pas de météo disponible pour ce départ"_s,
                        u"Les prévisions disponibles ne couvrent pas cet horaire ou la durée du trajet."_s,
                        {u"Choisissez un départ plus proche de maintenant ou un trajet plus court."_s}},
        ExplanationCase{"WEATHER_MODEL_UNAVAILABLE", u"Ce modèle météo est indisponible"_s,
                        u"Le modèle sélectionné ne fournit pas les prévisions nécessaires pour ce trajet et cet horaire."_s,
                        {u"Choisissez un autre modèle météo ou un autre horaire de départ."_s}},
        ExplanationCase{"WEATHER_UNAVAILABLE", u"La météo n’a pas pu être chargée"_s,
                        u"Le serveur ne peut pas récupérer les prévisions nécessaires au calcul pour le moment."_s,
                        {u"Réessayez dans quelques instants."_s}},
        ExplanationCase{"COAST_DATA_UNAVAILABLE", u"La carte côtière est indisponible"_s,
                        u"Le serveur ne peut pas vérifier que le trajet évite la terre. Le calcul est donc suspendu."_s,
                        {u"Réessayez dans quelques instants."_s}},
        ExplanationCase{"ROUTING_BUSY", u"Le serveur est occupé"_s,
                        u"D’autres calculs sont en cours. Votre demande n’a pas pu être traitée pour le moment."_s,
                        {u"Attendez quelques instants, puis relancez le calcul."_s}},
        ExplanationCase{"RATE_LIMITED", kRateTitle, kRateMessage, kRateDefault},
        ExplanationCase{"ROUTING_CONNECTION_FAILED", u"La connexion avec le serveur a été interrompue"_s,
                        u"Le résultat du calcul n’a pas pu être reçu. Le calcul peut encore être en cours sur le serveur."_s,
                        {u"Vérifiez votre connexion internet, puis réessayez dans quelques instants."_s}},
        ExplanationCase{"INVALID_REQUEST", u"Un réglage doit être corrigé"_s, kRequestMessage, kRequestSuggestions},
        ExplanationCase{"ROUTE_DISTANCE_OUT_OF_RANGE", u"La distance du trajet n’est pas prise en charge"_s,
                        u"Le départ et l’arrivée sont trop proches ou trop éloignés pour ce calcul."_s,
                        {u"Vérifiez les deux points sur la carte ou découpez le trajet en plusieurs étapes."_s}}),
    [](const ::testing::TestParamInfo<ExplanationCase> &info) { return std::string(info.param.code); });

} // namespace
