// Spoken feedback through espeak-ng when it is installed; silence otherwise. Speech starts on a
// background thread so the game never waits, and a new phrase cuts off one still playing.
package com.kq.nw;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

final class Speech {
    /** Longer texts are cut: the game only says short phrases. */
    static final int MAX_CHARS = 500;

    private final String engine;
    private final ExecutorService worker = Executors.newSingleThreadExecutor(r -> {
        Thread t = new Thread(r, "quenvar-speech");
        t.setDaemon(true);
        return t;
    });
    private Process playing;

    Speech() {
        engine = find("espeak-ng");
        HostLog.info(engine == null ? "espeak-ng not found: speech is silent" : "speech through " + engine);
    }

    void say(String text) {
        if (engine == null || text == null || text.isBlank()) {
            return;
        }
        String phrase = text.length() > MAX_CHARS ? text.substring(0, MAX_CHARS) : text;
        worker.execute(() -> start(phrase));
    }

    private void start(String phrase) {
        if (playing != null && playing.isAlive()) {
            playing.destroy();
        }
        try {
            // No shell: the text is one argument, after "--" so that it can never read as an option.
            playing = new ProcessBuilder(engine, "--", phrase)
                    .redirectInput(ProcessBuilder.Redirect.from(new File("/dev/null")))
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                    .redirectError(ProcessBuilder.Redirect.DISCARD)
                    .start();
        } catch (java.io.IOException e) {
            HostLog.info("speech failed: " + e.getMessage());
        }
    }

    private static String find(String program) {
        String path = System.getenv("PATH");
        if (path == null) {
            return null;
        }
        for (String dir : path.split(File.pathSeparator)) {
            if (dir.isEmpty()) {
                continue;
            }
            Path p = Path.of(dir, program);
            if (Files.isRegularFile(p) && Files.isExecutable(p)) {
                return p.toString();
            }
        }
        return null;
    }
}
