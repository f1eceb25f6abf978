// The host's HTTP answer through the real JNI binding: the posted envelope, its log lines with
// account data masked, empty answers, and the size limit.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "TestJvm.h"
#include "engine/base/Text.h"
#include "engine/runtime/NotificationCenter.h"
#include "state/gameData.h"

namespace {

using bridge::callCore;
using bridge::Post;

// Sends answers in through callCore as a command and a data text in UTF-16, then reads what came
// out from capture: posts holds what listeners were sent, debug holds the log lines. Both records
// grow with each call, so a test that calls twice clears capture in between. One test registers
// its own observer instead, to see the payload from a listener's side.
class HttpResponse : public bridge::BridgeTest {};

TEST_F(HttpResponse, AnswerIsPostedAsDataThenCommand) {
    callCore("ApiHTTPResponse", {u"backup", u"{\"status\":\"success\"}"});
    const std::string envelope = R"({"data":"{\"status\":\"success\"}","command":"backup"})";
    EXPECT_EQ(capture.posts, (std::vector<Post>{{"httpresponse", envelope}}));
    EXPECT_EQ(capture.debug, (std::vector<std::string>{"CPP call success: {\"status\":\"success\"}",
                                                       "httpresponse: " + envelope}));
}

TEST_F(HttpResponse, EveryListenerHasRunWhenTheCallReturns) {
    gameData::getData();  // the state listens too and must not mind
    std::string heard;
    int token = 0;
    // The address of token identifies this observer for removal. The lambda writes to a local by
    // reference, so it must be removed before the test ends. No frame is stepped before heard is
    // read, so delivery has to happen inside the call.
    eng::NotificationCenter::shared().addObserver(&token, "httpresponse", [&](eng::Ref* payload) {
        heard = static_cast<eng::Text*>(payload)->str();
    });
    // A null command must come out as an empty string. The emoji is two UTF-16 units and must
    // become one four-byte UTF-8 sequence; tab, quotes and backslash are escaped, while the slash
    // and non-ASCII text stay as they are.
    callCore("ApiHTTPResponse", {nullptr, u"x\ty \"q\" \\ / \u00e9 \U0001F600"});
    eng::NotificationCenter::shared().removeObserver(&token, "httpresponse");
    rapidjson::Document parsed;
    parsed.Parse(heard.c_str());
    ASSERT_FALSE(parsed.HasParseError()) << heard;
    EXPECT_EQ(std::string(parsed["data"].GetString()), "x\ty \"q\" \\ / \xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(std::string(parsed["command"].GetString()), "");
    EXPECT_EQ(heard, "{\"data\":\"x\\ty \\\"q\\\" \\\\ / \xC3\xA9 \xF0\x9F\x98\x80\",\"command\":\"\"}");
}

TEST_F(HttpResponse, EmptyAnswerPostsNothing) {
    for (const char16_t* data : {static_cast<const char16_t*>(u""), static_cast<const char16_t*>(nullptr)}) {
        capture.clear();
        callCore("ApiHTTPResponse", {u"myrank", data});
        EXPECT_TRUE(capture.posts.empty());
        // The log line is still written, with nothing after its prefix, for both empty and null
        // data.
        EXPECT_EQ(capture.debug, std::vector<std::string>{"CPP call success: "});
    }
}

TEST_F(HttpResponse, LogLinesMaskAccountDataButListenersGetIt) {
    callCore("ApiHTTPResponse",
             {u"profile", u"{\"status\":\"success\",\"pid\":\"p9\",\"uid\":\"u9\",\"email\":\"e@x.org\","
                          u"\"pass\":\"pw\",\"devid\":\"d9\",\"name\":\"Ann\"}"});
    const std::string masked =
        R"({"status":"success","pid":"***","uid":"***","email":"***","pass":"***","devid":"***","name":"Ann"})";
    ASSERT_EQ(capture.debug.size(), 2u);
    EXPECT_EQ(capture.debug[0], "CPP call success: " + masked);
    rapidjson::Document logged;
    const std::string prefix = "httpresponse: ";
    ASSERT_EQ(capture.debug[1].rfind(prefix, 0), 0u);
    // The answer is a JSON string inside the envelope's JSON, so parsing undoes one level of
    // escaping before the comparison with masked.
    logged.Parse(capture.debug[1].c_str() + prefix.size());
    ASSERT_FALSE(logged.HasParseError());
    EXPECT_EQ(std::string(logged["data"].GetString()), masked);
    EXPECT_EQ(std::string(logged["command"].GetString()), "profile");
    for (const char* secret : {"p9", "u9", "e@x.org", "\"pw\"", "d9"}) {
        for (const std::string& line : capture.debug) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
    ASSERT_EQ(capture.posts.size(), 1u);
    EXPECT_NE(capture.posts[0].payload->find("e@x.org"), std::string::npos);
}

TEST_F(HttpResponse, PayloadKeepsTheFirst102399Bytes) {
    std::u16string big(150000, u'r');
    callCore("ApiHTTPResponse", {u"topscores", big.c_str()});
    ASSERT_EQ(capture.posts.size(), 1u);
    // The opening {"data":" takes 9 bytes, leaving 102390 for the data. The cut falls inside the
    // string, so the closing quote and the command are lost.
    EXPECT_EQ(*capture.posts[0].payload, "{\"data\":\"" + std::string(102399 - 9, 'r'));

    capture.clear();
    std::u16string fits(100000, u'r');
    callCore("ApiHTTPResponse", {u"topscores", fits.c_str()});
    ASSERT_EQ(capture.posts.size(), 1u);
    // 9 + 100000 + 24 closing bytes make 100033, below the limit, so the envelope stays whole.
    EXPECT_EQ(*capture.posts[0].payload, "{\"data\":\"" + std::string(100000, 'r') + "\",\"command\":\"topscores\"}");
}

}  // namespace
