#include "Core/CancelToken.h"

#include <gtest/gtest.h>

TEST(CancelTokenTest, CancelRunsCallbacksOnceInOrder)
{
    CancelToken token;
    std::vector<int> calls;
    auto first = token.onCancel([&] { calls.push_back(1); });
    auto second = token.onCancel([&] { calls.push_back(2); });
    token.cancel();
    token.cancel();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(token.isCancelled());
    EXPECT_THROW(token.throwIfCancelled(), CancelledError);
}

TEST(CancelTokenTest, CopiesShareOneState)
{
    CancelToken token;
    const CancelToken copy = token;
    token.cancel();
    EXPECT_TRUE(copy.isCancelled());
}

TEST(CancelTokenTest, DroppedRegistrationIsNotCalled)
{
    CancelToken token;
    int calls = 0;
    {
        auto registration = token.onCancel([&] { ++calls; });
    }
    token.cancel();
    EXPECT_EQ(calls, 0);
}

TEST(CancelTokenTest, RegisteringOnCancelledTokenRunsAtOnce)
{
    CancelToken token;
    token.cancel();
    int calls = 0;
    auto registration = token.onCancel([&] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(CancelTokenTest, RegistrationMayOutliveToken)
{
    CancelToken::Registration registration;
    {
        CancelToken token;
        registration = token.onCancel([] {});
    }
    SUCCEED(); // destroying the registration after its token must not touch freed state
}
