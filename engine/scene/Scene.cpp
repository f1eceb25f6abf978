// The root node of a screen: sized to the design resolution, anchored at its bottom-left.
#include "engine/scene/Scene.h"

#include "engine/runtime/Director.h"

namespace eng {

Scene::Scene() { setContentSize(Director::shared().designSize()); }

Scene* Scene::create() {
    Scene* s = new Scene();
    s->autorelease();
    return s;
}

}  // namespace eng
