/*
 * Pins the threshold of the regular size class: 700 itself is in, while 699.5, 0 and NaN are out.
 */
#include "Design/PLSizeClass.h"

#include <gtest/gtest.h>

#include <limits>

TEST(PLSizeClassTest, RegularFromSevenHundred)
{
    EXPECT_FALSE(PLSizeClass::regular(0));
    EXPECT_FALSE(PLSizeClass::regular(699.5));
    EXPECT_TRUE(PLSizeClass::regular(700));
    EXPECT_TRUE(PLSizeClass::regular(1280));
    EXPECT_FALSE(PLSizeClass::regular(std::numeric_limits<double>::quiet_NaN()));
}
