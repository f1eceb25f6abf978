// Checks the test host's script and call record without the core library: answers in turn with the
// last one repeating, the defaults, the record format, scripted failures, and the argument checks
// of qvCall.
package com.kq.nw.hostcheck;

import com.kq.nw.FSAds;
import com.kq.nw.testing.Expect;

public final class HostScriptCheck {
    private static final String US = "\u001f";

    public static void main(String[] args) {
        answersRepeatTheLastValue();
        defaults();
        callRecord();
        badScripts();
        scriptedFailures();
        coreCalls();
        Expect.finish("HostScriptCheck");
    }

    private static void answersRepeatTheLastValue() {
        FSAds.qvReset();
        FSAds.qvSetAnswers("isAppOpenAd", new String[] {"2", "2", "1"});
        int[] seen = new int[5];
        for (int i = 0; i < seen.length; i++) {
            seen[i] = FSAds.isAppOpenAd();
        }
        Expect.equal("isAppOpenAd answers", "[2, 2, 1, 1, 1]", java.util.Arrays.toString(seen));

        FSAds.qvSetAnswers("QueryConsent", new String[] {"0", "3"});
        Expect.equal("first consent", "0", FSAds.QueryConsent());
        Expect.equal("second consent", "3", FSAds.QueryConsent());
        Expect.equal("repeated consent", "3", FSAds.QueryConsent());

        FSAds.qvSetAnswers("Encrypt", new String[] {"c1"});
        Expect.equal("scripted cipher ignores the text", "c1", FSAds.Encrypt("abc", "m", "e"));

        FSAds.qvSetAnswers("getFileDir", new String[] {null});
        Expect.equal("a scripted null string", null, FSAds.getFileDir());

        FSAds.qvSetAnswers("QueryConsent", new String[0]);
        Expect.equal("empty script restores the default", "1", FSAds.QueryConsent());
    }

    private static void defaults() {
        FSAds.qvReset();
        Expect.equal("isAppOpenAdEnabled", 0, FSAds.isAppOpenAdEnabled());
        Expect.equal("isAppOpenAd", 0, FSAds.isAppOpenAd());
        Expect.equal("QueryConsent", "1", FSAds.QueryConsent());
        Expect.equal("getFileDir", "", FSAds.getFileDir());
        Expect.equal("getAlbumStorageDir", "", FSAds.getAlbumStorageDir());
        Expect.equal("Encrypt", "E:pw", FSAds.Encrypt("pw", "m", "e"));
        Expect.equal("Decrypt of own cipher", "pw", FSAds.Decrypt("E:pw", "m", "e"));
        Expect.equal("Decrypt removes one prefix only", "E:x", FSAds.Decrypt("E:E:x", "m", "e"));
        Expect.equal("Decrypt of other text", "plain", FSAds.Decrypt("plain", "m", "e"));
    }

    private static void callRecord() {
        FSAds.qvReset();
        FSAds.ExecuteRequest("/Score.svc/Rest/myrank", "{\"a\":1}", "myrank");
        FSAds.showFileSharing("Quenvar Deluxe", "pkg", "/d/screenshot.png", 1);
        FSAds.scheduledNotification1(3, 59);
        FSAds.ShowConsent();
        FSAds.SpeakOut(null);
        String[] calls = FSAds.qvTakeCalls();
        String[] expected = {
            "ExecuteRequest" + US + "/Score.svc/Rest/myrank" + US + "{\"a\":1}" + US + "myrank",
            "showFileSharing" + US + "Quenvar Deluxe" + US + "pkg" + US + "/d/screenshot.png" + US + "1",
            "scheduledNotification1" + US + "3" + US + "59",
            "ShowConsent",
            "SpeakOut" + US + "\u0000",
        };
        Expect.equal("recorded calls", java.util.Arrays.asList(expected), java.util.Arrays.asList(calls));
        Expect.equal("taking clears the record", 0, FSAds.qvTakeCalls().length);
    }

    private static void badScripts() {
        Expect.throwsA("int answer that is not a number", IllegalArgumentException.class,
                () -> FSAds.qvSetAnswers("isAppOpenAd", new String[] {"1", "yes"}));
        Expect.equal("a rejected script leaves the default", 0, FSAds.isAppOpenAd());
        Expect.throwsA("answers for a method without result", IllegalArgumentException.class,
                () -> FSAds.qvSetAnswers("showAds", new String[] {"1"}));
    }

    private static void scriptedFailures() {
        FSAds.qvReset();
        FSAds.qvSetThrowing("isAppOpenAd", true);
        FSAds.qvSetThrowing("showCrossAd", true);
        Expect.throwsA("a method told to throw", IllegalStateException.class, FSAds::isAppOpenAd);
        Expect.throwsA("a void method told to throw", IllegalStateException.class, () -> FSAds.showCrossAd(3, 1));
        Expect.equal("the others answer", "1", FSAds.QueryConsent());
        Expect.equal("a failing call is still recorded", 3, FSAds.qvTakeCalls().length);
        FSAds.qvSetThrowing("isAppOpenAd", false);
        Expect.equal("told to behave again", 0, FSAds.isAppOpenAd());
        FSAds.qvReset();
        FSAds.showCrossAd(3, 1);
        Expect.equal("reset forgets the failures", 1, FSAds.qvTakeCalls().length);
    }

    private static void coreCalls() {
        Expect.throwsA("unknown entry point", IllegalArgumentException.class,
                () -> FSAds.qvCall("ApiNoSuch", new String[0]));
        Expect.throwsA("wrong argument count", IllegalArgumentException.class,
                () -> FSAds.qvCall("ApiHTTPResponse", new String[] {"x"}));
        Expect.throwsA("boolean that is not true or false", IllegalArgumentException.class,
                () -> FSAds.qvCall("ApiNetworkConnect", new String[] {"1"}));
        Expect.throwsA("int that is not a number", IllegalArgumentException.class,
                () -> FSAds.qvCall("ApiRankUpdate", new String[] {"r", "x"}));
        // Well-formed calls reach the native entry point, which is unbound without the core library.
        Expect.throwsA("well-formed call reaches the native", UnsatisfiedLinkError.class,
                () -> FSAds.qvCall("ApiLoginResult", new String[] {"u", "p", "null", "true"}));
    }
}
