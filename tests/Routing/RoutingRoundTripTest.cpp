/*
 * Sends generated records through the writer and the reader and back, one seed per turn, to show
 * that nothing is lost on the way.
 */
#include "RoutingRecordGenerator.h"
#include "RoutingTestPrint.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRoundTripRecords = 300;

/** Writes `record`, reads it back and writes it again: the same record and the same bytes. */
template<typename T>
void expectRoundTrip(const T &record, int seed)
{
    const QByteArray first = RoutingWire::encode(record);
    const T back = JSONDecode::record<T>(first);
    EXPECT_EQ(back, record) << "seed " << seed;
    // Types without a `qHash` still compile here and skip this check.
    if constexpr (requires { qHash(record); }) {
        EXPECT_EQ(qHash(back), qHash(record)) << "seed " << seed;
    }
    // Comparing bytes catches what equality misses, such as a zero that changed its sign.
    EXPECT_EQ(RoutingWire::encode(back), first) << "seed " << seed;
}

TEST(RoutingRoundTripTest, RequestsAndSavedRoutesComeBackUnchanged)
{
    for (int seed = 0; seed < kRoundTripRecords; ++seed) {
        RoutingRecordGenerator generate{uint64_t(seed)};
        expectRoundTrip(generate.request(), seed);
        expectRoundTrip(generate.savedRoute(), seed);
    }
}

TEST(RoutingRoundTripTest, ResultsComeBackUnchanged)
{
    for (int seed = 0; seed < kRoundTripRecords; ++seed) {
        // The offset keeps these seeds apart from the other tests' seeds. Failure messages print
        // `seed` without it, so add it to rebuild the record.
        RoutingRecordGenerator generate(uint64_t(seed) + 1'000'000);
        expectRoundTrip(generate.result(), seed);
    }
}

TEST(RoutingRoundTripTest, BestStartQueriesAndResultsComeBackUnchanged)
{
    for (int seed = 0; seed < kRoundTripRecords; ++seed) {
        RoutingRecordGenerator generate(uint64_t(seed) + 2'000'000);
        expectRoundTrip(generate.bestStartQuery(), seed);
        expectRoundTrip(generate.bestStartResult(), seed);
    }
}

} // namespace
