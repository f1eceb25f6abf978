// JNI type descriptors of reflected methods, so checks compare with the strings the core looks up.
package com.kq.nw.hostcheck;

import java.lang.reflect.Method;

final class Descriptors {
    private Descriptors() {
    }

    static String of(Method m) {
        StringBuilder d = new StringBuilder("(");
        for (Class<?> p : m.getParameterTypes()) {
            d.append(of(p));
        }
        return d.append(')').append(of(m.getReturnType())).toString();
    }

    static String of(Class<?> c) {
        if (c == int.class) {
            return "I";
        }
        if (c == boolean.class) {
            return "Z";
        }
        if (c == void.class) {
            return "V";
        }
        if (c.isArray()) {
            return "[" + of(c.getComponentType());
        }
        if (c.isPrimitive()) {
            throw new IllegalArgumentException("unexpected primitive " + c);
        }
        return "L" + c.getName().replace('.', '/') + ";";
    }
}
