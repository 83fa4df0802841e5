#include "Core/CancelToken.h"

#include <gtest/gtest.h>

#include <memory>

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
    const auto witness = std::make_shared<int>(0);
    CancelToken::Registration registration;
    {
        CancelToken token;
        registration = token.onCancel([witness] { ++*witness; });
        EXPECT_EQ(witness.use_count(), 2);
    }
    // The token's state, with the callback it held, went with the last token: the
    // registration neither keeps it alive nor runs it.
    EXPECT_EQ(witness.use_count(), 1);
    registration = {};
    EXPECT_EQ(*witness, 0);
}
