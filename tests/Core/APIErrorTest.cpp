/*
 * Checks the French text that each kind of APIError shows to the user, and the two flags that sort
 * errors into network failures and expired sessions. A table of named cases feeds one
 * parameterised test, which compares the text and both flags for each error. A separate test
 * covers describe(), which takes an exception pointer and has to return a text even when the error
 * has none.
 */
#include "Core/APIError.h"

#include <gtest/gtest.h>

struct DescriptionCase
{
    std::string name;
    APIError error;
    // An empty optional means the error has no text at all, which differs from an optional holding
    // an empty QString. TransportEmptyStaysEmpty expects the second, CancelledHasNone the first.
    std::optional<QString> description;
    bool networkFailure;
    bool sessionExpired;
    // GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
    // bytes of the struct.
    friend void PrintTo(const DescriptionCase &c, std::ostream *os) { *os << c.name; }
};

class APIErrorDescriptionTest : public ::testing::TestWithParam<DescriptionCase>
{
};

TEST_P(APIErrorDescriptionTest, DescribesAndClassifies)
{
    const auto &c = GetParam();
    EXPECT_EQ(c.error.errorDescription(), c.description);
    EXPECT_EQ(c.error.isNetworkFailure(), c.networkFailure);
    EXPECT_EQ(c.error.isSessionExpired(), c.sessionExpired);
}

// The lambda turns each name into part of the test name, so names must be unique and free of
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, APIErrorDescriptionTest,
    ::testing::Values(
        DescriptionCase{"ServerDefaultText", APIError::server(500, QStringLiteral("Erreur serveur (500).")),
                        QStringLiteral("Erreur serveur (500)."), false, false},
        DescriptionCase{"ServerTextWith404", APIError::server(404, QStringLiteral("Bateau inconnu")),
                        QStringLiteral("Bateau inconnu"), false, false},
        DescriptionCase{"DecodingHidesPayload", APIError::decoding(QStringLiteral("user.id: missing")),
                        QStringLiteral("Réponse inattendue du serveur."), false, false},
        DescriptionCase{"TransportMessage", APIError::transport(QStringLiteral("Le serveur ne répond pas.")),
                        QStringLiteral("Le serveur ne répond pas."), true, false},
        DescriptionCase{"TransportEmptyStaysEmpty", APIError::transport(QString()), QString(), true, false},
        DescriptionCase{"Offline", APIError::offline(), QStringLiteral("Aucune connexion réseau."), true, false},
        DescriptionCase{"Unauthorized", APIError::unauthorized(), QStringLiteral("Session expirée. Reconnectez-vous."),
                        false, true},
        DescriptionCase{"DeviceKeyRejected", APIError::deviceKeyRejected(),
                        QStringLiteral("Clé du bord refusée par le serveur."), false, false},
        DescriptionCase{"Forbidden", APIError::forbidden(), QStringLiteral("Accès refusé."), false, false},
        DescriptionCase{"NotFound", APIError::notFound(), QStringLiteral("Ressource introuvable."), false, false},
        DescriptionCase{"CancelledHasNone", APIError::cancelled(), std::nullopt, false, false}),
    [](const auto &info) { return info.param.name; });

TEST(APIErrorTest, DescribeFallsBackToTheGenericText)
{
    EXPECT_EQ(APIError::describe(std::make_exception_ptr(APIError::forbidden())), QStringLiteral("Accès refusé."));
    EXPECT_EQ(APIError::describe(std::make_exception_ptr(APIError::cancelled())), APIError::kGenericFailure);
    // A foreign exception gets the generic text too, so its what() string "x" never reaches the
    // user.
    EXPECT_EQ(APIError::describe(std::make_exception_ptr(std::runtime_error("x"))), APIError::kGenericFailure);
}
