// A host event's text (the first byte picks the event) heard by the slot machine screen as the
// player has it open: a rank from the score service ("rankupdate", "rankupdate1"), an assistant
// message ("airesponse"), and the host's other notices. The screen is built once per process
// (its spin table takes a third of a second) and kept open; every run steps one frame.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "engine/base/Ref.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "slot/GameScene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quenvar::fuzz;
    static const char* const kEvents[] = {"rankupdate", "rankupdate1", "airesponse", "updateinventory",
                                          "networkconnection", "assigninappads", "userloggedin"};
    static bool open = false;
    setUpGameOnce();
    if (!open) {
        open = true;
        GameScene::bFirst = false;
        eng::Director::shared().runWithScene(GameScene::scene());
        eng::Director::shared().stepFrame(1.0f / 60.0f);
    }
    if (size == 0) return 0;
    const char* event = kEvents[data[0] % (sizeof kEvents / sizeof kEvents[0])];
    eng::NotificationCenter::shared().post(event, eng::Text::createWithString(text(data + 1, size - 1)));
    eng::Director::shared().stepFrame(1.0f / 60.0f);
    return 0;
}
