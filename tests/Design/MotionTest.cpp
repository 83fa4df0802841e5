// Springs given by response and damping fraction, converted for SpringAnimation: the motion
// that Qt's integrator produces must follow the damped spring they describe.

#include "Design/Motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

struct SpringCase
{
    std::string name;
    double response;
    double dampingFraction;
    friend void PrintTo(const SpringCase &c, std::ostream *os) { *os << c.name; }
};

class MotionSpringTest : public ::testing::TestWithParam<SpringCase>
{
};

/** Offset left from a unit step at `t` seconds for an under-damped unit-mass spring at rest. */
double analyticOffset(double response, double zeta, double t)
{
    const double omega = 2 * std::numbers::pi / response;
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    return std::exp(-zeta * omega * t) * (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
}

TEST_P(MotionSpringTest, QtsStepsFollowTheDescribedSpring)
{
    const SpringCase &c = GetParam();
    const SpringParameters p = Motion::spring(c.response, c.dampingFraction);
    ASSERT_GT(p.spring, 0.0);
    ASSERT_GT(p.damping, 0.0);
    ASSERT_LE(p.damping, 1.0) << "SpringAnimation clamps damping to 1";
    // SpringAnimation's own update, one step per 16 ms, moving from 1 towards 0.
    double value = 1;
    double velocity = 0;
    double worst = 0;
    for (int step = 1; step * Motion::kSpringStepSeconds <= c.response * 2; ++step) {
        velocity = velocity + (p.spring * (0 - value) - p.damping * velocity) / p.mass;
        value += velocity * Motion::kSpringStepSeconds;
        // A fixed-step integrator runs half a step ahead of the curve it follows.
        const double t = (step + 0.5) * Motion::kSpringStepSeconds;
        const double expected = analyticOffset(c.response, c.dampingFraction, t);
        worst = std::max(worst, std::abs(value - expected));
    }
    EXPECT_LT(worst, 0.03) << "largest deviation from the spring over two responses";
    EXPECT_LT(std::abs(value), 0.02) << "settled after two responses";
}

INSTANTIATE_TEST_SUITE_P(UsedSprings, MotionSpringTest,
                         ::testing::Values(SpringCase{"SegmentedThumb", 0.18, 0.85},
                                           SpringCase{"ConfirmPresent", 0.32, 0.86},
                                           SpringCase{"ConfirmDismiss", 0.30, 0.88},
                                           SpringCase{"Bouncy", 0.5, 0.3}),
                         [](const auto &info) { return info.param.name; });

TEST(MotionTest, StifferForShorterResponses)
{
    EXPECT_GT(Motion::spring(0.18, 0.85).spring, Motion::spring(0.32, 0.85).spring);
    EXPECT_DOUBLE_EQ(Motion::spring(0.3, 0.9).mass, 1.0);
}

} // namespace
