// The game's request transport on the desktop: each request is an HTTP POST of its JSON body to the
// server address plus the path, made on the HTTP client's own threads. Every request ends in exactly
// one queued answer with its command word: the server's text, or an error answer the game shows as a
// failure of that command. The player id travels in these requests as a bearer credential, so plain
// http:// is used only for a server on this machine (a loopback address or "localhost"); any other
// server needs https://, or the explicit allowPlainHttp setting. For https:// the configured
// certificate is trusted (ServerTrust), else the system's certificates. Requests to one path go
// out one after another, in the order the game made them: two backups in flight at once could
// otherwise reach the server in the other order, and the older balance would win.
package com.kq.nw;

import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.security.GeneralSecurityException;
import java.time.Duration;
import java.util.HashMap;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionException;
import java.util.function.Supplier;
import java.util.regex.Pattern;

final class HttpTransport {
    static final Duration TIME_OUT = Duration.ofSeconds(15);
    static final String UNABLE_TO_CONNECT = error("unable to connect");

    private static final Pattern LOOPBACK_V4 = Pattern.compile("127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}");

    private final Supplier<HostConfig> config;
    private final PendingCalls pending;
    /** The client for the certificate setting it was made for ("" for the system's certificates). */
    private HttpClient client;
    private String clientCert;
    /** Per path, the end of the last request sent to it; guarded by this. */
    private final Map<String, CompletableFuture<Void>> lastOnPath = new HashMap<>();

    HttpTransport(Supplier<HostConfig> config, PendingCalls pending) {
        this.config = config;
        this.pending = pending;
    }

    /** The client for the configured certificate, made again when the setting changes; null when it cannot be read. */
    private synchronized HttpClient client(String cert) {
        if (client != null && cert.equals(clientCert)) {
            return client;
        }
        // Redirects are not followed: a request body must never go to an address nobody configured.
        HttpClient.Builder builder = HttpClient.newBuilder()
                .connectTimeout(TIME_OUT)
                .followRedirects(HttpClient.Redirect.NEVER);
        if (!cert.isEmpty()) {
            try {
                builder.sslContext(ServerTrust.fromCertificateFile(Path.of(cert)));
            } catch (IOException | GeneralSecurityException | RuntimeException e) {
                HostLog.info("cannot read the server certificate " + cert + " (" + e.getMessage() + ")");
                return null;
            }
        }
        client = builder.build();
        clientCert = cert;
        return client;
    }

    /** Starts the request and returns at once; the answer arrives through the pending queue. */
    void execute(String path, String body, String command) {
        String cmd = command == null ? "" : command;
        HostConfig settings = config.get();
        URI uri;
        try {
            uri = target(settings.server(), path, settings.allowPlainHttp());
        } catch (URISyntaxException | IllegalArgumentException e) {
            HostLog.info("request " + cmd + ": bad address (" + e.getMessage() + ")");
            answer(cmd, UNABLE_TO_CONNECT);
            return;
        }
        HttpClient http = client("https".equals(uri.getScheme()) ? settings.serverCert() : "");
        if (http == null) {
            answer(cmd, UNABLE_TO_CONNECT);
            return;
        }
        HostLog.info("request " + cmd + " " + uri.getPath());
        HttpRequest request = HttpRequest.newBuilder(uri)
                .timeout(TIME_OUT)
                .header("Content-Type", "application/json; charset=utf-8")
                .POST(HttpRequest.BodyPublishers.ofString(body == null ? "" : body, StandardCharsets.UTF_8))
                .build();
        String key = uri.getPath();
        synchronized (this) {
            CompletableFuture<Void> previous = lastOnPath.getOrDefault(key, CompletableFuture.completedFuture(null));
            CompletableFuture<Void> done = previous
                    .thenCompose(ignored -> http.sendAsync(request, HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8))
                            .handle((response, failure) -> {
                                answer(cmd, outcome(cmd, response, failure));
                                return (Void) null;
                            }));
            lastOnPath.put(key, done);
            // Forget a path once its last request has ended, so the map stays small.
            done.whenComplete((ignored, failure) -> {
                synchronized (this) {
                    lastOnPath.remove(key, done);
                }
            });
        }
    }

    static URI target(String base, String path, boolean allowPlainHttp) throws URISyntaxException {
        if (path == null || !path.startsWith("/")) {
            throw new IllegalArgumentException("the path must start with /");
        }
        URI uri = new URI(base + path);
        String scheme = uri.getScheme();
        if (uri.getHost() == null || !("http".equals(scheme) || "https".equals(scheme))) {
            throw new IllegalArgumentException("the server address must be http:// or https:// with a host");
        }
        if ("http".equals(scheme) && !allowPlainHttp && !isLoopback(uri.getHost())) {
            throw new IllegalArgumentException("plain http:// only reaches a server on this machine; "
                    + "use https:// (or set allowPlainHttp=true)");
        }
        return uri;
    }

    /** A host that is this machine by its text alone: "localhost", 127.x.x.x or ::1 (no name is looked up). */
    static boolean isLoopback(String host) {
        String h = host.startsWith("[") && host.endsWith("]") ? host.substring(1, host.length() - 1) : host;
        if (h.equalsIgnoreCase("localhost") || h.equals("::1") || h.equals("0:0:0:0:0:0:0:1")) {
            return true;
        }
        if (!LOOPBACK_V4.matcher(h).matches()) {
            return false;
        }
        for (String part : h.split("\\.")) {
            if (Integer.parseInt(part) > 255) {
                return false;
            }
        }
        return true;
    }

    private static String outcome(String cmd, HttpResponse<String> response, Throwable failure) {
        if (failure != null) {
            Throwable cause = failure instanceof CompletionException && failure.getCause() != null
                    ? failure.getCause() : failure;
            HostLog.info("answer " + cmd + ": " + cause.getClass().getSimpleName());
            if (cause instanceof HttpTimeoutException) {
                return error("the server did not answer in time");
            }
            return cause instanceof IOException ? UNABLE_TO_CONNECT : error("request failed");
        }
        int status = response.statusCode();
        String text = response.body();
        HostLog.info("answer " + cmd + ": HTTP " + status + ", " + (text == null ? 0 : text.length()) + " characters");
        if (status / 100 != 2) {
            return error("the server answered HTTP " + status);
        }
        // The core ignores an empty answer, which would leave the screen waiting for ever.
        return text == null || text.isEmpty() ? error("empty answer from the server") : text;
    }

    private void answer(String cmd, String data) {
        pending.post(sink -> sink.httpResponse(cmd, data));
    }

    /** A failure answer in the services' own form; the texts are fixed, so they need no escaping. */
    static String error(String why) {
        return "{\"status\":\"error\",\"error\":\"" + why + "\"}";
    }
}
