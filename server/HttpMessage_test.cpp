/*
 * Feeds raw bytes to RequestParser and compares the requests, refusals and body text it gives
 * back, then checks how a Response is turned into bytes. Each parser test follows the same path:
 * Feed adds bytes, Next says whether a request is complete, refused or short of bytes, and
 * TakeRequest or RefusalResponse fetches the result. The parser keeps its state between calls, so
 * tests that need a clean start make a new one.
 */
#include "server/HttpMessage.h"

#include <gtest/gtest.h>

namespace server::http {
namespace {

using Outcome = RequestParser::Outcome;

// Caps low enough for short literals to cross them: a 65-byte body, a ninth header or a 600-byte
// header value is already too much.
ParserLimits SmallLimits() {
    ParserLimits limits;
    limits.maxHeadBytes = 512;
    limits.maxHeaders = 8;
    limits.maxBodyBytes = 64;
    return limits;
}

TEST(RequestParserTest, ReadsRequestsWhateverPiecesTheyComeIn) {
    // Three requests back to back with nothing between them, so the parser must find each end
    // itself: by length, by the last chunk and its trailer, and by the blank line.
    const std::string pipelined =
        "POST /documents/get?a=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello"
        "POST /analytics HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: t\r\n\r\n"
        "GET /getJWT?deviceId=a%2Bb+c HTTP/1.0\r\n\r\n";
    // Everything at once, byte by byte, and in sevens, which cut through tokens and line ends at
    // uneven places.
    for (std::size_t piece : {pipelined.size(), std::size_t(1), std::size_t(7)}) {
        SCOPED_TRACE(piece);
        RequestParser parser(SmallLimits());
        std::vector<Request> requests;
        for (std::size_t at = 0; at < pipelined.size(); at += piece) {
            parser.Feed(std::string_view(pipelined).substr(at, piece));
            // One piece can finish several requests, so Next is asked until it has no more: with
            // the whole text in one piece, this loop runs three times after a single Feed.
            for (Outcome outcome; (outcome = parser.Next()) == Outcome::Complete;)
                requests.push_back(parser.TakeRequest());
        }
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[0].path, "/documents/get");
        EXPECT_EQ(requests[0].QueryValue("a"), "1");
        EXPECT_EQ(requests[0].body, "hello");
        EXPECT_EQ(requests[0].Header("host"), "x");
        EXPECT_TRUE(requests[0].keepAlive);
        // Chunks of 3 and 2 bytes join to "abcde"; the chunk extension and the trailer leave no
        // trace in the body.
        EXPECT_EQ(requests[1].body, "abcde");
        // "%2B" decodes to a plus and a bare "+" to a space, so decoding must not run twice over
        // the same text.
        EXPECT_EQ(requests[2].QueryValue("deviceId"), "a+b c");
        EXPECT_FALSE(requests[2].keepAlive) << "HTTP/1.0 closes unless asked";
        EXPECT_FALSE(parser.InRequest());
    }
}

TEST(RequestParserTest, RefusesWhatItWillNotReadWithAStatusOfItsOwn) {
    struct Case {
        std::string name, bytes;
        int status;
    };
    // Longer than the 512-byte head cap. The case using it has no blank line, so the refusal must
    // come before the head ends.
    const std::string big(600, 'a');
    // The statuses tell close cases apart. Hex 40 is 64 bytes, which just fills the body cap, so
    // the next chunk of 1 gives 413. Twenty zeros and a 1 mean a size of 1, yet the digit count
    // alone gives 400.
    const Case cases[] = {
        {"a body past the cap", "POST / HTTP/1.1\r\nContent-Length: 65\r\n\r\n", 413},
        {"chunks past the cap", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n40\r\n" +
                                    std::string(64, 'x') + "\r\n1\r\n", 413},
        {"a huge chunk", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nffffffffffffff\r\n", 413},
        {"a chunk size of too many digits", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                                std::string(20, '0') + "1\r\n", 400},
        {"a chunk without its end", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nxyz", 400},
        {"a compressed body", "POST / HTTP/1.1\r\nContent-Encoding: gzip\r\nContent-Length: 1\r\n\r\n", 415},
        {"another transfer coding", "POST / HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
        {"a length beside chunks", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 1\r\n\r\n", 400},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"a signed length", "POST / HTTP/1.1\r\nContent-Length: +1\r\n\r\n", 400},
        {"a head past the cap", "GET / HTTP/1.1\r\nX-Big: " + big, 431},
        {"a folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", 400},
        {"a space before the colon", "GET / HTTP/1.1\r\nA : b\r\n\r\n", 400},
        {"a control character", "GET / HTTP/1.1\r\nA: b\x01\r\n\r\n", 400},
        {"a full address as target", "GET http://x/ HTTP/1.1\r\n\r\n", 400},
        {"another version", "GET / HTTP/2.0\r\n\r\n", 505},
        {"no version", "GET /\r\n\r\n", 400},
        {"a lower-case method", "get / HTTP/1.1\r\n\r\n", 400},
        {"an expectation it cannot meet", "POST / HTTP/1.1\r\nExpect: magic\r\n\r\n", 417},
    };
    for (const Case& c : cases) {
        RequestParser parser(SmallLimits());
        parser.Feed(c.bytes);
        // Some cases announce a body they do not send, such as the length of 65: the head must be
        // enough to refuse them.
        EXPECT_EQ(parser.Next(), Outcome::Refused) << c.name;
        EXPECT_EQ(parser.RefusalResponse().status, c.status) << c.name;
        EXPECT_NE(parser.RefusalResponse().body.find("\"reason\""), std::string::npos) << c.name;
    }
    RequestParser parser(SmallLimits());
    std::string many = "GET / HTTP/1.1\r\n";
    // 'a' to 'i' makes nine headers against a cap of eight. The head is 72 bytes long, well under
    // 512, so the 431 comes from the count and not the size.
    for (char name = 'a'; name <= 'i'; ++name) {
        many += name;
        many += ": v\r\n";
    }
    parser.Feed(many + "\r\n");
    EXPECT_EQ(parser.Next(), Outcome::Refused);
    EXPECT_EQ(parser.RefusalResponse().status, 431);
}

TEST(RequestParserTest, AnExpectedContinueIsAskedForOnceTheHeadIsIn) {
    RequestParser parser(SmallLimits());
    parser.Feed("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n");
    // The head is complete but its two body bytes are not there, so the parser waits and reports
    // that the client expects a go-ahead.
    EXPECT_EQ(parser.Next(), Outcome::NeedMore);
    EXPECT_TRUE(parser.HeadRead());
    EXPECT_TRUE(parser.WantsContinue());
    parser.ContinueSent();
    parser.Feed("ok");
    EXPECT_EQ(parser.Next(), Outcome::Complete);
    EXPECT_EQ(parser.TakeRequest().body, "ok");
}

TEST(ResponseTest, IsSerializedWithItsLengthAndClosingWhenAsked) {
    Response response = Refusal(429, "ResourceExhausted", "slow down");
    response.headers.emplace_back("Retry-After", "3");
    const std::string bytes = Serialized(response, true);
    EXPECT_TRUE(bytes.starts_with("HTTP/1.1 429 Too Many Requests\r\n")) << bytes;
    EXPECT_NE(bytes.find("Content-Length: " + std::to_string(response.body.size()) + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("Connection: close\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("Retry-After: 3\r\n"), std::string::npos);
    // The body must follow the blank line directly and end the message, or the announced length
    // would not fit.
    EXPECT_TRUE(bytes.ends_with("\r\n\r\n" + response.body));
    EXPECT_EQ(Serialized(response, false).find("Connection: close"), std::string::npos);
}

}  // namespace
}  // namespace server::http
