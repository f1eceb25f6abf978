// A request's stream.
#include "ConnectionStream.h"

#include <cstring>

namespace quenvar {

// Serves reads from the request's bytes in memory and appends writes to the outgoing buffer, with
// no socket call in either.
ssize_t ConnectionStream::read(char* ptr, size_t size) {
    // Stopping at requestLength leaves bytes received after this request unread; past the end n is
    // 0.
    const size_t n = std::min(size, connection_.requestLength - read_);
    std::memcpy(ptr, connection_.received.data() + read_, n);
    read_ += n;
    return ssize_t(n);
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    connection_.outgoing.append(ptr, size);
    return ssize_t(size);
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    ip = connection_.peer().text;
    port = connection_.peer().port;
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    ip = localAddress_;
    port = localPort_;
}

} // namespace quenvar
