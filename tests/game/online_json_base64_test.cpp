// Request bodies and the backup encoding: the compact writer's output (order, escapes, float
// widening, exponent form), base64 both ways with its stop rules, the line-feed clean-up of
// request bodies, reading a cut envelope, and the masking of answer log lines.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>

#include <string>
#include <vector>

#include "host/AnswerEnvelope.h"
#include "host/javaInvoke.h"
#include "online/AnswerReader.h"
#include "online/JSONX.h"
#include "online/KeyConfig.h"
#include "online/base64.h"
#include "engine/base/Text.h"
#include "tests/common/TempFolder.h"

namespace {

// Each row fills a fresh writer and compares the whole text, so member order and the absence of
// spaces count too. Floats are written from the widened double: 0.1f becomes 0.10000000149011612,
// and 16777217 has no single-precision form, so it is already 16777216 before the writer sees it.
TEST(OnlineJsonx, WriterOutputTable) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*fill)(JSONX&);
        const char* expected;
    };
    const Case cases[] = {
        {"empty", [](JSONX&) {}, "{}"},
        {"device-key body", [](JSONX& j) { j.add("game", "quenvar"); }, R"({"game":"quenvar"})"},
        {"mixed members in order",
         [](JSONX& j) {
             j.add("game", "quenvar");
             j.addInt("asc", 0);
             j.addfloat("scr", 500);
         },
         R"({"game":"quenvar","asc":0,"scr":500.0})"},
        {"negative int and int limits",
         [](JSONX& j) {
             j.addInt("a", -7);
             j.addInt("b", 2147483647);
             // Written as a subtraction because 2147483648 does not fit an int, and the minus sign
             // would apply only after the literal.
             j.addInt("c", -2147483647 - 1);
         },
         R"({"a":-7,"b":2147483647,"c":-2147483648})"},
        {"float widened from single precision", [](JSONX& j) { j.addfloat("v", 0.1f); }, R"({"v":0.10000000149011612})"},
        {"whole floats keep .0", [](JSONX& j) { j.addfloat("v", 37); j.addfloat("w", 1500); j.addfloat("z", 0); },
         R"({"v":37.0,"w":1500.0,"z":0.0})"},
        {"above 2^24 the nearest float", [](JSONX& j) { j.addfloat("v", 16777217.0f); j.addfloat("w", 123456789.0f); },
         R"({"v":16777216.0,"w":123456792.0})"},
        {"negative float", [](JSONX& j) { j.addfloat("v", -70.5f); }, R"({"v":-70.5})"},
        {"exponent form from 1e21", [](JSONX& j) { j.addfloat("v", 1e21f); }, R"({"v":1.0000000200408774e21})"},
        {"non-finite float", [](JSONX& j) { j.addfloat("v", __builtin_inff()); }, R"({"v":0.0})"},
        {"duplicate names are written twice", [](JSONX& j) { j.add("k", "1"); j.add("k", "2"); }, R"({"k":"1","k":"2"})"},
        {"quote and backslash", [](JSONX& j) { j.add("q", "a\"b\\c"); }, R"({"q":"a\"b\\c"})"},
        {"named control characters", [](JSONX& j) { j.add("c", "\b\t\n\f\r"); }, R"({"c":"\b\t\n\f\r"})"},
        {"other control bytes as upper-case \\u00XX", [](JSONX& j) { j.add("c", "\x01\x1f\x0b"); },
         R"({"c":"\u0001\u001F\u000B"})"},
        {"slash, DEL and high bytes unchanged", [](JSONX& j) { j.add("s", "a/b\x7f\xc3\xa9\xff"); },
         "{\"s\":\"a/b\x7f\xc3\xa9\xff\"}"},
        {"escaped name", [](JSONX& j) { j.add("n\"m", ""); }, R"({"n\"m":""})"},
        {"null value reads as empty", [](JSONX& j) { j.add("n", nullptr); }, R"({"n":""})"},
    };
    for (const Case& c : cases) {
        JSONX j;
        c.fill(j);
        EXPECT_EQ(j.getJSON(), c.expected) << c.what;
    }
}

TEST(OnlineJsonx, ValuesAreCopiedWhenAdded) {
    JSONX j;
    {
        std::string name = "temporary";
        std::string value = "text that dies";
        // Both strings are overwritten and then destroyed before getJSON runs. A writer that kept
        // the pointers would print the x and y fillers or read dead memory.
        j.add(name.c_str(), value.c_str());
        name.assign(name.size(), 'x');
        value.assign(value.size(), 'y');
    }
    EXPECT_EQ(j.getJSON(), R"({"temporary":"text that dies"})");
}

TEST(OnlineBase64, EncodeTable) {
    // Plain texts with a zero byte need the explicit length, since a string built from the bare
    // literal would end at that byte. The bytes 00 ff fe split into the six-bit values 0, 15, 63
    // and 62, which gives "AP/+" and so covers the last two characters of the alphabet.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},        {"f", "Zg=="},     {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {std::string("\x00\xff\xfe", 3), "AP/+"}, {std::string("\xfb\xff", 2), "+/8="},
        {R"({"score":500.0,"gamecount":12.0,"sound":"1"})", "eyJzY29yZSI6NTAwLjAsImdhbWVjb3VudCI6MTIuMCwic291bmQiOiIxIn0="},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64::base64_encode(plain.data(), static_cast<unsigned>(plain.size())), encoded) << encoded;
    }
    EXPECT_EQ(base64::base64_encode(nullptr, 0), "");
    EXPECT_EQ(base64::base64_chars.size(), 64u);
}

TEST(OnlineBase64, DecodeTable) {
    // Decoding never reports an error: it stops at the first character outside the alphabet and
    // keeps the whole bytes gathered so far. In "Zm 9v" the two characters before the space carry
    // 12 bits, which give "f" and four leftover bits that are dropped. Padding is therefore
    // optional, as "Zm8" and "Zm8=" show.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Zm9v", "foo"},
        {"Zg==", "f"},
        {"Zm8=", "fo"},
        {"Zm8", "fo"},                // an incomplete group of three gives two bytes
        {"Zg", "f"},                  // of two, one byte
        {"Z", ""},                    // a single character gives nothing
        {"Zm9vY", "foo"},             // a trailing single character is dropped
        {"Zm 9v", "f"},               // the space ends the input after two characters
        {"Zm9v\nYmFy", "foo"},        // so does a line break
        {"Zg==Zm9v", "f"},            // and the first "="
        {"!!!!", ""},                 // not base64 at all
        {"AP/+", std::string("\x00\xff\xfe", 3)},
    };
    for (const auto& [encoded, plain] : cases) {
        EXPECT_EQ(base64::base64_decode(encoded), plain) << '"' << encoded << '"';
    }
}

TEST(OnlineBase64, EveryByteRoundTrips) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // 37 leaves remainder 1 when divided by 3, so the lengths 37, 74 and 111 take turns through
    // both padded endings and the unpadded one.
    for (size_t n = 0; n <= all.size(); n += 37) {
        const std::string part = all.substr(0, n);
        EXPECT_EQ(base64::base64_decode(base64::base64_encode(part.data(), static_cast<unsigned>(n))), part) << n;
    }
    // Wrapped the MIME way, only the first line counts.
    const std::string wrapped = base64::base64_encode(all.data(), 256);
    // 76 characters are 19 groups of four, each holding three bytes, so the first line stands for
    // exactly 57 bytes.
    const std::string lines = wrapped.substr(0, 76) + "\n" + wrapped.substr(76);
    EXPECT_EQ(base64::base64_decode(lines), all.substr(0, 57));
}

TEST(OnlineTransport, ReplaceAllRemovesLineFeedsAndNeverLoops) {
    std::string body = "{\"a\":\n\"x\\ny\"}\n\r\n";
    // The text is edited in place. Only real line feeds go, and the carriage return between the
    // last two stays.
    javaInvoke::replaceAll(body, "\n", "");
    EXPECT_EQ(body, "{\"a\":\"x\\ny\"}\r");  // the escaped \n inside the string stays
    std::string grow = "aXa";
    // The replacement contains the search text, so the search has to go on behind the inserted
    // part; starting again at the same place would find a new "a" for ever.
    javaInvoke::replaceAll(grow, "a", "aa");
    EXPECT_EQ(grow, "aaXaa");
}

TEST(OnlineTransport, EnvelopeReadsBackAndACutOneReadsAsEmpty) {
    const std::string data = R"({"status":"success"})";
    const std::string env = makeAnswerEnvelope(data, "backup");
    // The answer travels as a JSON string inside the envelope, so its quotes are escaped here and
    // unescaped on reading. The command comes after the data, which means a cut at the end loses
    // the command first.
    EXPECT_EQ(env, R"({"data":"{\"status\":\"success\"}","command":"backup"})");
    const answer::Envelope read = answer::readEnvelope(eng::Text::createWithString(env));
    EXPECT_EQ(read.command, "backup");
    EXPECT_EQ(read.data, data);

    // An answer near the limit: the escaped quotes make the envelope longer than the buffer,
    // so it is cut and no longer parses.
    const std::string big = "{\"status\":\"success\",\"x\":\"" + std::string(102360, 'a') + "\"}";
    // The answer is 102387 bytes and would fit by itself. Eight escaped quotes make it 102395, and
    // the nine bytes in front bring it to 102404, so the cut at 102399 falls inside the data
    // string and leaves it unclosed.
    const std::string cut = makeAnswerEnvelope(big, "topscores");
    EXPECT_EQ(cut.size(), 102399u);
    const answer::Envelope lost = answer::readEnvelope(eng::Text::createWithString(cut));
    EXPECT_EQ(lost.command, "");
    EXPECT_EQ(lost.data, "");
    EXPECT_EQ(answer::readEnvelope(nullptr).data, "");
}

TEST(OnlineTransport, LoggedEnvelopeMasksAccountMembers) {
    const std::string data = R"({"status":"success","pid":"p-secret","devid":"d-secret","name":"Ann"})";
    // The account members sit in the nested, escaped text, so masking has to recognise names and
    // values with backslashes before their quotes. Only the values of pid and devid are replaced;
    // status and name stay readable.
    const std::string logged = answer::redactedEnvelope(makeAnswerEnvelope(data, "login"));
    EXPECT_EQ(logged, R"({"data":"{\"status\":\"success\",\"pid\":\"***\",\"devid\":\"***\",\"name\":\"Ann\"}","command":"login"})");
    // A cut envelope does not parse, and is still masked.
    const std::string cut = makeAnswerEnvelope(data, "login").substr(0, 60);
    // The first 60 characters hold the complete pid value and end within the name devid, so the
    // masking must work on the raw text without a successful parse.
    const std::string loggedCut = answer::redactedEnvelope(cut);
    EXPECT_EQ(loggedCut.find("secret"), std::string::npos) << loggedCut;
}

TEST(OnlineKeys, KeysFileLinesAndEnvironmentFirst) {
    const std::string dir = quenvar::test::makeTempFolder("quenvar_keys_");
    // With an empty folder name the paths below would point at the root of the file system, so the
    // test stops here.
    ASSERT_FALSE(dir.empty());
    const std::string file = dir + "/keys.env";
    {
        FILE* f = fopen(file.c_str(), "w");
        ASSERT_NE(f, nullptr);
        // Each line tests one reading rule. The longer name MODULUSX comes first, so a mere prefix
        // match would return "wrong". The other two need a leading "export", quotes and outer
        // spaces removed, and a split at the first "=" only, because the values end in "="
        // themselves.
        fputs("# written by the start script\nQUENVAR_KEY_MODULUSX=wrong\nexport QUENVAR_KEY_MODULUS=\"AQEB==\"\n"
              "QUENVAR_KEY_EXPONENT= AgIC== \n", f);
        fclose(f);
    }
    EXPECT_EQ(KeyConfig::readFile(file, "QUENVAR_KEY_MODULUS"), "AQEB==");
    EXPECT_EQ(KeyConfig::readFile(file, "QUENVAR_KEY_EXPONENT"), "AgIC==");
    EXPECT_EQ(KeyConfig::readFile(file, "QUENVAR_OTHER"), "");
    EXPECT_EQ(KeyConfig::readFile(dir + "/missing.env", "QUENVAR_KEY_MODULUS"), "");

    // The folder comes from XDG_CONFIG_HOME; the environment beats the file.
    const std::string saved = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // the setenv and unsetenv calls below.
    const std::string savedKey = getenv("QUENVAR_KEY_MODULUS") ? getenv("QUENVAR_KEY_MODULUS") : "";
    std::filesystem::create_directories(dir + "/quenvar");
    std::filesystem::copy_file(file, dir + "/quenvar/keys.env");
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // A key already set in the environment of the test run would win over the file and hide the
    // value expected next.
    unsetenv("QUENVAR_KEY_MODULUS");
    EXPECT_EQ(KeyConfig::keysFilePath(), dir + "/quenvar/keys.env");
    EXPECT_EQ(KeyConfig::read("QUENVAR_KEY_MODULUS"), "AQEB==");
    setenv("QUENVAR_KEY_MODULUS", "from-env", 1);
    EXPECT_EQ(KeyConfig::read("QUENVAR_KEY_MODULUS"), "from-env");

    // Later tests in the same process see these variables, so both are put back. An empty saved
    // text counts as not set, and the variable is then removed.
    if (saved.empty()) unsetenv("XDG_CONFIG_HOME"); else setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    if (savedKey.empty()) unsetenv("QUENVAR_KEY_MODULUS"); else setenv("QUENVAR_KEY_MODULUS", savedKey.c_str(), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
