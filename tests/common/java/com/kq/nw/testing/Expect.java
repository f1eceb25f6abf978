// Minimal assertions for the Java test programs (the desktop host's tests, the test host's own
// checks): count failures, exit non-zero.
package com.kq.nw.testing;

import java.util.Objects;

public final class Expect {
    private static int failures;

    private Expect() {
    }

    public static void equal(String what, Object expected, Object actual) {
        if (!Objects.equals(expected, actual)) {
            failures++;
            System.err.println("FAIL " + what + ": expected <" + expected + "> but got <" + actual + ">");
        }
    }

    public static void that(String what, boolean condition) {
        if (!condition) {
            failures++;
            System.err.println("FAIL " + what);
        }
    }

    /** Runs body and expects it to throw exactly the given kind of exception. */
    public static void throwsA(String what, Class<? extends Throwable> kind, Runnable body) {
        try {
            body.run();
            failures++;
            System.err.println("FAIL " + what + ": nothing thrown, expected " + kind.getSimpleName());
        } catch (Throwable t) {
            if (!kind.isInstance(t)) {
                failures++;
                System.err.println("FAIL " + what + ": threw " + t + ", expected " + kind.getSimpleName());
            }
        }
    }

    public static void finish(String program) {
        if (failures > 0) {
            System.err.println(program + ": " + failures + " failure(s)");
            System.exit(1);
        }
        System.out.println(program + ": ok");
    }
}
