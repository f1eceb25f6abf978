// Non-blocking reads and writes, plain or through TLS.
#include "HttpConnection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace quenvar {

// Each socket step loops until it finishes, the peer goes away or the non-blocking socket has no
// more to give or take, and the Io value tells the caller which of these it was. An interrupted
// system call is retried at once. Handshake, receive and flush send TLS failures through
// tlsResult, while drain reads the bare descriptor. Partial progress stays in `received` and
// `outgoing`, so a step is resumed by calling it again.
HttpConnection::HttpConnection(int fd, PeerAddress peer, SSL* ssl, int64_t deadline)
    : phase(ssl ? Phase::Handshake : Phase::Reading), deadlineMs(deadline), fd_(fd), peer_(std::move(peer)),
      ssl_(ssl) {}

HttpConnection::~HttpConnection() {
    if (ssl_) SSL_free(ssl_);
    ::close(fd_);
}

// Has to follow the failed SSL call directly, because SSL_get_error looks at this thread's error
// queue as well as at ret. A TLS read can ask for a writable socket and a write for a readable
// one, so callers must go by the returned value and not by the step they called.
HttpConnection::Io HttpConnection::tlsResult(int ret) {
    switch (SSL_get_error(ssl_, ret)) {
    case SSL_ERROR_WANT_READ: return Io::WantRead;
    case SSL_ERROR_WANT_WRITE: return Io::WantWrite;
    default:
        // The queue is per thread; a failed session must not leave its reason to the
        // next connection this thread serves.
        ERR_clear_error();
        return Io::Closed;
    }
}

HttpConnection::Io HttpConnection::handshake() {
    if (!ssl_) return Io::Done;
    const int ret = SSL_do_handshake(ssl_);
    return ret == 1 ? Io::Done : tlsResult(ret);
}

HttpConnection::Io HttpConnection::receive(size_t limit) {
    char buf[16 * 1024];
    // The limit counts bytes already held: with 10,000 held and a limit of 12,000, one read asks
    // for at most 2,000. Done therefore means the limit is reached, not that a request is whole.
    while (received.size() < limit) {
        const size_t want = std::min(sizeof buf, limit - received.size());
        if (ssl_) {
            const int n = SSL_read(ssl_, buf, int(want));
            if (n <= 0) return tlsResult(n);
            received.append(buf, size_t(n));
        } else {
            const ssize_t n = ::recv(fd_, buf, want, 0);
            if (n == 0) return Io::Closed;
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno == EAGAIN || errno == EWOULDBLOCK ? Io::WantRead : Io::Closed;
            }
            received.append(buf, size_t(n));
        }
    }
    return Io::Done;
}

HttpConnection::Io HttpConnection::drain() {
    char buf[16 * 1024];
    // At most 64 reads of 16 KiB, 1 MiB a call, so a peer that keeps sending cannot hold the
    // thread here.
    for (int rounds = 0; rounds < 64; ++rounds) {
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);  // below TLS: nothing more is read as records
        if (n == 0) return Io::Closed;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Io::WantRead : Io::Closed;
        }
    }
    return Io::WantRead;
}

HttpConnection::Io HttpConnection::flush() {
    while (!outgoing.empty()) {
        if (ssl_) {
            const int n = SSL_write(ssl_, outgoing.data(), int(std::min<size_t>(outgoing.size(), 1 << 20)));
            if (n <= 0) return tlsResult(n);
            // Only what was taken is removed, so a later call goes on at the first unsent byte.
            outgoing.erase(0, size_t(n));
        } else {
            const ssize_t n = ::send(fd_, outgoing.data(), outgoing.size(), MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno == EAGAIN || errno == EWOULDBLOCK ? Io::WantWrite : Io::Closed;
            }
            outgoing.erase(0, size_t(n));
        }
    }
    return Io::Done;
}

void HttpConnection::shutdownWrite() {
    if (ssl_) {
        SSL_shutdown(ssl_);  // one try: the close notify goes out if the socket takes it
        ERR_clear_error();
    }
    ::shutdown(fd_, SHUT_WR);
}

} // namespace quenvar
