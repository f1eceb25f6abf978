// Checks that the test host offers every host method and core entry point with the exact JNI
// signature the core uses: a mismatch would silently turn a call into its default.
package com.kq.nw.hostcheck;

import com.kq.nw.testing.Expect;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.HashMap;
import java.util.Map;

public final class HostTableCheck {
    private static final String S = "Ljava/lang/String;";

    /** Host methods the core calls: name, signature. */
    static final String[][] HOST = {
        {"isAppOpenAdEnabled", "()I"},
        {"isAppOpenAd", "()I"},
        {"showFSAds", "(I)V"},
        {"showAds", "(I)V"},
        {"QueryConsent", "()" + S},
        {"ShowConsent", "()V"},
        {"showPrivacy", "()V"},
        {"SpeakOut", "(" + S + ")V"},
        {"getFileDir", "()" + S},
        {"getAlbumStorageDir", "()" + S},
        {"showFileSharing", "(" + S + S + S + "I)V"},
        {"showAppRating", "(" + S + S + "I)V"},
        {"scheduledNotification1", "(II)V"},
        {"Encrypt", "(" + S + S + S + ")" + S},
        {"Decrypt", "(" + S + S + S + ")" + S},
        {"ExecuteRequest", "(" + S + S + S + ")V"},
        {"showCrossAd", "(II)V"},
    };

    /** Entry points of the core, declared native in the host class (the test host adds qvRecord). */
    static final String[][] NATIVE = {
        {"ApiHTTPResponse", "(" + S + S + ")V"},
        {"ApiLaunchMenuScreen", "(" + S + ")V"},
        {"ApiInAppAdResponse", "(" + S + ")V"},
        {"ApiNetworkConnect", "(Z)V"},
        {"ApiRankUpdate", "(" + S + "I)V"},
        {"ApiStartChallenge", "(" + S + ")V"},
        {"ApiLoginResult", "(" + S + S + S + "Z)V"},
        {"ApiOnBackup", "()" + S},
        {"ApiScoreRestore", "(" + S + ")V"},
        {"ApiScoreUpdate", "(" + S + ")V"},
        {"ApiCoinUpdate", "(" + S + ")V"},
        {"ApiMiniGameDisabled", "(" + S + ")V"},
    };

    public static void main(String[] args) throws Exception {
        String className = args.length > 0 ? args[0] : "com.kq.nw.FSAds";
        Class<?> host = Class.forName(className, false, HostTableCheck.class.getClassLoader());
        Map<String, Method> byName = new HashMap<>();
        for (Method m : host.getDeclaredMethods()) {
            Expect.that(className + " has one method named " + m.getName(), byName.put(m.getName(), m) == null);
        }
        checkTable(byName, HOST, false);
        checkTable(byName, NATIVE, true);
        if (className.equals("com.kq.nw.FSAds") && byName.containsKey("qvTakeCalls")) {
            checkTable(byName, new String[][] {{"qvRecord", "(" + S + "[" + S + ")V"}}, true);
        }
        Expect.finish("HostTableCheck " + className);
    }

    private static void checkTable(Map<String, Method> byName, String[][] table, boolean isNative) {
        for (String[] row : table) {
            Method m = byName.get(row[0]);
            Expect.that("method " + row[0] + " exists", m != null);
            if (m == null) {
                continue;
            }
            Expect.equal("signature of " + row[0], row[1], Descriptors.of(m));
            Expect.that(row[0] + " is static", Modifier.isStatic(m.getModifiers()));
            Expect.equal(row[0] + " is native", isNative, Modifier.isNative(m.getModifiers()));
        }
    }
}
