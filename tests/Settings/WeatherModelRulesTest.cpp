// The weather models pane's rules: the families built from the catalogue, the stored hidden
// models read leniently and rewritten whole, and the details line of a model.

#include "Settings/WeatherModelRules.h"

#include <gtest/gtest.h>

using namespace WeatherModelRules;

namespace {

// Text that can't be parsed becomes a default JSONValue instead of stopping the test.
JSONValue json(const char *text)
{
    return JSONValue::from(QByteArray(text)).value_or(JSONValue());
}

// Keeps order and repeats, since the tests check both.
QStringList ids(const Group &group)
{
    QStringList all;
    for (const JSONValue &model : group.models)
        all.append(modelId(model));
    return all;
}

} // namespace

TEST(WeatherModelGroupsTest, WavesAndSwellJoinedOnceAndOddShapesGiveEmptyFamilies)
{
    // The model "s" stands in both waves and swell and must come out once, at its first place: w,
    // s, t. The repeated "a" in the weather family stays.
    const std::vector<Group> built = groups(json(R"({"models":[{"id":"a"},{"id":"a"}],
        "marineModels":{"waves":[{"id":"w"},{"id":"s"}],"swell":[{"id":"s"},{"id":"t"}],"current":[{"id":"c"}]}})"));
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(ids(built[0]), (QStringList{u"a"_qs, u"a"_qs})) << "weather keeps repeats";
    EXPECT_EQ(ids(built[1]), (QStringList{u"w"_qs, u"s"_qs, u"t"_qs}));
    EXPECT_EQ(ids(built[2]), QStringList{u"c"_qs});
    // A list, members of the wrong type and a null: the families come out empty instead of
    // failing.
    for (const char *odd : {"[]", R"({"models":3,"marineModels":[]})", "null"}) {
        for (const Group &group : groups(json(odd)))
            EXPECT_TRUE(group.models.empty()) << odd;
    }
    // Five hundred distinct models, to show that the list isn't cut short.
    QString many = u"{\"models\":["_qs;
    for (int i = 0; i < 500; ++i)
        many += (i ? u","_qs : QString()) + u"{\"id\":\"m%1\"}"_qs.arg(i);
    EXPECT_EQ(groups(JSONValue::from((many + u"]}"_qs).toUtf8()))[0].models.size(), 500u);
}

TEST(WeatherModelHiddenTest, ReadLenientlyAndWrittenWithEveryFamily)
{
    // The number 3 is skipped without losing its neighbours, and a text where a list belongs
    // counts as an empty list.
    const Hidden read = hidden(json(R"({"weather":["a",3,"gone"],"waves":"w"})"));
    EXPECT_EQ(read.at(u"weather"_qs), (QStringList{u"a"_qs, u"gone"_qs}));
    EXPECT_TRUE(read.at(u"waves"_qs).isEmpty());
    EXPECT_TRUE(read.at(u"current"_qs).isEmpty());
    // With false the model is hidden, so "b" joins the list; all three families are written even
    // when empty.
    EXPECT_EQ(toggled(read, u"weather"_qs, u"b"_qs, false),
              json(R"({"weather":["a","gone","b"],"waves":[],"current":[]})")) << "a model gone from the catalogue stays hidden";
    // With true the model is shown again, and both copies of "a" leave the list.
    EXPECT_EQ(toggled(hidden(json(R"({"weather":["a","b","a"]})")), u"weather"_qs, u"a"_qs, true),
              json(R"({"weather":["b"],"waves":[],"current":[]})"));
    // No stored value reads as nothing hidden, and an empty id is kept like another.
    EXPECT_EQ(toggled(hidden(std::nullopt), u"current"_qs, QString(), false), json(R"({"weather":[],"waves":[],"current":[""]})"));
}

TEST(WeatherModelDetailsTest, ProviderMeshCoverageLengthAndStep)
{
    const QLocale french(QLocale::French);
    // 864000000 ms make 10 days and 10800 s make 3 hours; a null coverage counts as worldwide.
    EXPECT_EQ(details(json(R"({"resolution":"9 km","coverage":null,"startAt":0,"endAt":864000000,"stepSeconds":10800})"), french),
              u"Maille 9 km · Couverture mondiale · 10 jours de prévision · Pas de 3 h"_qs);
    // A southern limit of -80 is already regional. 39600000 ms are 11 hours, under half a day, so
    // no length is given.
    EXPECT_EQ(details(json(R"({"provider":"Météo","coverage":{"north":90,"south":-80},"startAt":0,"endAt":39600000})"), french),
              u"Météo · Couverture régionale"_qs) << "11 hours: no length";
    // Limits of 85 and -85 still count as worldwide. 43200000 ms are 12 hours, which round up to 1
    // day, and 900 s give 0,25 with the French comma.
    EXPECT_EQ(details(json(R"({"coverage":{"north":85,"south":-85},"startAt":0,"endAt":43200000,"stepSeconds":900})"), french),
              u"Couverture mondiale · 1 jours de prévision · Pas de 0,25 h"_qs);
    // A value that isn't an object leaves just the default coverage.
    EXPECT_EQ(details(json(R"("a text")"), french), u"Couverture mondiale"_qs);
}
