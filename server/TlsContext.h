// The server's TLS settings: its certificate chain and private key (PEM files), TLS 1.2
// at least, OpenSSL's default cipher choice. Each connection gets its own session from
// here; the handshake and the records run in the connection stage, non-blocking.
#pragma once

#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace quenvar {

class TlsContext {
public:
    // Loads the certificate chain and key; nullptr with a reason fit for the log when
    // either cannot be read or they do not belong together.
    static std::unique_ptr<TlsContext> load(const std::string& certFile, const std::string& keyFile,
                                            std::string* why);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    // A server session over the socket, not yet shaken hands; nullptr when OpenSSL fails.
    SSL* session(int fd) const;

private:
    explicit TlsContext(SSL_CTX* ctx) : ctx_(ctx) {}
    SSL_CTX* ctx_;
};

} // namespace quenvar
