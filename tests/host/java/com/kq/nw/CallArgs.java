// Turns the runner's textual arguments of a host-to-core call into Java values, with clear errors.
package com.kq.nw;

final class CallArgs {
    private final String name;
    private final String[] args;

    CallArgs(String name, String[] args, int expected) {
        this.name = name;
        this.args = args == null ? new String[0] : args;
        if (this.args.length != expected) {
            throw new IllegalArgumentException(
                    name + " takes " + expected + " argument(s), got " + this.args.length);
        }
    }

    /** A string argument; a Java null or the bare word null both stand for a null string. */
    String str(int i) {
        String v = args[i];
        return v == null || v.equals("null") ? null : v;
    }

    boolean bool(int i) {
        String v = args[i];
        if ("true".equals(v)) {
            return true;
        }
        if ("false".equals(v)) {
            return false;
        }
        throw new IllegalArgumentException(name + ": argument " + (i + 1) + " is not true or false: " + v);
    }

    int integer(int i) {
        try {
            return Integer.parseInt(args[i]);
        } catch (NumberFormatException e) {
            throw new IllegalArgumentException(name + ": argument " + (i + 1) + " is not an integer: " + args[i], e);
        }
    }
}
