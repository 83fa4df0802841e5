/*
 * Drives EngineRequestParser with raw request bytes and checks which requests it accepts, which
 * status it gives the others, and what it reads out of the good ones. The parser stays in NeedMore
 * while bytes are fed to it and ends in Done or Failed; feed returns how many bytes it used, and
 * take hands over the request and makes the parser ready for the next. Small limits keep the
 * oversized cases short.
 */
#include "Engine/EngineRequest.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    std::string name;
    QByteArray bytes;
    int status; ///< 0: a whole request
    friend void PrintTo(const ParseCase &c, std::ostream *os) { *os << c.name; }
};

EngineRequestParser::Limits smallParserLimits()
{
    // In order: 256 bytes of head, 4 headers, 16 bytes of body. The values are positional, so they
    // must follow the order of the fields in Limits.
    return {256, 4, 16};
}

/** Feeds `bytes` in pieces of `step` bytes; returns the parser. */
EngineRequestParser parsedInSteps(const QByteArray &bytes, qsizetype step)
{
    EngineRequestParser parser(smallParserLimits());
    // Ends as soon as the parser is Done or Failed, so bytes after that point are not offered to
    // it.
    for (qsizetype at = 0; at < bytes.size() && parser.state() == EngineRequestParser::State::NeedMore;) {
        // The last piece is cut to what is left, because sliced must not reach past the end: 10
        // bytes in steps of 3 go in as 3, 3, 3 and 1.
        const qsizetype taken = parser.feed(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
        // Without progress the same piece would be offered again forever.
        if (taken == 0)
            break;
        at += taken;
    }
    return parser;
}

class RequestParserTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(RequestParserTest, AcceptsOnlyStrictRequests)
{
    // The result must not depend on how the bytes are split. Step 1 separates each carriage return
    // from its line feed, 3 cuts at shifting places, and 4096 delivers each of these inputs in one
    // piece.
    for (const qsizetype step : {qsizetype(1), qsizetype(3), qsizetype(4096)}) {
        EngineRequestParser parser = parsedInSteps(GetParam().bytes, step);
        if (GetParam().status == 0) {
            EXPECT_EQ(parser.state(), EngineRequestParser::State::Done) << "step " << step;
        } else {
            EXPECT_EQ(parser.state(), EngineRequestParser::State::Failed) << "step " << step;
            EXPECT_EQ(parser.failureStatus(), GetParam().status) << "step " << step;
        }
    }
}

// A body of 16 bytes passes and an announced 17 fails from the header alone, with no body sent. A
// length too large for an integer is 413, as it is still a number, while a sign, a list or a
// repeated header is 400, even if the repeated values agree. EndlessHead has no closing blank
// line, so the parser must give up on size instead of waiting for more.
INSTANTIATE_TEST_SUITE_P(
    Wire, RequestParserTest,
    ::testing::Values(
        ParseCase{"Simple", "GET / HTTP/1.1\r\nHost: a\r\n\r\n", 0},
        ParseCase{"LeadingBlankLine", "\r\nGET / HTTP/1.1\r\n\r\n", 0},
        ParseCase{"Body", "PUT /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 0},
        ParseCase{"BodyAtLimit", "PUT /x HTTP/1.1\r\nContent-Length: 16\r\n\r\n0123456789abcdef", 0},
        ParseCase{"BodyOverLimit", "PUT /x HTTP/1.1\r\nContent-Length: 17\r\n\r\n", 413},
        ParseCase{"LengthOverflow", "PUT /x HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
        ParseCase{"NegativeLength", "PUT /x HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        ParseCase{"MinusZeroLength", "PUT /x HTTP/1.1\r\nContent-Length: -0\r\n\r\n", 400},
        ParseCase{"PlusLength", "PUT /x HTTP/1.1\r\nContent-Length: +3\r\n\r\nabc", 400},
        ParseCase{"TwoLengths", "PUT /x HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc", 400},
        ParseCase{"ListLength", "PUT /x HTTP/1.1\r\nContent-Length: 3, 3\r\n\r\nabc", 400},
        ParseCase{"Chunked", "PUT /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501},
        ParseCase{"TwoHosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400},
        ParseCase{"BareLineFeed", "GET / HTTP/1.1\nHost: a\r\n\r\n", 400},
        ParseCase{"BareCarriageReturn", "GET / HTTP/1.1\r\nHost: a\rX: b\r\n\r\n", 400},
        ParseCase{"Folded", "GET / HTTP/1.1\r\nX-A: a\r\n b\r\n\r\n", 400},
        ParseCase{"BlankBeforeColon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", 400},
        ParseCase{"NoColon", "GET / HTTP/1.1\r\nHost\r\n\r\n", 400},
        ParseCase{"ControlInValue", QByteArray("GET / HTTP/1.1\r\nX-A: a\0b\r\n\r\n", 30), 400},
        ParseCase{"SpaceInTarget", "GET /a b HTTP/1.1\r\n\r\n", 400},
        ParseCase{"DoubleSpace", "GET  / HTTP/1.1\r\n\r\n", 400},
        ParseCase{"AbsoluteTarget", "GET http://a/ HTTP/1.1\r\n\r\n", 400},
        ParseCase{"Asterisk", "OPTIONS * HTTP/1.1\r\n\r\n", 400},
        ParseCase{"BadMethod", "G(T / HTTP/1.1\r\n\r\n", 400},
        ParseCase{"HighByteInTarget", "GET /\xc3\xa9 HTTP/1.1\r\n\r\n", 400},
        ParseCase{"OldVersion", "GET / HTTP/1.0\r\n\r\n", 0},
        ParseCase{"NewVersion", "GET / HTTP/2.0\r\n\r\n", 505},
        ParseCase{"NoVersion", "GET /\r\n\r\n", 400},
        ParseCase{"TooManyHeaders", "GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\n\r\n", 431},
        ParseCase{"HeadTooLong", "GET /" + QByteArray(300, 'a') + " HTTP/1.1\r\n\r\n", 431},
        ParseCase{"EndlessHead", "GET / HTTP/1.1\r\nX: " + QByteArray(400, 'a'), 431}),
    [](const auto &info) { return info.param.name; });

TEST(EngineRequestParserTest, ReadsTheFieldsAndLeavesTheNextRequestAlone)
{
    // Holds the details the checks below look for: blanks on both sides of the value grid, which
    // are trimmed, and a Connection list in which close wins over Keep-Alive.
    const QByteArray first = "PUT /__store/meta/k?x=1 HTTP/1.1\r\nHost: h\r\nX-Store-Kind:  grid \r\n"
                             "Connection: Keep-Alive, close\r\nContent-Length: 3\r\n\r\nabc";
    const QByteArray second = "GET /b HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    EngineRequestParser parser(smallParserLimits());
    const QByteArray both = first + second;
    const qsizetype taken = parser.feed(both);
    // Stops exactly at the end of the first body, though the second request was in the same
    // buffer.
    EXPECT_EQ(taken, first.size());
    ASSERT_EQ(parser.state(), EngineRequestParser::State::Done);
    const EngineRequest request = parser.take();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.target, "/__store/meta/k?x=1");
    EXPECT_EQ(request.encodedPath(), "/__store/meta/k");
    EXPECT_EQ(request.encodedQuery(), "x=1");
    EXPECT_EQ(request.header("x-store-kind"), "grid");
    EXPECT_EQ(request.body, "abc");
    EXPECT_FALSE(request.keepAlive);

    // Taking the request has reset the parser, so the same object can read on from where feed
    // stopped.
    EXPECT_EQ(parser.state(), EngineRequestParser::State::NeedMore);
    EXPECT_EQ(parser.feed(QByteArrayView(both).sliced(taken)), second.size());
    ASSERT_EQ(parser.state(), EngineRequestParser::State::Done);
    const EngineRequest next = parser.take();
    EXPECT_EQ(next.target, "/b");
    EXPECT_FALSE(next.encodedQuery());
    // An HTTP/1.0 request is kept open here because it asks for it.
    EXPECT_TRUE(next.keepAlive);
}

TEST(EngineRequestParserTest, ShowsTheHeadBeforeTheBodyArrives)
{
    EngineRequestParser parser(smallParserLimits());
    // Ten bytes are announced and two sent, so the request is incomplete while its head can
    // already be judged, for instance to refuse it before the body comes.
    parser.feed("PUT /x HTTP/1.1\r\nContent-Length: 10\r\n\r\nab");
    EXPECT_EQ(parser.state(), EngineRequestParser::State::NeedMore);
    ASSERT_TRUE(parser.hasHead());
    EXPECT_EQ(parser.head().target, "/x");
    EXPECT_TRUE(parser.head().body.size() <= 2);
}

} // namespace
