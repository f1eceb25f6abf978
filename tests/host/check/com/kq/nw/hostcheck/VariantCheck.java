// Checks the "host lacks a method" trick exactly as the runner uses it: one JVM started with an empty
// OUT folder first on the class path builds the variant before FSAds is loaded, then loads FSAds.
// Usage: VariantCheck SOURCE OUT (OUT must be the first class path entry).
package com.kq.nw.hostcheck;

import com.kq.nw.testing.Expect;
import com.kq.nw.tools.HostVariant;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.HashSet;
import java.util.Set;
import java.util.stream.Stream;

public final class VariantCheck {
    public static void main(String[] args) throws Exception {
        String source = args[0];
        Path out = Path.of(args[1]);
        String first = System.getProperty("java.class.path").split(File.pathSeparator)[0];
        Expect.equal("OUT is first on the class path", out.toAbsolutePath(), Path.of(first).toAbsolutePath());
        empty(out);

        Expect.that("unknown method is refused",
                !HostVariant.build(source, out.toString(), new String[] {"NoSuchMethod"}).isEmpty());
        Expect.that("missing source is refused",
                !HostVariant.build(source + ".missing", out.toString(), new String[0]).isEmpty());
        Expect.equal("refused builds leave OUT empty", 0L, count(out));

        String error = HostVariant.build(source, out.toString(), new String[] {"QueryConsent", "showCrossAd"});
        Expect.equal("variant builds", "", error);

        Class<?> host = Class.forName("com.kq.nw.FSAds");
        Expect.that("FSAds comes from OUT",
                host.getProtectionDomain().getCodeSource().getLocation().getPath().startsWith(
                        out.toAbsolutePath().toUri().getPath()));
        Set<String> names = new HashSet<>();
        for (var m : host.getDeclaredMethods()) {
            names.add(m.getName());
        }
        Expect.that("QueryConsent is gone", !names.contains("QueryConsent"));
        Expect.that("showCrossAd is gone", !names.contains("showCrossAd"));
        for (String kept : new String[] {"isAppOpenAd", "ShowConsent", "ExecuteRequest", "qvTakeCalls", "ApiHTTPResponse"}) {
            Expect.that(kept + " is kept", names.contains(kept));
        }
        // The variant still works with the helpers it shares with the jar.
        host.getMethod("qvSetAnswers", String.class, String[].class)
                .invoke(null, "isAppOpenAd", new String[] {"7"});
        Expect.equal("variant answers from its script", 7, host.getMethod("isAppOpenAd").invoke(null));
        Expect.finish("VariantCheck");
    }

    private static void empty(Path dir) throws IOException {
        Files.createDirectories(dir);
        try (Stream<Path> all = Files.walk(dir)) {
            all.sorted(Comparator.reverseOrder()).filter(p -> !p.equals(dir)).forEach(p -> p.toFile().delete());
        }
    }

    private static long count(Path dir) throws IOException {
        try (Stream<Path> all = Files.list(dir)) {
            return all.count();
        }
    }
}
