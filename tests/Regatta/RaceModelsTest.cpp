// The race records: strict decoding per record (the optional forms, the failures that fail a
// whole list), encoding (absent members left out, the "endsAt" rules of the two request
// bodies), equality and hashing, and the tracks reply with its skipped rows and bad input.
#include "Core/APIClient.h"
#include "Core/JSONEncode.h"
#include "Regatta/RaceModels.h"

#include <gtest/gtest.h>

#include <QtCore/QHash>

#include <ostream>

using namespace Qt::StringLiterals;

namespace {

constexpr char kSummary[] = R"({"id":"r-1","code":"AB12CD","name":"Glénan","createdAt":1000,"startsAt":2000)";

/** A decoding outcome: the record, or the failure's key path. */
template<typename T>
std::variant<T, QString> decoded(const QByteArray &text)
{
    try {
        return JSONDecode::decode<T>(text);
    } catch (const JSONDecodeError &error) {
        return error.path();
    }
}

/** The JSON text of a tree, its members in the tree's own order: two equal trees give one text. */
QByteArray canonical(const QByteArray &text)
{
    return JSONValue::from(text)->data();
}

struct SummaryCase
{
    const char *name;
    QByteArray tail; // the members after the required ones, and the closing brace
    std::optional<RaceSummary> expected; // none: the decoding fails
    friend void PrintTo(const SummaryCase &row, std::ostream *os) { *os << row.name; }
};

RaceSummary baseSummary()
{
    return {u"r-1"_s, u"AB12CD"_s, u"Glénan"_s, 1000, 2000, {}, {}, {}, {}, {}, {}};
}

RaceSummary withSummary(auto change)
{
    RaceSummary summary = baseSummary();
    change(summary);
    return summary;
}

class RaceSummaryDecodeTest : public ::testing::TestWithParam<SummaryCase>
{
};

} // namespace

TEST_P(RaceSummaryDecodeTest, DecodesStrictlyWithTheOptionalForms)
{
    const SummaryCase &row = GetParam();
    const auto result = decoded<RaceSummary>(QByteArray(kSummary) + row.tail);
    if (!row.expected) {
        EXPECT_TRUE(std::holds_alternative<QString>(result)) << "decodes though it should not";
        return;
    }
    ASSERT_TRUE(std::holds_alternative<RaceSummary>(result)) << std::get<QString>(result).toStdString();
    EXPECT_EQ(std::get<RaceSummary>(result), *row.expected);
    EXPECT_EQ(qHash(std::get<RaceSummary>(result)), qHash(*row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RaceSummaryDecodeTest,
    ::testing::Values(
        SummaryCase{"RequiredOnly", "}", baseSummary()},
        SummaryCase{"NullEndsAtIsAbsent", R"(,"endsAt":null})", baseSummary()},
        SummaryCase{"EveryOptional",
                    R"(,"endsAt":3000.5,"endAt":3000,"closedAt":2500,"vesselId":"v-1","memberCount":9,"owner":true})",
                    withSummary([](RaceSummary &s) {
                        s.endsAt = 3000.5, s.endAt = 3000, s.closedAt = 2500, s.vesselId = u"v-1"_s;
                        s.memberCount = 9, s.owner = true;
                    })},
        SummaryCase{"UnknownKeysIgnored", R"(,"colour":"red","extra":{"a":[1,2]}})", baseSummary()},
        SummaryCase{"HugeTimesStayNumbers", R"(,"endsAt":1e300})",
                    withSummary([](RaceSummary &s) { s.endsAt = 1e300; })},
        SummaryCase{"MemberCountAsText", R"(,"memberCount":"3"})", std::nullopt},
        SummaryCase{"MemberCountWithAFraction", R"(,"memberCount":2.5})", std::nullopt},
        SummaryCase{"OwnerAsNumber", R"(,"owner":1})", std::nullopt},
        SummaryCase{"EndsAtAsText", R"(,"endsAt":"demain"})", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RaceModelsTest, AMissingOrNullRequiredMemberFailsTheWholeList)
{
    EXPECT_TRUE(std::holds_alternative<RacesEnvelope>(decoded<RacesEnvelope>(R"({"regattas":[]})")));
    for (const QByteArray &bad : {QByteArray(R"({"id":"r-2","code":"X","createdAt":1,"startsAt":2})"),
                                  QByteArray(R"({"id":"r-2","code":"X","name":null,"createdAt":1,"startsAt":2})"),
                                  QByteArray(R"({"id":"r-2","code":"X","name":"N","createdAt":1})")}) {
        const auto result = decoded<RacesEnvelope>("{\"regattas\":[" + QByteArray(kSummary) + "}," + bad + "]}");
        ASSERT_TRUE(std::holds_alternative<QString>(result)) << bad.toStdString();
        EXPECT_TRUE(std::get<QString>(result).startsWith(u"regattas[1]."_s)) << std::get<QString>(result).toStdString();
    }
    EXPECT_TRUE(std::holds_alternative<QString>(decoded<RacesEnvelope>(R"({"races":[]})"))) << "the key is required";
    const QByteArray longCode = "{\"regatta\":{\"id\":\"r\",\"code\":\"" + QByteArray(1000, 'Z')
                                + R"(","name":"N","createdAt":1,"startsAt":2}})";
    const auto envelope = decoded<RaceEnvelope>(longCode);
    ASSERT_TRUE(std::holds_alternative<RaceEnvelope>(envelope)) << "a long code is a text like any other";
    EXPECT_EQ(std::get<RaceEnvelope>(envelope).regatta.code.size(), 1000);
}

TEST(RaceModelsTest, EncodingLeavesAbsentMembersOutAndDecodesBack)
{
    const RaceSummary full = withSummary([](RaceSummary &s) {
        s.endsAt = 3000, s.closedAt = 2500, s.memberCount = 4, s.owner = false;
    });
    EXPECT_EQ(canonical(full.toJSON().data()),
              canonical(R"({"id":"r-1","code":"AB12CD","name":"Glénan","createdAt":1000,"startsAt":2000,)"
                        R"("endsAt":3000,"closedAt":2500,"memberCount":4,"owner":false})"));
    EXPECT_EQ(JSONDecode::decode<RaceSummary>(full.toJSON().data()), full);
    EXPECT_EQ(JSONDecode::decode<RaceSummary>(baseSummary().toJSON().data()), baseSummary());
}

TEST(RaceModelsTest, AMarkWithoutIdKeepsNoIdAndEqualsAnotherWithoutOne)
{
    const auto mark = JSONDecode::decode<RaceMark>(QByteArray(R"({"name":"Bouée","lat":47.8,"lng":-3.9,"rounding":"port"})"));
    EXPECT_FALSE(mark.id);
    EXPECT_FALSE(mark.toJSON()["id"]) << "no id key is written";
    const RaceMark other{std::nullopt, u"Bouée"_s, 47.8, -3.9, u"port"_s};
    EXPECT_EQ(mark, other);
    EXPECT_EQ(qHash(mark), qHash(other));
    RaceMark stored = other;
    stored.id = u"m-1"_s;
    EXPECT_NE(stored, other);
    EXPECT_EQ(JSONDecode::decode<RaceMark>(stored.toJSON().data()), stored);
    EXPECT_TRUE(std::holds_alternative<QString>(decoded<RaceMark>(R"({"name":"B","lat":47.8,"lng":-3.9})")))
        << "the rounding is required";
}

TEST(RaceModelsTest, ACourseRoundTripsAndHashesZeroesAlike)
{
    const RaceCourse course{{{47.8, -3.94}, {47.8, -3.933}},
                            {{0.0, -3.94}, {47.8, -3.933}},
                            true,
                            false,
                            {{u"m-1"_s, u"Au vent"_s, 47.805, -4.03, u"port"_s}, {{}, u"Glénan"_s, 47.76, -4.0, u"starboard"_s}}};
    EXPECT_EQ(JSONDecode::decode<RaceCourse>(course.toJSON().data()), course);
    RaceCourse negativeZero = course;
    negativeZero.finishLine.a.lat = -0.0;
    EXPECT_EQ(negativeZero, course);
    EXPECT_EQ(qHash(negativeZero), qHash(course));
    RaceCourse reordered = course;
    std::swap(reordered.marks[0], reordered.marks[1]);
    EXPECT_NE(reordered, course) << "marks are in rounding order";
    for (const char *missing : {"startLine", "finishLine", "finishUsesStart", "finishReverse", "marks"}) {
        JSONValue::Object members = *course.toJSON().asObject();
        members.erase(QString::fromLatin1(missing));
        EXPECT_TRUE(std::holds_alternative<QString>(decoded<RaceCourse>(JSONValue(members).data()))) << missing;
    }
}

TEST(RaceModelsTest, AStateHoldsTheDetailAndTheBoatsInReplyOrder)
{
    const QByteArray course = RaceCourse{}.toJSON().data();
    const QByteArray state = R"({"regatta":{"id":"r-1","code":"C","name":"N","createdAt":1,"startsAt":2,"course":)"
                             + course + R"(,"ended":false,"notice":"VHF 72"},"boats":[)"
                             R"({"vesselId":"b","name":"B","online":true,"progressIndex":1,"rank":1},)"
                             R"({"vesselId":"a","name":"A","online":false,"progressIndex":0,"rank":2,"timestamp":5}]})";
    const auto read = JSONDecode::decode<RaceState>(state);
    EXPECT_EQ(read.regatta.notice, u"VHF 72"_s);
    EXPECT_EQ(read.regatta.ended, false);
    ASSERT_EQ(read.boats.size(), 2u);
    EXPECT_EQ(read.boats[0].vesselId, u"b"_s);
    EXPECT_EQ(read.boats[1].timestamp, 5);
    QByteArray hugeTime = state;
    hugeTime.replace("\"timestamp\":5", "\"timestamp\":1e300");
    EXPECT_TRUE(std::holds_alternative<QString>(decoded<RaceState>(hugeTime))) << "a row's time is a 64-bit integer";
    QByteArray noCourse = state;
    noCourse.replace(QByteArray(QByteArray("\"course\":") + course + ','), QByteArray());
    EXPECT_TRUE(std::holds_alternative<QString>(decoded<RaceState>(noCourse)));
}

TEST(RaceModelsTest, TheCreationBodyAlwaysWritesItsEnd)
{
    RaceCreateBody body{u"Glénan"_s, u"v-1"_s, 2000, RaceCourse{}, u""_s, std::nullopt};
    const JSONValue open = body.toJSON();
    ASSERT_TRUE(open["endsAt"]);
    EXPECT_TRUE(open["endsAt"]->isNull()) << "no planned end is written as null";
    EXPECT_EQ((*open["notice"]).asString(), u""_s);
    body.endsAt = 9000;
    EXPECT_EQ((*body.toJSON()["endsAt"]).asDouble(), 9000);
}

namespace {

struct EditCase
{
    const char *name;
    RaceEdit edit;
    QByteArray json;
    friend void PrintTo(const EditCase &row, std::ostream *os) { *os << row.name; }
};

class RaceEditEncodeTest : public ::testing::TestWithParam<EditCase>
{
};

} // namespace

TEST_P(RaceEditEncodeTest, SendsOnlyWhatTheEditHolds)
{
    EXPECT_EQ(GetParam().edit.toJSON().data(), canonical(GetParam().json));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RaceEditEncodeTest,
    ::testing::Values(EditCase{"Nothing", {}, "{}"},
                      EditCase{"NoticeOnly", {{}, {}, false, {}, {}, u"Bouée déplacée"_s}, R"({"notice":"Bouée déplacée"})"},
                      EditCase{"EndWithoutTheSwitchIsNotSent", {{}, {}, false, 9000.0, {}, {}}, "{}"},
                      EditCase{"TheSwitchWithoutAnEndClearsIt", {{}, {}, true, {}, {}, {}}, R"({"endsAt":null})"},
                      EditCase{"TheSwitchWithAnEnd", {u"N"_s, 100.0, true, 9000.0, {}, {}},
                               R"({"name":"N","startsAt":100,"endsAt":9000})"},
                      EditCase{"ACourse", {{}, {}, false, {}, RaceCourse{}, {}},
                               R"({"course":{"startLine":{"a":{"lat":0,"lng":0},"b":{"lat":0,"lng":0}},)"
                               R"("finishLine":{"a":{"lat":0,"lng":0},"b":{"lat":0,"lng":0}},)"
                               R"("finishUsesStart":false,"finishReverse":false,"marks":[]}})"}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct TracksCase
{
    const char *name;
    QByteArray points; // the "points" array of one wire
    std::optional<std::vector<RaceTrackPoint>> expected; // none: the whole reply fails
    friend void PrintTo(const TracksCase &row, std::ostream *os) { *os << row.name; }
};

class RaceTracksDecodeTest : public ::testing::TestWithParam<TracksCase>
{
};

} // namespace

TEST_P(RaceTracksDecodeTest, RowsBecomePointsOrAreSkipped)
{
    const TracksCase &row = GetParam();
    const auto result = decoded<RaceTracksEnvelope>(R"({"tracks":[{"vesselId":"v","points":)" + row.points + "}]}");
    if (!row.expected) {
        EXPECT_TRUE(std::holds_alternative<QString>(result)) << "decodes though it should not";
        return;
    }
    ASSERT_TRUE(std::holds_alternative<RaceTracksEnvelope>(result)) << std::get<QString>(result).toStdString();
    const auto &tracks = std::get<RaceTracksEnvelope>(result).tracks;
    ASSERT_EQ(tracks.size(), 1u) << "a wire gives a track, even with no point left";
    EXPECT_EQ(tracks[0].vesselId, u"v"_s);
    EXPECT_EQ(tracks[0].points, *row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RaceTracksDecodeTest,
    ::testing::Values(
        TracksCase{"NoPoints", "[]", std::vector<RaceTrackPoint>{}},
        TracksCase{"PositionOnly", "[[1000,47.8,-3.9]]", std::vector<RaceTrackPoint>{{1000, 47.8, -3.9, {}, {}}}},
        TracksCase{"CourseWithoutSpeed", "[[1000,47.8,-3.9,null,90]]",
                   std::vector<RaceTrackPoint>{{1000, 47.8, -3.9, {}, 90.0}}},
        TracksCase{"SpeedAndCourse", "[[1000,47.8,-3.9,5,90]]", std::vector<RaceTrackPoint>{{1000, 47.8, -3.9, 5.0, 90.0}}},
        TracksCase{"ASixthEntryIsIgnored", "[[1000,47.8,-3.9,5,90,1]]",
                   std::vector<RaceTrackPoint>{{1000, 47.8, -3.9, 5.0, 90.0}}},
        TracksCase{"NineEntries", "[[1,2,3,4,5,6,7,8,9]]", std::vector<RaceTrackPoint>{{1, 2, 3, 4.0, 5.0}}},
        TracksCase{"ShortAndUnplacedRowsAreSkipped",
                   "[[1000,null,-3.9,5],[1000,47.8],[],[null,null,null,null,null],[2000,47.9,-3.8],[3000,47.8,null]]",
                   std::vector<RaceTrackPoint>{{2000, 47.9, -3.8, {}, {}}}},
        TracksCase{"RowsKeepTheirOrder", "[[3000,1,1],[1000,2,2],[1000,3,3]]",
                   std::vector<RaceTrackPoint>{{3000, 1, 1, {}, {}}, {1000, 2, 2, {}, {}}, {1000, 3, 3, {}, {}}}},
        TracksCase{"HugeTimes", "[[1e300,47.8,-3.9]]", std::vector<RaceTrackPoint>{{1e300, 47.8, -3.9, {}, {}}}},
        TracksCase{"ARowThatIsNoArray", "[[1000,47.8,-3.9],{\"t\":1}]", std::nullopt},
        TracksCase{"ATextEntry", "[[1000,47.8,-3.9,\"5\"]]", std::nullopt},
        TracksCase{"ATextEntryPastTheFifth", "[[1000,47.8,-3.9,5,90,\"x\"]]", std::nullopt},
        TracksCase{"ABooleanEntryOfAShortRow", "[[true,1]]", std::nullopt},
        TracksCase{"NullPoints", "null", std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RaceModelsTest, TheTracksReplyKeepsItsWiresInOrderAndFailsWhole)
{
    const auto read = JSONDecode::decode<RaceTracksEnvelope>(
        QByteArray(R"({"tracks":[{"vesselId":"b","points":[[1,2,3]]},{"vesselId":"a","points":[]}]})"));
    ASSERT_EQ(read.tracks.size(), 2u);
    EXPECT_EQ(read.tracks[0].vesselId, u"b"_s);
    EXPECT_EQ(read.tracks[1].vesselId, u"a"_s);
    EXPECT_TRUE(JSONDecode::decode<RaceTracksEnvelope>(QByteArray(R"({"tracks":[]})")).tracks.empty());
    for (const QByteArray &bad : {QByteArray(R"({"tracks":[{"points":[]}]})"), QByteArray(R"({"tracks":[{"vesselId":null,"points":[]}]})"),
                                  QByteArray(R"({"tracks":[{"vesselId":"v"}]})"), QByteArray(R"({"tracks":null})"),
                                  QByteArray(R"({"tracks":[null]})"), QByteArray("{}")})
        EXPECT_THROW((void)APIClient::decode<RaceTracksEnvelope>(bad), APIError) << bad.toStdString();
}

TEST(RaceModelsTest, ALongTracksReplyDecodesWhole)
{
    // 133 boats of 20,000 fixes each: every fix is read, nothing is dropped or held twice.
    constexpr int kBoats = 133, kFixes = 20'000;
    QByteArray body = R"({"tracks":[)";
    body.reserve(kBoats * (kFixes * 12 + 40));
    for (int boat = 0; boat < kBoats; ++boat) {
        body += (boat ? ",{\"vesselId\":\"v" : "{\"vesselId\":\"v") + QByteArray::number(boat) + "\",\"points\":[";
        for (int fix = 0; fix < kFixes; ++fix) {
            body += fix ? ",[" : "[";
            body += QByteArray::number(fix) + ",1,2,3]";
        }
        body += "]}";
    }
    body += "]}";
    const auto read = APIClient::decode<RaceTracksEnvelope>(body);
    ASSERT_EQ(read.tracks.size(), size_t(kBoats));
    for (const RaceTrack &track : read.tracks)
        ASSERT_EQ(track.points.size(), size_t(kFixes));
    EXPECT_EQ(read.tracks.back().points.back(), (RaceTrackPoint{kFixes - 1, 1, 2, 3.0, {}}));
}
