// The field cipher against the shared test vector, its round trip, and what it must refuse.
package com.kq.nw;

import com.kq.nw.testing.Expect;
import java.util.Base64;
import java.util.HexFormat;

public final class FieldCipherTest {
    static final String FIRST = "AQEB".repeat(21) + "AQ==";
    static final String SECOND = "AgIC".repeat(21) + "Ag==";
    static final String VECTOR = "AAECAwQFBgcICQoLg1Cp7TGiCwa7fkjLBwn4bXdsq40U";

    public static void main(String[] args) {
        byte[] nonce = HexFormat.of().parseHex("000102030405060708090a0b");
        Expect.equal("derived key", "c0fd15cbf526dcc8e09550276738fbdae3a0704735833bc823c184c946c74fbe",
                HexFormat.of().formatHex(FieldCipher.deriveKey(FIRST, SECOND)));
        Expect.equal("cipher text of the vector", VECTOR, FieldCipher.encrypt("hello", FIRST, SECOND, nonce));
        Expect.equal("host decrypts the vector", "hello", FSAds.Decrypt(VECTOR, FIRST, SECOND));

        for (String plain : new String[] {"", "pw", "jo@example.org", "Grüße, 🎰 \u0000 end"}) {
            String c = FSAds.Encrypt(plain, FIRST, SECOND);
            Expect.equal("round trip of " + plain, plain, FSAds.Decrypt(c, FIRST, SECOND));
            Expect.equal("length of the cipher of " + plain,
                    12 + plain.getBytes(java.nio.charset.StandardCharsets.UTF_8).length + 16,
                    Base64.getDecoder().decode(c).length);
        }
        Expect.that("fresh nonce per call",
                !FSAds.Encrypt("same", FIRST, SECOND).equals(FSAds.Encrypt("same", FIRST, SECOND)));

        String[][] refused = {
            {"altered cipher text", flip(VECTOR, 20)},
            {"altered tag", flip(VECTOR, VECTOR.length() - 2)},
            {"altered nonce", flip(VECTOR, 2)},
            {"not Base64", "!!not base64!!"},
            {"Base64 with a space", VECTOR.substring(0, 8) + " " + VECTOR.substring(8)},
            {"empty", ""},
            {"27 bytes", Base64.getEncoder().encodeToString(new byte[27])},
            {"28 zero bytes", Base64.getEncoder().encodeToString(new byte[28])},
            {"null", null},
        };
        for (String[] row : refused) {
            Expect.equal("Decrypt refuses " + row[0], "", FSAds.Decrypt(row[1], FIRST, SECOND));
        }
        Expect.equal("Decrypt with swapped key strings", "", FSAds.Decrypt(VECTOR, SECOND, FIRST));

        String short63 = Base64.getEncoder().encodeToString(new byte[63]);
        String[][] badKeys = {{"", ""}, {FIRST, ""}, {FIRST, short63}, {FIRST, "not base64!"}, {null, SECOND}};
        for (String[] keys : badKeys) {
            Expect.equal("Encrypt refuses key strings " + keys[0] + " / " + keys[1], "",
                    FSAds.Encrypt("secret", keys[0], keys[1]));
            Expect.equal("Decrypt refuses key strings " + keys[0] + " / " + keys[1], "",
                    FSAds.Decrypt(VECTOR, keys[0], keys[1]));
        }
        Expect.finish("FieldCipherTest");
    }

    /** The Base64 text with one character changed to another valid one. */
    private static String flip(String text, int at) {
        char c = text.charAt(at);
        char other = c == 'A' ? 'B' : 'A';
        return text.substring(0, at) + other + text.substring(at + 1);
    }
}
