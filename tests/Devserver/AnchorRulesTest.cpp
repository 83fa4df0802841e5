// The stand-in server's anchor watch journal: each log step carries the wind of the newest fix.
#include "devserver/AnchorRules.h"

#include <gtest/gtest.h>

namespace {

TEST(AnchorRulesTest, ALogStepWithoutNewFixesKeepsTheWindOfTheNewestFix)
{
    AnchorRules::Rules rules;
    rules.logStepMin = 30;
    AnchorRules::Fix fix;
    fix.ts = 1'000'000;
    fix.lat = 47.3;
    fix.lng = -2.9;
    fix.tws = 14.2;
    fix.twd = 250;
    std::vector<AnchorRules::Event> events;
    Json::Value watch = AnchorRules::evaluate({}, 47.3, -2.9, rules, {fix}, 1'000'000, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "log");
    EXPECT_EQ(events[0].detail.value("tws", 0.0), 14.2);

    // half an hour on, no fix came in between: the step still says the wind
    events.clear();
    watch = AnchorRules::evaluate(watch, 47.3, -2.9, rules, {}, 1'000'000 + 30 * 60'000, events);
    const auto log = std::find_if(events.begin(), events.end(), [](const auto &e) { return e.kind == "log"; });
    ASSERT_NE(log, events.end());
    EXPECT_EQ(log->detail.value("tws", 0.0), 14.2);
    EXPECT_EQ(log->detail.value("twd", 0.0), 250.0);

    // a newer fix without wind: the wind is unknown again
    fix.ts += 60 * 60'000;
    fix.tws.reset();
    fix.twd.reset();
    events.clear();
    watch = AnchorRules::evaluate(watch, 47.3, -2.9, rules, {fix}, fix.ts, events);
    const auto later = std::find_if(events.begin(), events.end(), [](const auto &e) { return e.kind == "log"; });
    ASSERT_NE(later, events.end());
    EXPECT_FALSE(later->detail.contains("tws"));
}

} // namespace
