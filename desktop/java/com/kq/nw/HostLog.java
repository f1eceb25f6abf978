// One-line diagnostics of the desktop host on stderr. Callers never pass key strings, passwords,
// request bodies or cipher texts: only what happened and where.
package com.kq.nw;

final class HostLog {
    private HostLog() {
    }

    static void info(String text) {
        System.err.println("quenvar-host: " + text);
    }
}
