/*
 * Serves HTTP from one epoll thread that owns every connection, and a set of worker threads that
 * run the handler. Bytes read go to a connection's parser; a complete request is answered at once
 * or put on a bounded job queue, and a worker sends the serialized answer back through a second
 * queue. An eventfd wakes the loop for answers and for a stop, while a futex count wakes workers
 * for jobs. Workers never touch a connection, so the table, the counters and the log need no lock.
 * Bind may be called ahead of Run to learn the port; otherwise Run does it.
 */
#include "server/HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <linux/futex.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/BoundedQueue.h"

namespace server::http {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t ListenerTag = 0;
constexpr std::uint64_t WakeTag = 1;
// Connection tags start above the two fixed ones, so the low half of a tag alone tells a
// connection from the listener and the eventfd.
constexpr std::uint64_t FirstConnectionTag = 2;
constexpr std::size_t ReadChunkBytes = 64 * 1024;
// Both the longest wait in epoll and the gap between deadline scans, so timeouts fire even with no
// traffic, at a coarseness of about 50 ms.
constexpr auto ScanInterval = std::chrono::milliseconds(50);
constexpr auto LingerTime = std::chrono::seconds(2);
constexpr std::size_t MaxLingerBytes = 8 * 1024 * 1024;

// An IPv4 client seen through an IPv6 socket is written as plain IPv4, taken from the last four of
// the sixteen bytes. The text is the key for the per-address count and the trusted proxy lookup,
// so one client must not have two spellings. A family other than these two gives an empty text.
std::string AddressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto& six = reinterpret_cast<const sockaddr_in6&>(address);
        if (IN6_IS_ADDR_V4MAPPED(&six.sin6_addr))
            inet_ntop(AF_INET, &six.sin6_addr.s6_addr[12], text, sizeof text);
        else
            inet_ntop(AF_INET6, &six.sin6_addr, text, sizeof text);
    }
    return text;
}

// The last address a trusted proxy put in X-Forwarded-For: the one it saw itself.
std::string ForwardedClient(const Request& request, const std::string& proxy) {
    const auto forwarded = request.Header("x-forwarded-for");
    if (!forwarded)
        return proxy;
    std::string_view last = *forwarded;
    // For "x, y " the view becomes " y " here and "y" after the trimming below. For "x," nothing
    // is left, and the proxy's own address is used.
    if (const auto comma = last.rfind(','); comma != std::string_view::npos)
        last.remove_prefix(comma + 1);
    while (!last.empty() && last.front() == ' ')
        last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ')
        last.remove_suffix(1);
    return last.empty() ? proxy : std::string(last);
}

// Tells sleeping workers that a job came: a count the front moves on, which a worker that
// found nothing to do waits on in the kernel. It neither spins nor takes a lock.
class WorkSignal {
public:
    std::uint32_t Seen() const { return _count.load(); }
    void Notify() {
        _count.fetch_add(1);
        if (_sleepers.load() > 0)
            Futex(FUTEX_WAKE_PRIVATE, 1);
    }
    void NotifyAll() {
        _count.fetch_add(1);
        Futex(FUTEX_WAKE_PRIVATE, INT32_MAX);
    }
    // Sleeps unless the count has moved on from `seen`.
    void Wait(std::uint32_t seen) {
        // May return without a job being there, so the caller has to look at the queue again.
        _sleepers.fetch_add(1);
        Futex(FUTEX_WAIT_PRIVATE, static_cast<int>(seen));
        _sleepers.fetch_sub(1);
    }

private:
    void Futex(int operation, int value) {
        ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&_count), operation, value, nullptr, nullptr, 0);
    }

    // The futex call works on a plain 32-bit word, so the cast of the atomic's address needs the
    // two to have the same size.
    static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));
    std::atomic<std::uint32_t> _count{0};
    std::atomic<int> _sleepers{0};
};

// Reads errno, so it belongs directly after the failed call, before another can overwrite it.
std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

// Everything but the two queues, the work signal, the atomics, the eventfd and the handler belongs
// to the thread in Run. Code called from a worker or from Stop must keep to those.
class Front::Loop {
public:
    Loop(FrontSettings settings, Handler handler, Admission admission, std::ostream& log)
        : _settings(std::move(settings)),
          _handler(std::move(handler)),
          _admission(std::move(admission)),
          _log(log),
          _jobs(_settings.queueCapacity),
          _answers(2 * (_settings.queueCapacity + _settings.workers)) {
        _epoll = ::epoll_create1(EPOLL_CLOEXEC);
        _wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        _spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (_epoll < 0 || _wake < 0)
            throw SystemError("Cannot start the server's event loop");
        Watch(_wake, WakeTag, EPOLLIN);
    }

    ~Loop() {
        for (Connection& connection : _connections)
            if (connection.fd >= 0)
                ::close(connection.fd);
        for (int fd : {_listener, _wake, _epoll, _spare})
            if (fd >= 0)
                ::close(fd);
    }

    int Bind();
    void Run();
    void Stop() {
        _stopRequested.store(true);
        Wake();
    }

private:
    // Lingering: a refused request's answer is out and the connection half-closed; what the
    // client still sends is read and dropped for a moment, so that closing does not reset
    // the connection before the client has read why.
    enum class State { Reading, Queued, Writing, Lingering };

    // One entry of the slot table, reused for later clients. Only the generation carries over from
    // one client to the next; Admit resets the rest.
    struct Connection {
        int fd = -1;
        std::uint32_t generation = 0;
        std::string address;
        bool proxy = false;
        std::optional<RequestParser> parser;
        State state = State::Reading;
        // What it limits depends on the state: waiting for a request, reading its head, reading
        // its body, sending the answer or lingering. It is not looked at while the request is
        // queued.
        Clock::time_point deadline;
        std::optional<Clock::time_point> requestStart;  // its first byte
        bool headRead = false;
        std::string output;
        std::size_t written = 0;
        bool closeAfterWrite = false;
        bool lingerAfterWrite = false;
        std::size_t lingered = 0;  // bytes dropped
        std::size_t served = 0;
        // This connection's share of the loop's total, kept so that Hold and Close can take
        // exactly that amount off again.
        std::size_t held = 0;  // of the buffered bytes budget
        // For the log line of the request being answered.
        std::string method, path;
        int status = 0;
        bool logged = false;
        Clock::time_point answeredFrom;
    };

    // The slot alone is enough to find the connection again: a queued connection is not closed
    // while the loop runs, so its slot cannot pass to another client before the answer is back.
    struct Job {
        std::uint32_t slot = 0;
        bool close = false;
        Request request;
    };

    struct Done {
        std::uint32_t slot = 0;
        bool close = false;
        int status = 0;
        std::string bytes;
    };

    void Watch(int fd, std::uint64_t tag, std::uint32_t events) {
        epoll_event event{};
        event.events = events;
        event.data.u64 = tag;
        if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event) != 0)
            throw SystemError("Cannot watch a socket");
    }

    void Wake() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(_wake, &one, sizeof one);
    }

    // Slot 3 in generation 1 gives 1 in the high half and 5 in the low half; Run takes 2 off the
    // low half to get slot 3 back.
    static std::uint64_t TagOf(std::uint32_t slot, std::uint32_t generation) {
        return (std::uint64_t(generation) << 32) | (slot + FirstConnectionTag);
    }

    void AcceptAll();
    void Admit(int fd, const sockaddr_storage& address);
    void Close(std::uint32_t slot);
    void Pump(std::uint32_t slot);
    // Each answers whether the connection is still open.
    bool Flush(Connection& connection, std::uint32_t slot);
    bool Dispatch(Connection& connection, std::uint32_t slot);
    void Respond(Connection& connection, const Response& response, bool close);
    void StartWriting(Connection& connection, std::string bytes, int status, bool close);
    void TakeAnswers();
    void Expire(Clock::time_point now);
    void Hold(Connection& connection);
    void BeginStop();
    void WriteLog();
    void WorkerLoop(std::size_t worker);

    // Declared before the queues because their capacities are computed from it, and members are
    // initialised in order of declaration.
    FrontSettings _settings;
    Handler _handler;
    Admission _admission;
    std::ostream& _log;
    std::ostringstream _pendingLog;

    int _epoll = -1;
    int _wake = -1;
    int _listener = -1;
    int _spare = -1;  // given up to accept and drop a connection when no descriptor is left

    std::vector<Connection> _connections;  // by slot
    std::vector<std::uint32_t> _freeSlots;
    std::size_t _open = 0;
    // Open connections by client address. An entry goes when its count reaches zero, so the map
    // does not grow with every address ever seen.
    std::unordered_map<std::string, std::size_t> _perAddress;
    std::size_t _held = 0;
    std::vector<char> _readBuffer = std::vector<char>(ReadChunkBytes);

    BoundedQueue<Job> _jobs;
    // Twice the jobs that can be queued or in hand: a capacity of 100 with 4 workers asks for 208
    // places.
    BoundedQueue<Done> _answers;
    WorkSignal _jobsWaiting;
    // Set by the first worker to wake the loop and cleared by the loop, so a burst of answers
    // costs one eventfd write rather than one each.
    std::atomic<bool> _wakePending{false};
    std::atomic<bool> _stopRequested{false};
    std::atomic<bool> _workersStop{false};
    bool _stopping = false;
    Clock::time_point _stopDeadline;
    std::size_t _inWorkers = 0;  // connections whose request a worker has or will have
};

// Returns the port really bound, asked back from the socket: with port 0 in the settings the
// kernel picks one, and this is how the caller learns it. Only the first address found is tried.
int Front::Loop::Bind() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(_settings.port);
    if (::getaddrinfo(_settings.host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
        throw std::runtime_error("Cannot listen on " + _settings.host + ": not an address");
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, &freeaddrinfo);
    _listener = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    // SO_REUSEADDR lets a restarted server take the port while connections of the previous run are
    // still in TIME_WAIT.
    if (_listener < 0 || ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
        ::bind(_listener, found->ai_addr, found->ai_addrlen) != 0 || ::listen(_listener, SOMAXCONN) != 0)
        throw SystemError("Cannot listen on " + _settings.host + ":" + port);
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(_listener, reinterpret_cast<sockaddr*>(&bound), &length);
    Watch(_listener, ListenerTag, EPOLLIN);
    return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(bound).sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in&>(bound).sin_port);
}

void Front::Loop::Run() {
    if (_listener < 0)
        Bind();
    std::vector<std::thread> workers;
    for (std::size_t worker = 0; worker < _settings.workers; ++worker)
        workers.emplace_back([this, worker] { WorkerLoop(worker); });

    std::vector<epoll_event> events(256);
    auto nextScan = Clock::now() + ScanInterval;
    for (;;) {
        // On an interrupted wait the result is -1, the loop over events runs zero times and the
        // rest of the pass goes on as usual.
        const int ready = ::epoll_wait(_epoll, events.data(), static_cast<int>(events.size()),
                                       static_cast<int>(ScanInterval.count()));
        for (int i = 0; i < ready; ++i) {
            const std::uint64_t tag = events[static_cast<std::size_t>(i)].data.u64;
            if (tag == ListenerTag) {
                AcceptAll();
            } else if (tag == WakeTag) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t read = ::read(_wake, &count, sizeof count);
                // Cleared before TakeAnswers drains the queue. A worker that still found the flag
                // set had already pushed its answer, so the drain below picks it up; clearing
                // after the drain could leave an answer lying until the next pass.
                _wakePending.store(false);
            } else {
                const auto slot = static_cast<std::uint32_t>((tag & 0xffffffffu) - FirstConnectionTag);
                // An earlier event of the same batch may have closed this connection, and an
                // accept may have given its slot to a new client. The generation then differs and
                // the stale event is dropped.
                if (slot < _connections.size() && _connections[slot].fd >= 0 &&
                    _connections[slot].generation == static_cast<std::uint32_t>(tag >> 32))
                    Pump(slot);
            }
        }
        TakeAnswers();
        const auto now = Clock::now();
        if (now >= nextScan) {
            Expire(now);
            nextScan = now + ScanInterval;
        }
        if (_stopRequested.load() && !_stopping)
            BeginStop();
        // Leaves once no connection is open and no job is out, or at the deadline even if some
        // remain; the destructor closes those.
        if (_stopping && ((_inWorkers == 0 && _open == 0) || now >= _stopDeadline))
            break;
    }

    // The flag is set before the count moves. A worker that missed the flag still holds the old
    // count, so its wait returns at once and it looks again.
    _workersStop.store(true);
    _jobsWaiting.NotifyAll();
    for (std::thread& worker : workers)
        worker.join();
}

void Front::Loop::WriteLog() {
    _log << _pendingLog.str() << std::flush;
    _pendingLog.str({});
}

// Runs once, on the loop thread. Queued and writing connections stay open, and requests dispatched
// from now on are answered with a close.
void Front::Loop::BeginStop() {
    _stopping = true;
    _stopDeadline = Clock::now() + _settings.requestTimeout;
    if (_listener >= 0) {
        ::close(_listener);
        _listener = -1;
    }
    // Connections waiting for a request are closed; those with one under way finish it.
    for (std::uint32_t slot = 0; slot < _connections.size(); ++slot) {
        const Connection& connection = _connections[slot];
        if (connection.fd >= 0 && (connection.state == State::Lingering ||
                                   (connection.state == State::Reading && !connection.requestStart)))
            Close(slot);
    }
}

void Front::Loop::AcceptAll() {
    // A bounded round, so a flood of connections cannot keep the loop from the others; the
    // listener stays ready for the next.
    for (int round = 0; round < 256; ++round) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd = ::accept4(_listener, reinterpret_cast<sockaddr*>(&address), &length,
                                 SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            Admit(fd, address);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if ((errno == EMFILE || errno == ENFILE) && _spare >= 0) {
            // No descriptor left: take the connection on the spare one and drop it, so the
            // listener does not stay ready for ever.
            ::close(_spare);
            const int dropped = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (dropped >= 0)
                ::close(dropped);
            // If this fails the spare is -1, and the next lack of descriptors ends the round
            // instead.
            _spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            continue;
        }
        return;  // EAGAIN, or a failure the next round may not have
    }
}

void Front::Loop::Admit(int fd, const sockaddr_storage& peer) {
    std::string address = AddressText(peer);
    const bool proxy = _settings.trustedProxies.contains(address);
    // The lookup creates a zero entry for a new address, which is why the refusal below has to
    // erase it again. The reference stays valid until the count is raised further down.
    std::size_t& fromAddress = _perAddress[address];
    // A trusted proxy carries many clients on one address, so it is exempt from the per-address
    // limit, but not from the total.
    if (_stopping || _open >= _settings.maxConnections ||
        (!proxy && fromAddress >= _settings.maxConnectionsPerAddress)) {
        if (fromAddress == 0)
            _perAddress.erase(address);
        ::close(fd);
        return;
    }
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);

    std::uint32_t slot;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_connections.size());
        _connections.emplace_back();
    }
    Connection& connection = _connections[slot];
    // Read before the record is reset, since the reset would put it back to 0 and let old events
    // match the new client.
    const std::uint32_t generation = connection.generation + 1;
    connection = Connection();
    connection.fd = fd;
    connection.generation = generation;
    connection.address = std::move(address);
    connection.proxy = proxy;
    connection.parser.emplace(_settings.limits);
    connection.deadline = Clock::now() + _settings.headTimeout;
    ++fromAddress;
    ++_open;
    epoll_event event{};
    // Edge-triggered, for reading and writing at once: an event comes only when readiness changes.
    // Pump therefore has to go on until the socket would block, or data could sit unread with no
    // further event to announce it.
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    event.data.u64 = TagOf(slot, generation);
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &event) != 0) {
        Close(slot);
        return;
    }
    Pump(slot);
}

// Gives back all the connection counted for: buffered bytes, its address's count and the slot. A
// second call does nothing. The parser is destroyed here, so a caller must not go on using the
// connection afterwards.
void Front::Loop::Close(std::uint32_t slot) {
    Connection& connection = _connections[slot];
    if (connection.fd < 0)
        return;
    ::close(connection.fd);
    connection.fd = -1;
    _held -= connection.held;
    connection.held = 0;
    connection.parser.reset();
    connection.output = std::string();
    if (auto found = _perAddress.find(connection.address); found != _perAddress.end() && --found->second == 0)
        _perAddress.erase(found);
    --_open;
    _freeSlots.push_back(slot);
}

// Replaces the connection's old share of the total with its present one: with a total of 1000 and
// a share going from 300 to 500, the total becomes 1200. It has to follow each step that changes
// what the parser holds.
void Front::Loop::Hold(Connection& connection) {
    const std::size_t held = connection.parser->HeldBytes();
    _held = _held - connection.held + held;
    connection.held = held;
}

// Moves the connection on as far as it can go without waiting: writes what is to be
// written, reads and parses what came, and queues each complete request.
void Front::Loop::Pump(std::uint32_t slot) {
    Connection& connection = _connections[slot];
    for (;;) {
        // Events that come meanwhile are ignored. Nothing is lost, because TakeAnswers pumps the
        // connection again, which reads until the socket would block.
        if (connection.state == State::Queued)
            return;
        if (connection.state == State::Lingering) {
            const ssize_t got = ::recv(connection.fd, _readBuffer.data(), _readBuffer.size(), 0);
            if (got > 0 && (connection.lingered += static_cast<std::size_t>(got)) <= MaxLingerBytes)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                return;
            Close(slot);
            return;
        }
        if (connection.state == State::Writing) {
            if (!Flush(connection, slot) || connection.state == State::Writing)
                return;
            continue;
        }
        RequestParser& parser = *connection.parser;
        // Asked before reading, because a client may send several requests at once and the next
        // may already be in the buffer, with no new event to come for it.
        const RequestParser::Outcome outcome = parser.Next();
        Hold(connection);
        if (outcome == RequestParser::Outcome::Complete) {
            if (!Dispatch(connection, slot))
                return;
            continue;
        }
        if (outcome == RequestParser::Outcome::Refused) {
            // One character, not a string: assigning a string here trips a false GCC 12
            // -Wrestrict alarm in optimised builds.
            connection.method.assign(1, '-');
            connection.path.assign(1, '-');
            connection.answeredFrom = Clock::now();
            Respond(connection, parser.RefusalResponse(), true);
            // Set after Respond, which clears it through StartWriting.
            connection.lingerAfterWrite = true;
            continue;
        }
        // More is needed: note how far the request is, then read.
        const auto now = Clock::now();
        if (!connection.requestStart && parser.InRequest()) {
            connection.requestStart = now;
            // The limits run from the first byte and are not extended by later ones, so sending
            // slowly gains no time. With 10 s for the head and 30 s for the request, a first byte
            // at 5 s sets the deadline to 15 s; a head complete at 8 s moves it to 35 s.
            connection.deadline = now + _settings.headTimeout;
        }
        if (connection.requestStart && !connection.headRead && parser.HeadRead()) {
            connection.headRead = true;
            connection.deadline = *connection.requestStart + _settings.requestTimeout;
            // Such a client holds its body back until told to go on. The line can be sent
            // directly, past the output buffer, since no answer is pending in this state.
            if (parser.WantsContinue()) {
                static constexpr std::string_view Continue = "HTTP/1.1 100 Continue\r\n\r\n";
                [[maybe_unused]] const ssize_t sent =
                    ::send(connection.fd, Continue.data(), Continue.size(), MSG_NOSIGNAL);
                parser.ContinueSent();
            }
        }
        // Falls on whichever connection needs more bytes while the total is over budget, not on
        // the largest holder. Idle connections are spared. The check comes before the read, so one
        // more chunk can take the total past the limit.
        if (connection.requestStart && _held > _settings.maxBufferedBytes) {
            connection.answeredFrom = now;
            Respond(connection,
                   Refusal(503, "Unavailable", "the server is busy: try again shortly"), true);
            connection.lingerAfterWrite = true;
            continue;
        }
        const ssize_t got = ::recv(connection.fd, _readBuffer.data(), _readBuffer.size(), 0);
        if (got > 0) {
            parser.Feed(std::string_view(_readBuffer.data(), static_cast<std::size_t>(got)));
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got < 0 && errno == EINTR)
            continue;
        Close(slot);  // the client left, or the connection broke
        return;
    }
}

// Ends in one of three ways: an answer from the admission check, a 503 when the job queue is full,
// or the request queued for a worker. The first two leave the connection writing, and Pump sends
// the answer on its next turn.
bool Front::Loop::Dispatch(Connection& connection, std::uint32_t slot) {
    Request request = connection.parser->TakeRequest();
    Hold(connection);
    request.clientAddress =
        connection.proxy ? ForwardedClient(request, connection.address) : connection.address;
    ++connection.served;
    // The request was just counted, so with a limit of 100 the hundredth answer is the one that
    // closes.
    const bool close = !request.keepAlive || _stopping ||
                       connection.served >= _settings.maxRequestsPerConnection;
    // Copied for the log now, because the request is moved into the job below.
    connection.method = request.method;
    connection.path = request.path;
    connection.answeredFrom = Clock::now();
    connection.requestStart.reset();
    connection.headRead = false;
    // Runs on the loop thread, so a slow check holds up every connection. With no check set, all
    // requests pass.
    if (auto answer = _admission ? _admission(request) : std::nullopt) {
        Respond(connection, *answer, close);
        return true;
    }
    Job job{slot, close, std::move(request)};
    if (!_jobs.TryPush(job)) {
        Response busy = Refusal(503, "Unavailable", "the server is busy: try again shortly");
        busy.headers.emplace_back("Retry-After", "1");
        Respond(connection, busy, close);
        return true;
    }
    // A worker may already have the job by now. That does no harm, as its answer is taken only by
    // this same thread, after these lines have run.
    connection.state = State::Queued;
    ++_inWorkers;
    _jobsWaiting.Notify();
    return true;
}

void Front::Loop::Respond(Connection& connection, const Response& response, bool close) {
    StartWriting(connection, Serialized(response, close), response.status, close);
}

// Only prepares the answer; nothing is sent until Pump runs, so each caller has to see that it
// does. The whole answer must be out within the request timeout.
void Front::Loop::StartWriting(Connection& connection, std::string bytes, int status, bool close) {
    connection.output = std::move(bytes);
    connection.written = 0;
    connection.status = status;
    connection.closeAfterWrite = close;
    connection.lingerAfterWrite = false;
    connection.logged = false;
    connection.state = State::Writing;
    connection.deadline = Clock::now() + _settings.requestTimeout;
}

bool Front::Loop::Flush(Connection& connection, std::uint32_t slot) {
    // Flush is entered again each time a full socket drains, and the flag keeps that to one log
    // line. The time covers the wait in the queue and the handler, not the sending.
    if (!connection.logged) {
        connection.logged = true;
        // Logged before the answer goes out: whoever got the answer finds the line.
        const double milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - connection.answeredFrom).count();
        _pendingLog << connection.method << ' ' << connection.path << ' ' << connection.status << ' '
                    << std::fixed << std::setprecision(3) << milliseconds << " ms\n";
        WriteLog();
    }
    while (connection.written < connection.output.size()) {
        const ssize_t sent = ::send(connection.fd, connection.output.data() + connection.written,
                                    connection.output.size() - connection.written, MSG_NOSIGNAL);
        if (sent > 0) {
            // If 60,000 of 100,000 bytes are taken and the socket is then full, the next writable
            // event resumes at byte 60,000.
            connection.written += static_cast<std::size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else {
            Close(slot);
            return false;
        }
    }
    // Tested before closeAfterWrite, which is also set on refusals and would close at once.
    if (connection.lingerAfterWrite) {
        ::shutdown(connection.fd, SHUT_WR);
        connection.state = State::Lingering;
        connection.deadline = Clock::now() + LingerTime;
        return true;
    }
    if (connection.closeAfterWrite) {
        Close(slot);
        return false;
    }
    connection.output.clear();
    connection.written = 0;
    connection.state = State::Reading;
    connection.deadline = Clock::now() + _settings.headTimeout;
    return true;
}

// Run on each pass of the loop. StartWriting takes the connection out of Queued, without which
// Pump would return at once.
void Front::Loop::TakeAnswers() {
    while (auto done = _answers.TryPop()) {
        --_inWorkers;
        StartWriting(_connections[done->slot], std::move(done->bytes), done->status, done->close);
        Pump(done->slot);
    }
}

void Front::Loop::Expire(Clock::time_point now) {
    for (std::uint32_t slot = 0; slot < _connections.size(); ++slot) {
        const Connection& connection = _connections[slot];
        // A queued connection is left alone however long the handler takes: closing it would free
        // the slot its answer is still addressed to. The others are closed without an answer.
        if (connection.fd >= 0 && connection.state != State::Queued && now >= connection.deadline)
            Close(slot);
    }
}

void Front::Loop::WorkerLoop(std::size_t worker) {
    for (;;) {
        // Read before the queue is tried. If the count was 7, the queue was empty and a job then
        // came, the count is 8 and the wait on 7 returns at once. Read after the try, it would be
        // 8 already, and the worker would sleep with a job waiting.
        const std::uint32_t seen = _jobsWaiting.Seen();
        std::optional<Job> job = _jobs.TryPop();
        if (!job) {
            // Looked at only when the queue is empty, so jobs already queued are still run before
            // a worker ends.
            if (_workersStop.load())
                return;
            _jobsWaiting.Wait(seen);
            continue;
        }
        Response response;
        try {
            // Called from several threads at a time; the worker number, from 0 up, differs between
            // them and can pick a resource of its own for each.
            response = _handler(job->request, worker);
        } catch (const std::exception&) {
            response = Refusal(500, "Internal", "the server failed");
        }
        // Serialized here rather than on the loop thread, which then has only to send the bytes.
        Done done{job->slot, job->close, response.status, Serialized(response, job->close)};
        while (!_answers.TryPush(done))
            std::this_thread::yield();
        // Comes after the push, so that a loop woken by it finds the answer in the queue.
        if (!_wakePending.exchange(true))
            Wake();
    }
}

Front::Front(FrontSettings settings, Handler handler, Admission admission, std::ostream& log)
    : _loop(std::make_unique<Loop>(std::move(settings), std::move(handler), std::move(admission), log)) {}

// Defined here, where Loop is a complete type, as destroying the unique_ptr to it requires.
Front::~Front() = default;

int Front::Bind() {
    return _loop->Bind();
}

void Front::Run() {
    _loop->Run();
}

// Returns at once; Run comes back later, when open requests are done or the stop deadline has
// passed.
void Front::Stop() {
    _loop->Stop();
}

}  // namespace server::http
