// Test helper: the process as it is when the game starts, for the life of this object. Every
// process-wide instance of the engine and the game goes back to its first state through the
// one reset point when it is made and again when it goes, and the director gets the game's
// design size, as the game's launch hands it over. Every test of the engine and game programs
// runs inside one (CleanProcessEachTest.cpp); fixtures that must reset before their own files
// or window go call `reset()` in TearDown.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/ProcessReset.h"
#include "engine/runtime/Director.h"
#include "game/app/DesignSize.h"

namespace quenvar::test {

class CleanProcess {
public:
    explicit CleanProcess(eng::Size design = eng::Size(kDesignWidth, kDesignHeight)) : design_(design) { reset(); }
    ~CleanProcess() { eng::resetProcess(); }
    CleanProcess(const CleanProcess&) = delete;
    CleanProcess& operator=(const CleanProcess&) = delete;

    // Resets at once (a fixture's own files or window are about to go), the design size kept.
    void reset() {
        eng::resetProcess();
        eng::Director::shared().setDesignResolution(design_, eng::ResolutionPolicy::ExactFit);
    }

private:
    eng::Size design_;
};

}  // namespace quenvar::test
