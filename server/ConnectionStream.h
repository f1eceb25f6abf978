// The HTTP layer's view of one request on a connection: it reads the request's bytes,
// already all received by the connection stage, and never waits for the client; what it
// writes is kept in the connection's outgoing buffer for the connection stage to send.
// So a worker answering a request never waits on a slow client either way.
#pragma once

#include "HttpConnection.h"

#include <httplib.h>

namespace quenvar {

class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(HttpConnection& connection, std::string localAddress, int localPort)
        : connection_(connection), localAddress_(std::move(localAddress)), localPort_(localPort) {}

    bool is_readable() const override { return read_ < connection_.requestLength; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return connection_.fd(); }

private:
    HttpConnection& connection_;
    std::string localAddress_;
    int localPort_;
    size_t read_ = 0;
};

} // namespace quenvar
