// The cross-promotion screen shown at start-up when no app-open ad is used.
#pragma once

#include "ui/GraphicsBase.h"

namespace eng { class Scene; }

class CrossAds : public GraphicsBase {
public:
    static eng::Scene* scene();
    static CrossAds* create();
    bool init() override;
    const char* screenName() const override { return "CrossAds"; }

protected:
    CrossAds() = default;
};
