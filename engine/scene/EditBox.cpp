// The edit box: its drawing (background and one label), the tap that focuses it, and the
// typing rules (length limit, the keyboard hint, password mask).
#include "engine/scene/EditBox.h"

#include <algorithm>
#include <memory>

#include "engine/base/ProcessReset.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/Input.h"
#include "engine/scene/NineSliceSprite.h"

namespace eng {

namespace {

// The one box with the keyboard focus (not owned; every box clears it when it goes).
EditBox* g_focused = nullptr;
// Before the screens go, so the focused box ends its editing while it still exists.
[[maybe_unused]] const bool kFocusReset =
    registerReset(ResetStage::Screens, "edit box focus", [] { EditBox::clearFocus(); });

constexpr float kTextMargin = 12.0f;


}  // namespace

EditBox* EditBox::create(Size size, const std::string& background) {
    auto* box = new EditBox();
    box->setAnchorPoint({0.5f, 0.5f});
    box->setContentSize(size);
    box->background_ = NineSliceSprite::create(background);
    box->background_->setAnchorPoint({0, 0});
    box->background_->setPosition(0, 0);
    box->background_->setPreferredSize(size);
    box->addChild(box->background_, 0);
    box->refresh();
    box->autorelease();
    return box;
}

EditBox::~EditBox() {
    if (g_focused == this) g_focused = nullptr;
    if (listener_) Director::shared().eventDispatcher().removeTouchListener(listener_);
}

void EditBox::setText(const std::string& text) {
    text_ = text;
    refresh();
}

void EditBox::setPlaceholder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void EditBox::setPlaceholderColor(Color3B c) {
    placeholderColor_ = c;
    refresh();
}

void EditBox::setFontColor(Color3B c) {
    fontColor_ = c;
    refresh();
}

void EditBox::setFont(const std::string& name, float size) {
    const bool changed = name != fontName_ || size != fontSize_;
    fontName_ = name;
    fontSize_ = size;
    if (changed && label_) {  // a label keeps its font for life: make a new one
        removeChild(label_);
        label_ = nullptr;
    }
    refresh();
}

void EditBox::setMaxLength(int maxLength) { maxLength_ = maxLength; }

void EditBox::setFrameInset(Size inset) {
    const Size box = contentSize();
    inset_ = Size(std::clamp(inset.width, 0.0f, box.width / 2), std::clamp(inset.height, 0.0f, box.height / 2));
    background_->setPosition(inset_.width, inset_.height);
    background_->setPreferredSize(Size(box.width - 2 * inset_.width, box.height - 2 * inset_.height));
    if (label_) label_->setDimensions(textBox());
}

Size EditBox::textBox() const {
    const Size box = contentSize();
    return Size(std::max(0.0f, box.width - 2 * (kTextMargin + inset_.width)), box.height - 2 * inset_.height);
}

void EditBox::setPasswordMode(bool on) {
    password_ = on;
    refresh();
}

const std::string& EditBox::displayedText() const { return shown_; }

void EditBox::refresh() {
    if (text_.empty()) {
        shown_ = placeholder_;
    } else if (password_) {
        shown_.assign(utf8Length(text_), '*');
    } else {
        shown_ = text_;
    }
    const Size box = contentSize();
    if (!label_) {
        label_ = TextLabel::create(shown_, fontName_, fontSize_, textBox(), HAlign::Left, VAlign::Center);
        label_->setPosition(box.width / 2, box.height / 2);
        addChild(label_, 1);
    } else {
        label_->setString(shown_);
    }
    label_->setColor(text_.empty() ? placeholderColor_ : fontColor_);
}

EditBox* EditBox::focused() { return g_focused; }

void EditBox::clearFocus() {
    if (g_focused) g_focused->endEditing();
}

void EditBox::focus() {
    if (g_focused == this) return;
    if (g_focused) g_focused->endEditing();
    g_focused = this;
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (g_focused != this) return;
    g_focused = nullptr;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

bool EditBox::insertText(const std::string& utf8) {
    tellInputObserver(InputEvent::Kind::TextInserted, utf8);
    bool changed = false;
    bool pressedReturn = false;
    size_t length = utf8Length(text_);
    size_t pos = 0;
    while (pos < utf8.size()) {
        const size_t start = pos;
        const uint32_t cp = utf8Next(utf8, pos);
        if (cp == '\n' || cp == '\r') {
            pressedReturn = true;
            break;
        }
        if (cp < 0x20 || cp == 0x7F) continue;
        if (maxLength_ > 0 && length >= static_cast<size_t>(maxLength_)) break;
        // Kept exactly as typed: capitalisation is only a hint for a phone's keyboard, which the
        // player can override; an address or a lowercase user name must survive.
        text_.append(utf8, start, pos - start);
        ++length;
        changed = true;
    }
    if (changed) {
        refresh();
        if (delegate_) delegate_->editBoxTextChanged(this, text_);
    }
    if (pressedReturn) pressReturn();
    return changed;
}

bool EditBox::deleteBackward() {
    tellInputObserver(InputEvent::Kind::TextErased, "");
    if (text_.empty()) return false;
    // Back over continuation bytes to the start of the last code point.
    size_t cut = text_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
    text_.erase(cut);
    refresh();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
    return true;
}

void EditBox::tellInputObserver(InputEvent::Kind kind, const std::string& text) const {
    InputEvent e;
    e.kind = kind;
    e.text = text;
    e.secret = password_;
    notifyInput(e);
}

void EditBox::pressReturn() {
    if (delegate_) delegate_->editBoxReturn(this);
    endEditing();
}

void EditBox::onEnter() {
    Node::onEnter();
    if (listener_) return;
    auto l = std::make_unique<TouchListener>();
    l->node = this;
    l->swallow = true;
    auto inside = [this](const Touch& t) {
        const Vec2 p = convertToNodeSpace(t.location);
        const Size s = contentSize();
        return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
    };
    l->onBegan = [inside](Touch& t) { return inside(t); };
    l->onEnded = [this, inside](Touch& t) {
        if (inside(t)) focus();
    };
    listener_ = Director::shared().eventDispatcher().addTouchListener(std::move(l));
}

void EditBox::onExit() {
    // Leaving the scene ends editing without a delegate call: the delegate may be going away.
    if (g_focused == this) g_focused = nullptr;
    if (listener_) {
        Director::shared().eventDispatcher().removeTouchListener(listener_);
        listener_ = nullptr;
    }
    Node::onExit();
}

}  // namespace eng
