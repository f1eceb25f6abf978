// Image buttons and the touch menu that presses them.
#include "engine/scene/ImageButton.h"

#include <algorithm>
#include <memory>

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Input.h"

namespace eng {

// --- ImageButton ---------------------------------------------------------------------------

ImageButton* ImageButton::create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 PressCallback onPress) {
    // The object comes back auto-released, so a caller that wants to keep it adds it to a parent
    // or retains it.
    ImageButton* b = new ImageButton();
    b->anchor_ = {0.5f, 0.5f};
    // The fallbacks chain: `dis` falls back to the already resolved `sel`, so create("a.png", "",
    // "", cb) loads "a.png" for all three sprites.
    const std::string& sel = selected.empty() ? normal : selected;
    const std::string& dis = disabled.empty() ? sel : disabled;
    b->normal_ = Sprite::create(normal);
    b->selectedImg_ = Sprite::create(sel);
    b->disabled_ = Sprite::create(dis);
    b->addChild(b->normal_);
    b->addChild(b->selectedImg_);
    b->addChild(b->disabled_);
    b->onPress_ = std::move(onPress);
    // This has to follow the creation of all three sprites, because updateImages dereferences each
    // of them.
    b->updateImages();
    b->autorelease();
    return b;
}

// The selected flag is left alone, so a button disabled while selected shows its selected picture
// again once re-enabled.
void ImageButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    updateImages();
}

void ImageButton::setSelected(bool selected) {
    selected_ = selected;
    updateImages();
}

void ImageButton::activate() {
    if (!enabled_ || !onPress_) return;
    // The callback may remove this button or replace the callback: keep both alive for the call.
    retain();
    PressCallback cb = onPress_;
    cb(this);
    release();
}

// Disabled wins over selected. updateImages relies on this choice to decide which sprite stays
// visible.
Sprite* ImageButton::currentImage() const {
    if (!enabled_) return disabled_;
    return selected_ ? selectedImg_ : normal_;
}

void ImageButton::setNormalImage(const std::string& file) {
    // Only the normal sprite changes; the other two keep the files resolved in create, even if
    // they had fallen back to the old normal picture. The update then takes the button's size from
    // the normal sprite again.
    normal_->setPicture(file);
    updateImages();
}

// The button is the size of its normal picture; every picture is centred on it.
void ImageButton::updateImages() {
    Size s = normal_->contentSize();
    setContentSize(s);
    Sprite* shown = currentImage();
    // Hiding all three before showing one keeps exactly one picture visible whatever the earlier
    // state. A normal picture of 80 by 40 puts every sprite at (40, 20).
    for (Sprite* image : {normal_, selectedImg_, disabled_}) {
        image->setPosition(s.width / 2, s.height / 2);
        image->setVisible(false);
    }
    shown->setVisible(true);
}

// --- TouchMenu -----------------------------------------------------------------------------------

TouchMenu* TouchMenu::create() {
    TouchMenu* m = new TouchMenu();
    m->setContentSize(Director::shared().visibleSize());
    m->autorelease();
    return m;
}

TouchMenu* TouchMenu::createWith(ImageButton* button) {
    TouchMenu* m = create();
    if (button) m->addButton(button);
    return m;
}

ImageButton* TouchMenu::buttonAt(Vec2 worldPoint) const {
    const auto& kids = children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {  // topmost first
        auto* button = dynamic_cast<ImageButton*>(*it);
        if (!button || !button->isVisible() || !button->isEnabled()) continue;
        Size s = button->contentSize();
        // The point is converted into the button's own space, so the test rectangle starts at (0,
        // 0). Hidden and disabled buttons were skipped above, so they do not shield an enabled
        // button lying under them.
        if (Rect(0, 0, s.width, s.height).contains(button->convertToNodeSpace(worldPoint))) return button;
    }
    return nullptr;
}

void TouchMenu::onEnter() {
    Node::onEnter();
    if (listener_) return;
    auto l = std::make_unique<TouchListener>();
    l->node = this;
    l->swallow = true;
    // `tracked_` is the selected button under the finger; it is only used after checking it is
    // still one of the menu's children (a callback may have removed it).
    auto stillMine = [this](ImageButton* b) {
        // Only addresses are compared, so the check does not touch the button and works even if it
        // has already been destroyed.
        return b && std::find(children_.begin(), children_.end(), b) != children_.end();
    };
    l->onBegan = [this](Touch& t) {
        // While one touch is tracked, a second finger is refused until the first has ended or been
        // cancelled.
        if (tracking_ || !enabled_ || !isVisibleOnScreen()) return false;
        ImageButton* b = buttonAt(t.location);
        if (!b) return false;
        tracking_ = true;
        tracked_ = b;
        tracked_->setSelected(true);
        return true;
    };
    l->onMoved = [this, stillMine](Touch& t) {
        // Disabling the menu in mid-touch counts as moving off every button. Sliding onto another
        // button selects that one, so the button pressed at the end can differ from the one where
        // the touch began.
        ImageButton* now = enabled_ ? buttonAt(t.location) : nullptr;
        if (now == tracked_) return;
        if (stillMine(tracked_)) tracked_->setSelected(false);
        tracked_ = now;
        if (tracked_) tracked_->setSelected(true);
    };
    l->onEnded = [this, stillMine](Touch&) {
        // Tracking is cleared before activate runs, because the callback may take the menu out of
        // the scene or remove buttons. Nothing of the menu is used after activate.
        tracking_ = false;
        ImageButton* b = std::exchange(tracked_, nullptr);
        if (!stillMine(b)) return;
        b->setSelected(false);
        if (enabled_ && b->isVisibleOnScreen()) b->activate();
    };
    l->onCancelled = [this, stillMine](Touch&) {
        tracking_ = false;
        ImageButton* b = std::exchange(tracked_, nullptr);
        if (stillMine(b)) b->setSelected(false);
    };
    listener_ = Director::shared().eventDispatcher().addTouchListener(std::move(l));
}

void TouchMenu::onExit() {
    if (listener_) {
        Director::shared().eventDispatcher().removeTouchListener(listener_);
        listener_ = nullptr;
    }
    // The listener is gone, so no end or cancel will arrive for a held touch. Its state is reset
    // here; a leftover `tracking_` would make onBegan refuse every touch after the menu enters
    // again.
    if (tracked_ && std::find(children_.begin(), children_.end(), tracked_) != children_.end())
        tracked_->setSelected(false);
    tracked_ = nullptr;
    tracking_ = false;
    Node::onExit();
}

}  // namespace eng
