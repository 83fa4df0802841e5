/*
 * Checks how strictly JSON reply texts decode into the routing catalogue's types. A table pairs
 * each text with a type-erased reader that turns a decoding error into false, so one parameterized
 * test serves five reply shapes. The tests after it decode accepted texts and compare the values
 * themselves, covering null against absent fields, keys that must survive without a value, and
 * hashes that must agree with equality.
 */
#include "Routing/Wire/RoutingCatalogReplies.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace {

/** One reply text, the reader of its shape and whether it reads. */
struct CatalogReplyCase
{
    const char *name;
    std::function<bool(const QByteArray &)> reads;
    QByteArray text;
    bool readable;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing row would be shown as
// raw bytes, since the struct has no stream operator.
void PrintTo(const CatalogReplyCase &c, std::ostream *os)
{
    *os << c.name;
}

// The std::function return type hides T, which lets rows for different reply types share one
// table. Just JSONDecodeError becomes false; another exception would leave the reader and fail the
// test.
template<typename T>
std::function<bool(const QByteArray &)> catalogReader()
{
    return [](const QByteArray &text) {
        try {
            (void)JSONDecode::decode<T>(text);
            return true;
        } catch (const JSONDecodeError &) {
            return false;
        }
    };
}

// The list shapes are read as vectors, so a bare object is refused even when it would be a valid
// boat, as BoatsNotAList expects.
const auto kBoats = catalogReader<std::vector<RtBoatPolarMetadata>>();
const auto kPlaces = catalogReader<std::vector<RtGeocodingResult>>();
const auto kUpdates = catalogReader<RtWeatherModelUpdates>();
const auto kStatus = catalogReader<RtOfflineRoutingStatus>();
const auto kWindy = catalogReader<RtWindyConfig>();

class RoutingCatalogReplyTest : public ::testing::TestWithParam<CatalogReplyCase>
{
};

TEST_P(RoutingCatalogReplyTest, ReadsStrictly)
{
    EXPECT_EQ(GetParam().reads(GetParam().text), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RoutingCatalogReplyTest,
    ::testing::Values(
        CatalogReplyCase{"BoatWithoutName", kBoats, R"([{"id":"a","name":"A"},{"id":"b"}])", false},
        CatalogReplyCase{"BoatWithNullLength", kBoats, R"([{"id":"a","name":"A","lengthFt":null}])", true},
        CatalogReplyCase{"BoatLengthAsText", kBoats, R"([{"id":"a","name":"A","lengthFt":"40"}])", false},
        CatalogReplyCase{"BoatSpeedsWithText", kBoats, R"([{"id":"a","name":"A","speeds":[[1,"2"]]}])", false},
        CatalogReplyCase{"BoatsNotAList", kBoats, R"({"id":"a","name":"A"})", false},
        CatalogReplyCase{"NoBoats", kBoats, "[]", true},
        CatalogReplyCase{"PlaceIdsOfAnyKind", kPlaces,
                         R"([{"id":42,"name":"A","lat":1,"lon":2},{"id":"x","name":"B","lat":1,"lon":2},)"
                         R"({"id":[1],"name":"C","lat":1,"lon":2},{"id":null,"name":"D","lat":1,"lon":2}])",
                         true},
        CatalogReplyCase{"PlaceWithoutLat", kPlaces, R"([{"name":"A","lon":2}])", false},
        CatalogReplyCase{"UpdateWithTextLate", kUpdates, R"({"gfs":{"late":"no"},"icon":null})", false},
        CatalogReplyCase{"UpdateNeitherNullNorObject", kUpdates, R"({"gfs":3})", false},
        CatalogReplyCase{"NoUpdates", kUpdates, "{}", true},
        CatalogReplyCase{"StatusWithoutOnline", kStatus,
                         R"({"downloadedAt":1,"zones":2,"models":["gfs"],"waves":true,"currents":false})", false},
        CatalogReplyCase{"StatusZonesFraction", kStatus,
                         R"({"downloadedAt":1,"zones":2.5,"models":[],"waves":true,"currents":false,"online":true})",
                         false},
        CatalogReplyCase{"StatusZonesWholeWithFraction", kStatus,
                         R"({"downloadedAt":1,"zones":2.0,"models":[],"waves":true,"currents":false,"online":true})",
                         true},
        CatalogReplyCase{"StatusModelsWithNumber", kStatus,
                         R"({"downloadedAt":1,"zones":2,"models":[1],"waves":true,"currents":false,"online":true})",
                         false},
        CatalogReplyCase{"WindyEmpty", kWindy, "{}", true},
        CatalogReplyCase{"WindyEnabledAsText", kWindy, R"({"enabled":"true"})", false},
        CatalogReplyCase{"WindyNotAnObject", kWindy, "[]", false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RoutingCatalogRepliesTest, BoatWithOnlyIdAndNameHasNothingElse)
{
    const auto boats = JSONDecode::list<RtBoatPolarMetadata>(
        QByteArray(R"([{"id":"cruiser_40ft","name":"Croiseur 40 pieds"},{"id":"b","name":"B","lengthFt":null}])"));
    // Stops the test on a wrong count, because the indexing below would otherwise go past the end.
    ASSERT_EQ(boats.size(), 2u);
    RtBoatPolarMetadata bare;
    bare.id = u"cruiser_40ft"_s;
    bare.name = u"Croiseur 40 pieds"_s;
    // The boat built by hand has nothing but id and name, so a default filled in while decoding
    // would fail here.
    EXPECT_EQ(boats[0], bare);
    EXPECT_FALSE(boats[1].lengthFt.has_value());
}

TEST(RoutingCatalogRepliesTest, NullModelKeepsItsKeyWithoutUpdate)
{
    // A null entry stays in the map as a key without an update, which differs from an empty
    // object: that gives a default-constructed update.
    const auto updates = JSONDecode::decode<RtWeatherModelUpdates>(QByteArray(R"({"gfs":null,"icon":{}})"));
    EXPECT_EQ(updates, (RtWeatherModelUpdates{{u"gfs"_s, std::nullopt}, {u"icon"_s, RtWeatherModelUpdate{}}}));
}

TEST(RoutingCatalogRepliesTest, StatusZonesRead)
{
    const auto status = JSONDecode::record<RtOfflineRoutingStatus>(
        QByteArray(R"({"downloadedAt":1748764800000,"zones":2,"models":["gfs"],"waves":true,"currents":false,"online":true})"));
    EXPECT_EQ(status, (RtOfflineRoutingStatus{1748764800000, 2, {u"gfs"_s}, true, false, true}));
}

TEST(RoutingCatalogRepliesTest, PlacesDifferByTheKindOfTheirId)
{
    const auto places = JSONDecode::list<RtGeocodingResult>(
        QByteArray(R"([{"id":1,"name":"A","lat":1,"lon":2},{"id":"1","name":"A","lat":1,"lon":2},)"
                   R"({"id":null,"name":"A","lat":1,"lon":-0.0},{"name":"A","lat":1,"lon":0}])"));
    ASSERT_EQ(places.size(), 4u);
    // The number 1 and the text "1" are different ids, so the kind of the JSON value takes part in
    // equality.
    EXPECT_NE(places[0], places[1]);
    EXPECT_FALSE(places[2].id.has_value());
    EXPECT_EQ(places[2], places[3]);
    // The two places were written differently: null id against no id, and -0.0 against 0. Since
    // they compare equal they must hash alike, and a hash over the raw bits of the longitude would
    // break that.
    EXPECT_EQ(qHash(places[2]), qHash(places[3]));
}

} // namespace
