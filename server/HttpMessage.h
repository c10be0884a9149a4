#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::http {

// One request as the server's handlers see it: complete, its body decoded from its
// transfer coding, its header names in lower case.
struct Request {
    std::string method;
    std::string path;   // as sent, without the query
    std::string query;  // as sent, without the "?"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string clientAddress;  // the peer's address, or what a trusted proxy forwarded
    bool keepAlive = true;      // the client will send more on this connection

    // The first header of that name (lower case).
    std::optional<std::string_view> Header(std::string_view name) const;
    // The first value of `key` in the query, percent-decoded ("+" is a space); nullopt when
    // absent or not decodable.
    std::optional<std::string> QueryValue(std::string_view key) const;
};

struct Response {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beyond the usual ones
};

// The bytes of `response` on the wire, with "Connection: close" when `close`.
std::string Serialized(const Response& response, bool close);

// The refusal the server sends for a request it will not read or serve: the JSON error
// form of the document API.
Response Refusal(int status, std::string_view code, std::string_view reason);

struct ParserLimits {
    std::size_t maxHeadBytes = 16 * 1024;  // the request line and headers together
    std::size_t maxHeaders = 64;
    std::size_t maxBodyBytes = 1024 * 1024;  // after the transfer coding is taken off
};

// Reads requests off a connection's bytes as they arrive. Feed appends what came in; each
// Next either answers a complete request, says more is needed, or refuses the request with
// a status and reason, after which the connection is to be answered and closed (the parser
// no longer knows where the next request would start).
class RequestParser {
public:
    explicit RequestParser(ParserLimits limits) : _limits(limits) {}

    enum class Outcome { NeedMore, Complete, Refused };

    void Feed(std::string_view bytes) { _input.append(bytes); }
    Outcome Next();

    // After Complete: the request, taken.
    Request TakeRequest();
    // After Refused: what to answer.
    const Response& RefusalResponse() const { return _refusal; }

    // Some bytes of a request have come and it is not complete yet.
    bool InRequest() const { return _stage != Stage::Head || _input.size() > _consumed; }
    bool HeadRead() const { return _stage != Stage::Head; }
    // The head is read and the client asked to be told before it sends the body.
    bool WantsContinue() const { return _stage != Stage::Head && _expectContinue; }
    void ContinueSent() { _expectContinue = false; }
    // What the request holds in memory so far.
    std::size_t HeldBytes() const { return _input.size() + _request.body.size(); }

private:
    enum class Stage { Head, FixedBody, ChunkSize, ChunkData, ChunkEnd, Trailers };

    Outcome Refuse(int status, std::string_view reason);
    Outcome ReadHead();
    Outcome ReadBody();

    ParserLimits _limits;
    std::string _input;
    std::size_t _consumed = 0;  // bytes of _input already used
    Stage _stage = Stage::Head;
    Request _request;
    std::size_t _remaining = 0;  // of a fixed body or of the current chunk
    std::size_t _trailerBytes = 0;
    bool _expectContinue = false;
    Response _refusal;
};

}  // namespace server::http
