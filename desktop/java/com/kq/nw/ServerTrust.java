// The certificates the desktop host trusts for an https:// server address: the system's usual
// ones, or, when a certificate file is configured (serverCert, QUENVAR_SERVER_CERT), only the
// certificates in that PEM file, so that a server with its own, self-signed certificate can be
// reached, and nothing else stands in for it.
package com.kq.nw;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.GeneralSecurityException;
import java.security.KeyStore;
import java.security.cert.Certificate;
import java.security.cert.CertificateFactory;
import java.util.Collection;
import javax.net.ssl.SSLContext;
import javax.net.ssl.TrustManagerFactory;

final class ServerTrust {
    private ServerTrust() {
    }

    /** A TLS context that trusts exactly the certificates in the PEM (or DER) file. */
    static SSLContext fromCertificateFile(Path file) throws IOException, GeneralSecurityException {
        Collection<? extends Certificate> certs;
        try (InputStream in = Files.newInputStream(file)) {
            certs = CertificateFactory.getInstance("X.509").generateCertificates(in);
        }
        if (certs.isEmpty()) {
            throw new GeneralSecurityException("no certificate in " + file);
        }
        KeyStore store = KeyStore.getInstance(KeyStore.getDefaultType());
        store.load(null, null);
        int n = 0;
        for (Certificate c : certs) {
            store.setCertificateEntry("server-" + n++, c);
        }
        TrustManagerFactory tmf = TrustManagerFactory.getInstance(TrustManagerFactory.getDefaultAlgorithm());
        tmf.init(store);
        SSLContext context = SSLContext.getInstance("TLS");
        context.init(null, tmf.getTrustManagers(), null);
        return context;
    }
}
