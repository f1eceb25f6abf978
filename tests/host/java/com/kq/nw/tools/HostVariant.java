// Builds a copy of the test host that lacks some host methods, for tests of a host without them.
// The caller puts outDir first on the class path before FSAds is loaded, so the copy wins.
package com.kq.nw.tools;

import java.io.IOException;
import java.io.StringWriter;
import java.net.URI;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import javax.tools.JavaCompiler;
import javax.tools.JavaFileObject;
import javax.tools.SimpleJavaFileObject;
import javax.tools.ToolProvider;

public final class HostVariant {
    private static final String BEGIN = "// @host ";
    private static final String END = "// @end";

    private HostVariant() {
    }

    /**
     * Writes the host source without the blocks of the methods in omit and compiles it into outDir
     * against the current class path. Returns "" on success, otherwise the reason in plain words.
     */
    public static String build(String sourcePath, String outDir, String[] omit) {
        try {
            String source = Files.readString(Path.of(sourcePath), StandardCharsets.UTF_8);
            Set<String> drop = new HashSet<>(List.of(omit == null ? new String[0] : omit));
            String variant = cut(source, drop);
            Files.createDirectories(Path.of(outDir));
            return compile(variant, outDir);
        } catch (IOException | IllegalArgumentException e) {
            return e.toString();
        }
    }

    /** The source without the marked blocks named in drop; every name must have a block. */
    static String cut(String source, Set<String> drop) {
        StringBuilder out = new StringBuilder();
        Set<String> found = new HashSet<>();
        String skipping = null;
        int lineNo = 0;
        for (String line : source.split("\n", -1)) {
            lineNo++;
            String t = line.trim();
            if (t.startsWith(BEGIN)) {
                if (skipping != null) {
                    throw new IllegalArgumentException("line " + lineNo + ": block of " + skipping + " is not closed");
                }
                String name = t.substring(BEGIN.length()).trim();
                if (drop.contains(name)) {
                    skipping = name;
                    found.add(name);
                    continue;
                }
            } else if (t.equals(END) && skipping != null) {
                skipping = null;
                continue;
            }
            if (skipping == null) {
                out.append(line).append('\n');
            }
        }
        if (skipping != null) {
            throw new IllegalArgumentException("block of " + skipping + " is not closed");
        }
        for (String name : drop) {
            if (!found.contains(name)) {
                throw new IllegalArgumentException("the host has no method block " + name);
            }
        }
        return out.toString();
    }

    private static String compile(String variant, String outDir) {
        JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
        if (javac == null) {
            return "no Java compiler in this runtime (a JDK is needed, not a JRE)";
        }
        JavaFileObject unit = new SimpleJavaFileObject(
                URI.create("string:///com/kq/nw/FSAds.java"), JavaFileObject.Kind.SOURCE) {
            @Override
            public CharSequence getCharContent(boolean ignoreEncodingErrors) {
                return variant;
            }
        };
        List<String> options = new ArrayList<>(List.of(
                "-d", outDir, "-classpath", System.getProperty("java.class.path"),
                "-proc:none", "-implicit:none", "-nowarn"));
        StringWriter errors = new StringWriter();
        Boolean ok = javac.getTask(errors, null, null, options, null, List.of(unit)).call();
        return Boolean.TRUE.equals(ok) ? "" : "compilation failed: " + errors;
    }
}
