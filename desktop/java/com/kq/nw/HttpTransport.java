// The game's request transport on the desktop: each request is an HTTP POST of its JSON body to the
// server address plus the path, made on the HTTP client's own threads. Every request ends in exactly
// one queued answer with its command word: the server's text, or an error answer the game shows as a
// failure of that command.
package com.kq.nw;

import java.io.IOException;
import java.net.URI;
import java.net.URISyntaxException;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.net.http.HttpTimeoutException;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.concurrent.CompletionException;
import java.util.function.Supplier;

final class HttpTransport {
    static final Duration TIME_OUT = Duration.ofSeconds(15);
    static final String UNABLE_TO_CONNECT = error("unable to connect");

    private final Supplier<String> server;
    private final PendingCalls pending;
    private final HttpClient client;

    HttpTransport(Supplier<String> server, PendingCalls pending) {
        this.server = server;
        this.pending = pending;
        // Redirects are not followed: a request body must never go to an address nobody configured.
        this.client = HttpClient.newBuilder()
                .connectTimeout(TIME_OUT)
                .followRedirects(HttpClient.Redirect.NEVER)
                .build();
    }

    /** Starts the request and returns at once; the answer arrives through the pending queue. */
    void execute(String path, String body, String command) {
        String cmd = command == null ? "" : command;
        URI uri;
        try {
            uri = target(server.get(), path);
        } catch (URISyntaxException | IllegalArgumentException e) {
            HostLog.info("request " + cmd + ": bad address (" + e.getMessage() + ")");
            answer(cmd, UNABLE_TO_CONNECT);
            return;
        }
        HostLog.info("request " + cmd + " " + uri.getPath());
        HttpRequest request = HttpRequest.newBuilder(uri)
                .timeout(TIME_OUT)
                .header("Content-Type", "application/json; charset=utf-8")
                .POST(HttpRequest.BodyPublishers.ofString(body == null ? "" : body, StandardCharsets.UTF_8))
                .build();
        client.sendAsync(request, HttpResponse.BodyHandlers.ofString(StandardCharsets.UTF_8))
                .whenComplete((response, failure) -> answer(cmd, outcome(cmd, response, failure)));
    }

    static URI target(String base, String path) throws URISyntaxException {
        if (path == null || !path.startsWith("/")) {
            throw new IllegalArgumentException("the path must start with /");
        }
        URI uri = new URI(base + path);
        String scheme = uri.getScheme();
        if (uri.getHost() == null || !("http".equals(scheme) || "https".equals(scheme))) {
            throw new IllegalArgumentException("the server address must be http:// or https:// with a host");
        }
        return uri;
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
