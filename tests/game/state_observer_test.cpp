// The singleton and its "httpresponse" observer: one record, one registration, and answers of
// every shape leave the state untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "state/gameData.h"

namespace {

// Checks that gameData exists once with one "httpresponse" observer, and that posted answers leave
// it unchanged. snapshot turns the visited fields into name=value texts, so a state can be
// compared as a whole before and after each post. It goes through getData and would therefore
// create the record if there were none.
std::vector<std::string> snapshot() {
    std::vector<std::string> out;
    gameData::getData()->visitFields([&](const char* name, const eng::SettingsStore::Value& v) {
        std::string text = name;
        std::visit([&](const auto& x) {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>) text += "=" + x;
            else text += "=" + std::to_string(x);
        }, v);
        out.push_back(text);
    });
    return out;
}

class StateObserver : public ::testing::Test {};

TEST_F(StateObserver, OneRecordRegisteredOnce) {
    eng::NotificationCenter& nc = eng::NotificationCenter::shared();
    // Counted relative to the start, so observers registered elsewhere do not upset the check.
    const size_t before = nc.observerCount("httpresponse");
    gameData* first = gameData::getData();
    gameData* second = gameData::getData();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, gameData::mydata);
    EXPECT_EQ(first->referenceCount(), 1u);
    EXPECT_EQ(nc.observerCount("httpresponse"), before + 1);
    gameData::destroyForTests();
    EXPECT_EQ(nc.observerCount("httpresponse"), before);
}

TEST_F(StateObserver, AnswersChangeNothing) {
    gameData* d = gameData::getData();
    // Values that differ from the defaults and from the first payload's score 1 and devid x, so a
    // reset or a copied answer would show in the snapshot.
    d->score = 777;
    d->devid = "k";
    d->pid = "p";
    const std::vector<std::string> before = snapshot();
    const char* payloads[] = {
        R"({"data":"{\"status\":\"success\",\"score\":\"1\",\"devid\":\"x\"}","command":"restore"})",
        R"({"data":"{\"status\":\"failed\"}","command":"login"})",
        R"({"data":"not json","command":"myrank"})",
        R"({"data":"{\"status\":1}"})",
        R"({"command":5})",
        R"([1,2])",
        "{\"data\":\"{\\\"sta",  // an answer cut at the size limit
        "",
    };
    for (const char* p : payloads) {
        SCOPED_TRACE(p);
        eng::NotificationCenter::shared().post("httpresponse", eng::Text::createWithString(p));
        EXPECT_EQ(snapshot(), before);
    }
    // No payload object at all, first through the notification and then by a direct call to
    // appSettingsParse.
    eng::NotificationCenter::shared().post("httpresponse", nullptr);
    d->appSettingsParse(nullptr);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace
