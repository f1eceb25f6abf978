// Scripted answers and the call record of the test host; FSAds keeps no state of its own.
package com.kq.nw;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

final class HostScript {
    /** Separates the method name and the arguments in one entry of the call record. */
    static final char SEPARATOR = '\u001f';
    /** Stands for a null string argument in the call record (the core never sends one, but a bridge fault could). */
    static final char NULL_MARK = '\u0000';

    static final Set<String> INT_METHODS = Set.of("isAppOpenAdEnabled", "isAppOpenAd");
    static final Set<String> STRING_METHODS =
            Set.of("QueryConsent", "getFileDir", "getAlbumStorageDir", "Encrypt", "Decrypt");

    private static final Object LOCK = new Object();
    private static final Map<String, Queue> ANSWERS = new HashMap<>();
    private static final List<String> CALLS = new ArrayList<>();
    /** Host methods that throw after recording their call (a host that fails inside a call). */
    private static final Set<String> THROWING = new HashSet<>();

    /** Answers handed out in turn; the last one repeats for ever. */
    private static final class Queue {
        final String[] values;
        int next;

        Queue(String[] values) {
            this.values = values;
        }

        String take() {
            String value = values[next];
            if (next < values.length - 1) {
                next++;
            }
            return value;
        }
    }

    private HostScript() {
    }

    static void setAnswers(String method, String[] values) {
        if (!INT_METHODS.contains(method) && !STRING_METHODS.contains(method)) {
            throw new IllegalArgumentException("host method " + method + " returns nothing that can be scripted");
        }
        synchronized (LOCK) {
            if (values == null || values.length == 0) {
                ANSWERS.remove(method);
                return;
            }
            String[] copy = values.clone();
            if (INT_METHODS.contains(method)) {
                for (String v : copy) {
                    parseInt(method, v);
                }
            }
            ANSWERS.put(method, new Queue(copy));
        }
    }

    /** The next scripted answer of method, or fallback when none is scripted. */
    static String nextString(String method, String fallback) {
        synchronized (LOCK) {
            Queue q = ANSWERS.get(method);
            return q == null ? fallback : q.take();
        }
    }

    static int nextInt(String method, int fallback) {
        synchronized (LOCK) {
            Queue q = ANSWERS.get(method);
            return q == null ? fallback : parseInt(method, q.take());
        }
    }

    static void record(String method, String[] args) {
        StringBuilder entry = new StringBuilder(method);
        for (String a : args) {
            entry.append(SEPARATOR);
            if (a == null) {
                entry.append(NULL_MARK);
            } else {
                entry.append(a);
            }
        }
        synchronized (LOCK) {
            CALLS.add(entry.toString());
        }
    }

    static String[] takeCalls() {
        synchronized (LOCK) {
            String[] out = CALLS.toArray(new String[0]);
            CALLS.clear();
            return out;
        }
    }

    static void reset() {
        synchronized (LOCK) {
            ANSWERS.clear();
            CALLS.clear();
            THROWING.clear();
        }
    }

    static void setThrowing(String method, boolean throwing) {
        synchronized (LOCK) {
            if (throwing) {
                THROWING.add(method);
            } else {
                THROWING.remove(method);
            }
        }
    }

    /** Throws the scripted failure when method is told to throw. */
    static void failIfTold(String method) {
        boolean fail;
        synchronized (LOCK) {
            fail = THROWING.contains(method);
        }
        if (fail) {
            throw new IllegalStateException("scripted failure of " + method);
        }
    }

    private static int parseInt(String method, String value) {
        try {
            return Integer.parseInt(value);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(
                    "answer of " + method + " is not a decimal integer: " + Arrays.asList(value), e);
        }
    }
}
