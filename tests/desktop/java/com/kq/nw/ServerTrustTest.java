// The desktop host's transport and the server's certificate: plain http:// only to this machine
// unless asked for; https:// to a local HTTPS server whose self-signed certificate (made here with
// the JDK's keytool) is configured is answered, while without that setting, with another
// certificate or with an unreadable file the request ends in "unable to connect".
package com.kq.nw;

import com.kq.nw.testing.Expect;
import com.kq.nw.testing.TempFolders;
import com.sun.net.httpserver.HttpsConfigurator;
import com.sun.net.httpserver.HttpsServer;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.KeyStore;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ArrayBlockingQueue;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.TimeUnit;
import javax.net.ssl.KeyManagerFactory;
import javax.net.ssl.SSLContext;

public final class ServerTrustTest {
    static final BlockingQueue<String> ANSWERS = new ArrayBlockingQueue<>(16);

    public static void main(String[] args) throws Exception {
        plainHttpRule();

        Path dir = TempFolders.create("quenvar-trust");
        Path keystore = certificate(dir, "server");
        Path otherKeystore = certificate(dir, "other");
        HttpsServer server = HttpsServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        server.setHttpsConfigurator(new HttpsConfigurator(serverContext(keystore)));
        server.createContext("/", exchange -> {
            exchange.getRequestBody().readAllBytes();
            byte[] answer = "{\"status\":\"success\",\"devid\":\"0123\"}".getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(200, answer.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(answer);
            }
        });
        server.start();
        FSAds.setCoreSink(new CoreSink() {
            @Override
            public void httpResponse(String command, String data) {
                ANSWERS.add(data);
            }

            @Override
            public void launchMenuScreen(String text) {
            }
        });
        try {
            String base = "https://127.0.0.1:" + server.getAddress().getPort();
            Expect.equal("the configured certificate is trusted", "{\"status\":\"success\",\"devid\":\"0123\"}",
                    request(dir, Map.of("QUENVAR_SERVER", base, "QUENVAR_SERVER_CERT", pem(dir, "server").toString())));
            Expect.equal("the settings file can name it too", "{\"status\":\"success\",\"devid\":\"0123\"}",
                    request(dir, Map.of("QUENVAR_SERVER", base), "serverCert=" + pem(dir, "server").toString()
                            .replace("\\", "\\\\")));
            Expect.equal("without it the system's certificates do not vouch for it", HttpTransport.UNABLE_TO_CONNECT,
                    request(dir, Map.of("QUENVAR_SERVER", base)));
            Expect.equal("another certificate is not this server's", HttpTransport.UNABLE_TO_CONNECT,
                    request(dir, Map.of("QUENVAR_SERVER", base, "QUENVAR_SERVER_CERT", pem(dir, "other").toString())));
            Expect.equal("an unreadable certificate file", HttpTransport.UNABLE_TO_CONNECT,
                    request(dir, Map.of("QUENVAR_SERVER", base, "QUENVAR_SERVER_CERT", dir.resolve("none.pem").toString())));
            Expect.that("the other keystore was made", Files.isRegularFile(otherKeystore));
        } finally {
            server.stop(0);
        }
        Expect.finish("ServerTrustTest");
    }

    private static void plainHttpRule() throws Exception {
        String[] local = {"http://127.0.0.1:8737", "http://localhost:8737", "http://LOCALHOST", "http://[::1]:8737",
            "http://127.1.2.3", "https://example.com", "https://203.0.113.9:8443"};
        for (String base : local) {
            Expect.equal("allowed: " + base, base + "/p", HttpTransport.target(base, "/p", false).toString());
        }
        String[] remote = {"http://example.com", "http://203.0.113.9:8737", "http://127.0.0.1.example.com",
            "http://[2001:db8::1]", "http://0.0.0.0:8737"};
        for (String base : remote) {
            boolean refused = false;
            try {
                HttpTransport.target(base, "/p", false);
            } catch (IllegalArgumentException e) {
                refused = e.getMessage().contains("https://");
            }
            Expect.that("refused without the setting: " + base, refused);
            Expect.equal("allowed with the setting: " + base, base + "/p", HttpTransport.target(base, "/p", true).toString());
        }
        Path dir = TempFolders.create("quenvar-plain");
        Expect.that("the setting is off by default", !new HostConfig(Map.of(), dir).allowPlainHttp());
        Expect.that("the environment turns it on", new HostConfig(Map.of("QUENVAR_ALLOW_PLAIN_HTTP", "1"), dir).allowPlainHttp());
        Files.writeString(dir.resolve("desktop.properties"), "allowPlainHttp=true\n");
        Expect.that("the settings file turns it on", new HostConfig(Map.of(), dir).allowPlainHttp());
    }

    /** One request through the host with these settings; the answer the core got. */
    private static String request(Path dir, Map<String, String> env, String... properties) throws Exception {
        Path configDir = Files.createTempDirectory(dir, "config");
        Files.writeString(configDir.resolve("desktop.properties"), String.join("\n", properties) + "\n");
        FSAds.useConfig(new HostConfig(new HashMap<>(env), configDir));
        FSAds.ExecuteRequest("/Score.svc/Rest/devid", "{\"game\":\"quenvar\"}", "devkey");
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(20);
        while (System.nanoTime() < deadline) {
            FSAds.deliverPending();
            String answer = ANSWERS.poll(10, TimeUnit.MILLISECONDS);
            if (answer != null) {
                return answer;
            }
        }
        return null;
    }

    /** A PKCS12 keystore with a self-signed EC certificate for 127.0.0.1, and its certificate as PEM. */
    private static Path certificate(Path dir, String name) throws Exception {
        Path keystore = dir.resolve(name + ".p12");
        String keytool = Path.of(System.getProperty("java.home"), "bin", "keytool").toString();
        run(List.of(keytool, "-genkeypair", "-keyalg", "EC", "-groupname", "secp256r1", "-alias", name,
                "-dname", "CN=127.0.0.1", "-ext", "san=ip:127.0.0.1", "-validity", "2", "-storetype", "PKCS12",
                "-keystore", keystore.toString(), "-storepass", "changeit", "-keypass", "changeit"));
        run(List.of(keytool, "-exportcert", "-rfc", "-alias", name, "-keystore", keystore.toString(),
                "-storepass", "changeit", "-file", pem(dir, name).toString()));
        return keystore;
    }

    private static Path pem(Path dir, String name) {
        return dir.resolve(name + ".pem");
    }

    private static void run(List<String> command) throws Exception {
        Process p = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output = new String(p.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (p.waitFor() != 0) {
            throw new IllegalStateException(command.get(1) + " failed: " + output);
        }
    }

    private static SSLContext serverContext(Path keystore) throws Exception {
        KeyStore store = KeyStore.getInstance("PKCS12");
        try (InputStream in = Files.newInputStream(keystore)) {
            store.load(in, "changeit".toCharArray());
        }
        KeyManagerFactory kmf = KeyManagerFactory.getInstance(KeyManagerFactory.getDefaultAlgorithm());
        kmf.init(store, "changeit".toCharArray());
        SSLContext context = SSLContext.getInstance("TLS");
        context.init(kmf.getKeyManagers(), null, null);
        return context;
    }
}
