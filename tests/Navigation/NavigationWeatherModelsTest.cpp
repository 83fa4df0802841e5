/*
 * Checks the weather model types: their field names, strict JSON decoding and re-encoding,
 * forecast timelines, and the share of a map view that a model covers. Most suites are tables: a
 * struct holds the input and the expected result, and one parameterized body runs for each row.
 * The decoding table only checks whether a reply is accepted or refused, while a separate test
 * looks at the decoded values and sends them through toJSON and back. Timeline and coverage rows
 * build their models in code through small helpers, so they don't depend on the JSON path.
 */
#include "Navigation/NavigationWeatherModels.h"

#include "Core/JSONDecode.h"

#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Qt::StringLiterals;

// Converts the hours of the expected results into the milliseconds that startAt, endAt, runAt and
// the timeline use. stepSeconds stays in seconds, so the two units must not be mixed.
constexpr double kWeatherHourMs = 3'600'000;

struct WeatherFieldCase
{
    // Becomes the suffix of the generated test name through the lambda at the end of the
    // instantiation. It must therefore be unique within the table and hold only letters, digits
    // and underscores, or GoogleTest rejects the suite.
    std::string name;
    NavWeatherField field;
    QString rawValue, label, unit;
    bool isMarine;
    QString preferenceGroup, systemImage;
    // GoogleTest finds this function by argument-dependent lookup when it prints a parameter.
    // Without it the struct would be printed as raw bytes.
    friend void PrintTo(const WeatherFieldCase &c, std::ostream *os) { *os << c.name; }
};

class NavWeatherFieldTest : public ::testing::TestWithParam<WeatherFieldCase> {};

// The raw value serves two more checks beyond its own: it must equal id(), and parsing it must
// lead back to the same field. A changed spelling in a row therefore fails in three places.
TEST_P(NavWeatherFieldTest, DescribesItself)
{
    const WeatherFieldCase &c = GetParam();
    EXPECT_EQ(c.field.rawValue(), c.rawValue);
    EXPECT_EQ(c.field.id(), c.rawValue);
    EXPECT_EQ(c.field.label(), c.label);
    EXPECT_EQ(c.field.unit(), c.unit);
    EXPECT_EQ(c.field.isMarine(), c.isMarine);
    EXPECT_EQ(c.field.preferenceGroup(), c.preferenceGroup);
    EXPECT_EQ(c.field.systemImage(), c.systemImage);
    EXPECT_EQ(NavWeatherField::fromRawValue(c.rawValue), c.field);
}

using FieldCase = NavWeatherField::Case;
// Swell has its own raw value, label and image, yet its preference group is "waves", so two fields
// may share one group. Wind and gust likewise share "weather". The group can't be used as a unique
// key for a field.
INSTANTIATE_TEST_SUITE_P(
    Fields, NavWeatherFieldTest,
    ::testing::Values(
        WeatherFieldCase{"Wind", FieldCase::Wind, u"wind"_s, u"Vent"_s, u"kn"_s, false, u"weather"_s, u"wind"_s},
        WeatherFieldCase{"Gust", FieldCase::Gust, u"gust"_s, u"Rafales"_s, u"kn"_s, false, u"weather"_s,
                         u"tornado"_s},
        WeatherFieldCase{"Waves", FieldCase::Waves, u"waves"_s, u"Vagues"_s, u"m"_s, true, u"waves"_s,
                         u"water.waves"_s},
        WeatherFieldCase{"SwellSharesTheWavesFamily", FieldCase::Swell, u"swell"_s, u"Houle"_s, u"m"_s, true,
                         u"waves"_s, u"waveform.path"_s},
        WeatherFieldCase{"Current", FieldCase::Current, u"current"_s, u"Courant"_s, u"kn"_s, true, u"current"_s,
                         u"arrow.right"_s}),
    [](const auto &info) { return info.param.name; });

TEST(NavWeatherEnumerationTest, ListInOrderAndRefuseUnknownRawValues)
{
    QStringList fields;
    for (const NavWeatherField field : NavWeatherField::allCases())
        fields << field.rawValue();
    // The list comparison pins the order as well as the content, so inserting or moving a field
    // fails here until the expected list follows.
    EXPECT_EQ(fields, (QStringList{u"wind"_s, u"gust"_s, u"waves"_s, u"swell"_s, u"current"_s}));
    // Matching is case-sensitive: "wind" is a raw value, "Wind" is not.
    EXPECT_FALSE(NavWeatherField::fromRawValue(u"Wind"));
    // "weather" is a preference group and not a field, so the parser must not accept it.
    EXPECT_FALSE(NavWeatherField::fromRawValue(u"weather"));
    EXPECT_FALSE(NavWeatherField::fromRawValue(u""));

    QStringList modes, labels;
    for (const NavWeatherVectorMode mode : NavWeatherVectorMode::allCases()) {
        modes << mode.rawValue();
        labels << mode.label();
        // Parses the id and not the raw value, which ties the two together for the modes as the
        // field table does for the fields.
        EXPECT_EQ(NavWeatherVectorMode::fromRawValue(mode.id()), mode);
    }
    EXPECT_EQ(modes, (QStringList{u"particles"_s, u"barbs"_s, u"arrows"_s}));
    EXPECT_EQ(labels, (QStringList{u"Particules"_s, u"Barbules GRIB"_s, u"Flèches colorées"_s}));
    // A prefix of a valid value is not enough: only the full "barbs" names the mode.
    EXPECT_FALSE(NavWeatherVectorMode::fromRawValue(u"barb"));
    // Two equal fields must hash alike, so the repeated Wind collapses and three inserted entries
    // leave two.
    EXPECT_EQ(QSet<NavWeatherField>({FieldCase::Wind, FieldCase::Wind, FieldCase::Gust}).size(), 2);
}

// One reply of each service, as the page sends it, with every key.
const char kWeatherFullModel[] =
    R"({"id":"arome","name":"AROME","provider":"Météo-France","resolution":"1,3 km","attribution":"MF",
        "licence":"Etalab","runAt":1000,"nextRunAt":2000,"startAt":3000,"endAt":4000,"stepSeconds":3600,
        "fresh":true,"available":false,"layers":["wind","gust"],
        "coverage":{"south":38,"west":-8,"north":53,"east":12},"late":false,"degraded":true,"extra":[1]})";

// Lets a table row choose the record type at run time, since the decoder takes that type as a
// template argument. A new reply type needs an enumerator here and a case in decodeWeatherReply.
enum class WeatherReply { Model, Catalog, Response, Grid, Point };

struct WeatherDecodeCase
{
    std::string name;
    WeatherReply reply;
    std::string json;
    // True means that decoding must finish without an exception; false means that it must throw
    // JSONDecodeError in particular.
    bool decodes;
    friend void PrintTo(const WeatherDecodeCase &c, std::ostream *os) { *os << c.name; }
};

// Decodes and drops the record, because the rows only care whether an exception gets out. There is
// no default branch, so a compiler with switch warnings can report an enumerator that has no
// decoder.
void decodeWeatherReply(WeatherReply reply, const QByteArray &json)
{
    switch (reply) {
    case WeatherReply::Model: (void)JSONDecode::record<NavWeatherModel>(json); return;
    case WeatherReply::Catalog: (void)JSONDecode::record<NavWeatherCatalog>(json); return;
    case WeatherReply::Response: (void)JSONDecode::record<NavWeatherCatalogResponse>(json); return;
    case WeatherReply::Grid: (void)JSONDecode::record<NavWeatherGrid>(json); return;
    case WeatherReply::Point: (void)JSONDecode::record<NavWeatherPointSeries>(json); return;
    }
}

class NavWeatherDecodeTest : public ::testing::TestWithParam<WeatherDecodeCase> {};

// Any other exception type also fails a refusing row, so callers can rely on catching
// JSONDecodeError alone for a malformed reply.
TEST_P(NavWeatherDecodeTest, IsStrictAllOrNothing)
{
    const WeatherDecodeCase &c = GetParam();
    const QByteArray json = QByteArray::fromStdString(c.json);
    if (c.decodes)
        EXPECT_NO_THROW(decodeWeatherReply(c.reply, json));
    else
        EXPECT_THROW(decodeWeatherReply(c.reply, json), JSONDecodeError);
}

// The five required keys of a model, without the braces, so that a row can append a member before
// closing the object. Removing one of them here would break each row that expects this fragment to
// decode.
const std::string kWeatherBare = R"("id":"g","name":"G","startAt":0,"endAt":1,"stepSeconds":3600)";
const std::string kWeatherGridBounds = R"("bounds":{"south":0,"west":0,"north":1,"east":1})";
// Leaves out "time" and the current members, so a row can supply a bad time or a bad current while
// the rest stays valid. The nulls are legal entries of a series.
const std::string kWeatherSeries =
    R"("windSpeed":[1],"windDirection":[2],"windGusts":[3],"waveHeight":[null],"swell":[null])";

// Optional members may be absent or null, but a present value of the wrong type fails the whole
// record: "fresh":1 is no boolean and "runAt":"1000" no number. Required members refuse null too.
// Unknown keys are ignored, as "extra" in the full model shows. Failure spreads upwards: in
// CatalogOneBadModel the first model is good, yet the second, which has only an id, refuses the
// catalog. Null is allowed for a grid node but not for a time, and a column count of 2.5 is
// refused, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Replies, NavWeatherDecodeTest,
    ::testing::Values(
        WeatherDecodeCase{"FullModel", WeatherReply::Model, kWeatherFullModel, true},
        WeatherDecodeCase{"BareModel", WeatherReply::Model, "{" + kWeatherBare + "}", true},
        WeatherDecodeCase{"NullOptionals", WeatherReply::Model,
                          "{" + kWeatherBare + R"(,"runAt":null,"layers":null,"coverage":null,"fresh":null})", true},
        WeatherDecodeCase{"MissingId", WeatherReply::Model,
                          R"({"name":"G","startAt":0,"endAt":1,"stepSeconds":3600})", false},
        WeatherDecodeCase{"NullName", WeatherReply::Model,
                          R"({"id":"g","name":null,"startAt":0,"endAt":1,"stepSeconds":3600})", false},
        WeatherDecodeCase{"NumericId", WeatherReply::Model,
                          R"({"id":7,"name":"G","startAt":0,"endAt":1,"stepSeconds":3600})", false},
        WeatherDecodeCase{"StartAsText", WeatherReply::Model,
                          R"({"id":"g","name":"G","startAt":"0","endAt":1,"stepSeconds":3600})", false},
        WeatherDecodeCase{"MissingStep", WeatherReply::Model, R"({"id":"g","name":"G","startAt":0,"endAt":1})",
                          false},
        WeatherDecodeCase{"RunAtAsText", WeatherReply::Model, "{" + kWeatherBare + R"(,"runAt":"1000"})", false},
        WeatherDecodeCase{"FreshAsNumber", WeatherReply::Model, "{" + kWeatherBare + R"(,"fresh":1})", false},
        WeatherDecodeCase{"LayerAsNumber", WeatherReply::Model, "{" + kWeatherBare + R"(,"layers":["wind",2]})",
                          false},
        WeatherDecodeCase{"CoverageWithoutEast", WeatherReply::Model,
                          "{" + kWeatherBare + R"(,"coverage":{"south":0,"west":0,"north":1}})", false},
        WeatherDecodeCase{"NoSecondSpelling", WeatherReply::Model,
                          R"({"id":"g","name":"G","start":0,"endAt":1,"stepSeconds":3600})", false},
        WeatherDecodeCase{"CatalogMarineNull", WeatherReply::Catalog,
                          R"({"snapshot":"s","models":[],"marineModels":null,"offline":null})", true},
        WeatherDecodeCase{"CatalogWithoutModels", WeatherReply::Catalog, R"({"snapshot":"s"})", false},
        WeatherDecodeCase{"CatalogOneBadModel", WeatherReply::Catalog,
                          R"({"snapshot":"s","models":[{)" + kWeatherBare + R"(},{"id":"x"}]})", false},
        WeatherDecodeCase{"CatalogBadMarineModel", WeatherReply::Catalog,
                          R"({"snapshot":"s","models":[],"marineModels":{"waves":[{"id":"x"}]}})", false},
        WeatherDecodeCase{"OfflineWithoutDate", WeatherReply::Catalog,
                          R"({"snapshot":"s","models":[],"offline":{"snapshot":"o"}})", false},
        WeatherDecodeCase{"ResponseWithoutCatalog", WeatherReply::Response, R"({"servingOffline":true})", false},
        WeatherDecodeCase{"ResponseFlagAsText", WeatherReply::Response,
                          R"({"catalog":{"snapshot":"s","models":[]},"servingOffline":"true"})", false},
        WeatherDecodeCase{"GridNullNodes", WeatherReply::Grid,
                          "{" + kWeatherGridBounds + R"(,"columns":2,"rows":1,"speed":[1,null],"direction":[null,2]})",
                          true},
        WeatherDecodeCase{"GridFractionalColumns", WeatherReply::Grid,
                          "{" + kWeatherGridBounds + R"(,"columns":2.5,"rows":1,"speed":[],"direction":[]})", false},
        WeatherDecodeCase{"GridRowsAsText", WeatherReply::Grid,
                          "{" + kWeatherGridBounds + R"(,"columns":2,"rows":"1","speed":[],"direction":[]})", false},
        WeatherDecodeCase{"GridWithoutDirection", WeatherReply::Grid,
                          "{" + kWeatherGridBounds + R"(,"columns":2,"rows":1,"speed":[]})", false},
        WeatherDecodeCase{"GridSpeedAsText", WeatherReply::Grid,
                          "{" + kWeatherGridBounds + R"(,"columns":1,"rows":1,"speed":["3"],"direction":[1]})", false},
        WeatherDecodeCase{"PointWithoutCurrent", WeatherReply::Point, R"({"time":[0],)" + kWeatherSeries + "}", true},
        WeatherDecodeCase{"PointNullTime", WeatherReply::Point, R"({"time":[null],)" + kWeatherSeries + "}", false},
        WeatherDecodeCase{"PointWithoutSwell", WeatherReply::Point,
                          R"({"time":[0],"windSpeed":[1],"windDirection":[2],"windGusts":[3],"waveHeight":[4]})",
                          false},
        WeatherDecodeCase{"PointCurrentAsText", WeatherReply::Point,
                          R"({"time":[0],)" + kWeatherSeries + R"(,"currentSpeed":"1"})", false}),
    [](const auto &info) { return info.param.name; });

TEST(NavWeatherCodingTest, KeepsEveryMemberAndMissingValues)
{
    const auto model = JSONDecode::record<NavWeatherModel>(QByteArray(kWeatherFullModel));
    EXPECT_EQ(model.provider, u"Météo-France"_s);
    EXPECT_EQ(model.nextRunAt, 2000);
    // Passes only if the member is present and false; an empty optional would not compare equal to
    // false.
    EXPECT_EQ(model.available, false);
    EXPECT_EQ(model.layers, (std::vector<QString>{u"wind"_s, u"gust"_s}));
    // Stops the test here if the box is missing, since the next check dereferences it.
    ASSERT_TRUE(model.coverage);
    EXPECT_EQ(model.coverage->east, 12);
    EXPECT_EQ(model.degraded, true);
    EXPECT_EQ(JSONDecode::record<NavWeatherModel>(model.toJSON()), model);

    const auto bare = JSONDecode::record<NavWeatherModel>(QByteArray::fromStdString("{" + kWeatherBare + "}"));
    // Each operand tests presence, not value, so a member wrongly filled with false would also be
    // caught where it is optional.
    EXPECT_FALSE(bare.runAt || bare.fresh || bare.available || bare.layers || bare.coverage || bare.late);
    const JSONValue written = bare.toJSON();
    EXPECT_EQ(written["runAt"], nullptr) << "an absent member is left out";
    // Comparing the exact bytes also fixes the compact form, the sorted keys and whole numbers
    // without a decimal part. It shows too that absent members are not written as null.
    EXPECT_EQ(written.data(), QByteArray(R"({"endAt":1,"id":"g","name":"G","startAt":0,"stepSeconds":3600})"));

    // The arrays have different lengths on purpose: two times but no gusts, waves or swell.
    // Decoding does not compare lengths, so code that indexes one series by the position in
    // another must check the bounds itself.
    const auto series = JSONDecode::record<NavWeatherPointSeries>(
        QByteArray::fromStdString(R"({"time":[10,20],"windSpeed":[null,4.5],"windDirection":[1,2],)"
                                  R"("windGusts":[],"waveHeight":[],"swell":[]})"));
    // A missing measurement stays empty at its own position; turning it into 0 would read as calm
    // wind, and dropping it would shift 4.5 to the wrong time.
    EXPECT_EQ(series.windSpeed, (std::vector<std::optional<double>>{std::nullopt, 4.5}));
    EXPECT_FALSE(series.currentSpeed);
    EXPECT_EQ(JSONDecode::record<NavWeatherPointSeries>(series.toJSON()), series);

    const auto catalog = JSONDecode::record<NavWeatherCatalogResponse>(QByteArray::fromStdString(
        R"({"catalog":{"snapshot":"s","models":[{)" + kWeatherBare +
        R"(}],"marineModels":{"swell":[{)" + kWeatherBare +
        R"(}]},"offline":{"downloadedAt":5,"snapshot":"o"}},"servingOffline":null})"));
    // Guards the lookup below: marineModels is optional and maps a field's raw value to a list of
    // models.
    ASSERT_TRUE(catalog.catalog.marineModels);
    EXPECT_EQ(catalog.catalog.marineModels->at(u"swell"_s).size(), 1u);
    EXPECT_EQ(catalog.catalog.offline->downloadedAt, 5);
    EXPECT_FALSE(catalog.servingOffline);
    EXPECT_EQ(JSONDecode::record<NavWeatherCatalogResponse>(catalog.toJSON()), catalog);

    // Two columns by one row give two nodes. The first has a speed without a direction and the
    // second the reverse, so each array must keep its own gaps.
    const auto grid = JSONDecode::record<NavWeatherGrid>(QByteArray::fromStdString(
        "{" + kWeatherGridBounds + R"(,"columns":2,"rows":1,"speed":[1,null],"direction":[null,2]})"));
    EXPECT_EQ(grid.speed, (std::vector<std::optional<double>>{1.0, std::nullopt}));
    EXPECT_EQ(JSONDecode::record<NavWeatherGrid>(grid.toJSON()), grid);
}

// Builds a model with the required members and an optional run, leaving the others at their
// defaults. startAt, endAt and runAt are in milliseconds, stepSeconds in seconds.
NavWeatherModel weatherModel(double startAt, double endAt, double stepSeconds, std::optional<double> runAt = {})
{
    NavWeatherModel model;
    model.id = u"m"_s;
    model.name = u"M"_s;
    model.startAt = startAt;
    model.endAt = endAt;
    model.stepSeconds = stepSeconds;
    model.runAt = runAt;
    return model;
}

struct WeatherTimelineCase
{
    std::string name;
    NavWeatherModel model;
    // How far the timeline may reach back before startAt. The run limits it: with start at hour 6,
    // run at hour 0 and 24 hours of backfill, the list begins at 0 and not at -18. Without a run
    // it begins at hour 6, whatever the backfill.
    double backfillHours;
    // The list is capped at 400 times: 20 hourly days from 0 to 480 would give 481, so it ends at
    // hour 399.
    size_t count;
    std::optional<double> first, last; // hours; none for an empty timeline
    friend void PrintTo(const WeatherTimelineCase &c, std::ostream *os) { *os << c.name; }
};

class NavWeatherTimelineTest : public ::testing::TestWithParam<WeatherTimelineCase> {};

// The size is asserted first, so front() and back() are reached only with the expected number of
// times. A row with a count above zero must set first and last, because both are dereferenced.
TEST_P(NavWeatherTimelineTest, LiesOnTheRunGrid)
{
    const WeatherTimelineCase &c = GetParam();
    const std::vector<double> times = c.model.timeline(c.backfillHours);
    ASSERT_EQ(times.size(), c.count);
    if (times.empty())
        return;
    // Exact comparison works because whole hours in milliseconds are integers that a double holds
    // without rounding.
    EXPECT_EQ(times.front(), *c.first * kWeatherHourMs);
    EXPECT_EQ(times.back(), *c.last * kWeatherHourMs);
    // Strictly rising times rule out duplicates, which the count and the two ends alone would not
    // reveal.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]);
}

// A shorter name for the same value, to keep the table rows readable.
constexpr double kWxHour = kWeatherHourMs;
// Times are counted from the run, or from the start if there is none. With run 0, step 3 h and
// start 7, the first time is rounded up to 9, giving 9, 12, 15 and 18; if the end is 8, nothing is
// left. A run at 1 after a start at -5 gives 1 and 4. A step of 900 seconds is raised to one hour,
// so 0 to 3 h holds four times. An end on the grid is included, while an end at 7 with a 2 h step
// stops at 6.
INSTANTIATE_TEST_SUITE_P(
    Models, NavWeatherTimelineTest,
    ::testing::Values(
        WeatherTimelineCase{"QuarterHourStepIsHourly", weatherModel(0, 3 * kWxHour, 900), 0, 4, 0, 3},
        WeatherTimelineCase{"BackfillStopsAtTheRun", weatherModel(6 * kWxHour, 12 * kWxHour, 3600, 0), 24, 13, 0, 12},
        WeatherTimelineCase{"BackfillStopsAtTheStartWithoutRun", weatherModel(6 * kWxHour, 12 * kWxHour, 3600), 24, 7, 6, 12},
        WeatherTimelineCase{"RoundedUpOntoTheRunGrid", weatherModel(7 * kWxHour, 18 * kWxHour, 3 * 3600, 0), 0, 4, 9, 18},
        WeatherTimelineCase{"RunAfterTheStart", weatherModel(-5 * kWxHour, 4 * kWxHour, 3 * 3600, 1 * kWxHour), 24, 2, 1, 4},
        WeatherTimelineCase{"EndOnTheGridIncluded", weatherModel(0, 6 * kWxHour, 2 * 3600), 0, 4, 0, 6},
        WeatherTimelineCase{"EndOffTheGrid", weatherModel(0, 7 * kWxHour, 2 * 3600), 0, 4, 0, 6},
        WeatherTimelineCase{"EndBeforeTheFirstTime", weatherModel(7 * kWxHour, 8 * kWxHour, 3 * 3600, 0), 0, 0, {}, {}},
        WeatherTimelineCase{"TwentyDaysHourlyStopsAt400", weatherModel(0, 480 * kWxHour, 3600), 0, 400, 0, 399}),
    [](const auto &info) { return info.param.name; });

// The time range is an arbitrary valid hour; only the coverage matters to the tests that use this
// helper.
NavWeatherModel coveringModel(std::optional<NavWeatherBounds> coverage)
{
    NavWeatherModel model = weatherModel(0, kWxHour, 3600);
    model.coverage = coverage;
    return model;
}

struct WeatherCoverageCase
{
    std::string name;
    // Empty means the whole globe and gives a share of 1 even for a view without any area. With a
    // box present, a view of zero width or height gives 0.
    std::optional<NavWeatherBounds> coverage;
    // West may be greater than east when the view crosses the antimeridian, and longitudes may lie
    // outside ±180: 175 to -175, 175 to 185 and 3775 to 3785 all describe the same strip.
    NavWeatherBounds view;
    // Overlap divided by the area of the view, not of the model. In the Quarter row the overlap is
    // 2.5° by 5°, or 12.5, out of a view of 5° by 10°, or 50, which makes 0.25.
    double share;
    friend void PrintTo(const WeatherCoverageCase &c, std::ostream *os) { *os << c.name; }
};

class NavWeatherCoverageTest : public ::testing::TestWithParam<WeatherCoverageCase> {};

TEST_P(NavWeatherCoverageTest, SharesOfTheView)
{
    const WeatherCoverageCase &c = GetParam();
    // The share is a computed quotient, so the comparison allows a few units in the last place.
    EXPECT_DOUBLE_EQ(coveringModel(c.coverage).coverageOf(c.view), c.share);
}

// Boxes are {south, west, north, east}.
const NavWeatherBounds kWeatherPacific{-10, 170, 10, -170}; // crosses the antimeridian
// Boxes must be compared across whole turns. The Pacific box spans 170 to 190, so a view from 160
// to 180 is half covered. A global box needs two pieces for a view from 170 to 190: 170 to 180,
// and its next turn from 180 to 190. A view 400° wide still counts as fully covered by the globe,
// where a plain 360/400 would give 0.9. Boxes that only touch at an edge share nothing.
INSTANTIATE_TEST_SUITE_P(
    Boxes, NavWeatherCoverageTest,
    ::testing::Values(
        WeatherCoverageCase{"WholeGlobeWithoutCoverage", std::nullopt, {0, 0, 0, 0}, 1},
        WeatherCoverageCase{"Inside", NavWeatherBounds{40, -10, 60, 10}, {45, -5, 50, 5}, 1},
        WeatherCoverageCase{"Half", NavWeatherBounds{40, 0, 60, 10}, {45, -5, 50, 5}, 0.5},
        WeatherCoverageCase{"Quarter", NavWeatherBounds{40, 0, 47.5, 10}, {45, -5, 50, 5}, 0.25},
        WeatherCoverageCase{"Apart", NavWeatherBounds{40, 20, 60, 30}, {45, -5, 50, 5}, 0},
        WeatherCoverageCase{"TouchingEdge", NavWeatherBounds{40, 5, 60, 30}, {45, -5, 50, 5}, 0},
        WeatherCoverageCase{"ZeroWidthView", NavWeatherBounds{40, -10, 60, 10}, {45, 0, 50, 0}, 0},
        WeatherCoverageCase{"ZeroHeightView", NavWeatherBounds{40, -10, 60, 10}, {45, -5, 45, 5}, 0},
        WeatherCoverageCase{"AcrossEastSide", kWeatherPacific, {-5, -178, 5, -172}, 1},
        WeatherCoverageCase{"AcrossWestSide", kWeatherPacific, {-5, 172, 5, 178}, 1},
        WeatherCoverageCase{"AcrossViewAcrossToo", kWeatherPacific, {-5, 175, 5, -175}, 1},
        WeatherCoverageCase{"AcrossUnwrappedView", kWeatherPacific, {-5, 175, 5, 185}, 1},
        WeatherCoverageCase{"AcrossViewTenTurnsAway", kWeatherPacific, {-5, 3775, 5, 3785}, 1},
        WeatherCoverageCase{"ViewWiderThanTheGlobe", NavWeatherBounds{-90, -180, 90, 180}, {-5, -200, 5, 200}, 1},
        WeatherCoverageCase{"AcrossHalf", kWeatherPacific, {-5, 160, 5, 180}, 0.5},
        WeatherCoverageCase{"AcrossFarAway", kWeatherPacific, {-5, 0, 5, 10}, 0},
        WeatherCoverageCase{"PlainModelUnderViewAcross", NavWeatherBounds{-10, 150, 10, 180}, {-5, 170, 5, -170},
                            0.5},
        WeatherCoverageCase{"GlobalBoxUnderViewAcross", NavWeatherBounds{-90, -180, 90, 180}, {-5, 170, 5, -170}, 1}),
    [](const auto &info) { return info.param.name; });

TEST(NavWeatherModelTest, AvailabilityFreshnessAreaAndLayers)
{
    NavWeatherModel model = coveringModel(std::nullopt);
    // Absent flags have opposite defaults: a model is available unless told otherwise, but fresh
    // only if told so.
    EXPECT_TRUE(model.isAvailable());
    EXPECT_FALSE(model.isFresh());
    // Area is in square degrees, and no coverage counts as the globe: 360 by 180.
    EXPECT_EQ(model.area(), 64800);
    // Without a layer list gusts count as supported; once a list is set, a field must have its raw
    // value in it.
    EXPECT_TRUE(model.supports(FieldCase::Gust));
    model.available = false;
    model.fresh = true;
    EXPECT_FALSE(model.isAvailable());
    EXPECT_TRUE(model.isFresh());
    model.layers = std::vector<QString>{u"wind"_s};
    EXPECT_TRUE(model.supports(FieldCase::Wind));
    EXPECT_FALSE(model.supports(FieldCase::Gust));

    EXPECT_EQ(coveringModel(NavWeatherBounds{40, -10, 60, 10}).area(), 400);
    EXPECT_EQ(coveringModel(kWeatherPacific).area(), 400) << "a box across the antimeridian is 20° wide, not -340°";
}

TEST(NavWeatherModelTest, EqualityAndHashCoverEveryField)
{
    const auto model = JSONDecode::record<NavWeatherModel>(QByteArray(kWeatherFullModel));
    NavWeatherModel other = model;
    // Equal models must hash alike, or the set below could keep both copies.
    EXPECT_EQ(qHash(other), qHash(model));
    // An emptied optional must differ from a present one, so "unknown" is not confused with a
    // reported value.
    other.degraded.reset();
    EXPECT_NE(other, model);
    // Restores the full copy first, so the next inequality can come only from the layers.
    other = model;
    other.layers = std::vector<QString>{u"wind"_s};
    EXPECT_NE(other, model);
    // The repeated model collapses while the one with fewer layers stays separate, so two remain.
    EXPECT_EQ(QSet<NavWeatherModel>({model, model, other}).size(), 2);
}

} // namespace
