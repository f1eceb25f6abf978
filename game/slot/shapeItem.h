// One reel symbol: its id, its pay entries (highest count first), its pictures and the
// animation frames shown while it is part of a win.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/Ref.h"

class shapeItem : public eng::Ref {
public:
    eng::Array* winCounts = nullptr;  // owned list of winCount, highest count first
    int symbolId = 0;                 // 0 to 11, the symbol's place in the symbol list
    std::string imageName;            // picture shown on the reel
    std::string altImageName;         // second picture, cached only
    std::vector<std::string> animationFrames;  // empty for symbol 11

    // Auto-released, with empty lists.
    static shapeItem* create(int symbolId, std::string imageName, std::string altImageName);
    ~shapeItem() override;

private:
    shapeItem();
};
