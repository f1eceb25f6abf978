// The desktop session recorder: what it writes must be a script the runner reads back to the
// same frames, answers, draws and inputs, and it must never write a secret.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptParser.h"
#include "SessionRecorder.h"

namespace {

using quenvar::desktop::SessionRecorder;
using qvscript::Op;

constexpr float kDesignHeight = 800;

struct Recording {
    std::string text;
    SessionRecorder recorder{[this](const std::string& t) { text += t; }, kDesignHeight};

    // One desktop frame: the clock ticks before the step, the lines are written after it.
    void frame() {
        recorder.frameStarting();
        recorder.frameEnded();
    }
    // The script as the runner reads it, runs of `advance` summed (idle time is written in
    // quarter seconds, so that a killed session keeps nearly all of it).
    std::vector<qvscript::Command> parsed() const {
        std::vector<qvscript::Command> commands, merged;
        qvscript::ParseError error;
        EXPECT_TRUE(qvscript::parseScript(text, commands, error)) << error.line << ": " << error.message << "\n" << text;
        for (const qvscript::Command& c : commands) {
            if (c.op == Op::Advance && !merged.empty() && merged.back().op == Op::Advance) merged.back().number += c.number;
            else merged.push_back(c);
        }
        return merged;
    }
};

eng::InputEvent touch(eng::InputEvent::Kind kind, float x, float yUp) {
    eng::InputEvent e;
    e.kind = kind;
    e.location = eng::Vec2(x, yUp);
    return e;
}

eng::InputEvent typed(const std::string& text, bool secret) {
    eng::InputEvent e;
    e.kind = eng::InputEvent::Kind::TextInserted;
    e.text = text;
    e.secret = secret;
    return e;
}

TEST(SessionRecorder, FramesReplayInOrderWithTheirAnswersAndDrawsFirst) {
    Recording r;
    r.recorder.begin({{"score", eng::SettingsStore::Value(1500.5)}, {"bet", eng::SettingsStore::Value(2)}}, "", 1700000000);
    r.recorder.hostAnswered("QueryConsent", HostValue::ofText("1"), "");
    r.recorder.drew(7);
    r.recorder.launched();
    for (int i = 0; i < 3; ++i) r.frame();  // idle frames become one advance
    // A frame with a touch that draws two values and asks the host twice.
    r.recorder.input(touch(eng::InputEvent::Kind::TouchBegan, 1243, 800 - 732));
    r.recorder.frameStarting();
    EXPECT_EQ(r.recorder.now(), 1700000000);  // 4 frames: still the first second
    r.recorder.drew(11);
    r.recorder.drew(4294967295u);
    r.recorder.hostAnswered("isAppOpenAd", HostValue::ofInt(1), "");
    r.recorder.hostAnswered("isAppOpenAd", HostValue::ofInt(0), "");
    r.recorder.frameEnded();
    r.recorder.input(touch(eng::InputEvent::Kind::TouchMoved, 1240.25f, 800 - 730));
    r.recorder.input(touch(eng::InputEvent::Kind::TouchEnded, 1240.25f, 800 - 730));
    r.recorder.hostCalled("ApiHTTPResponse", {HostValue::ofText("myrank"), HostValue::ofText(R"({"status":"success"})")});
    eng::InputEvent space;
    space.kind = eng::InputEvent::Kind::KeyReleased;
    space.key = eng::KeyCode::Space;
    r.recorder.input(space);
    space.key = eng::KeyCode::Enter;  // reaches an edit box, recorded as its typed text
    r.recorder.input(space);
    r.frame();
    for (int i = 0; i < 56; ++i) r.frame();
    EXPECT_EQ(r.recorder.now(), 1700000001);  // 61 frames
    r.recorder.end();

    std::vector<qvscript::Command> c = r.parsed();
    std::vector<Op> ops;
    for (const auto& cmd : c) ops.push_back(cmd.op);
    const std::vector<Op> expected{Op::Settings, Op::Settings, Op::Time, Op::Host, Op::Random, Op::Launch,
                                   Op::Advance, Op::Host, Op::Random, Op::Down, Op::Advance, Op::Move, Op::Up,
                                   Op::Answer, Op::KeyBack, Op::Advance, Op::PrintState};
    ASSERT_EQ(ops, expected) << r.text;
    EXPECT_EQ(std::get<double>(c[0].value), 1500.5);
    EXPECT_EQ(std::get<int>(c[1].value), 2);
    EXPECT_EQ(c[2].number, 1700000000);
    EXPECT_EQ(c[6].number, 3);                       // the idle frames
    ASSERT_EQ(c[7].args.size(), 2u);                 // both answers of the frame, in turn
    EXPECT_EQ(c[7].args[0].text, "1");
    EXPECT_EQ(c[8].randoms, (std::vector<uint32_t>{11, 4294967295u}));
    EXPECT_EQ(c[9].x, 1243);
    EXPECT_EQ(c[9].y, 732);                           // top-left again
    EXPECT_EQ(c[10].number, 1);                       // the touch's own frame
    EXPECT_EQ(c[11].x, 1240.25);
    EXPECT_EQ(c[13].args.at(1).text, R"({"status":"success"})");
    EXPECT_EQ(c[14].name, "space");
    EXPECT_EQ(c[15].number, 57);                      // its frame and the 56 after it
}

TEST(SessionRecorder, BackgroundTimeAdvancesTheClockWithoutSteps) {
    Recording r;
    r.recorder.begin({}, "", 1000);
    r.recorder.launched();
    r.frame();
    r.recorder.background();
    r.recorder.drew(5);  // the game's own background work
    r.recorder.paused();
    r.recorder.foreground(2.5);
    r.frame();
    r.recorder.end();
    EXPECT_EQ(r.recorder.framesRecorded(), 152);
    EXPECT_EQ(r.recorder.now(), 1002);
    std::vector<qvscript::Command> c = r.parsed();
    std::vector<Op> ops;
    for (const auto& cmd : c) ops.push_back(cmd.op);
    const std::vector<Op> expected{Op::Time, Op::Launch, Op::Advance, Op::Random, Op::Background,
                                   Op::Advance, Op::Foreground, Op::Advance, Op::PrintState};
    ASSERT_EQ(ops, expected) << r.text;
    EXPECT_EQ(c[5].number, 150);
    EXPECT_EQ(c[7].number, 1);
}

TEST(SessionRecorder, WritesNoSecret) {
    const std::string pid = "0123456789abcdef0123456789abcdef";
    const std::string devid = "fedcba9876543210fedcba9876543210";
    Recording r;
    r.recorder.begin({{"pid", eng::SettingsStore::Value(pid)}, {"uid", eng::SettingsStore::Value(std::string("pia"))}},
                     "hunter22", 1700000000);
    r.recorder.launched();
    r.recorder.input(typed("pia", false));
    r.recorder.input(typed("s\xC3\xA9" "cret", true));  // six characters, one of two bytes
    r.frame();
    r.recorder.passwordBoxText("s\xC3\xA9" "cret");
    r.recorder.hostAnswered("Encrypt", HostValue::ofText("Zm9vYmFy"), "s\xC3\xA9" "cret");
    r.recorder.hostAnswered("Encrypt", HostValue::ofText("cGlh"), "pia");
    r.recorder.hostAnswered("Decrypt", HostValue::ofText("hunter22"), "aHVudGVy");
    r.recorder.hostAnswered("getAlbumStorageDir", HostValue::ofText("/home/pia/Pictures"), "");
    r.recorder.hostCalled("ApiHTTPResponse",
                          {HostValue::ofText("devkey"), HostValue::ofText("{\"status\":\"success\",\"devid\" : \"" + devid + "\"}")});
    r.recorder.hostCalled("ApiHTTPResponse", {HostValue::ofText("valid1"),
                                              HostValue::ofText("{\"valid\":\"yes\",\"pid\":\"" + pid + "\",\"did\":\"" + devid + "\"}")});
    r.recorder.hostCalled("ApiLoginResult", {HostValue::ofText("pia"), HostValue::ofText("hunter22"),
                                             HostValue::ofText(pid), HostValue::ofBool(true)});
    r.frame();
    r.recorder.end();

    for (const std::string& secret : {pid, devid, std::string("hunter22"), std::string("cret"), std::string("Zm9vYmFy"),
                                      std::string("cGlh"), std::string("/home/pia")})
        EXPECT_EQ(r.text.find(secret), std::string::npos) << secret << " is in\n" << r.text;
    // Masked, not dropped: lengths stay, and one id keeps one placeholder everywhere.
    EXPECT_NE(r.text.find("settings pwd string \"xxxxxxxx\""), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("type \"xxxxxx\""), std::string::npos);
    EXPECT_NE(r.text.find("type \"pia\""), std::string::npos);
    EXPECT_NE(r.text.find("host Encrypt \"E:xxxxxx\" \"E:pia\""), std::string::npos);
    EXPECT_NE(r.text.find("host Decrypt \"xxxxxxxx\""), std::string::npos);
    const std::string pidMask = "5ec2e700000000000000000000000001";
    const std::string devMask = "5ec2e700000000000000000000000002";
    EXPECT_NE(r.text.find("settings \"pid\" string \"" + pidMask + "\""), std::string::npos);
    EXPECT_NE(r.text.find("\\\"pid\\\":\\\"" + pidMask), std::string::npos);
    EXPECT_NE(r.text.find("\\\"did\\\":\\\"" + devMask), std::string::npos);
    EXPECT_NE(r.text.find("call ApiLoginResult \"pia\" \"xxxxxxxx\" \"" + pidMask + "\" true"), std::string::npos);
    r.parsed();  // and it is still a script
}

}  // namespace
