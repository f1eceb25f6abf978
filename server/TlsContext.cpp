// TLS settings.
#include "TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace quenvar {
namespace {

// Builds the server's TLS context from a certificate and key, and makes per-connection sessions
// from it. Failures in load take OpenSSL's queued error as detail and empty the queue, so that it
// does not show up in a later message.
std::string lastError(const std::string& what) {
    char buf[256] = {};
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (!code) return what;
    ERR_error_string_n(code, buf, sizeof buf);
    return what + " (" + buf + ")";
}

} // namespace

std::unique_ptr<TlsContext> TlsContext::load(const std::string& certFile, const std::string& keyFile,
                                             std::string* why) {
    auto fail = [&](const std::string& text) {
        if (why) *why = lastError(text);
        return nullptr;
    };
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx) return fail("cannot make a TLS context");
    // From here on out owns ctx, so the failure returns below free it.
    std::unique_ptr<TlsContext> out(new TlsContext(ctx));
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    // Records are written from a buffer that may move between a worker and the
    // connection stage, and a write may be taken in parts.
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1)
        return fail("cannot read the TLS certificate " + certFile);
    // The certificate has to be loaded first, as OpenSSL compares the key with it here. Peeking
    // leaves the error queued for lastError.
    if (SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        if (ERR_GET_REASON(ERR_peek_last_error()) == X509_R_KEY_VALUES_MISMATCH)
            return fail("the TLS key " + keyFile + " does not belong to the certificate");
        return fail("cannot read the TLS key " + keyFile);
    }
    if (SSL_CTX_check_private_key(ctx) != 1) return fail("the TLS key does not belong to the certificate");
    return out;
}

TlsContext::~TlsContext() { SSL_CTX_free(ctx_); }

SSL* TlsContext::session(int fd) const {
    SSL* ssl = SSL_new(ctx_);
    if (!ssl) return nullptr;
    if (SSL_set_fd(ssl, fd) != 1) {
        // Frees the session but leaves fd open, since SSL_set_fd does not take over the socket;
        // closing it stays with the caller.
        SSL_free(ssl);
        return nullptr;
    }
    SSL_set_accept_state(ssl);
    return ssl;
}

} // namespace quenvar
