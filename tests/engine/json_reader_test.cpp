// The bounded JSON reader: what it accepts and refuses, leniently and strictly, and that deep
// input is refused without recursion (on a thread whose stack a recursive parser overflows).
#include <gtest/gtest.h>

#include <string>

#include "engine/json/JsonReader.h"
#include "tests/common/SmallStack.h"

namespace {

using eng::JsonRead;
using eng::JsonStrictness;
using quenvar::test::nested;

TEST(JsonReader, VerdictsLenientAndStrict) {
    struct Case {
        std::string text;
        JsonRead lenient, strict;
    };
    const std::string at64 = nested(63, "[", "]", "{\"a\":1}");
    const std::string at65 = nested(64, "[", "]", "{\"a\":1}");
    const Case cases[] = {
        {R"({"status":"success","rank":"3/9"})", JsonRead::Ok, JsonRead::Ok},
        {"[1,2.5,\"x\",true,null]", JsonRead::Ok, JsonRead::Ok},
        {"", JsonRead::Malformed, JsonRead::Malformed},
        {"{", JsonRead::Malformed, JsonRead::Malformed},
        {R"({"a":1} trailing)", JsonRead::Malformed, JsonRead::Malformed},
        {at64, JsonRead::Ok, JsonRead::Ok},
        {at65, JsonRead::TooDeep, JsonRead::TooDeep},
        {nested(65, "{\"k\":", "}", "0"), JsonRead::TooDeep, JsonRead::TooDeep},
        // A NUL ends the text for a C string reader, and what follows it would go unread.
        {std::string("{\"a\":1}\0garbage", 15), JsonRead::NulByte, JsonRead::NulByte},
        {std::string("{\"a\":\"x\0y\"}", 11), JsonRead::NulByte, JsonRead::NulByte},
        {R"({"a":"\u0000"})", JsonRead::Ok, JsonRead::Ok},  // an escaped NUL is text, not a cut
        {R"({"a":1,"a":2})", JsonRead::Ok, JsonRead::RepeatedKey},
        {R"({"o":{"a":1,"b":{"a":2}},"p":{"a":3}})", JsonRead::Ok, JsonRead::Ok},  // same name, other objects
        {R"({"o":{"a":1,"b":2,"a":3}})", JsonRead::Ok, JsonRead::RepeatedKey},
        {R"({"p\u0077d":1,"pwd":2})", JsonRead::Ok, JsonRead::RepeatedKey},  // names compare unescaped
        {"{\"a\":\"\xff\xfe\"}", JsonRead::Ok, JsonRead::BadEncoding},
        // Found by fuzzing: a long mantissa with an exponent parsed to infinity.
        {std::string(115, '4') + "2E000000200", JsonRead::Malformed, JsonRead::Malformed},
        {R"({"score":1e308,"gamecount":-1e308})", JsonRead::Ok, JsonRead::Ok},
    };
    for (const Case& c : cases) {
        rapidjson::Document doc;
        EXPECT_EQ(eng::readJson(c.text, doc), c.lenient) << c.text.substr(0, 80);
        EXPECT_EQ(doc.IsNull(), c.lenient != JsonRead::Ok) << c.text.substr(0, 80);
        rapidjson::Document strict;
        EXPECT_EQ(eng::readJson(c.text, strict, JsonStrictness::Strict), c.strict) << c.text.substr(0, 80);
    }
}

TEST(JsonReader, AFailedReadLeavesNothingOfAnEarlierOne) {
    rapidjson::Document doc;
    ASSERT_TRUE(eng::readJsonObject(R"({"pid":"kept?"})", doc));
    EXPECT_FALSE(eng::readJsonObject("[1]", doc));
    EXPECT_FALSE(eng::readJsonObject("{\"pid\":", doc));
    EXPECT_TRUE(doc.IsNull());
}

TEST(JsonReader, DeepInputIsRefusedWithoutRecursion) {
    // 64 KiB of stack: a recursive parse of 100,000 levels needs megabytes.
    JsonRead arrays = JsonRead::Ok, objects = JsonRead::Ok, unclosed = JsonRead::Ok, strict = JsonRead::Ok;
    ASSERT_TRUE(quenvar::test::runOnSmallStack(64 * 1024, [&] {
        rapidjson::Document doc;
        arrays = eng::readJson("{\"status\":\"success\",\"rank\":" + nested(100000, "[", "]") + "}", doc);
        objects = eng::readJson(nested(100000, "{\"a\":", "}", "1"), doc);
        unclosed = eng::readJson(std::string(100000, '['), doc);
        strict = eng::readJson(nested(100000, "{\"a\":", "}", "1"), doc, JsonStrictness::Strict);
    }));
    EXPECT_EQ(arrays, JsonRead::TooDeep);
    EXPECT_EQ(objects, JsonRead::TooDeep);
    EXPECT_EQ(unclosed, JsonRead::TooDeep);
    EXPECT_EQ(strict, JsonRead::TooDeep);
}

}  // namespace
