// Entry point of the desktop edition: finds libquenvar.so, loads the desktop core beside it and runs the game's frame loop in a window.
package com.kq.nw;

import java.net.URISyntaxException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.CodeSource;

public final class Launcher {
    private Launcher() {
    }

    public static void main(String[] args) {
        Path lib = findLibrary();
        if (lib == null) {
            System.err.println("quenvar: libquenvar.so not found (set -Dquenvar.lib=/path/to/libquenvar.so)");
            System.exit(2);
        }
        int result;
        try {
            // libquenvar-desktop.so beside it holds the core with the window and its frame loop;
            // the host class binds its natives to that library too (libquenvar.so exports its JNI
            // entry points only, and loading both would make two engines).
            Path desktop = lib.resolveSibling("libquenvar-desktop.so");
            System.setProperty("quenvar.lib", desktop.toString());
            System.load(desktop.toString());
            result = nativeRunGame(args);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("quenvar: cannot start the game from " + lib + ": " + e.getMessage());
            result = 2;
        }
        System.exit(result);
    }

    /** Runs the game until the player leaves it; every frame also calls FSAds.deliverPending(). */
    private static native int nativeRunGame(String[] args);

    /** The quenvar.lib property, else libquenvar.so next to the jar that holds this class. */
    static Path findLibrary() {
        String configured = System.getProperty("quenvar.lib");
        if (configured != null && !configured.isEmpty()) {
            Path p = Path.of(configured).toAbsolutePath();
            return Files.isRegularFile(p) ? p : null;
        }
        CodeSource source = Launcher.class.getProtectionDomain().getCodeSource();
        if (source == null || source.getLocation() == null) {
            return null;
        }
        try {
            Path jar = Path.of(source.getLocation().toURI());
            Path dir = Files.isDirectory(jar) ? jar : jar.getParent();
            Path p = dir == null ? null : dir.resolve("libquenvar.so");
            return p != null && Files.isRegularFile(p) ? p.toAbsolutePath() : null;
        } catch (URISyntaxException | IllegalArgumentException e) {
            System.err.println("quenvar: cannot tell where the jar is: " + e.getMessage());
            return null;
        }
    }
}
