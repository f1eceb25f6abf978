// ExecuteRequest against a local HTTP server, with nothing listening and with a bad address; every
// answer must reach the core only inside deliverPending, on the thread that calls it.
package com.kq.nw;

import com.kq.nw.testing.Expect;
import com.kq.nw.testing.TempFolders;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.ServerSocket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

public final class TransportTest {
    /** One call that reached the core, with where it ran. */
    record Delivered(String kind, String command, String data, Thread thread, boolean insideDeliver) {
    }

    static final List<Delivered> DELIVERED = new ArrayList<>();
    static volatile boolean insideDeliver;

    static final CoreSink RECORDER = new CoreSink() {
        @Override
        public void httpResponse(String command, String data) {
            add("http", command, data);
        }

        @Override
        public void launchMenuScreen(String text) {
            add("menu", "", text);
        }

        private synchronized void add(String kind, String command, String data) {
            DELIVERED.add(new Delivered(kind, command, data, Thread.currentThread(), insideDeliver));
        }
    };

    /** What the local server saw of the last request. */
    static volatile String seenMethod;
    static volatile String seenPath;
    static volatile String seenBody;
    static volatile String seenType;

    public static void main(String[] args) throws Exception {
        Path dir = TempFolders.create("quenvar-transport");
        FSAds.setCoreSink(RECORDER);
        HttpServer server = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        server.createContext("/", exchange -> {
            seenMethod = exchange.getRequestMethod();
            seenPath = exchange.getRequestURI().getPath();
            seenBody = new String(exchange.getRequestBody().readAllBytes(), StandardCharsets.UTF_8);
            seenType = exchange.getRequestHeaders().getFirst("Content-Type");
            boolean missing = seenPath.endsWith("/missing");
            byte[] answer = (missing ? "not here" : "{\"status\":\"success\",\"rank\":\"3/9\"}")
                    .getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(missing ? 404 : 200, answer.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(answer);
            }
        });
        server.start();
        try {
            String base = "http://127.0.0.1:" + server.getAddress().getPort();
            FSAds.useConfig(new HostConfig(Map.of("QUENVAR_SERVER", base + "/"), dir));

            String body = "{\"game\":\"quenvar\",\"name\":\"Zoë\"}";
            FSAds.ExecuteRequest("/Score.svc/Rest/myrank", body, "myrank");
            Delivered d = awaitOne();
            Expect.equal("request method", "POST", seenMethod);
            Expect.equal("request path", "/Score.svc/Rest/myrank", seenPath);
            Expect.equal("request body", body, seenBody);
            Expect.that("JSON content type", seenType != null && seenType.startsWith("application/json"));
            expectAnswer("success answer", d, "myrank", "{\"status\":\"success\",\"rank\":\"3/9\"}");

            FSAds.ExecuteRequest("/Score.svc/Rest/missing", "{}", "topscores");
            expectAnswer("HTTP 404", awaitOne(), "topscores", "{\"status\":\"error\",\"error\":\"the server answered HTTP 404\"}");
        } finally {
            server.stop(0);
        }

        backupsKeepTheirOrder(dir);

        FSAds.useConfig(new HostConfig(Map.of("QUENVAR_SERVER", "http://127.0.0.1:" + freePort()), dir));
        FSAds.ExecuteRequest("/users.svc/Rest/login", "{}", "login");
        expectAnswer("nothing listening", awaitOne(), "login", HttpTransport.UNABLE_TO_CONNECT);

        FSAds.useConfig(new HostConfig(Map.of("QUENVAR_SERVER", "ftp://127.0.0.1"), dir));
        FSAds.ExecuteRequest("/users.svc/Rest/login", "{}", "login");
        Expect.equal("a bad address is not answered from inside ExecuteRequest", 0, DELIVERED.size());
        expectAnswer("bad address", awaitOne(), "login", HttpTransport.UNABLE_TO_CONNECT);

        FSAds.showFSAds(1);
        FSAds.showFSAds(2);
        Expect.equal("the end of the app-open ad waits for the frame", 0, DELIVERED.size());
        deliver();
        Expect.equal("one callback after showFSAds(2)", 1, DELIVERED.size());
        Expect.equal("it ends the splash screen", "menu", DELIVERED.isEmpty() ? null : DELIVERED.get(0).kind());
        DELIVERED.clear();

        PendingCalls queue = new PendingCalls();
        queue.post(sink -> queue.post(s -> s.launchMenuScreen("later")));
        Expect.equal("first frame delivers what was queued before it", 1, queue.deliver(RECORDER));
        Expect.equal("a call queued while delivering waits", 1, queue.deliver(RECORDER));
        Expect.equal("then nothing is left", 0, queue.deliver(RECORDER));
        Expect.finish("TransportTest");
    }

    /**
     * Two backups in flight at once: a server that handles requests in parallel and takes longer
     * over the first must still store them in the order the game sent them, or the older balance
     * would win.
     */
    private static void backupsKeepTheirOrder(Path dir) throws Exception {
        List<String> stored = Collections.synchronizedList(new ArrayList<>());
        HttpServer server = HttpServer.create(new InetSocketAddress("127.0.0.1", 0), 0);
        ExecutorService pool = Executors.newFixedThreadPool(4);
        server.setExecutor(pool);
        server.createContext("/", exchange -> {
            String body = new String(exchange.getRequestBody().readAllBytes(), StandardCharsets.UTF_8);
            if (body.contains("100")) {
                try {
                    Thread.sleep(300);
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
            }
            stored.add(body);
            byte[] answer = "{\"status\":\"success\"}".getBytes(StandardCharsets.UTF_8);
            exchange.sendResponseHeaders(200, answer.length);
            try (OutputStream out = exchange.getResponseBody()) {
                out.write(answer);
            }
        });
        server.start();
        try {
            FSAds.useConfig(new HostConfig(Map.of("QUENVAR_SERVER", "http://127.0.0.1:" + server.getAddress().getPort()), dir));
            FSAds.ExecuteRequest("/Score.svc/Rest/backup", "{\"scr\":\"100\"}", "backup");
            FSAds.ExecuteRequest("/Score.svc/Rest/backup", "{\"scr\":\"250\"}", "backup");
            Expect.that("first backup answered", awaitOne() != null);
            Expect.that("second backup answered", awaitOne() != null);
            Expect.equal("backups stored in the order sent", List.of("{\"scr\":\"100\"}", "{\"scr\":\"250\"}"), stored);
        } finally {
            server.stop(0);
            pool.shutdownNow();
        }
    }

    private static void expectAnswer(String what, Delivered d, String command, String data) {
        if (d == null) {
            Expect.that(what + ": an answer arrives", false);
            return;
        }
        Expect.equal(what + ": command", command, d.command());
        Expect.equal(what + ": data", data, d.data());
        Expect.that(what + ": delivered inside deliverPending", d.insideDeliver());
        Expect.equal(what + ": delivered on the calling thread", Thread.currentThread(), d.thread());
    }

    /** Runs frames (deliverPending plus a short pause) until one answer arrives, for at most 10 s. */
    private static Delivered awaitOne() throws InterruptedException {
        long deadline = System.nanoTime() + 10_000_000_000L;
        while (System.nanoTime() < deadline) {
            deliver();
            synchronized (RECORDER) {
                if (!DELIVERED.isEmpty()) {
                    Expect.equal("exactly one answer per request", 1, DELIVERED.size());
                    Delivered d = DELIVERED.get(0);
                    DELIVERED.clear();
                    return d;
                }
            }
            Thread.sleep(5);
        }
        return null;
    }

    private static void deliver() {
        insideDeliver = true;
        try {
            FSAds.deliverPending();
        } finally {
            insideDeliver = false;
        }
    }

    private static int freePort() throws IOException {
        try (ServerSocket s = new ServerSocket(0, 1, java.net.InetAddress.getByName("127.0.0.1"))) {
            return s.getLocalPort();
        }
    }
}
