// Walks the running scene the way the director draws it: children below z 0, the node itself,
// then the other children; an invisible node hides its whole subtree.
#include "ScreenDump.h"

#include <cmath>
#include <functional>

#include "ValueFormat.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "ui/GraphicsBase.h"

namespace qvscript {

namespace {

// The design height: engine y runs up from the bottom, the trace's y down from the top.
float designHeight() { return eng::Director::shared().designSize().height; }

std::string rounded(float v) {
    long r = std::lround(v);
    return std::to_string(r == 0 ? 0 : r);  // never "-0"
}

// Visits visible nodes in drawing order; `visit` returns false to keep out of a node's children.
void walk(eng::Node* node, const std::function<bool(eng::Node*)>& visit) {
    if (node == nullptr || !node->isVisible()) return;
    const std::vector<eng::Node*> children = node->children();  // a copy: the walk must not care about changes
    size_t i = 0;
    for (; i < children.size() && children[i]->zOrder() < 0; ++i) walk(children[i], visit);
    if (!visit(node)) return;
    for (; i < children.size(); ++i) walk(children[i], visit);
}

std::string fileOrDash(const std::string& file) { return file.empty() ? "-" : file; }

}  // namespace

std::string screenClassOf(eng::Scene* scene) {
    if (scene == nullptr) return "end";
    for (eng::Node* child : scene->children()) {
        if (auto* screen = dynamic_cast<GraphicsBase*>(child)) return screen->screenName();
    }
    return "Scene";
}

std::vector<std::string> labelLines(eng::Scene* scene) {
    std::vector<std::string> out;
    const float h = designHeight();
    walk(scene, [&](eng::Node* node) {
        if (auto* label = dynamic_cast<eng::LabelBase*>(node)) {
            eng::Rect box = label->worldBoundingBox();
            float cx = box.origin.x + box.size.width / 2;
            float cy = box.origin.y + box.size.height / 2;
            out.push_back("label " + rounded(cx) + " " + rounded(h - cy) + " " + jsonString(label->string()));
        }
        return true;
    });
    return out;
}

std::vector<std::string> nodeLines(eng::Scene* scene) {
    std::vector<std::string> out;
    const float h = designHeight();
    auto line = [&](eng::Node* node, const char* kind, const std::string& file, bool disabled) {
        eng::Rect box = node->worldBoundingBox();
        std::string s = std::string("node ") + kind + " " + rounded(box.origin.x) + " " +
                        rounded(h - box.origin.y - box.size.height) + " " + rounded(box.size.width) + " " +
                        rounded(box.size.height) + " " + fileOrDash(file);
        if (disabled) s += " disabled";
        out.push_back(std::move(s));
    };
    walk(scene, [&](eng::Node* node) {
        if (auto* button = dynamic_cast<eng::ImageButton*>(node)) {
            // A button is one thing on screen: its pictures are its own business.
            eng::Sprite* image = button->currentImage();
            line(node, "button", image ? image->file() : std::string(), !button->isEnabled());
            return false;
        }
        if (auto* sprite = dynamic_cast<eng::Sprite*>(node)) {
            line(node, "sprite", sprite->file(), false);
        } else if (auto* bar = dynamic_cast<eng::ProgressBar*>(node)) {
            line(node, "sprite", bar->sprite() ? bar->sprite()->file() : std::string(), false);
        }
        return true;
    });
    return out;
}

}  // namespace qvscript
