// The user's XDG folders and the desktop host's data folders under them.
package com.kq.nw;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;

final class UserDirs {
    private UserDirs() {
    }

    /** $VAR when it is an absolute path (as the XDG rules require), else ~/fallback. */
    static Path base(Map<String, String> env, String var, String fallback) {
        String v = env.get(var);
        if (v != null && !v.isEmpty() && Path.of(v).isAbsolute()) {
            return Path.of(v);
        }
        return Path.of(System.getProperty("user.home"), fallback);
    }

    /** quenvar/NAME under the user's data folder, created if missing. */
    static String dataDir(Map<String, String> env, String name) {
        Path dir = base(env, "XDG_DATA_HOME", ".local/share").resolve("quenvar").resolve(name);
        try {
            Files.createDirectories(dir);
        } catch (IOException e) {
            HostLog.info("cannot create " + dir + " (" + e.getMessage() + ")");
        }
        return dir.toString();
    }
}
