// The camera contract on the real, drawn map page: a move the program makes reports a camera
// the routing map leaves alone, a drag of the user's hand reports one it remembers and saves.
#include "RoutingMapHarness.h"

#include "../../Engine/ShownMap.h"
#include "Core/NetworkMonitor.h"
#include "Routing/Map/RtMapEvents.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class RoutingMapCameraPageTest : public RoutingMapFixture
{
protected:
    /** The "camera" events the page posted from now on, and the "userMove" ones, in order. */
    void record(MapEngine &page)
    {
        m_listener = page.listen([this](const EngineEvent &event) {
            if (event.type == u"camera"_s || event.type == u"userMove"_s)
                events.push_back(event);
        });
    }
    const EngineEvent *lastCamera() const
    {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->type == u"camera"_s)
                return &*it;
        return nullptr;
    }

    NetworkMonitor network;
    std::vector<EngineEvent> events;
    QUuid m_listener;
};

TEST_F(RoutingMapCameraPageTest, OnlyAMoveOfTheUsersHandIsRemembered)
{
    ShownMap shown(network);
    if (!shown.drawsOrSkips())
        return;
    MapEngine &page = shown.engine();
    RoutingMapController map(page, *model, mapServices());
    map.start();
    settle();
    record(page);

    page.send(u"camera"_s, JSONValue::object({{"lat", 47.3}, {"lon", -3.1}, {"zoom", 8}, {"animate", false}}));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return lastCamera() != nullptr; }, 30s));
    const JSONValue *user = lastCamera()->body["user"];
    ASSERT_NE(user, nullptr) << "every camera event says whose move it was";
    EXPECT_EQ(*user, JSONValue(false));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(RtMapEvents::read(*lastCamera())));
    settle();
    EXPECT_FALSE(model->savedCamera.peek()) << "the program's own move is not the user's camera";
    EXPECT_EQ(persists, 0);

    events.clear();
    (void)TestAsync::await(page.call(u"testHandMove"_s, JSONValue::object({{"dx", 160}, {"dy", 60}})), 30s);
    // a camera of the program's own move may still be on its way: the hand's one follows "userMove"
    const auto handsCamera = [&] {
        const auto started = std::find_if(events.begin(), events.end(), [](const EngineEvent &e) { return e.type == u"userMove"_s; });
        return started != events.end() && std::any_of(started, events.end(), [](const EngineEvent &e) { return e.type == u"camera"_s; });
    };
    ASSERT_TRUE(TestAsync::spinUntil(handsCamera, 30s)) << "the hand's move is announced as it starts, then its camera";
    const RtMapEvents::Event read = RtMapEvents::read(*lastCamera());
    const auto *camera = std::get_if<RtMapEvents::Camera>(&read);
    ASSERT_NE(camera, nullptr) << "a hand's move reads as the user's camera";
    EXPECT_NE(camera->lat, 47.3);
    EXPECT_NE(camera->lon, -3.1);
    EXPECT_DOUBLE_EQ(camera->zoom, 8);
    settle();
    ASSERT_TRUE(model->savedCamera.peek());
    EXPECT_EQ(*model->savedCamera.peek(), (std::vector<double>{camera->lat, camera->lon, camera->zoom}));
    EXPECT_EQ(persists, 1);
}

} // namespace
