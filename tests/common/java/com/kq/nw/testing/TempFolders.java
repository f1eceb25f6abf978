// Temporary folders for the Java test programs: made in $TMPDIR when it is set (the test
// watchdog gives every test a folder of its own there, removed when the test ends however it
// ends), otherwise in the VM's temporary folder, and removed with their contents when the
// program exits, also when it is stopped with SIGTERM.
package com.kq.nw.testing;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;

public final class TempFolders {
    private static final List<Path> MADE = new ArrayList<>();

    static {
        Runtime.getRuntime().addShutdownHook(new Thread(TempFolders::removeAll, "temp-folders"));
    }

    private TempFolders() {
    }

    /** A new empty folder whose name starts with prefix. */
    public static synchronized Path create(String prefix) {
        String base = System.getenv("TMPDIR");
        try {
            Path dir = base != null && !base.isEmpty() && Files.isDirectory(Paths.get(base))
                    ? Files.createTempDirectory(Paths.get(base), prefix)
                    : Files.createTempDirectory(prefix);
            MADE.add(dir);
            return dir;
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    private static synchronized void removeAll() {
        for (Path dir : MADE) {
            try (Stream<Path> all = Files.walk(dir)) {
                all.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            } catch (IOException | UncheckedIOException e) {
                System.err.println("could not remove the temporary folder " + dir + ": " + e.getMessage());
            }
        }
        MADE.clear();
    }
}
