// The desktop host's settings: desktop.properties (server address, the server's certificate,
// whether plain HTTP to a remote server is wanted, app-open ad, consent code) and the two key
// strings from the environment or keys.env, both under the user's config folder. The environment
// wins over the files; nothing here has a built-in key.
package com.kq.nw;

import java.io.IOException;
import java.io.Reader;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.List;
import java.util.Map;
import java.util.Properties;
import java.util.Set;

final class HostConfig {
    static final String DEFAULT_SERVER = "http://127.0.0.1:8737";
    static final String MODULUS = "QUENVAR_KEY_MODULUS";
    static final String EXPONENT = "QUENVAR_KEY_EXPONENT";
    /** The consent codes the game knows; anything else in the file reads as the default "1". */
    static final Set<String> CONSENT_CODES = Set.of("0", "1", "2", "3");

    private final Map<String, String> env;
    private final Path dir;
    private final Properties settings = new Properties();

    HostConfig(Map<String, String> env, Path dir) {
        this.env = env;
        this.dir = dir;
        Path file = settingsFile();
        if (Files.isRegularFile(file)) {
            try (Reader in = Files.newBufferedReader(file, StandardCharsets.UTF_8)) {
                settings.load(in);
            } catch (IOException | IllegalArgumentException e) {
                HostLog.info("cannot read " + file + " (" + e.getMessage() + "); using the defaults");
                settings.clear();
            }
        }
    }

    static HostConfig fromSystem() {
        Map<String, String> env = System.getenv();
        return new HostConfig(env, UserDirs.base(env, "XDG_CONFIG_HOME", ".config").resolve("quenvar"));
    }

    Path settingsFile() {
        return dir.resolve("desktop.properties");
    }

    synchronized String server() {
        String s = nonEmpty(env.get("QUENVAR_SERVER"));
        if (s == null) {
            s = nonEmpty(settings.getProperty("server"));
        }
        s = s == null ? DEFAULT_SERVER : s;
        return s.endsWith("/") ? s.substring(0, s.length() - 1) : s;
    }

    /** The certificate file to trust for https:// (QUENVAR_SERVER_CERT, serverCert); "" for the system's. */
    synchronized String serverCert() {
        String s = nonEmpty(env.get("QUENVAR_SERVER_CERT"));
        if (s == null) {
            s = nonEmpty(settings.getProperty("serverCert"));
        }
        return s == null ? "" : s;
    }

    /**
     * Whether plain http:// is wanted for a server that is not on this machine (QUENVAR_ALLOW_PLAIN_HTTP,
     * allowPlainHttp): the player id and every answer would travel in the clear, so it must be asked for.
     */
    synchronized boolean allowPlainHttp() {
        String v = nonEmpty(env.get("QUENVAR_ALLOW_PLAIN_HTTP"));
        if (v == null) {
            v = settings.getProperty("allowPlainHttp", "false").trim();
        }
        return v.equalsIgnoreCase("true") || v.equals("1");
    }

    synchronized boolean appOpenAd() {
        String v = settings.getProperty("appOpenAd", "false").trim();
        return v.equalsIgnoreCase("true") || v.equals("1");
    }

    synchronized String consent() {
        String v = settings.getProperty("consent", "1").trim();
        return CONSENT_CODES.contains(v) ? v : "1";
    }

    /** Stores the consent code in the settings file; kept for this run even if the file cannot be written. */
    synchronized void setConsent(String code) {
        settings.setProperty("consent", code);
        Path file = settingsFile();
        try {
            Files.createDirectories(dir);
            Path tmp = Files.createTempFile(dir, "desktop.properties", ".tmp");
            try (Writer out = Files.newBufferedWriter(tmp, StandardCharsets.UTF_8)) {
                settings.store(out, "Quenvar desktop host");
            }
            Files.move(tmp, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            HostLog.info("cannot save " + file + " (" + e.getMessage() + ")");
        }
    }

    /** A key string: from the environment, else from keys.env; "" when neither has it. */
    String keyString(String name) {
        String v = nonEmpty(env.get(name));
        if (v != null) {
            return v;
        }
        Path keys = dir.resolve("keys.env");
        if (!Files.isRegularFile(keys)) {
            return "";
        }
        try {
            List<String> lines = Files.readAllLines(keys, StandardCharsets.UTF_8);
            for (String line : lines) {
                String t = line.trim();
                if (t.startsWith("export ")) {
                    t = t.substring("export ".length()).trim();
                }
                if (t.startsWith(name + "=")) {
                    return unquote(t.substring(name.length() + 1).trim());
                }
            }
        } catch (IOException e) {
            HostLog.info("cannot read " + keys + " (" + e.getMessage() + ")");
        }
        return "";
    }

    /** The value behind configValue: known names only, "" otherwise. */
    String value(String key) {
        if (key == null) {
            return "";
        }
        switch (key) {
            case "server":
                return server();
            case "appOpenAd":
                return appOpenAd() ? "1" : "0";
            case "consent":
                return consent();
            case MODULUS:
            case EXPONENT:
                return keyString(key);
            default:
                return "";
        }
    }

    private static String unquote(String v) {
        if (v.length() >= 2 && (v.charAt(0) == '"' || v.charAt(0) == '\'') && v.charAt(v.length() - 1) == v.charAt(0)) {
            return v.substring(1, v.length() - 1);
        }
        return v;
    }

    private static String nonEmpty(String s) {
        return s == null || s.trim().isEmpty() ? null : s.trim();
    }
}
