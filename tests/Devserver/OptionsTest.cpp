/*
 * Checks how command-line arguments become an Options value: each test passes a literal argument
 * list to Options::parse and reads one field, or expects OptionsError. Nothing carries over
 * between calls.
 */
#include "devserver/Options.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

TEST(OptionsTest, DemoPasswordIsReadFromTheFileNotTheCommandLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("demo-password")).toStdString();
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and
    // closed before parse opens the file.
    std::ofstream(path) << "Vent arrière 7";
    EXPECT_EQ(Options::parse({"--demo-password-file", path}).demoPassword, "Vent arrière 7");

    // An empty file is refused just like a missing one.
    std::ofstream(path, std::ios::trunc).flush();
    EXPECT_THROW((void)Options::parse({"--demo-password-file", path}), OptionsError);
    EXPECT_THROW((void)Options::parse({"--demo-password-file", path + ".missing"}), OptionsError);
}

TEST(OptionsTest, TheTestClockStartsOnlyWithTheTestHooksAndAReadableInstant)
{
    EXPECT_EQ(Options::parse({"--test-hooks", "--test-now-ms", "1800000000000"}).testNowMs, 1'800'000'000'000);
    EXPECT_FALSE(Options::parse({"--test-hooks"}).testNowMs);
    // "18e11" denotes the same number as 1800000000000, yet exponent notation is refused.
    for (const char *bad : {"-5", "soon", "18e11", ""})
        EXPECT_THROW((void)Options::parse({"--test-hooks", "--test-now-ms", bad}), OptionsError) << bad;
    EXPECT_THROW((void)Options::parse({"--test-now-ms", "1800000000000"}), OptionsError) << "without the hooks";
}

TEST(OptionsTest, TheRegattaModuleIsSeededOnlyWhenAsked)
{
    EXPECT_TRUE(Options::parse({"--demo-regatta"}).demoRegatta);
    EXPECT_FALSE(Options::parse({"--demo-route"}).demoRegatta);
}
