// The bridge's text helpers without a VM: UTF-8/UTF-16 conversion, the answer envelope and its
// size limit, masking of account data in log lines, and the line-feed removal of request bodies.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "host/AnswerEnvelope.h"
#include "host/JniText.h"
#include "host/LogRedaction.h"
#include "host/javaInvoke.h"

namespace {

TEST(BridgeText, Utf8AndUtf16RoundTripOutsideTheBasicPlane) {
    const std::string utf8 = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z";  // A é € 😀 z
    const std::u16string utf16 = u"A\u00e9\u20ac\U0001F600z";
    EXPECT_EQ(jnitext::utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(jnitext::utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(jnitext::utf16ToUtf8(std::u16string(u"a\0b", 3)), std::string("a\0b", 3));
}

TEST(BridgeText, MalformedTextBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},              // never a UTF-8 byte
        {"\x80", u"\uFFFD"},                     // stray continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong "/"
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"ok\xE2\x82", u"ok\uFFFD\uFFFD"},       // cut sequence
    };
    for (const Case& c : cases) EXPECT_EQ(jnitext::utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(jnitext::utf16ToUtf8(u"x\xD800y"), "x\xEF\xBF\xBDy");  // lone high half
    EXPECT_EQ(jnitext::utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");      // lone low half
}

TEST(BridgeText, EnvelopeIsCompactJsonWithDataThenCommand) {
    EXPECT_EQ(makeAnswerEnvelope(R"({"status":"success"})", "backup"),
              R"({"data":"{\"status\":\"success\"}","command":"backup"})");
    EXPECT_EQ(makeAnswerEnvelope(std::string("q\"b\\s/\x01\x08\t\n\x0c\r\x1f\x7f\xC3\xA9", 16), ""),
              std::string(R"({"data":"q\"b\\s/\u0001\b\t\n\f\r\u001F)") + "\x7f\xC3\xA9" + R"(","command":""})");
}

TEST(BridgeText, EnvelopeKeepsAtMostTheFirst102399Bytes) {
    const std::string whole(100000, 'd');
    rapidjson::Document parsed;
    parsed.Parse(makeAnswerEnvelope(whole, "topscores").c_str());
    ASSERT_FALSE(parsed.HasParseError());
    EXPECT_EQ(parsed["data"].GetStringLength(), whole.size());
    EXPECT_STREQ(parsed["command"].GetString(), "topscores");

    const std::string cut = makeAnswerEnvelope(std::string(200000, 'd'), "topscores");
    EXPECT_EQ(cut, "{\"data\":\"" + std::string(102399 - 9, 'd'));
    EXPECT_EQ(cutToAnswerBuffer(std::string(102399, 'x')).size(), 102399u);
    EXPECT_EQ(cutToAnswerBuffer(std::string(102400, 'x')).size(), 102399u);
}

TEST(BridgeText, RedactionMasksAccountDataOnly) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string deep = std::string(70, '[') + R"({"pid":"p"})" + std::string(70, ']');
    const Case cases[] = {
        {R"({"status":"success","pid":"42","name":"Ann"})", R"({"status":"success","pid":"***","name":"Ann"})"},
        {R"({"uid":"u","pass":"p w","email":"a@b.c","devid":"k","pwd":"x","password":"y"})",
         R"({"uid":"***","pass":"***","email":"***","devid":"***","pwd":"***","password":"***"})"},
        {R"({ "pid" : 1234 , "valid":"yes"})", R"({"pid":"***","valid":"yes"})"},  // written back compactly
        {R"({"pass":"with \"quote\" and \\","x":1})", R"({"pass":"***","x":1})"},
        {R"({"list":[{"email":"e"}],"pid":null})", R"({"list":[{"email":"***"}],"pid":"***"})"},
        {R"({"name":"pid","city":"uid"})", R"({"name":"pid","city":"uid"})"},  // values, not names
        {R"({"pidx":"1","name":"123"})", R"({"pidx":"1","name":"123"})"},
        // Names as the server may write them: escaped, in capitals.
        {R"({"p\u0077d":"hunter2","PID":"42","E\u004dail":"a@b.c"})", R"({"pwd":"***","PID":"***","EMail":"***"})"},
        // A secret of any kind: an object, an array, a boolean.
        {R"({"pass":{"plain":"hunter2"},"pid":["4","2"],"uid":true})", R"({"pass":"***","pid":"***","uid":"***"})"},
        // JSON carried inside a string, twice over.
        {R"({"data":"{\"pid\":\"42\",\"inner\":\"{\\\"pass\\\":\\\"x\\\"}\"}"})",
         R"({"data":"{\"pid\":\"***\",\"inner\":\"{\\\"pass\\\":\\\"***\\\"}\"}"})"},
        {R"(["{\"uid\":\"ann\"}","plain"])", R"(["{\"uid\":\"***\"}","plain"])"},
        // Text that does not read: its length and the prefix before anything that could begin a secret.
        {R"({"status":"failed","pass":"cut-off)", "[not JSON, 34 bytes] {"},
        {"pass=hunter2&pid=42", "[not JSON, 19 bytes] pass"},
        {"<html><body>502 Bad Gateway</body></html>", "[not JSON, 41 bytes] <html><body>"},
        {"Connection refused by the server", "[not JSON, 32 bytes] Connection refus"},
        {"hunter2", "[not JSON, 7 bytes] hunter"},
        {"'ann' is not known", "[not JSON, 18 bytes]"},
        {deep, "[not JSON, " + std::to_string(deep.size()) + " bytes] [[[[[[[[[[[[[[[["},  // deeper than the reader goes
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(redactSecrets(c.in), c.out) << c.in;
}

TEST(BridgeText, ReplaceAllResumesBehindTheInsertedText) {
    struct Case {
        std::string text, from, to, out;
    };
    const Case cases[] = {
        {"{\"a\":1}\n\n{\"b\":\"x\\ny\"}\r\n", "\n", "", "{\"a\":1}{\"b\":\"x\\ny\"}\r"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"abab", "ab", "", ""},
        {"none", "\n", "", "none"},
        {"keep", "", "x", "keep"},
    };
    for (Case c : cases) {
        javaInvoke::replaceAll(c.text, c.from, c.to);
        EXPECT_EQ(c.text, c.out);
    }
}

}  // namespace
