// Scripted test host of the game core: every host method records its call and answers from a script.
// The runner and the C++ tests drive it through the qv* control methods below; the core's own entry
// points are declared native so that a host-to-core call goes through the real JNI binding.
//
// Each host method sits between a "// @host NAME" and a "// @end" line, so that HostVariant can
// compile a copy without some of them (a host that lacks a method).
package com.kq.nw;

public final class FSAds {
    static {
        String lib = System.getProperty("quenvar.lib");
        if (lib != null && !lib.isEmpty()) {
            System.load(lib);
        }
    }

    private FSAds() {
    }

    // ---- host methods the core calls ----

    // @host isAppOpenAdEnabled
    public static int isAppOpenAdEnabled() {
        note("isAppOpenAdEnabled");
        return HostScript.nextInt("isAppOpenAdEnabled", 0);
    }
    // @end

    // @host isAppOpenAd
    public static int isAppOpenAd() {
        note("isAppOpenAd");
        return HostScript.nextInt("isAppOpenAd", 0);
    }
    // @end

    // @host showFSAds
    public static void showFSAds(int kind) {
        note("showFSAds", Integer.toString(kind));
    }
    // @end

    // @host showAds
    public static void showAds(int kind) {
        note("showAds", Integer.toString(kind));
    }
    // @end

    // @host QueryConsent
    public static String QueryConsent() {
        note("QueryConsent");
        return HostScript.nextString("QueryConsent", "1");
    }
    // @end

    // @host ShowConsent
    public static void ShowConsent() {
        note("ShowConsent");
    }
    // @end

    // @host showPrivacy
    public static void showPrivacy() {
        note("showPrivacy");
    }
    // @end

    // @host SpeakOut
    public static void SpeakOut(String text) {
        note("SpeakOut", text);
    }
    // @end

    // @host getFileDir
    public static String getFileDir() {
        note("getFileDir");
        return HostScript.nextString("getFileDir", "");
    }
    // @end

    // @host getAlbumStorageDir
    public static String getAlbumStorageDir() {
        note("getAlbumStorageDir");
        return HostScript.nextString("getAlbumStorageDir", "");
    }
    // @end

    // @host showFileSharing
    public static void showFileSharing(String title, String packageId, String filePath, int market) {
        note("showFileSharing", title, packageId, filePath, Integer.toString(market));
    }
    // @end

    // @host showAppRating
    public static void showAppRating(String name, String packageId, int market) {
        note("showAppRating", name, packageId, Integer.toString(market));
    }
    // @end

    // @host scheduledNotification1
    public static void scheduledNotification1(int hours, int minutes) {
        note("scheduledNotification1", Integer.toString(hours), Integer.toString(minutes));
    }
    // @end

    // @host Encrypt
    public static String Encrypt(String text, String modulus, String exponent) {
        note("Encrypt", text, modulus, exponent);
        return HostScript.nextString("Encrypt", "E:" + (text == null ? "" : text));
    }
    // @end

    // @host Decrypt
    public static String Decrypt(String text, String modulus, String exponent) {
        note("Decrypt", text, modulus, exponent);
        String plain = text == null ? "" : text.startsWith("E:") ? text.substring(2) : text;
        return HostScript.nextString("Decrypt", plain);
    }
    // @end

    // @host ExecuteRequest
    public static void ExecuteRequest(String path, String body, String command) {
        note("ExecuteRequest", path, body, command);
    }
    // @end

    // @host showCrossAd
    public static void showCrossAd(int tag, int market) {
        note("showCrossAd", Integer.toString(tag), Integer.toString(market));
    }
    // @end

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

    // ---- control interface for the runner and the C++ tests ----

    /** Registered by the runner with RegisterNatives; absent in the C++ unit tests. */
    private static native void qvRecord(String method, String[] args);

    /**
     * Scripts the answers of a host method that returns something: handed out in turn, the last one
     * repeats. Int answers are decimal strings. Null or empty values restore the default answer.
     * Throws IllegalArgumentException for a method without a result or a non-integer int answer.
     */
    public static void qvSetAnswers(String method, String[] values) {
        HostScript.setAnswers(method, values);
    }

    /**
     * Makes host method METHOD throw an IllegalStateException after it has recorded its call
     * (throwing true), or behave again (false). Any host method can be told to throw.
     */
    public static void qvSetThrowing(String method, boolean throwing) {
        HostScript.setThrowing(method, throwing);
    }

    /** Forgets every scripted answer, every recorded call and every scripted failure. */
    public static void qvReset() {
        HostScript.reset();
    }

    /**
     * The calls recorded since the last take, oldest first, and forgets them. Each entry is the host
     * method's name followed by its arguments in the host's order, each preceded by U+001F; ints are
     * written in decimal, a null string as the single character U+0000.
     */
    public static String[] qvTakeCalls() {
        return HostScript.takeCalls();
    }

    /**
     * Calls the core's entry point NAME (without the Java_com_kq_nw_FSAds_ prefix) with textual
     * arguments: strings as they are (null or the word null is a null string), booleans as true or
     * false, ints in decimal. Returns the entry point's string result (ApiOnBackup), else null.
     * Throws IllegalArgumentException for an unknown name or unfitting arguments.
     */
    public static String qvCall(String name, String[] args) {
        switch (name) {
            case "ApiHTTPResponse": {
                CallArgs a = new CallArgs(name, args, 2);
                ApiHTTPResponse(a.str(0), a.str(1));
                return null;
            }
            case "ApiLaunchMenuScreen":
                ApiLaunchMenuScreen(new CallArgs(name, args, 1).str(0));
                return null;
            case "ApiInAppAdResponse":
                ApiInAppAdResponse(new CallArgs(name, args, 1).str(0));
                return null;
            case "ApiNetworkConnect":
                ApiNetworkConnect(new CallArgs(name, args, 1).bool(0));
                return null;
            case "ApiRankUpdate": {
                CallArgs a = new CallArgs(name, args, 2);
                ApiRankUpdate(a.str(0), a.integer(1));
                return null;
            }
            case "ApiStartChallenge":
                ApiStartChallenge(new CallArgs(name, args, 1).str(0));
                return null;
            case "ApiLoginResult": {
                CallArgs a = new CallArgs(name, args, 4);
                ApiLoginResult(a.str(0), a.str(1), a.str(2), a.bool(3));
                return null;
            }
            case "ApiOnBackup":
                new CallArgs(name, args, 0);
                return ApiOnBackup();
            case "ApiScoreRestore":
                ApiScoreRestore(new CallArgs(name, args, 1).str(0));
                return null;
            case "ApiScoreUpdate":
                ApiScoreUpdate(new CallArgs(name, args, 1).str(0));
                return null;
            case "ApiCoinUpdate":
                ApiCoinUpdate(new CallArgs(name, args, 1).str(0));
                return null;
            case "ApiMiniGameDisabled":
                ApiMiniGameDisabled(new CallArgs(name, args, 1).str(0));
                return null;
            default:
                throw new IllegalArgumentException("no core entry point " + name);
        }
    }

    private static void note(String method, String... args) {
        HostScript.record(method, args);
        try {
            qvRecord(method, args);
        } catch (UnsatisfiedLinkError notRegistered) {
            // No runner: the call record above is all there is.
        }
        HostScript.failIfTold(method);
    }
}
