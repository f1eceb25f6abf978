// Minimal assertions for the desktop host's test programs: count failures, exit non-zero.
package com.kq.nw;

import java.util.Objects;

final class Expect {
    private static int failures;

    private Expect() {
    }

    static void equal(String what, Object expected, Object actual) {
        if (!Objects.equals(expected, actual)) {
            failures++;
            System.err.println("FAIL " + what + ": expected <" + expected + "> but got <" + actual + ">");
        }
    }

    static void that(String what, boolean condition) {
        if (!condition) {
            failures++;
            System.err.println("FAIL " + what);
        }
    }

    static void finish(String program) {
        if (failures > 0) {
            System.err.println(program + ": " + failures + " failure(s)");
            System.exit(1);
        }
        System.out.println(program + ": ok");
    }
}
