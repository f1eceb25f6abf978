// Scene: the root of a screen; the director runs one scene at a time (with a stack for push/pop).
#pragma once

#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();  // auto-released, content size = the design size
    const char* kind() const override { return "scene"; }

protected:
    Scene();
};

}  // namespace eng
