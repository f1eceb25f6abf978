// Test fixture for the online screens and clients: a clean process stepped by hand, a
// settings store in a fresh folder, the requests the game hands to the host (recorded, since
// no Java host runs here), the notifications posted, and answers delivered the way the host's
// answer callback delivers them: the "httpresponse" envelope posted on the main thread.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/FileResolver.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/TextureCache.h"
#include "engine/scene/EditBox.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/SettingsStore.h"
#include "host/AnswerEnvelope.h"
#include "online/BackupLine.h"
#include "online/LeaderboardScene.h"
#include "online/OnlineRequest.h"
#include "state/gameData.h"
#include "tests/common/FrameStepper.h"
#include "tests/common/TempFolder.h"

namespace quenvar::test {

struct Request {
    std::string command, path, body;
    // A member of the body as text (strings as they are, numbers as written).
    std::string member(const char* name) const {
        rapidjson::Document d;
        d.Parse(body.c_str());
        if (d.HasParseError() || !d.IsObject() || !d.HasMember(name)) return "<absent>";
        const auto& v = d[name];
        if (v.IsString()) return v.GetString();
        if (v.IsInt()) return std::to_string(v.GetInt());
        return "<number>";
    }
};

struct Post {
    std::string name, payload;
    bool operator==(const Post&) const = default;
};

class OnlineTest : public ::testing::Test {
protected:
    FrameStepper step;
    CapturingLogSink logs;
    std::string dir;
    std::vector<Request> requests;
    std::vector<Post> posts;
    int postToken = 0;

    void SetUp() override {
        dir = quenvar::test::makeTempFolder("quenvar_online_");
        eng::setLogSink(&logs);  // again after a TearDown within a test
        eng::SettingsStore::shared().open(dir + "/settings.json");
#ifdef QUENVAR_ASSETS_DIR
        // The real pictures: buttons take their size from them, and taps need a size.
        eng::FileResolver::shared().setAssetRoot(QUENVAR_ASSETS_DIR);
#endif
        OnlineRequest::setListener([this](const std::string& c, const std::string& p, const std::string& b) {
            requests.push_back({c, p, b});
        });
        eng::NotificationCenter::shared().setPostListener([this](const std::string& name, eng::Ref* payload) {
            auto* text = dynamic_cast<eng::Text*>(payload);
            posts.push_back({name, text ? text->str() : "-"});
        });
    }

    void TearDown() override {
        for (LeaderboardScene* c : keep) c->release();
        keep.clear();
        step.reset();  // before the folder of the settings file goes
        std::filesystem::remove_all(dir);
    }

    gameData* state() { return gameData::getData(); }

    // The host's answer for `command`, as the answer callback posts it.
    void answer(const std::string& command, const std::string& data) {
        eng::NotificationCenter::shared().post("httpresponse",
                                               eng::Text::createWithString(makeAnswerEnvelope(data, command)));
    }
    void postRaw(const std::string& name, const std::string& text) {
        eng::NotificationCenter::shared().post(name, eng::Text::createWithString(text));
    }

    std::vector<std::string> commands() const {
        std::vector<std::string> out;
        for (const auto& r : requests) out.push_back(r.command);
        return out;
    }
    std::vector<Post> postsNamed(const std::string& name) const {
        std::vector<Post> out;
        for (const auto& p : posts)
            if (p.name == name) out.push_back(p);
        return out;
    }

    // A background client as the splash and game screens make one.
    LeaderboardScene* backgroundClient(int uiType = 3) {
        LeaderboardScene::UIType = uiType;
        LeaderboardScene* client = LeaderboardScene::create();
        client->retain();
        LeaderboardScene::UIType = 0;
        keep.push_back(client);
        return client;
    }

    // The leaderboard scene pushed and running (one frame stepped); returns its layer.
    LeaderboardScene* openLeaderboard() {
        LeaderboardScene::UIType = 0;
        eng::Scene* scene = LeaderboardScene::scene();
        eng::Director::shared().runWithScene(scene);
        step.frames(1);
        for (eng::Node* child : scene->children())
            if (auto* board = dynamic_cast<LeaderboardScene*>(child)) return board;
        return nullptr;
    }

    // A tap at a design point (top-left origin, y down).
    void tap(float x, float y) {
        const eng::Vec2 p(x, 800 - y);
        eng::Director::shared().eventDispatcher().touchBegan(1, p);
        eng::Director::shared().eventDispatcher().touchEnded(1, p);
    }
    // A tap on the centre of a node.
    void tapNode(eng::Node* node) {
        const eng::Rect r = node->worldBoundingBox();
        const eng::Vec2 p(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
        eng::Director::shared().eventDispatcher().touchBegan(1, p);
        eng::Director::shared().eventDispatcher().touchEnded(1, p);
    }

    // The image button under the label that reads `text`, within `root`'s subtree (null if none).
    static eng::ImageButton* buttonLabelled(eng::Node* root, const std::string& text) {
        std::vector<eng::Node*> all;
        collect(root, all);
        for (eng::Node* n : all) {
            auto* label = dynamic_cast<eng::TextLabel*>(n);
            if (!label || label->string() != text || !label->isVisibleOnScreen()) continue;
            const eng::Rect lr = label->worldBoundingBox();
            const eng::Vec2 c(lr.origin.x + lr.size.width / 2, lr.origin.y + lr.size.height / 2);
            for (eng::Node* m : all) {
                auto* b = dynamic_cast<eng::ImageButton*>(m);
                if (b && b->isVisibleOnScreen() && b->worldBoundingBox().contains(c)) return b;
            }
        }
        return nullptr;
    }
    static void collect(eng::Node* n, std::vector<eng::Node*>& out) {
        out.push_back(n);
        for (eng::Node* c : n->children()) collect(c, out);
    }
    // Presses the button labelled `text` with a real tap. A missing button fails the test here,
    // naming the labels that are on screen; the result is false then, for ASSERT_TRUE to stop.
    bool press(eng::Node* root, const std::string& text) {
        eng::ImageButton* b = root ? buttonLabelled(root, text) : nullptr;
        if (!b) {
            ADD_FAILURE() << "press: no visible button labelled \"" << text << "\"; labels on screen: "
                          << visibleLabels(root);
            return false;
        }
        tapNode(b);
        return true;
    }
    static std::string visibleLabels(eng::Node* root) {
        if (!root) return "(no screen)";
        std::vector<eng::Node*> all;
        collect(root, all);
        std::string out;
        for (eng::Node* n : all) {
            auto* label = dynamic_cast<eng::TextLabel*>(n);
            if (!label || !label->isVisibleOnScreen()) continue;
            out += (out.empty() ? "\"" : ", \"") + label->string() + "\"";
        }
        return out.empty() ? "(none)" : out;
    }
    // Taps the box and types into it, as a player does.
    void typeInto(eng::EditBox* box, const std::string& text) {
        tapNode(box);
        ASSERT_EQ(eng::EditBox::focused(), box);
        eng::EditBox::focused()->insertText(text);
    }

    std::vector<LeaderboardScene*> keep;  // background clients, released at tear-down
};

}  // namespace quenvar::test
