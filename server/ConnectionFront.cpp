// The connection stage.
#include "ConnectionFront.h"

#include "AnswerHold.h"
#include "ConnectionStream.h"
#include "RequestFraming.h"
#include "ServerLog.h"
#include "TlsContext.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace quenvar {
namespace {

// Runs an epoll loop on the thread that calls run(): it accepts connections, reads requests and
// sends answers, while worker threads call the answer function. One side owns a connection at a
// time: dispatch() moves it from held_ to work_, a worker answers it, giveBack() puts it in
// returned_ and takeReturned() brings it back to held_. While the loop runs, it alone touches
// held_, the epoll registrations and the address counts; queueMutex_ guards the queues and the
// number of held answers. bind() must succeed before run().
const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
// Both the longest epoll_wait and the spacing of expire(), so a connection can outlive its
// deadline by about 25 ms even on a quiet server.
constexpr int64_t kScanMs = 25;
constexpr int64_t kLogEveryMs = 10'000;

// Steady time, so a change of the wall clock neither closes connections early nor keeps them past
// their deadlines.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A failed epoll_create1 or eventfd is not reported here; run() finds the negative descriptor and
// returns false. A worker count of zero or less still gives one worker.
ConnectionFront::ConnectionFront(ConnectionLimits limits, int workers, const TlsContext* tls, Answer answer,
                                 std::string heldFailure)
    : limits_(limits), workerCount_(std::max(1, workers)), tls_(tls), answer_(std::move(answer)),
      heldFailure_(std::move(heldFailure)) {
    epoll_ = epoll_create1(EPOLL_CLOEXEC);
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epoll_ >= 0 && wake_ >= 0) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = wake_;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
    }
}

// The stop() below only asks and does not wait for the loop, whose descriptors are closed here, so
// run() must have returned before destruction.
ConnectionFront::~ConnectionFront() {
    stop();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        workersStop_ = true;
    }
    queueReady_.notify_all();
    for (auto& t : workers_)
        if (t.joinable()) t.join();
    held_.clear();
    work_.clear();
    returned_.clear();
    if (listener_ >= 0) ::close(listener_);
    if (wake_ >= 0) ::close(wake_);
    if (epoll_ >= 0) ::close(epoll_);
}

// An empty host means the wildcard address, and port 0 lets the system choose, which is why
// address and port are read back with getsockname(). Returns the bound port, or -1 with the reason
// in why.
int ConnectionFront::bind(const std::string& host, int port, std::string* why) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found); rc != 0) {
        if (why) *why = std::string("cannot resolve ") + host + ": " + gai_strerror(rc);
        return -1;
    }
    int fd = -1, err = 0;
    // The first resolved address that both binds and listens wins, so one call opens one listener
    // even when a name resolves to several addresses.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
            err = errno;
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        if (why) *why = std::string("cannot listen: ") + std::strerror(err);
        return -1;
    }
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len);
    const PeerAddress self = PeerAddress::from(reinterpret_cast<sockaddr*>(&local));
    localAddress_ = self.text;
    localPort_ = self.port;
    listener_ = fd;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listener_;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &ev);
    return localPort_;
}

// Blocks until stop() or an epoll failure; only the latter, or a missing descriptor, gives false.
// It serves once per object, since workersStop_ stays set afterwards.
bool ConnectionFront::run() {
    if (listener_ < 0 || epoll_ < 0 || wake_ < 0) return false;
    for (int i = 0; i < workerCount_; ++i) workers_.emplace_back([this] { work(); });
    epoll_event events[256];
    bool ok = true;
    while (!stopping_.load()) {
        const int n = epoll_wait(epoll_, events, 256, int(kScanMs));
        if (n < 0 && errno != EINTR) {
            ServerLog::line(std::string("connection stage: epoll failed: ") + std::strerror(errno));
            ok = false;
            break;
        }
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == listener_) {
                acceptAll();
            } else if (fd == wake_) {
                uint64_t value;
                // The descriptor is non-blocking, so this ends once it is empty. Drain, clear and
                // take must keep this order: with the flag cleared before the drain, a worker
                // could set it again and have its signal swallowed by the read, after which later
                // returns would see the flag set and not signal.
                while (::read(wake_, &value, sizeof value) > 0) {}
                wakePending_.store(false);
                takeReturned();
            } else if (auto it = held_.find(fd); it != held_.end()) {
                handle(*it->second, events[i].events);
            }
        }
        const int64_t now = nowMs();
        if (now - lastScan_ >= kScanMs) {
            lastScan_ = now;
            expire();
            logRefusals(now);
            ServerLog::flush();
        }
        // Ends the pause begun in acceptAll(); zero means the listener is being watched, so it is
        // added back once per pause.
        if (listenerPausedUntil_ && now >= listenerPausedUntil_) {
            listenerPausedUntil_ = 0;
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.fd = listener_;
            epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &ev);
        }
    }
    // Workers finish the request in hand; what they hand back is dropped with the rest.
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        workersStop_ = true;
        work_.clear();
    }
    queueReady_.notify_all();
    // Joined before the wait below, because a worker finishing its request can still raise
    // heldAnswers_.
    for (auto& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
    {
        std::unique_lock<std::mutex> lock(queueMutex_);
        // Callbacks chained on holds point to this object and use its queue, so run() may not
        // return before they have run. A hold that is taken but never settled would block here for
        // good.
        heldBack_.wait(lock, [&] { return heldAnswers_ == 0; });
    }
    returned_.clear();
    held_.clear();
    ServerLog::flush();
    // held_ was emptied without close(), which would have counted the connections down one by one.
    perAddress_.clear();
    total_ = 0;
    return ok;
}

// The flag is set before the write, so the woken loop finds it. Without the write the loop would
// still notice, but only when its 25 ms wait runs out.
void ConnectionFront::stop() {
    stopping_.store(true);
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wake_, &one, sizeof one);
    }
}

ConnectionFront::Counts ConnectionFront::counts() const {
    std::lock_guard<std::mutex> lock(countsMutex_);
    return counts_;
}

// Accepts until the non-blocking listener has nothing left. An interrupted call or a client that
// gave up in the backlog does not end the loop, as others may be waiting behind it.
void ConnectionFront::acceptAll() {
    for (;;) {
        sockaddr_storage address{};
        socklen_t len = sizeof address;
        const int fd = accept4(listener_, reinterpret_cast<sockaddr*>(&address), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: stop watching the listener for a moment rather
                // than spin on it; the backlog waits.
                epoll_ctl(epoll_, EPOLL_CTL_DEL, listener_, nullptr);
                listenerPausedUntil_ = nowMs() + 100;
            }
            return;
        }
        PeerAddress peer = PeerAddress::from(reinterpret_cast<sockaddr*>(&address));
        // The lookup creates a zero entry for a new address. The refusals below erase it again, so
        // the map holds only addresses with open connections.
        int& fromPeer = perAddress_[peer.key];
        const bool overTotal = total_ >= limits_.maxConnections;
        const bool overAddress = fromPeer >= limits_.maxPerAddress;
        if (overTotal || overAddress) {
            if (fromPeer == 0) perAddress_.erase(peer.key);
            ::close(fd);
            std::lock_guard<std::mutex> lock(countsMutex_);
            // A connection over both caps is counted once, under the total.
            ++(overTotal ? counts_.refusedTotal : counts_.refusedPerAddress);
            continue;
        }
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        SSL* ssl = nullptr;
        if (tls_ && !(ssl = tls_->session(fd))) {
            if (fromPeer == 0) perAddress_.erase(peer.key);
            ::close(fd);
            continue;
        }
        // Counted only once the TLS session exists, so the early exits above have nothing to take
        // back and close() undoes exactly one count.
        ++fromPeer;
        ++total_;
        {
            std::lock_guard<std::mutex> lock(countsMutex_);
            ++counts_.accepted;
        }
        auto c = std::make_unique<HttpConnection>(fd, std::move(peer), ssl, nowMs() + limits_.requestDeadlineMs);
        HttpConnection& ref = *c;
        held_[fd] = std::move(c);
        watch(ref);
    }
}

void ConnectionFront::handle(HttpConnection& c, uint32_t events) {
    switch (c.phase) {
    case HttpConnection::Phase::Handshake:
        switch (c.handshake()) {
        case HttpConnection::Io::Done:
            // Bytes that TLS has already taken off the socket raise no further epoll event, so
            // waiting for one here could stall a request that has already arrived.
            c.phase = HttpConnection::Phase::Reading;
            c.wantsWrite = false;
            readRequest(c);  // the first records may already be in
            return;
        case HttpConnection::Io::WantRead: c.wantsWrite = false; break;
        case HttpConnection::Io::WantWrite: c.wantsWrite = true; break;
        case HttpConnection::Io::Closed: close(c); return;
        }
        watch(c);
        return;
    case HttpConnection::Phase::Reading: readRequest(c); return;
    case HttpConnection::Phase::Writing: writeAnswer(c); return;
    case HttpConnection::Phase::Closing:
        if (c.drain() == HttpConnection::Io::Closed || (events & (EPOLLHUP | EPOLLERR))) close(c);
        return;
    // dispatch() takes a connection out of held_ as it enters this phase, so the loop finds none
    // to pass here.
    case HttpConnection::Phase::Answering: return;
    }
}

void ConnectionFront::readRequest(HttpConnection& c) {
    const size_t before = c.received.size();
    const auto io = c.receive(limits_.maxHeaderBytes + limits_.maxBodyBytes + 1024);
    // The first bytes after an idle spell swap the keep-alive deadline for the request deadline.
    // It is set once, not on each read, so a client sending byte by byte gains no time.
    if (c.idle && c.received.size() > before) {
        c.idle = false;
        c.deadlineMs = nowMs() + limits_.requestDeadlineMs;
    }
    // TLS may have to write before it can read on; the flag makes watch() ask for EPOLLOUT as
    // well.
    c.wantsWrite = io == HttpConnection::Io::WantWrite;
    evaluate(c, io == HttpConnection::Io::Closed);
}

// Decides what the received bytes allow: a complete request goes to a worker, and an incomplete
// one waits, unless the peer has closed. A peer that closes its sending side after a full request
// still gets its answer, then the connection ends. Bad or oversized input also goes to a worker,
// but closes afterwards because the start of a next request can no longer be trusted.
void ConnectionFront::evaluate(HttpConnection& c, bool peerClosed) {
    const RequestFrame frame = frameRequest(c.received, limits_.maxHeaderBytes, limits_.maxBodyBytes);
    switch (frame.state) {
    case RequestFrame::State::Complete: dispatch(c, frame.length, peerClosed); return;
    case RequestFrame::State::TooLarge:
    case RequestFrame::State::Bad: dispatch(c, frame.length, true); return;
    case RequestFrame::State::Incomplete: break;
    }
    if (peerClosed) {
        close(c);
        return;
    }
    if (c.received.size() >= limits_.maxHeaderBytes + limits_.maxBodyBytes + 1024) {
        // Cannot happen with a framing that bounds both parts; refuse rather than wait.
        dispatch(c, c.received.size(), true);
        return;
    }
    if (frame.expectsContinue && !c.sentContinue) {
        c.sentContinue = true;
        c.outgoing += kContinue;
        const auto io = c.flush();
        if (io == HttpConnection::Io::Closed) {
            close(c);
            return;
        }
        if (io == HttpConnection::Io::WantWrite) c.wantsWrite = true;
    }
    watch(c);
}

// Gives the connection away: once it is in work_ a worker may already be using it, so callers must
// not touch c after this returns. Being out of epoll and held_, it gets no events and no deadline
// from expire() while it is answered, but it still counts towards both caps.
void ConnectionFront::dispatch(HttpConnection& c, size_t length, bool closeAfter) {
    c.requestLength = length;
    c.closeAfterAnswer = closeAfter;
    c.phase = HttpConnection::Phase::Answering;
    c.queuedNs = nowNs();
    unwatch(c);
    auto it = held_.find(c.fd());
    Held owned = std::move(it->second);
    held_.erase(it);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work_.push_back(std::move(owned));
    }
    queueReady_.notify_one();
}

void ConnectionFront::work() {
    // A worker woken (its backup committed, a request queued) waits for the one running
    // to finish its request rather than preempting it: on few cores a short read is not
    // held up by each of the many workers one commit wakes at once. The connection
    // thread keeps the normal policy.
    sched_param normal{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &normal);
    for (;;) {
        Held c;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueReady_.wait(lock, [&] { return workersStop_ || !work_.empty(); });
            // Stopping wins over queued work, so requests not yet begun are not answered.
            if (workersStop_) return;
            c = std::move(work_.front());
            work_.pop_front();
        }
        queueWaits_.record(nowNs() - c->queuedNs);
        ConnectionStream stream(*c, localAddress_, localPort_);
        // outgoing may still hold unsent bytes from before this answer; pending marks where the
        // answer starts, so that it alone can be edited or cut off.
        const size_t pending = c->outgoing.size();
        bool closed = false;
        AnswerHold::Scope scope;
        try {
            answer_(stream, c->closeAfterAnswer, closed);
        } catch (const std::exception& e) {
            ServerLog::line(std::string("request failed: ") + e.what());
            // The exception ends this request, not the worker; whatever was already written is
            // still sent before the connection closes.
            closed = true;
        }
        // The connection stage has already told the client to go on with its body.
        if (c->sentContinue && c->outgoing.compare(pending, sizeof kContinue - 1, kContinue) == 0)
            c->outgoing.erase(pending, sizeof kContinue - 1);
        // Removes just the answered request. Bytes after it belong to a pipelined one, which
        // writeAnswer() looks at once this answer is out.
        c->received.erase(0, c->requestLength);
        c->requestLength = 0;
        c->sentContinue = false;
        c->closeAfterAnswer = c->closeAfterAnswer || closed;
        if (const auto& hold = scope.taken()) {
            // The answer is written and waits for the write it acknowledges; the
            // connection stage sends it once the hold is settled.
            {
                // Raised before then(), which runs the callback at once if the hold is already
                // settled, and that callback lowers the count again.
                std::lock_guard<std::mutex> lock(queueMutex_);
                ++heldAnswers_;
            }
            // std::function needs a copyable callable, so the callback carries a raw pointer and
            // takes ownership back when it runs. It must run exactly once, or the connection leaks
            // or is freed twice.
            HttpConnection* held = c.release();
            hold->then([this, held, pending](const std::exception_ptr& error) {
                Held back(held);
                if (error) {
                    // The success answer must not go out, as its write failed. It is cut back to
                    // pending and replaced by heldFailure_, or, if that is empty, the connection
                    // is closed without an answer.
                    back->outgoing.resize(pending);
                    if (heldFailure_.empty()) {
                        back->failed = true;
                    } else {
                        back->outgoing += "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                          std::to_string(heldFailure_.size()) + "\r\nConnection: close\r\n\r\n" +
                                          heldFailure_;
                        back->closeAfterAnswer = true;
                    }
                }
                giveBack(std::move(back), true);
            });
            continue;
        }
        // Sending from the worker spares a short answer the wait for the connection thread, which
        // sends whatever is left.
        const auto io = c->flush();
        c->failed = io == HttpConnection::Io::Closed;
        c->wantsWrite = io == HttpConnection::Io::WantWrite;
        giveBack(std::move(c), false);
    }
}

// Queues the connection before raising the flag, so the woken thread is sure to find it. Only the
// call that turns the flag from false to true writes: three returns before the loop wakes cost one
// signal.
void ConnectionFront::giveBack(Held c, bool wasHeld) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        returned_.push_back(std::move(c));
    }
    // Cleared before the connection thread takes what is returned, so a connection
    // returned after that clearing wakes it again.
    if (!wakePending_.exchange(true)) {
        const uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(wake_, &one, sizeof one);
    }
    if (wasHeld) {
        // Only now: a stage that stops waits for this before its descriptors go.
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Notified under the lock, so run() cannot leave its wait, and the object cannot go, while
        // notify_all is still at work.
        if (--heldAnswers_ == 0) heldBack_.notify_all();
    }
}

void ConnectionFront::takeReturned() {
    std::deque<Held> back;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        back.swap(returned_);
    }
    for (auto& owned : back) {
        HttpConnection& c = *owned;
        // Back in held_ first, because close() erases it from there; c stays valid, since moving
        // the pointer does not move the connection.
        held_[c.fd()] = std::move(owned);
        if (c.failed) {
            close(c);
            continue;
        }
        c.phase = HttpConnection::Phase::Writing;
        // Set once per answer and not renewed as bytes go out, so a client that reads slowly must
        // still take the whole answer within this time.
        c.deadlineMs = nowMs() + limits_.writeTimeoutMs;
        writeAnswer(c);
    }
}

void ConnectionFront::writeAnswer(HttpConnection& c) {
    switch (c.flush()) {
    case HttpConnection::Io::Closed: close(c); return;
    case HttpConnection::Io::WantRead: c.wantsWrite = false; watch(c); return;
    case HttpConnection::Io::WantWrite: c.wantsWrite = true; watch(c); return;
    case HttpConnection::Io::Done: break;
    }
    c.wantsWrite = false;
    if (c.closeAfterAnswer) {
        // Closing a socket with unread input can make TCP send a reset that destroys the answer on
        // its way. So only the sending side is shut, and input is drained until the peer closes or
        // the linger time ends.
        c.shutdownWrite();
        c.phase = HttpConnection::Phase::Closing;
        c.deadlineMs = nowMs() + limits_.lingerMs;
        watch(c);
        return;
    }
    c.phase = HttpConnection::Phase::Reading;
    // Bytes left over mean that the next request has begun, so it gets the request deadline
    // instead of the keep-alive one.
    c.idle = c.received.empty();
    c.deadlineMs = nowMs() + (c.idle ? limits_.keepAliveMs : limits_.requestDeadlineMs);
    evaluate(c, false);  // a pipelined request may be here already
}

void ConnectionFront::expire() {
    const int64_t now = nowMs();
    // Collected first, because close() erases from held_ and would invalidate the iterator of the
    // loop over it.
    std::vector<HttpConnection*> late;
    for (auto& [fd, c] : held_)
        if (c->deadlineMs <= now) late.push_back(c.get());
    for (HttpConnection* c : late) {
        // Only an unfinished handshake or request counts as timed out; idle, sending and lingering
        // connections are closed without being counted.
        if ((c->phase == HttpConnection::Phase::Reading && !c->idle) || c->phase == HttpConnection::Phase::Handshake) {
            std::lock_guard<std::mutex> lock(countsMutex_);
            ++counts_.timedOut;
        }
        close(*c);
    }
}

// Takes back the counts made in acceptAll() and drops the address entry at zero. c is gone
// afterwards, so callers must return or move on without using it.
void ConnectionFront::close(HttpConnection& c) {
    unwatch(c);
    auto it = perAddress_.find(c.peer().key);
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
    --total_;
    held_.erase(c.fd());  // destroys c
}

void ConnectionFront::watch(HttpConnection& c) {
    // While an answer is sent, the next request waits in the socket: watching for it
    // would wake this thread for nothing until the answer is out.
    const uint32_t events = c.phase == HttpConnection::Phase::Writing
                                ? (c.wantsWrite ? uint32_t(EPOLLOUT) : uint32_t(EPOLLIN))
                                : EPOLLIN | EPOLLRDHUP | (c.wantsWrite ? uint32_t(EPOLLOUT) : 0u);
    // Saves a system call when nothing changes. The computed events are never 0, which leaves 0 in
    // watchedEvents free to mean "not registered" and to choose between ADD and MOD below.
    if (events == c.watchedEvents) return;
    epoll_event ev{};
    ev.events = events;
    ev.data.fd = c.fd();
    epoll_ctl(epoll_, c.watchedEvents ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd(), &ev);
    c.watchedEvents = events;
}

void ConnectionFront::unwatch(HttpConnection& c) {
    if (!c.watchedEvents) return;
    epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd(), nullptr);
    // Without this reset the next watch() would skip the call or try to modify a registration that
    // no longer exists.
    c.watchedEvents = 0;
}

// Reports the change since the last interval, not the running totals: 130 refusals now against 120
// in logged_ are logged as 10. logged_ moves on even when nothing is written.
void ConnectionFront::logRefusals(int64_t now) {
    if (now - lastLog_ < kLogEveryMs) return;
    lastLog_ = now;
    const Counts c = counts();
    const uint64_t perAddress = c.refusedPerAddress - logged_.refusedPerAddress;
    const uint64_t total = c.refusedTotal - logged_.refusedTotal;
    const uint64_t late = c.timedOut - logged_.timedOut;
    logged_ = c;
    if (!perAddress && !total && !late) return;
    ServerLog::line("connections in the last " + std::to_string(kLogEveryMs / 1000) + " s: " +
                    std::to_string(perAddress) + " refused over the per-address cap, " + std::to_string(total) +
                    " refused over the total cap, " + std::to_string(late) + " closed at the request deadline");
}

} // namespace quenvar
