// The moment store against the devserver: what a load fetches, what a failure keeps, and which
// vessel a list belongs to.

#include "CarnetServer.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

TEST(TrackPostStoreTest, ALoadedVesselIsNotFetchedAgainUnlessItsListIsEmptyOrForced)
{
    CarnetServer s;
    TestAsync::await(s.store.load(s.vessel(), false));
    ASSERT_EQ(s.store.posts().size(), 2u);
    EXPECT_EQ(s.store.loadedVesselId(), s.vessel());
    // A refused request would show as an error: none is made.
    s.fault(s.postsPath(s.vessel()), u"GET"_s, 500);
    TestAsync::await(s.store.load(s.vessel(), false));
    EXPECT_TRUE(s.store.errorText().isEmpty());
    EXPECT_FALSE(s.store.isLoading());
    TestAsync::await(s.store.load(s.vessel(), true));
    EXPECT_EQ(s.store.errorText(), u"Refusé par le serveur."_s);
    EXPECT_EQ(s.store.posts().size(), 2u) << "a failed load keeps the list";

    // The second vessel has no moment: its empty list is fetched every time.
    TestAsync::await(s.store.load(s.vessel(1), false));
    EXPECT_TRUE(s.store.posts().empty());
    EXPECT_TRUE(s.store.errorText().isEmpty()) << "a successful load clears the error";
    s.fault(s.postsPath(s.vessel(1)), u"GET"_s, 500);
    TestAsync::await(s.store.load(s.vessel(1), false));
    EXPECT_FALSE(s.store.errorText().isEmpty());
}

TEST(TrackPostStoreTest, AnotherVesselsListIsNeverShownAsThisOnes)
{
    CarnetServer s;
    TestAsync::await(s.store.load(s.vessel(), false));
    s.fault(s.postsPath(s.vessel(1)), u"GET"_s, 500);
    TestAsync::await(s.store.load(s.vessel(1), false));
    EXPECT_EQ(s.store.loadedVesselId(), s.vessel());
    EXPECT_EQ(s.store.postsFor(s.vessel()).size(), 2u);
    EXPECT_TRUE(s.store.postsFor(s.vessel(1)).empty());

    // A moment just posted for the second vessel does not join the first vessel's list.
    TrackPost elsewhere;
    elsewhere.id = u"p-ailleurs"_s;
    s.store.insert(s.vessel(1), elsewhere);
    EXPECT_EQ(s.store.posts().size(), 2u);
    TrackPost here = s.store.posts().front();
    here.title = u"Remplacé"_s;
    s.store.insert(s.vessel(), here);
    ASSERT_EQ(s.store.posts().size(), 2u);
    EXPECT_EQ(s.store.posts().back(), here) << "replaced and moved to the end";
}

TEST(TrackPostStoreTest, ARefreshIsSilentAndDeleteWaitsForTheServer)
{
    CarnetServer s;
    s.fault(s.postsPath(s.vessel()), u"GET"_s, 500);
    TestAsync::await(s.store.load(s.vessel(), false));
    const QString failure = s.store.errorText();
    ASSERT_FALSE(failure.isEmpty());
    s.fault(s.postsPath(s.vessel()), u"GET"_s, 500);
    TestAsync::await(s.store.refresh(s.vessel()));
    EXPECT_EQ(s.store.errorText(), failure);
    TestAsync::await(s.store.refresh(s.vessel()));
    EXPECT_EQ(s.store.posts().size(), 2u);
    EXPECT_EQ(s.store.errorText(), failure) << "a refresh never clears the error";

    const QString id = s.store.posts().front().id;
    s.fault(s.postsPath(s.vessel()) + u'/' + id, u"DELETE"_s, 500);
    TestAsync::await(s.store.remove(s.vessel(), id));
    EXPECT_EQ(s.store.posts().size(), 2u);
    TestAsync::await(s.store.remove(s.vessel(), id));
    EXPECT_EQ(s.store.posts().size(), 1u);
    EXPECT_TRUE(s.store.errorText().isEmpty());
    EXPECT_EQ(s.serverPosts(s.vessel()).size(), 1u);

    s.store.clear();
    EXPECT_TRUE(s.store.posts().empty());
    EXPECT_FALSE(s.store.loadedVesselId().has_value());
}

} // namespace
