// Making the certificate with OpenSSL.
#include "SelfSignedCert.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace quenvar::test {

// Makes a new P-256 key and a certificate signed with that same key, then writes both as PEM
// files. A failure at a checked step returns empty paths, so callers test certFile. The prefix
// keeps several pairs apart in one folder.
SelfSignedCert SelfSignedCert::make(const std::string& folder, const std::string& prefix) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), X509_free);
    if (!key || !cert) return {};
    // The field counts from zero: 2 means X.509 v3, which extensions need.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Starting a minute back avoids a certificate that is not valid yet.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                                     std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext) return {};
        X509_add_ext(cert.get(), ext, -1);
        // X509_add_ext stored a copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers every field set above.
    if (!X509_sign(cert.get(), key.get(), EVP_sha256())) return {};
    SelfSignedCert out{folder + "/" + prefix + "cert.pem", folder + "/" + prefix + "key.pem"};
    FILE* c = std::fopen(out.certFile.c_str(), "w");
    FILE* k = std::fopen(out.keyFile.c_str(), "w");
    const bool ok = c && k && PEM_write_X509(c, cert.get()) && PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0,
                                                                                    nullptr, nullptr);
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    return ok ? out : SelfSignedCert{};
}

} // namespace quenvar::test
