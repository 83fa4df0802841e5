// The one text rule of stored names and titles, and the blanks that trimming removes.

#include "devserver/HttpError.h"
#include "devserver/Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Pairs a text with the verdict expected from Text::requireShowableText, one row per kind of
// character. The test body calls the function once per row and checks either that it returns
// quietly or that it throws an HttpError with the caller's message.
struct ShowableCase
{
    const char *name;
    // A std::string and not a C string, so that a text can hold a zero byte.
    std::string text;
    bool accepted;
    friend void PrintTo(const ShowableCase &row, std::ostream *out) { *out << row.name; }
};

class ShowableTextTest : public ::testing::TestWithParam<ShowableCase>
{
};

} // namespace

TEST_P(ShowableTextTest, AcceptsWhatShowsAndRefusesTheRest)
{
    const ShowableCase &row = GetParam();
    if (row.accepted) {
        EXPECT_NO_THROW(Text::requireShowableText(row.text, "refusé"));
        return;
    }
    // Caught by hand because the status and message are checked too. The failure line is reached
    // only if the call returns, and the message must come back exactly as passed in.
    try {
        Text::requireShowableText(row.text, "refusé");
        ADD_FAILURE() << "accepted";
    } catch (const HttpError &error) {
        EXPECT_EQ(error.status(), 400);
        EXPECT_EQ(error.message(), "refusé");
    }
}

// Empty text passes while text made only of blanks or invisible characters fails. Controls, line
// breaks and direction overrides fail even amid visible letters, yet Hebrew letters pass. The Nul
// row gives its length, 6, since a plain literal would end at "Hou". The Delete row is split in
// two because "a" is a hexadecimal digit and would otherwise be absorbed into the \x7f escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShowableTextTest,
    ::testing::Values(ShowableCase{"Plain", "Noroît", true}, ShowableCase{"Empty", "", true},
                      ShowableCase{"InnerSpaces", "Les Glénan  au nord", true},
                      ShowableCase{"EmojiWithVariationSelector", "Cap \u2764\ufe0f", true},
                      ShowableCase{"RightToLeftScript", "\u05d0\u05d1\u05d2", true},
                      ShowableCase{"Nul", std::string("Hou\0at", 6), false}, ShowableCase{"LineFeed", "Hou\nat", false},
                      ShowableCase{"Tab", "Hou\tat", false}, ShowableCase{"Delete", "Hou\x7f" "at", false},
                      ShowableCase{"C1Control", "Hou\u0085at", false},
                      ShowableCase{"LineSeparator", "Hou\u2028at", false},
                      ShowableCase{"ParagraphSeparator", "Hou\u2029at", false},
                      ShowableCase{"RightToLeftOverride", "Hou\u202eat", false},
                      ShowableCase{"LeftToRightEmbedding", "\u202aHouat", false},
                      ShowableCase{"FirstStrongIsolate", "Hou\u2068at", false},
                      ShowableCase{"ByteOrderMark", "\ufeffHouat", false},
                      ShowableCase{"OnlyZeroWidthSpace", "\u200b", false},
                      ShowableCase{"OnlyBlanks", " \u00a0\u3000", false},
                      ShowableCase{"OnlySoftHyphenAndJoiner", "\u00ad\u200d", false},
                      ShowableCase{"OnlyHangulFiller", "\u3164", false}),
    [](const auto &info) { return std::string(info.param.name); });
