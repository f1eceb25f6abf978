// The desktop host's settings: defaults, the settings file, environment overrides, the consent
// cycle surviving a restart, and the key strings from keys.env.
package com.kq.nw;

import com.kq.nw.testing.Expect;
import com.kq.nw.testing.TempFolders;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Map;

public final class HostConfigTest {
    public static void main(String[] args) throws Exception {
        Path empty = TempFolders.create("quenvar-config-empty").resolve("quenvar");
        HostConfig none = new HostConfig(Map.of(), empty);
        Expect.equal("default server", "http://127.0.0.1:8737", none.server());
        Expect.equal("default consent", "1", none.consent());
        Expect.equal("no app-open ad by default", false, none.appOpenAd());
        Expect.equal("no key string by default", "", none.keyString(HostConfig.MODULUS));

        Path dir = TempFolders.create("quenvar-config");
        write(dir.resolve("desktop.properties"), "server=https://scores.example.org/\nappOpenAd=true\nconsent=3\n");
        write(dir.resolve("keys.env"), "# written by the server's start script\n"
                + "export QUENVAR_KEY_MODULUS=\"AQEB==\"\nQUENVAR_KEY_EXPONENT=AgIC==\n");
        HostConfig file = new HostConfig(Map.of(), dir);
        Expect.equal("server from the file, without its trailing slash", "https://scores.example.org", file.server());
        Expect.equal("app-open ad from the file", true, file.appOpenAd());
        Expect.equal("consent from the file", "3", file.consent());
        Expect.equal("modulus from keys.env", "AQEB==", file.keyString(HostConfig.MODULUS));
        Expect.equal("exponent from keys.env", "AgIC==", file.value(HostConfig.EXPONENT));

        HostConfig env = new HostConfig(Map.of("QUENVAR_SERVER", "http://10.0.0.2:9000",
                HostConfig.MODULUS, "ENVKEY"), dir);
        Expect.equal("QUENVAR_SERVER wins", "http://10.0.0.2:9000", env.server());
        Expect.equal("environment key wins", "ENVKEY", env.keyString(HostConfig.MODULUS));
        Expect.equal("unknown config names give nothing", "", env.value("password"));

        write(dir.resolve("desktop.properties"), "consent=7\n");
        HostConfig odd = new HostConfig(Map.of(), dir);
        Expect.equal("an unknown consent code reads as 1", "1", odd.consent());

        String[] cycle = {"2", "1", "2"};
        for (String expected : cycle) {
            HostConfig before = new HostConfig(Map.of(), dir);
            FSAds.useConfig(before);
            FSAds.ShowConsent();
            Expect.equal("consent after ShowConsent", expected, FSAds.QueryConsent());
            Expect.equal("consent kept across a restart", expected, new HostConfig(Map.of(), dir).consent());
        }
        Expect.finish("HostConfigTest");
    }

    private static void write(Path file, String text) throws Exception {
        Files.writeString(file, text, StandardCharsets.UTF_8);
    }
}
