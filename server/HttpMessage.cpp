/*
 * Turns a connection's bytes into complete requests, and answers back into bytes. Next drives a
 * state machine: ReadHead waits for the whole head, checks it and decides how the body is framed,
 * then ReadBody moves body bytes from _input into _request, over as many calls as they take to
 * arrive. Both advance _consumed instead of cutting the input; the following Next drops that
 * prefix, so bytes of a later request stay buffered. A completed request has to be taken with
 * TakeRequest before Next is called again, because reading another head overwrites _request.
 */
#include "server/HttpMessage.h"

#include <algorithm>
#include <charconv>

#include <nlohmann/json.hpp>

namespace server::http {

namespace {

// These three bounds are fixed here and apply in addition to the configurable ParserLimits.
constexpr std::size_t MaxTargetBytes = 8 * 1024;
constexpr std::size_t MaxChunkLineBytes = 1024;
constexpr std::size_t MaxTrailerBytes = 8 * 1024;

// Changes ASCII letters only, so the result does not depend on the locale and other bytes pass
// through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(), Lower);
    return lowered;
}

bool IsTokenChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view TrimmedSpace(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Whether a comma-separated header value holds `token` (compared without case).
bool HasToken(std::string_view value, std::string_view token) {
    while (!value.empty()) {
        const auto comma = value.find(',');
        if (Lowered(TrimmedSpace(value.substr(0, comma))) == token)
            return true;
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Gives nullopt when a "%" is not followed by two hex digits. "%41" becomes 4 * 16 + 1 = 65, the
// letter A; "%4" fails the length test, since i + 2 equals the size.
std::optional<std::string> PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded += ' ';
        } else if (text[i] == '%') {
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 201: return "Created";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 409: return "Conflict";
        case 413: return "Content Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 417: return "Expectation Failed";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        case 505: return "HTTP Version Not Supported";
        // A status missing from this table still gets a well-formed status line.
        default: return "Unknown";
    }
}

}  // namespace

// The names were lowered when the head was read, so an exact comparison is enough. The view points
// into `headers` and lasts only as long as that string is left alone.
std::optional<std::string_view> Request::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name)
            return value;
    return std::nullopt;
}

std::optional<std::string> Request::QueryValue(std::string_view key) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto equals = pair.find('=');
        const auto name = PercentDecoded(pair.substr(0, equals));
        // A name that does not decode is skipped, but the first matching name settles the answer:
        // if its value does not decode, the result is nullopt even when a later duplicate would. A
        // key without "=" gives an empty string, and "a=1&a=2" gives "1" for "a".
        if (name && *name == key)
            return equals == std::string_view::npos ? std::optional<std::string>("")
                                                    : PercentDecoded(pair.substr(equals + 1));
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::string Serialized(const Response& response, bool close) {
    std::string bytes;
    bytes.reserve(160 + response.body.size());
    bytes += "HTTP/1.1 ";
    bytes += std::to_string(response.status);
    bytes += ' ';
    bytes += ReasonPhrase(response.status);
    bytes += "\r\nContent-Type: ";
    bytes += response.contentType;
    bytes += "\r\nContent-Length: ";
    // The length is taken from the body itself, so it matches the bytes appended below and the
    // client can tell where the answer ends on a kept-alive connection.
    bytes += std::to_string(response.body.size());
    bytes += close ? "\r\nConnection: close\r\n" : "\r\n";
    for (const auto& [name, value] : response.headers) {
        bytes += name;
        bytes += ": ";
        bytes += value;
        bytes += "\r\n";
    }
    bytes += "\r\n";
    bytes += response.body;
    return bytes;
}

Response Refusal(int status, std::string_view code, std::string_view reason) {
    Response response;
    response.status = status;
    // Built through the JSON library so that quotes inside a reason, as in the one about Expect,
    // come out escaped.
    response.body = nlohmann::json{{"error", code}, {"reason", reason}}.dump();
    return response;
}

RequestParser::Outcome RequestParser::Refuse(int status, std::string_view reason) {
    // 503 has to be tested before the general 5xx case, or it would be reported as
    // "Unimplemented".
    const char* code = status == 503 || status == 429 ? "Unavailable"
                       : status >= 500              ? "Unimplemented"
                                                    : "InvalidArgument";
    _refusal = Refusal(status, code, reason);
    return Outcome::Refused;
}

RequestParser::Outcome RequestParser::Next() {
    // ReadHead searches from the start of _input, so bytes already used must go first. Doing it
    // once per call also spares shifting the buffer after every chunk.
    if (_consumed > 0) {
        _input.erase(0, _consumed);
        _consumed = 0;
    }
    return _stage == Stage::Head ? ReadHead() : ReadBody();
}

Request RequestParser::TakeRequest() {
    Request request = std::move(_request);
    // A moved-from request has unspecified contents, so a fresh one replaces it. _input is left
    // alone, as it may already hold the start of the next request.
    _request = Request();
    _stage = Stage::Head;
    _expectContinue = false;
    return request;
}

RequestParser::Outcome RequestParser::ReadHead() {
    // Empty lines before a request are allowed and skipped.
    while (_input.starts_with("\r\n"))
        _input.erase(0, 2);
    const auto end = _input.find("\r\n\r\n");
    if (end == std::string::npos) {
        // Without a line end yet, all that is buffered belongs to the request line, so an overlong
        // one gets the more exact 414 instead of 431.
        if (_input.find("\r\n") == std::string::npos && _input.size() > MaxTargetBytes)
            return Refuse(414, "the request line is too long");
        if (_input.size() > _limits.maxHeadBytes)
            return Refuse(431, "the request's head is too large");
        return Outcome::NeedMore;
    }
    // A head that arrives complete in one piece skips the size test above, so it is measured here
    // too, including its closing blank line.
    if (end + 4 > _limits.maxHeadBytes)
        return Refuse(431, "the request's head is too large");
    // The view keeps the last line's CRLF but not the blank line, so each line ends the same way
    // for nextLine. For "GET / HTTP/1.1" and no headers, end is 14, head is 16 bytes and _consumed
    // becomes 18.
    const std::string_view head(_input.data(), end + 2);
    _consumed = end + 4;

    std::string_view rest = head;
    auto nextLine = [&rest]() -> std::optional<std::string_view> {
        const auto crlf = rest.find("\r\n");
        if (crlf == std::string_view::npos)
            return std::nullopt;
        const std::string_view line = rest.substr(0, crlf);
        rest.remove_prefix(crlf + 2);
        return line;
    };
    auto hasControl = [](std::string_view text) {
        return std::ranges::any_of(text, [](char c) {
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and count as control characters. A lone CR or LF is caught here, since lines are
            // split only at CRLF.
            return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
        });
    };

    // Dereferencing is sound because head ends in CRLF, and the line is not empty because leading
    // blank lines were removed.
    const std::string_view requestLine = *nextLine();
    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string_view::npos || firstSpace == lastSpace || hasControl(requestLine))
        return Refuse(400, "the request line is malformed");
    const std::string_view method = requestLine.substr(0, firstSpace);
    // Splitting at the first and last space leaves any extra space inside the target, where the
    // check below refuses it: "GET /a b HTTP/1.1" has the target "/a b".
    const std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    const std::string_view version = requestLine.substr(lastSpace + 1);
    if (method.empty() || method.size() > 16 ||
        !std::ranges::all_of(method, [](char c) { return c >= 'A' && c <= 'Z'; }))
        return Refuse(400, "the request line is malformed");
    if (target.size() > MaxTargetBytes)
        return Refuse(414, "the request line is too long");
    if (!target.starts_with('/') || target.find(' ') != std::string_view::npos)
        return Refuse(400, "the request's target must be a path");
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return version.starts_with("HTTP/") ? Refuse(505, "only HTTP/1.1 and HTTP/1.0 are spoken")
                                            : Refuse(400, "the request line is malformed");

    _request = Request();
    _request.method = method;
    const auto question = target.find('?');
    _request.path = target.substr(0, question);
    if (question != std::string_view::npos)
        _request.query = target.substr(question + 1);
    while (auto line = nextLine()) {
        if (line->empty())
            break;
        if (line->front() == ' ' || line->front() == '\t')
            return Refuse(400, "folded header lines are not taken");
        const auto colon = line->find(':');
        // A space is not a token character, so "Host : x" is refused as well.
        if (colon == std::string_view::npos || colon == 0 ||
            !std::ranges::all_of(line->substr(0, colon), IsTokenChar))
            return Refuse(400, "a header line is malformed");
        const std::string_view value = TrimmedSpace(line->substr(colon + 1));
        if (hasControl(value))
            return Refuse(400, "a header line is malformed");
        // Tested before adding, so exactly maxHeaders headers are accepted and the next one is
        // refused.
        if (_request.headers.size() == _limits.maxHeaders)
            return Refuse(431, "the request has too many headers");
        _request.headers.emplace_back(Lowered(line->substr(0, colon)), std::string(value));
    }

    const bool http10 = version == "HTTP/1.0";
    std::optional<std::size_t> contentLength;
    std::string transferCoding;
    // HTTP/1.1 connections persist unless told otherwise, while HTTP/1.0 ones close unless
    // keep-alive is asked for. Within one Connection value, "close" wins over "keep-alive".
    _request.keepAlive = !http10;
    for (const auto& [name, value] : _request.headers) {
        if (name == "connection") {
            if (HasToken(value, "close"))
                _request.keepAlive = false;
            else if (http10 && HasToken(value, "keep-alive"))
                _request.keepAlive = true;
        } else if (name == "content-length") {
            std::size_t length = 0;
            // The number must span the whole value, so "+5", "5, 5" and a number too large for
            // size_t are refused. Repeated headers pass only if they agree, because two lengths
            // would leave the end of the body ambiguous.
            const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
                (contentLength && *contentLength != length))
                return Refuse(400, "the Content-Length is malformed");
            contentLength = length;
        } else if (name == "transfer-encoding") {
            // Repeated headers are joined into one list, so "gzip" followed by "chunked" becomes
            // "gzip,chunked" and is answered 501 instead of being read as plain chunked.
            if (!transferCoding.empty())
                transferCoding += ',';
            transferCoding += Lowered(value);
        } else if (name == "content-encoding") {
            if (Lowered(value) != "identity")
                return Refuse(415, "request bodies are taken without a content coding");
        } else if (name == "expect") {
            if (Lowered(value) != "100-continue")
                return Refuse(417, "only \"Expect: 100-continue\" is understood");
            _expectContinue = true;
        }
    }
    if (!transferCoding.empty()) {
        // The two frame the body differently, and a proxy that picked the other one would disagree
        // about where the next request starts. Even a length of 0 counts.
        if (contentLength)
            return Refuse(400, "a request may not have both a Content-Length and a transfer coding");
        if (transferCoding != "chunked")
            return Refuse(501, "only the chunked transfer coding is understood");
        _stage = Stage::ChunkSize;
    } else if (contentLength && *contentLength > 0) {
        // Checked before the reserve, so a declared length cannot make the parser allocate more
        // than the limit.
        if (*contentLength > _limits.maxBodyBytes)
            return Refuse(413, "the request body is larger than the " +
                                   std::to_string(_limits.maxBodyBytes) + " bytes allowed");
        _remaining = *contentLength;
        _request.body.reserve(*contentLength);
        _stage = Stage::FixedBody;
    } else {
        // With no body to wait for, there is nothing to tell the client to continue with. _stage
        // stays Head.
        _expectContinue = false;
        return Outcome::Complete;
    }
    _trailerBytes = 0;
    // Body bytes may have come along with the head, so they are read at once, from _consumed on.
    return ReadBody();
}

RequestParser::Outcome RequestParser::ReadBody() {
    for (;;) {
        // Recomputed on each pass, since the previous stage has moved _consumed.
        const std::string_view available = std::string_view(_input).substr(_consumed);
        switch (_stage) {
            case Stage::Head:
                return Outcome::Complete;
            case Stage::FixedBody:
            case Stage::ChunkData: {
                // Takes what has arrived, up to the end of the body or chunk. With 10 bytes
                // remaining and 4 available, 4 are appended and the next call resumes at 6.
                const std::size_t taken = std::min(available.size(), _remaining);
                _request.body.append(available.substr(0, taken));
                _consumed += taken;
                _remaining -= taken;
                if (_remaining > 0)
                    return Outcome::NeedMore;
                if (_stage == Stage::FixedBody) {
                    _stage = Stage::Head;
                    return Outcome::Complete;
                }
                _stage = Stage::ChunkEnd;
                break;
            }
            case Stage::ChunkEnd:
                if (available.size() < 2)
                    return Outcome::NeedMore;
                if (!available.starts_with("\r\n"))
                    return Refuse(400, "a chunk does not end where its size says");
                _consumed += 2;
                _stage = Stage::ChunkSize;
                break;
            case Stage::ChunkSize: {
                const auto crlf = available.find("\r\n");
                if (crlf == std::string_view::npos)
                    return available.size() > MaxChunkLineBytes
                               ? Refuse(400, "a chunk size line is too long")
                               : Outcome::NeedMore;
                if (crlf > MaxChunkLineBytes)
                    return Refuse(400, "a chunk size line is too long");
                const std::string_view line = available.substr(0, crlf);
                std::size_t digits = 0, size = 0;
                while (digits < line.size() && HexDigit(line[digits]) >= 0) {
                    // Fifteen hex digits are 60 bits, so the size cannot overflow a 64-bit size_t.
                    // A sixteenth digit is refused even if the leading ones are zeros.
                    if (digits == 15)
                        return Refuse(400, "a chunk size is malformed");
                    size = size * 16 + static_cast<std::size_t>(HexDigit(line[digits]));
                    ++digits;
                }
                // Anything after ";" is a chunk extension and is ignored: "1a;x=y" is a chunk of 1
                // * 16 + 10 = 26 bytes.
                const std::string_view after = TrimmedSpace(line.substr(digits));
                if (digits == 0 || !(after.empty() || after.front() == ';'))
                    return Refuse(400, "a chunk size is malformed");
                // Every chunk passes this test before its data is read, so the body never exceeds
                // the limit and the subtraction cannot wrap. With a limit of 1000 and 900 bytes
                // held, a chunk of 100 fits and one of 101 is refused.
                if (size > _limits.maxBodyBytes - _request.body.size())
                    return Refuse(413, "the request body is larger than the " +
                                           std::to_string(_limits.maxBodyBytes) + " bytes allowed");
                _consumed += crlf + 2;
                _remaining = size;
                _stage = size == 0 ? Stage::Trailers : Stage::ChunkData;
                break;
            }
            case Stage::Trailers: {
                const auto crlf = available.find("\r\n");
                // Trailer lines are counted and dropped, not added to the headers. An unfinished
                // line is measured here but joins _trailerBytes only once complete, as it will be
                // seen again on the next call.
                const std::size_t seen = crlf == std::string_view::npos ? available.size() : crlf + 2;
                if (_trailerBytes + seen > MaxTrailerBytes)
                    return Refuse(431, "the request's trailers are too large");
                if (crlf == std::string_view::npos)
                    return Outcome::NeedMore;
                _consumed += seen;
                _trailerBytes += seen;
                // An empty line ends the trailers and the request. It is also what directly
                // follows the zero-size chunk when there are no trailers.
                if (crlf == 0) {
                    _stage = Stage::Head;
                    return Outcome::Complete;
                }
                break;
            }
        }
    }
}

}  // namespace server::http
