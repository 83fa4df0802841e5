// The AIS source pane's rules as tables: the MMSI field's filter and check, the sources a
// stored configuration enables, the freshness sent and the texts after a save.

#include "Settings/AISSourceRules.h"

#include <QtCore/QVariantMap>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace Qt::StringLiterals;

// Checks the functions of AISSourceRules, which need neither a server nor a model. MMSITest takes
// each typed text through the filter and gives the filtered result to the cleaning and the check,
// while OptionsTest turns a stored configuration into the list of sources and compares their
// enabled flags. The closing test changes one configuration step by step, so its expectations
// depend on the lines before them.
struct MMSICase
{
    std::string name;
    QString typed;
    QString kept;
    QString clean;
    bool refused;
    friend void PrintTo(const MMSICase &c, std::ostream *os) { *os << c.name; }
};

class MMSITest : public ::testing::TestWithParam<MMSICase>
{
};

TEST_P(MMSITest, KeepsDigitsAndSpacesAndSendsOnlyNineDigits)
{
    const MMSICase &c = GetParam();
    const QString kept = AISSourceRules::filterMMSI(c.typed);
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(AISSourceRules::cleanMMSI(kept), c.clean);
    // Only the presence of an error text is compared, not its wording.
    EXPECT_EQ(!AISSourceRules::mmsiError(kept).isEmpty(), c.refused);
}

// The filter drops letters, punctuation and the no-break space but keeps plain spaces and digits
// of other scripts, which the check then refuses. It keeps 11 characters, the length of three
// spaced groups, counted after the dropping: "MMSI: 227123456" has 15 characters and still keeps
// all nine digits behind its space. An empty field is no error.
INSTANTIATE_TEST_SUITE_P(
    Typed, MMSITest,
    ::testing::Values(MMSICase{"NineDigits", u"227123456"_s, u"227123456"_s, u"227123456"_s, false},
                      MMSICase{"ThreeGroups", u"227 123 456"_s, u"227 123 456"_s, u"227123456"_s, false},
                      MMSICase{"TwelfthCut", u"227 123 4567"_s, u"227 123 456"_s, u"227123456"_s, false},
                      MMSICase{"PastedWithAWord", u"MMSI: 227123456"_s, u" 227123456"_s, u"227123456"_s, false},
                      MMSICase{"Empty", QString(), QString(), QString(), false},
                      MMSICase{"Eight", u"22712345"_s, u"22712345"_s, u"22712345"_s, true},
                      MMSICase{"OtherScript", u"٢٢٧١٢٣٤٥٦"_s, u"٢٢٧١٢٣٤٥٦"_s, u"٢٢٧١٢٣٤٥٦"_s, true},
                      MMSICase{"Fraction", u"22712345½"_s, u"22712345½"_s, u"22712345½"_s, true},
                      MMSICase{"WideDigits", u"２２７１２３４５６"_s, u"２２７１２３４５６"_s, u"２２７１２３４５６"_s, true},
                      MMSICase{"NoBreakSpace", u"227\u00A0123456"_s, u"227123456"_s, u"227123456"_s, false}),
    [](const auto &info) { return info.param.name; });

// Fixes the source and the freshness, so that a row varies only the MMSI and the AIS part.
VesselPositionConfig withAIS(std::optional<QString> mmsi, VesselPositionConfig::AIS ais)
{
    return {std::move(mmsi), u"tracker"_s, 300, std::move(ais)};
}

struct OptionsCase
{
    std::string name;
    std::optional<VesselPositionConfig> config;
    std::vector<bool> enabled; // tracker, ais, pelyr, aisstream
    friend void PrintTo(const OptionsCase &c, std::ostream *os) { *os << c.name; }
};

class OptionsTest : public ::testing::TestWithParam<OptionsCase>
{
};

TEST_P(OptionsTest, TheStoredConfigurationEnablesTheSources)
{
    const QVariantList options = AISSourceRules::options(GetParam().config);
    // Fatal, because the index used below needs a filled list.
    ASSERT_EQ(options.size(), 4);
    std::vector<bool> enabled;
    for (const QVariant &option : options)
        enabled.push_back(option.toMap()[u"enabled"_s].toBool());
    EXPECT_EQ(enabled, GetParam().enabled);
    // The first source keeps its label whatever the configuration, even when none was read.
    EXPECT_EQ(options[0].toMap()[u"label"_s], u"Zav Aravori"_s);
}

// The tracker is enabled in each row. The first AIS flag alone enables "ais", with or without an
// MMSI; the third and fourth enable "pelyr" and "aisstream" only when an MMSI is stored too, so
// AvailableWithoutMMSI has both flags set and both sources off.
INSTANTIATE_TEST_SUITE_P(
    Configurations, OptionsTest,
    ::testing::Values(
        OptionsCase{"NothingRead", std::nullopt, {true, false, false, false}},
        OptionsCase{"NoAISPart", VesselPositionConfig{std::nullopt, u"auto"_s, 300, std::nullopt}, {true, false, false, false}},
        OptionsCase{"AvailableWithoutMMSI", withAIS(std::nullopt, {true, std::nullopt, true, true, std::nullopt}),
                    {true, true, false, false}},
        OptionsCase{"ServicesWithMMSI", withAIS(u"227123456"_s, {false, std::nullopt, true, false, std::nullopt}),
                    {true, false, true, false}},
        OptionsCase{"Everything", withAIS(u"227123456"_s, {true, 1.0, true, true, std::nullopt}),
                    {true, true, true, true}}),
    [](const auto &info) { return info.param.name; });

} // namespace

TEST(AISSourceRulesTest, SourcesFreshnessAndTexts)
{
    // The pane has no entry for "auto" or for an unknown name, so both show as the tracker.
    EXPECT_EQ(AISSourceRules::pickedSource(u"auto"_s), u"tracker"_s);
    EXPECT_EQ(AISSourceRules::pickedSource(u"satellite"_s), u"tracker"_s);
    EXPECT_EQ(AISSourceRules::pickedSource(u"pelyr"_s), u"pelyr"_s);
    VesselPositionConfig kept{std::nullopt, u"auto"_s, 300, std::nullopt};
    EXPECT_EQ(AISSourceRules::telemetrySource(kept), u"auto"_s) << "the server's own choice stays its";
    kept.positionSource = u"aisstream"_s;
    EXPECT_EQ(AISSourceRules::telemetrySource(kept), u"aisstream"_s);

    // The freshness is held between 60 and 86,400: 30 rises to 60, 100,000 falls to 86,400, and
    // 450.5 passes with its fraction.
    EXPECT_EQ(AISSourceRules::sentFreshness(30), 60);
    EXPECT_EQ(AISSourceRules::sentFreshness(100'000), 86'400);
    EXPECT_EQ(AISSourceRules::sentFreshness(450.5), 450.5);

    EXPECT_EQ(AISSourceRules::savedMessage(false, kept), u"Configuration AIS enregistrée."_s);
    // The configuration has no AIS part yet, so a prime can only announce that a position is
    // awaited.
    EXPECT_EQ(AISSourceRules::savedMessage(true, kept), u"Connexion AIS amorcée. En attente d’une position…"_s);
    kept.ais = VesselPositionConfig::AIS{true, 1.7e12, std::nullopt, std::nullopt, std::vector<QString>{}};
    EXPECT_EQ(AISSourceRules::savedMessage(true, kept),
              u"Dernière position AIS récupérée ; le suivi live est maintenant actif."_s);
    EXPECT_EQ(AISSourceRules::attributionText(kept), QString()) << "an empty list shows no line";
    kept.ais->attributions = std::vector<QString>{u"Pelyr"_s, u"AISStream"_s};
    EXPECT_EQ(AISSourceRules::attributionText(kept), u"Attribution : Pelyr · AISStream"_s);
}
