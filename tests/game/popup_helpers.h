// Test helpers for the slot machine screen's popups: finding buttons, pictures and labels in
// a popup's node tree, and opening a popup over the screen the way the screen itself does.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "popups/ExitLayer.h"
#include "slot/GameScene.h"

namespace quenvar::test {

inline void collectButtons(eng::Node* node, std::vector<eng::ImageButton*>& out) {
    for (eng::Node* child : node->children()) {
        if (auto* b = dynamic_cast<eng::ImageButton*>(child)) {
            out.push_back(b);
            continue;  // a button's own pictures are not separate pictures
        }
        collectButtons(child, out);
    }
}

inline std::vector<eng::ImageButton*> buttonsIn(eng::Node* root) {
    std::vector<eng::ImageButton*> out;
    collectButtons(root, out);
    return out;
}

// The buttons whose normal picture is `file`.
inline std::vector<eng::ImageButton*> buttonsShowing(eng::Node* root, const std::string& file) {
    std::vector<eng::ImageButton*> out;
    for (eng::ImageButton* b : buttonsIn(root)) {
        if (b->normalImage() != nullptr && b->normalImage()->file() == file) out.push_back(b);
    }
    return out;
}

inline eng::ImageButton* buttonShowing(eng::Node* root, const std::string& file) {
    const auto found = buttonsShowing(root, file);
    return found.size() == 1 ? found.front() : nullptr;
}

inline void collectPictures(eng::Node* node, std::vector<eng::Sprite*>& out) {
    for (eng::Node* child : node->children()) {
        if (dynamic_cast<eng::ImageButton*>(child) != nullptr) continue;
        if (auto* s = dynamic_cast<eng::Sprite*>(child)) out.push_back(s);
        collectPictures(child, out);
    }
}

// Pictures of the tree that are not a button's own, showing `file`.
inline std::vector<eng::Sprite*> picturesShowing(eng::Node* root, const std::string& file) {
    std::vector<eng::Sprite*> all;
    collectPictures(root, all);
    std::vector<eng::Sprite*> out;
    for (eng::Sprite* s : all) {
        if (s->file() == file) out.push_back(s);
    }
    return out;
}

inline void collectTexts(eng::Node* node, std::vector<std::string>& out) {
    for (eng::Node* child : node->children()) {
        if (auto* l = dynamic_cast<eng::LabelBase*>(child)) out.push_back(l->string());
        collectTexts(child, out);
    }
}

inline std::vector<std::string> textsIn(eng::Node* root) {
    std::vector<std::string> out;
    collectTexts(root, out);
    return out;
}

inline int countText(eng::Node* root, const std::string& text) {
    int n = 0;
    for (const auto& t : textsIn(root)) n += t == text ? 1 : 0;
    return n;
}

// The screen's own way of opening a popup: centred, `popupOpen` raised, parent recorded,
// added above everything the screen holds.
inline void presentOver(GameScene* screen, ExitLayer* popup) {
    popup->setPosition(static_cast<float>(screen->screenWidth / 2 - popup->screenWidth / 2),
                       static_cast<float>(screen->screenHeight / 2 - popup->screenHeight / 2));
    screen->popupOpen = true;
    popup->parentScreen = screen;
    screen->addChild(popup, static_cast<int>(screen->childCount()) + 1);
}

// The popups currently held by the screen.
inline std::vector<ExitLayer*> popupsOf(eng::Node* screen) {
    std::vector<ExitLayer*> out;
    for (eng::Node* child : screen->children()) {
        if (auto* p = dynamic_cast<ExitLayer*>(child)) out.push_back(p);
    }
    return out;
}

}  // namespace quenvar::test
