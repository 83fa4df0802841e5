// The weather field styles: each field's mode from the stored appearance, falling back field by
// field to the map's older single mode; the stored text always holds the five fields.

#include "Navigation/WeatherFieldStyle.h"

#include "Core/JSONValue.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One row of the table. An absent optional means nothing was stored, which the test passes on as a
// null pointer, and the five trailing strings are the modes expected for each field.
struct StyleCase
{
    std::string name;
    std::optional<QString> appearance;
    std::optional<QString> older;
    QString wind, gust, current, swell, waves;
    // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const StyleCase &c, std::ostream *os) { *os << c.name; }
};

class WeatherFieldStyleTest : public ::testing::TestWithParam<StyleCase> {};

} // namespace

TEST_P(WeatherFieldStyleTest, StoredModeTheFieldAllowsElseTheOlderMode)
{
    const StyleCase &c = GetParam();
    const WeatherFieldStyle::Modes modes =
        WeatherFieldStyle::resolve(c.appearance ? &*c.appearance : nullptr, c.older ? &*c.older : nullptr);
    // The whole map is compared, so a missing field or an extra one fails as surely as a wrong
    // mode.
    EXPECT_EQ(modes, (WeatherFieldStyle::Modes{{u"wind"_qs, c.wind}, {u"gust"_qs, c.gust}, {u"current"_qs, c.current},
                                               {u"swell"_qs, c.swell}, {u"waves"_qs, c.waves}}));
}

// CrestsForWindFallsBackAlone shows the fallback: wind may not have crests, so it takes the older
// barbs, as does gust, which has no entry. Current keeps its stored arrows and swell its stored
// crests. Waves has no entry and cannot draw barbs, so the older mode becomes arrows there. Text
// that is an array or not JSON counts as no entry at all.
INSTANTIATE_TEST_SUITE_P(
    Table, WeatherFieldStyleTest,
    ::testing::Values(
        StyleCase{"Nothing", std::nullopt, std::nullopt, u"particles"_qs, u"particles"_qs, u"particles"_qs, u"particles"_qs, u"particles"_qs},
        StyleCase{"OlderBarbsForWindAndGustsOnly", std::nullopt, u"barbs"_qs, u"barbs"_qs, u"barbs"_qs, u"arrows"_qs, u"arrows"_qs, u"arrows"_qs},
        StyleCase{"OlderArrows", std::nullopt, u"arrows"_qs, u"arrows"_qs, u"arrows"_qs, u"arrows"_qs, u"arrows"_qs, u"arrows"_qs},
        StyleCase{"OlderCrestsIsParticles", std::nullopt, u"crests"_qs, u"particles"_qs, u"particles"_qs, u"particles"_qs, u"particles"_qs, u"particles"_qs},
        StyleCase{"CrestsForWindFallsBackAlone", uR"({"wind":{"mode":"crests"},"swell":{"mode":"crests"},"current":{"mode":"arrows"}})"_qs,
                  u"barbs"_qs, u"barbs"_qs, u"barbs"_qs, u"arrows"_qs, u"crests"_qs, u"arrows"_qs},
        StyleCase{"WrongTypesPerField", uR"({"wind":"barbs","gust":{"mode":3},"waves":{"mode":"crests"}})"_qs, std::nullopt,
                  u"particles"_qs, u"particles"_qs, u"particles"_qs, u"particles"_qs, u"crests"_qs},
        StyleCase{"AnArray", uR"([{"mode":"arrows"}])"_qs, u"arrows"_qs, u"arrows"_qs, u"arrows"_qs, u"arrows"_qs, u"arrows"_qs, u"arrows"_qs},
        StyleCase{"NotJSON", u"barbs"_qs, std::nullopt, u"particles"_qs, u"particles"_qs, u"particles"_qs, u"particles"_qs, u"particles"_qs}));

TEST(WeatherFieldStyleWriteTest, AllFiveFieldsWrittenAndUnknownModesNamedParticles)
{
    // The input names one real field and one unknown field, so the four fields left out must be
    // filled in by the encoder.
    const std::optional<JSONValue> written = JSONValue::from(WeatherFieldStyle::encode({{u"wind"_qs, u"barbs"_qs}, {u"other"_qs, u"x"_qs}}).toUtf8());
    ASSERT_TRUE(written);
    const auto mode = [&](const char *field) { return (*(*written)[QString::fromUtf8(field)])[u"mode"]->asString(); };
    EXPECT_EQ(mode("wind"), u"barbs"_qs);
    for (const char *field : {"gust", "current", "swell", "waves"})
        EXPECT_EQ(mode(field), u"particles"_qs) << field;
    // Looking up a key that is absent gives null, which shows that the unknown field was dropped
    // rather than stored.
    EXPECT_EQ((*written)[u"other"], nullptr);
    EXPECT_EQ(WeatherFieldStyle::label(u"crests"_qs), u"Crêtes"_qs);
    EXPECT_EQ(WeatherFieldStyle::label(u"autre"_qs), u"Particules"_qs);
    EXPECT_EQ(WeatherFieldStyle::modes(u"current"_qs), (QStringList{u"particles"_qs, u"arrows"_qs}));
}
