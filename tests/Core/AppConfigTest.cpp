#include "Core/AppConfig.h"
#include "Core/AppLocale.h"
#include "Core/ExternalLink.h"

#include <QtCore/QSettings>

#include <gtest/gtest.h>

namespace {
class AppConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { AppConfig::resetBaseURL(); }
    void TearDown() override { AppConfig::resetBaseURL(); }
    static QVariant stored() { return QSettings().value(QString::fromUtf16(AppConfig::kServerURLKey)); }
};
} // namespace

struct AddressCase
{
    std::string name;
    QString typed;
    std::optional<QString> result;
    friend void PrintTo(const AddressCase &c, std::ostream *os) { *os << c.name; }
};

class AddressRulesTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(AddressRulesTest, Normalises)
{
    const auto &c = GetParam();
    const auto url = AppConfig::normalized(c.typed);
    ASSERT_EQ(url.has_value(), c.result.has_value());
    if (url) {
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), *c.result);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, AddressRulesTest,
    ::testing::Values(
        AddressCase{"Empty", QString(), std::nullopt},
        AddressCase{"Blanks", QStringLiteral("  \n\t "), std::nullopt},
        AddressCase{"BareHostGetsHttps", QStringLiteral("  boat.example.org/ \n"),
                    QStringLiteral("https://boat.example.org")},
        AddressCase{"SchemeLoweredPortAndPathKept", QStringLiteral("HTTPS://Boat.example.org:8443/base//"),
                    QStringLiteral("https://boat.example.org:8443/base")},
        AddressCase{"QueryAndFragmentDroppedSlashKept", QStringLiteral("https://boat.example.org/?a=1#x"),
                    QStringLiteral("https://boat.example.org/")},
        AddressCase{"Ftp", QStringLiteral("ftp://boat.example.org"), std::nullopt},
        AddressCase{"NoHost", QStringLiteral("https://"), std::nullopt},
        AddressCase{"HttpPrivateWithPort", QStringLiteral("http://192.168.1.20:8080/"),
                    QStringLiteral("http://192.168.1.20:8080")},
        AddressCase{"HttpLoopback", QStringLiteral("http://127.0.0.1:5000"), QStringLiteral("http://127.0.0.1:5000")},
        AddressCase{"HttpTen", QStringLiteral("http://10.1.2.3"), QStringLiteral("http://10.1.2.3")},
        AddressCase{"Http172Private", QStringLiteral("http://172.20.0.1"), QStringLiteral("http://172.20.0.1")},
        AddressCase{"Http172Public", QStringLiteral("http://172.32.0.1"), std::nullopt},
        AddressCase{"HttpIPv6Loopback", QStringLiteral("http://[::1]:9000"), QStringLiteral("http://[::1]:9000")},
        AddressCase{"HttpHostNameLooksPrivate", QStringLiteral("http://192.168.evil.com"), std::nullopt},
        AddressCase{"HttpLocalhostName", QStringLiteral("http://LocalHost:8080"), QStringLiteral("http://localhost:8080")},
        AddressCase{"HttpsLocalhostName", QStringLiteral("https://localhost"), QStringLiteral("https://localhost")},
        AddressCase{"HttpDotLocalName", QStringLiteral("http://bord.local/pl"), QStringLiteral("http://bord.local/pl")},
        AddressCase{"HttpNameStartingLocalhost", QStringLiteral("http://localhost.example.org"), std::nullopt},
        AddressCase{"HttpNameEndingLocalWithoutDot", QStringLiteral("http://boatlocal"), std::nullopt},
        AddressCase{"HttpDotLocalInsideName", QStringLiteral("http://bord.local.example.org"), std::nullopt},
        AddressCase{"HttpPublic", QStringLiteral("http://boat.example.org"), std::nullopt}),
    [](const auto &info) { return info.param.name; });

TEST_F(AppConfigTest, DefaultAddressApplies)
{
    EXPECT_EQ(AppConfig::baseURL(), AppConfig::defaultBaseURL());
    EXPECT_EQ(AppConfig::defaultBaseURL().scheme(), QStringLiteral("https"));
    EXPECT_TRUE(AppConfig::defaultBaseURL().path().isEmpty());
    EXPECT_EQ(AppConfig::origin(), AppConfig::defaultBaseURL().toString());
    EXPECT_EQ(AppConfig::apiRoot().toString(), AppConfig::defaultBaseURL().toString() + QStringLiteral("/api/v1"));
}

TEST_F(AppConfigTest, RejectedAddressLeavesTheStoredOne)
{
    ASSERT_TRUE(AppConfig::setBaseURL(QStringLiteral("https://one.example.org")));
    for (const QString &bad : {QString(), QStringLiteral("   "), QStringLiteral("ftp://x.org"), QStringLiteral("https://")})
        EXPECT_FALSE(AppConfig::setBaseURL(bad));
    EXPECT_EQ(stored().toString(), QStringLiteral("https://one.example.org"));
}

TEST_F(AppConfigTest, PrivateServerGivesOriginWithPortAndRoot)
{
    ASSERT_TRUE(AppConfig::setBaseURL(QStringLiteral("http://192.168.1.20:8080/")));
    EXPECT_EQ(stored().toString(), QStringLiteral("http://192.168.1.20:8080"));
    EXPECT_EQ(AppConfig::origin(), QStringLiteral("http://192.168.1.20:8080"));
    EXPECT_EQ(AppConfig::apiRoot().toString(), QStringLiteral("http://192.168.1.20:8080/api/v1"));
}

TEST_F(AppConfigTest, PathOfTheBaseStaysOutOfTheOrigin)
{
    ASSERT_TRUE(AppConfig::setBaseURL(QStringLiteral("https://boat.example.org/pelorin")));
    EXPECT_EQ(AppConfig::origin(), QStringLiteral("https://boat.example.org"));
    EXPECT_EQ(AppConfig::apiRoot().toString(), QStringLiteral("https://boat.example.org/pelorin/api/v1"));
    AppConfig::resetBaseURL();
    EXPECT_EQ(AppConfig::baseURL(), AppConfig::defaultBaseURL());
}

struct OriginCase
{
    std::string name;
    QString address;
    QString origin;
    friend void PrintTo(const OriginCase &c, std::ostream *os) { *os << c.name; }
};

class OriginTest : public ::testing::TestWithParam<OriginCase>
{
protected:
    void TearDown() override { AppConfig::resetBaseURL(); }
};

TEST_P(OriginTest, IsSchemeHostAndPortInTheURLsOwnForm)
{
    ASSERT_TRUE(AppConfig::setBaseURL(GetParam().address));
    EXPECT_EQ(AppConfig::origin(), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, OriginTest,
    ::testing::Values(
        OriginCase{"IPv4WithPort", QStringLiteral("http://127.0.0.1:5000/"), QStringLiteral("http://127.0.0.1:5000")},
        OriginCase{"IPv6WithPort", QStringLiteral("http://[::1]:9000"), QStringLiteral("http://[::1]:9000")},
        OriginCase{"IPv6WithPath", QStringLiteral("https://[2001:db8::7]/pl"), QStringLiteral("https://[2001:db8::7]")},
        OriginCase{"NameLowered", QStringLiteral("https://Boat.Example.org:8443/x"), QStringLiteral("https://boat.example.org:8443")},
        OriginCase{"UserInfoLeftOut", QStringLiteral("https://crew:secret@boat.example.org"),
                   QStringLiteral("https://boat.example.org")}),
    [](const auto &info) { return info.param.name; });

TEST_F(AppConfigTest, StoredAddressFailingTheRulesIsIgnoredNotRemoved)
{
    QSettings().setValue(QString::fromUtf16(AppConfig::kServerURLKey), QStringLiteral("http://203.0.113.7"));
    EXPECT_EQ(AppConfig::baseURL(), AppConfig::defaultBaseURL());
    EXPECT_EQ(stored().toString(), QStringLiteral("http://203.0.113.7"));
}

TEST(AppConfigIdentityTest, UserAgentAndFirmwareTag)
{
    const QString expectedAgent = QStringLiteral("PelorinLink/") + AppConfig::appVersion() + QStringLiteral(" (Linux ")
        + AppConfig::systemVersion() + QStringLiteral("; ") + AppConfig::deviceModel() + u')';
    EXPECT_EQ(AppConfig::userAgent(), expectedAgent);
    EXPECT_TRUE(AppConfig::firmwareTag().contains(QStringLiteral(" · PelorinLink ")));
    EXPECT_FALSE(AppConfig::deviceModel().isEmpty());
}

TEST(AppLocaleTest, PicksTheFirstShippedLanguage)
{
    EXPECT_EQ(AppLocales::fromPreferred({QStringLiteral("nl-NL")}), AppLocale::Dutch);
    EXPECT_EQ(AppLocales::code(AppLocale::Dutch), QStringLiteral("nl"));
    EXPECT_EQ(AppLocales::fromPreferred({QStringLiteral("ja-JP")}), AppLocale::French);
    EXPECT_EQ(AppLocales::fromPreferred({QStringLiteral("ja"), QStringLiteral("de-CH")}), AppLocale::German);
    EXPECT_EQ(AppLocales::fromPreferred({QStringLiteral("en-GB")}), AppLocale::English);
    EXPECT_EQ(AppLocales::fromPreferred({}), AppLocale::French);
}

TEST(ExternalLinkTest, OnlyWebAndMailLinksLeaveTheProgram)
{
    EXPECT_TRUE(ExternalLink::isOpenable(QUrl(QStringLiteral("https://example.org/x"))));
    EXPECT_TRUE(ExternalLink::isOpenable(QUrl(QStringLiteral("HTTP://example.org"))));
    EXPECT_TRUE(ExternalLink::isOpenable(QUrl(QStringLiteral("mailto:crew@example.org"))));
    EXPECT_FALSE(ExternalLink::isOpenable(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(ExternalLink::isOpenable(QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_FALSE(ExternalLink::open(QUrl(QStringLiteral("file:///bin/sh"))));
}

TEST(ExternalLinkTest, TheInstalledOpenerGetsOnlyOpenableLinks)
{
    const QUrl page(QStringLiteral("https://example.org/x"));
    EXPECT_FALSE(ExternalLink::open(page)) << "without an opener nothing opens";
    QList<QUrl> opened;
    ExternalLink::setOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    EXPECT_TRUE(ExternalLink::open(page));
    EXPECT_FALSE(ExternalLink::open(QUrl(QStringLiteral("file:///bin/sh"))));
    EXPECT_FALSE(ExternalLink::open(QUrl(QStringLiteral("pelorinlink://reset?x=1"))));
    ExternalLink::setOpener({});
    EXPECT_EQ(opened, QList<QUrl>{page});
}
