// The moments on the map: the overlay's features, a tap on a moment opening its detail, and
// the detail's "Supprimer" deleting it after confirmation.

#include "CarnetServer.h"

#include "Carnet/CarnetMapModel.h"
#include "Chat/MediaImageCache.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// Builds the event for a tap with a single hit. Both strings go into the JSON unescaped and the
// parse result is dereferenced unchecked, so a quote or backslash in either would break the call.
EngineEvent mapTap(const QString &overlay, const QString &id)
{
    return {u"tap"_s, *JSONValue::from(QStringLiteral(R"({"type":"tap","lat":47,"lon":-3,"hits":[{"overlay":"%1","id":"%2"}]})")
                                            .arg(overlay, id)
                                            .toUtf8())};
}

TEST(CarnetMapModelTest, DrawsOnePointPerMomentWithItsId)
{
    TrackPost post;
    post.id = u"p-1"_s;
    post.lat = 47.5;
    post.lng = -3.25;
    TrackPost lost = post;
    lost.id = u"p-2"_s;
    // The copy differs from the drawn moment in its id and latitude alone, so a missing point can
    // be put down to the NaN.
    lost.lat = std::numeric_limits<double>::quiet_NaN();
    const auto features = CarnetMapModel::features({post, lost});
    ASSERT_EQ(features.size(), 1u);
    const JSONValue json = features.front().json();
    EXPECT_EQ((*json["properties"])["id"]->asString(), u"p-1"_s);
}

TEST(CarnetMapModelTest, ATappedMomentOpensAndItsDetailCanDeleteIt)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    CarnetMapModel map({s.store, *outbox, s.time.clock(), s.client(), MediaImageCache::shared()});
    map.setVesselId(s.vessel());
    TestAsync::await(s.store.load(s.vessel(), false));
    const TrackPost target = s.store.posts().back();

    // Carries the id of a real moment, so the tap is ignored because of its overlay and not
    // because the id is unknown.
    map.handle(mapTap(u"waypoints"_s, target.id));
    EXPECT_FALSE(map.hasSelection()) << "another overlay's point";
    map.handle(mapTap(CarnetMapModel::kOverlayId, target.id));
    ASSERT_TRUE(map.hasSelection());
    EXPECT_EQ(map.selectedPost(), target);
    ASSERT_NE(map.selectedCard(), nullptr);
    EXPECT_EQ(map.selectedCard()->title(), target.title);

    map.requestDelete();
    EXPECT_TRUE(map.confirmsDelete());
    map.dismissConfirmation(); // "Annuler"
    EXPECT_TRUE(map.hasSelection());
    map.requestDelete();
    // Dismissing has to leave the deletion pending: if it forgot which moment was meant, the
    // confirmation that follows would delete nothing.
    map.dismissConfirmation(); // the dialog closes, then reports "Supprimer"
    map.confirmDelete();
    EXPECT_FALSE(map.hasSelection());
    // The selection closes at once, but the list shrinks from two to one after the server has
    // answered, hence the wait here and the check of the server's own list afterwards.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return s.store.posts().size() == 1; }));
    const auto left = s.serverPosts(s.vessel());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(left.front().id, target.id);
}

TEST(CarnetMapModelTest, AMomentChosenElsewhereOpensWithoutAChart)
{
    CarnetServer s;
    auto outbox = s.makeOutbox();
    CarnetMapModel map({s.store, *outbox, s.time.clock(), s.client(), MediaImageCache::shared()});
    map.setVesselId(s.vessel());
    TestAsync::await(s.store.load(s.vessel(), false));
    const TrackPost target = s.store.posts().front();

    map.showPost(target.id);
    ASSERT_TRUE(map.hasSelection());
    EXPECT_EQ(map.selectedPost(), target);
    ASSERT_NE(map.selectedCard(), nullptr);
    map.showPost(u"gone"_s);
    EXPECT_FALSE(map.hasSelection()) << "a moment no longer in the list closes the detail";
    // Reopened first, so that the empty id below has a selection to close.
    map.showPost(target.id);
    map.showPost(QString());
    EXPECT_FALSE(map.hasSelection());
}

} // namespace
