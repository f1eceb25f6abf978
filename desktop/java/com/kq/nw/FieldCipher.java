// The field cipher shared with the account server: an HKDF-SHA256 key from the two configured key
// strings, AES-256-GCM with a fresh 12-byte nonce, Base64 of nonce || cipher text || tag.
package com.kq.nw;

import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.security.GeneralSecurityException;
import java.security.SecureRandom;
import java.util.Arrays;
import java.util.Base64;
import javax.crypto.Cipher;
import javax.crypto.Mac;
import javax.crypto.spec.GCMParameterSpec;
import javax.crypto.spec.SecretKeySpec;

final class FieldCipher {
    static final int NONCE_BYTES = 12;
    static final int TAG_BYTES = 16;
    static final int KEY_STRING_BYTES = 64;
    private static final byte[] SALT = "quenvar field cipher".getBytes(StandardCharsets.US_ASCII);
    private static final byte[] INFO = "v1".getBytes(StandardCharsets.US_ASCII);
    private static final SecureRandom RANDOM = new SecureRandom();

    private FieldCipher() {
    }

    /** The cipher text of text, or "" when the key strings are unusable. */
    static String encrypt(String text, String first, String second) {
        byte[] nonce = new byte[NONCE_BYTES];
        RANDOM.nextBytes(nonce);
        return encrypt(text, first, second, nonce);
    }

    /** As encrypt, with a given nonce: only for the known-answer test. */
    static String encrypt(String text, String first, String second, byte[] nonce) {
        byte[] key = deriveKey(first, second);
        if (key == null || text == null || nonce.length != NONCE_BYTES) {
            return "";
        }
        try {
            Cipher aes = Cipher.getInstance("AES/GCM/NoPadding");
            aes.init(Cipher.ENCRYPT_MODE, new SecretKeySpec(key, "AES"), new GCMParameterSpec(TAG_BYTES * 8, nonce));
            byte[] sealed = aes.doFinal(text.getBytes(StandardCharsets.UTF_8));
            byte[] out = new byte[NONCE_BYTES + sealed.length];
            System.arraycopy(nonce, 0, out, 0, NONCE_BYTES);
            System.arraycopy(sealed, 0, out, NONCE_BYTES, sealed.length);
            return Base64.getEncoder().encodeToString(out);
        } catch (GeneralSecurityException e) {
            HostLog.info("field cipher: encryption failed: " + e.getClass().getSimpleName());
            return "";
        } finally {
            Arrays.fill(key, (byte) 0);
        }
    }

    /** The plain text, or "" for anything that is not Base64, too short, or fails authentication. */
    static String decrypt(String text, String first, String second) {
        if (text == null) {
            return "";
        }
        byte[] raw;
        try {
            raw = Base64.getDecoder().decode(text);
        } catch (IllegalArgumentException notBase64) {
            return "";
        }
        if (raw.length < NONCE_BYTES + TAG_BYTES) {
            return "";
        }
        byte[] key = deriveKey(first, second);
        if (key == null) {
            return "";
        }
        try {
            Cipher aes = Cipher.getInstance("AES/GCM/NoPadding");
            aes.init(Cipher.DECRYPT_MODE, new SecretKeySpec(key, "AES"),
                    new GCMParameterSpec(TAG_BYTES * 8, raw, 0, NONCE_BYTES));
            byte[] plain = aes.doFinal(raw, NONCE_BYTES, raw.length - NONCE_BYTES);
            return StandardCharsets.UTF_8.newDecoder()
                    .onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT)
                    .decode(ByteBuffer.wrap(plain)).toString();
        } catch (GeneralSecurityException | CharacterCodingException refused) {
            return "";
        } finally {
            Arrays.fill(key, (byte) 0);
        }
    }

    /**
     * HKDF-SHA256 over the decoded key strings; null unless both are Base64 of exactly 64 bytes, so a
     * missing configuration never falls back to a key anyone could derive.
     */
    static byte[] deriveKey(String first, String second) {
        byte[] a = decodeKeyString(first);
        byte[] b = decodeKeyString(second);
        if (a == null || b == null) {
            HostLog.info("field cipher: the two key strings are missing or malformed");
            return null;
        }
        byte[] ikm = new byte[a.length + b.length];
        System.arraycopy(a, 0, ikm, 0, a.length);
        System.arraycopy(b, 0, ikm, a.length, b.length);
        try {
            Mac extract = Mac.getInstance("HmacSHA256");
            extract.init(new SecretKeySpec(SALT, "HmacSHA256"));
            byte[] prk = extract.doFinal(ikm);
            Mac expand = Mac.getInstance("HmacSHA256");
            expand.init(new SecretKeySpec(prk, "HmacSHA256"));
            expand.update(INFO);
            expand.update((byte) 1);
            // One HMAC block is exactly the 32 bytes of an AES-256 key.
            byte[] okm = expand.doFinal();
            Arrays.fill(prk, (byte) 0);
            return okm;
        } catch (GeneralSecurityException e) {
            throw new IllegalStateException("HmacSHA256 is part of every JDK", e);
        } finally {
            Arrays.fill(ikm, (byte) 0);
            Arrays.fill(a, (byte) 0);
            Arrays.fill(b, (byte) 0);
        }
    }

    private static byte[] decodeKeyString(String s) {
        if (s == null) {
            return null;
        }
        try {
            byte[] d = Base64.getDecoder().decode(s);
            return d.length == KEY_STRING_BYTES ? d : null;
        } catch (IllegalArgumentException notBase64) {
            return null;
        }
    }
}
