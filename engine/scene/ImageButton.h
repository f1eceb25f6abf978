// Image button with normal, selected and disabled pictures, an enabled flag, a tag and a press
// callback. Buttons live in a `TouchMenu`, which turns touches into presses.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Sprite.h"

namespace eng {

class ImageButton : public Node {
public:
    using PressCallback = std::function<void(Ref* sender)>;

    // Pictures by file; an empty `selected` means `normal`, an empty `disabled` means `selected`.
    static ImageButton* create(const std::string& normal, const std::string& selected,
                               const std::string& disabled, PressCallback onPress);
    const char* kind() const override { return "button"; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setSelected(bool selected);  // shown while a touch is held on it
    bool isSelected() const { return selected_; }
    void setCallback(PressCallback cb) { onPress_ = std::move(cb); }
    // Calls the press callback (as a touch released on the button does).
    void activate();

    Sprite* normalImage() const { return normal_; }
    Sprite* selectedImage() const { return selectedImg_; }
    Sprite* disabledImage() const { return disabled_; }
    // The picture currently shown.
    Sprite* currentImage() const;
    void setNormalImage(const std::string& file);

private:
    ImageButton() = default;
    void updateImages();
    Sprite* normal_ = nullptr;  // children
    Sprite* selectedImg_ = nullptr;
    Sprite* disabled_ = nullptr;
    bool enabled_ = true;
    bool selected_ = false;
    PressCallback onPress_;
};

// Holds image buttons and presses the one under a touch: a touch that begins on an enabled,
// visible button selects it; moving off deselects; ending on it activates it. Swallows the
// touches it claims.
class TouchMenu : public Node {
public:
    static TouchMenu* create();  // auto-released, position (0, 0), anchor (0, 0)
    static TouchMenu* createWith(ImageButton* button);
    const char* kind() const override { return "menu"; }
    void addButton(ImageButton* button) { addChild(button); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    void onEnter() override;
    void onExit() override;

private:
    TouchMenu() = default;
    ImageButton* buttonAt(Vec2 worldPoint) const;
    bool enabled_ = true;
    ImageButton* tracked_ = nullptr;
    bool tracking_ = false;  // a touch is claimed (the menu follows one finger at a time)
    struct TouchListener* listener_ = nullptr;
};

}  // namespace eng
