#include "Performance/PerfSort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Tagged = std::pair<double, int>; // key, input position

std::vector<Tagged> tagged(const std::vector<double> &keys)
{
    std::vector<Tagged> out;
    for (int i = 0; i < int(keys.size()); ++i)
        out.emplace_back(keys[size_t(i)], i);
    return out;
}

TEST(PerfStableSorted, OrdersByTheKeyAndKeepsEqualOnesInInputOrder)
{
    const std::vector<Tagged> sorted = perfStableSorted(tagged({3, 1, 2, 1, 3, 0, 2, 1}),
                                                        [](const Tagged &a, const Tagged &b) { return a.first < b.first; });
    const std::vector<Tagged> expected{{0, 5}, {1, 1}, {1, 3}, {1, 7}, {2, 2}, {2, 6}, {3, 0}, {3, 4}};
    EXPECT_EQ(sorted, expected);
}

TEST(PerfStableSorted, TakesEmptyAndSingleLists)
{
    const auto less = [](int a, int b) { return a < b; };
    EXPECT_TRUE(perfStableSorted(std::vector<int>{}, less).empty());
    EXPECT_EQ(perfStableSorted(std::vector<int>{4}, less), std::vector<int>{4});
}

TEST(PerfStableSorted, KeepsEveryElementUnderAnInconsistentOrder)
{
    // NaN keys compare false both ways, and an order that always answers true is no order at
    // all: the sort still ends with the same elements, none read outside the list.
    std::vector<double> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back(i % 7 == 0 ? std::nan("") : double((i * 37) % 101));
    const auto byKey = perfStableSorted(tagged(keys), [](const Tagged &a, const Tagged &b) { return a.first < b.first; });
    const auto always = perfStableSorted(tagged(keys), [](const Tagged &, const Tagged &) { return true; });
    for (const auto *sorted : {&byKey, &always}) {
        ASSERT_EQ(sorted->size(), keys.size());
        std::vector<bool> seen(keys.size());
        for (const Tagged &item : *sorted)
            seen[size_t(item.second)] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), qsizetype(keys.size()));
    }
}

} // namespace
