// The desktop host of the game core: the static methods the core calls over JNI, done the way a
// desktop player expects (no ads, real HTTP, the field cipher, espeak-ng, XDG folders), and the
// core's entry points, which are only ever called from deliverPending on the engine's main thread.
package com.kq.nw;

public final class FSAds {
    private static final PendingCalls PENDING = new PendingCalls();
    private static volatile CoreSink sink = new NativeCore();
    private static volatile HostConfig config;
    private static volatile HttpTransport transport;
    private static volatile Speech speech;

    static {
        // The launcher has loaded the core already; this serves programs that load FSAds directly.
        String lib = System.getProperty("quenvar.lib");
        if (lib != null && !lib.isEmpty()) {
            System.load(lib);
        }
    }

    private FSAds() {
    }

    // ---- host methods the core calls (main thread) ----

    public static int isAppOpenAdEnabled() {
        return config().appOpenAd() ? 1 : 0;
    }

    /** With the app-open ad switched on, the "ad" is always ready: showFSAds(2) then ends it at once. */
    public static int isAppOpenAd() {
        return config().appOpenAd() ? 1 : 0;
    }

    public static void showFSAds(int kind) {
        HostLog.info("full-screen ad " + kind + ": none on the desktop");
        if (kind == 2) {
            // The splash screen waits for the end of the app-open ad; there is none, so it ends now.
            PENDING.post(s -> s.launchMenuScreen(""));
        }
    }

    public static void showAds(int kind) {
        HostLog.info("ad " + kind + ": none on the desktop");
    }

    public static String QueryConsent() {
        return config().consent();
    }

    /** The desktop's consent "form" switches between personalised (1) and non-personalised (2) ads. */
    public static void ShowConsent() {
        HostConfig c = config();
        String next = "1".equals(c.consent()) ? "2" : "1";
        c.setConsent(next);
        HostLog.info("ad consent set to " + next);
    }

    public static void showPrivacy() {
        HostLog.info("privacy policy: the desktop edition shows no ads and collects nothing beyond the online scores");
    }

    public static void SpeakOut(String text) {
        speech().say(text);
    }

    public static String getFileDir() {
        return UserDirs.dataDir(System.getenv(), "files");
    }

    public static String getAlbumStorageDir() {
        return UserDirs.dataDir(System.getenv(), "pictures");
    }

    public static void showFileSharing(String title, String packageId, String filePath, int market) {
        HostLog.info("screenshot saved to " + filePath);
    }

    public static void showAppRating(String name, String packageId, int market) {
        HostLog.info("rating prompt for " + name + ": not shown on the desktop");
    }

    public static void scheduledNotification1(int hours, int minutes) {
        HostLog.info("bonus reminder in " + hours + " h " + minutes + " min: no reminders on the desktop");
    }

    public static String Encrypt(String text, String modulus, String exponent) {
        return FieldCipher.encrypt(text, modulus, exponent);
    }

    public static String Decrypt(String text, String modulus, String exponent) {
        return FieldCipher.decrypt(text, modulus, exponent);
    }

    public static void ExecuteRequest(String path, String body, String command) {
        transport().execute(path, body, command);
    }

    public static void showCrossAd(int tag, int market) {
        HostLog.info("promoted item " + tag + ": nothing to open on the desktop");
    }

    // ---- for the native side ----

    /**
     * Called by the frame loop once per frame on the engine's main thread: hands the queued HTTP
     * answers and other deferred callbacks to the core on this thread.
     */
    public static void deliverPending() {
        PENDING.deliver(sink);
    }

    /** A setting of the host ("server", "appOpenAd", "consent", or a key string's name); "" if unknown. */
    public static String configValue(String key) {
        return config().value(key);
    }

    // ---- seams for the host's own tests ----

    static void setCoreSink(CoreSink replacement) {
        sink = replacement;
    }

    static synchronized void useConfig(HostConfig replacement) {
        config = replacement;
    }

    // ---- the core's entry points (bound by the JVM to libquenvar.so) ----

    static native void ApiHTTPResponse(String command, String data);

    static native void ApiLaunchMenuScreen(String text);

    static native void ApiInAppAdResponse(String text);

    static native void ApiNetworkConnect(boolean connected);

    static native void ApiRankUpdate(String text, int op);

    static native void ApiStartChallenge(String text);

    static native void ApiLoginResult(String uid, String pwd, String pid, boolean success);

    static native String ApiOnBackup();

    static native void ApiScoreRestore(String ignored);

    static native void ApiScoreUpdate(String ignored);

    static native void ApiCoinUpdate(String ignored);

    static native void ApiMiniGameDisabled(String ignored);

    private static final class NativeCore implements CoreSink {
        @Override
        public void httpResponse(String command, String data) {
            ApiHTTPResponse(command, data);
        }

        @Override
        public void launchMenuScreen(String text) {
            ApiLaunchMenuScreen(text);
        }
    }

    private static synchronized HostConfig config() {
        if (config == null) {
            config = HostConfig.fromSystem();
        }
        return config;
    }

    private static synchronized HttpTransport transport() {
        if (transport == null) {
            transport = new HttpTransport(FSAds::config, PENDING);
        }
        return transport;
    }

    private static synchronized Speech speech() {
        if (speech == null) {
            speech = new Speech();
        }
        return speech;
    }
}
