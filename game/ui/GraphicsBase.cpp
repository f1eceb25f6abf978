// Placement helpers of the base layer. The helpers take top-left design coordinates; the
// engine measures from the bottom-left, so y is flipped against the layout height.
#include "ui/GraphicsBase.h"

#include "engine/action/Actions.h"
#include "engine/base/Text.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/runtime/TextureCache.h"

// Sets up a layer's geometry and fills it with pictures, buttons and labels. One of the two
// initBase forms must run first, since the placing helpers read the height, scales and origin it
// sets. Each add helper creates its node, turns the top-left coordinates into an engine position
// and hands the node to addPlaced, which picks the z-order. Notification handlers registered
// through observe stay listed by name until removeCallback or the destructor unregisters them.
const char* GraphicsBase::fontName = "fonts/font.fnt";
const char* GraphicsBase::BMfontName = "fonts/font.fnt";

namespace {
constexpr const char* kAdvertFont = "fonts/advertregular.ttf";
}

GraphicsBase::GraphicsBase() {
    // The retain is this layer's own reference to the list and is matched by the release in the
    // destructor.
    observedNames = eng::Array::create();
    observedNames->retain();
}

GraphicsBase::~GraphicsBase() {
    // Must come before the release, because removeCallback walks the list of names.
    removeCallback();
    observedNames->release();
    eng::TextureCache::shared().removeUnusedTextures();
}

float GraphicsBase::textUnit() {
    return eng::Director::shared().designSize().width / 480.0f * 24.0f;
}

// Clears parentScreen and popupOpen, so a caller has to set them after initBase, not before.
bool GraphicsBase::initLayerAndScreen() {
    if (!eng::Layer::init()) return false;
    setKeyboardEnabled(true);
    zCounter = 0;
    parentScreen = nullptr;
    popupOpen = false;
    visibleSize = eng::Director::shared().visibleSize();
    visibleOrigin = eng::Director::shared().visibleOrigin();
    return true;
}

bool GraphicsBase::initBase() {
    if (!initLayerAndScreen()) return false;
    width = visibleSize.width;
    height = visibleSize.height;
    screenWidth = static_cast<int>(width);
    screenHeight = static_cast<int>(height);
    // The scale makes up for the fraction cut off above: a width of 1422.5 gives 1422 / 1422.5,
    // about 0.9996, and a whole width gives exactly 1.
    scaleX = static_cast<float>(screenWidth) / width;
    scaleY = static_cast<float>(screenHeight) / height;
    return true;
}

// For a layer with a size of its own. The size is cut to whole points first (600.7 becomes 600)
// and width and height are taken from the result, so both scales are 1. Each side must be at least
// 1, as it is also the divisor.
bool GraphicsBase::initBase(float w, float h) {
    if (!initLayerAndScreen()) return false;
    screenWidth = static_cast<int>(w);
    screenHeight = static_cast<int>(h);
    width = static_cast<float>(screenWidth);
    height = static_cast<float>(screenHeight);
    scaleX = width / width;
    scaleY = height / height;
    setContentSize(eng::Size(width, height));
    setAnchorPoint(eng::Vec2(0, 0));
    return true;
}

// These three are defaults for screens that override them: nothing to back up, a restore that
// ignores its data and reports success, and a score notice that is dropped.
std::string GraphicsBase::getBackupData() { return ""; }

bool GraphicsBase::restoreData(std::string /*data*/) { return true; }

void GraphicsBase::notificationScore(int /*kind*/, eng::Ref* /*payload*/) {}

// Gives the picture's centre, hence the half sizes. With height 800, scale 1 and origin 0, a 100 x
// 60 picture at (20, 10) lands at (70, 760). The size must be the unscaled one, because the scale
// is applied here.
eng::Vec2 GraphicsBase::picturePosition(float x, float y, eng::Size size) const {
    return {visibleOrigin.x + (size.width / 2 + x) * scaleX,
            visibleOrigin.y + height - (size.height / 2 + y) * scaleY};
}

// No half size is added, so the point is where the label's own anchor goes, not its top-left
// corner.
eng::Vec2 GraphicsBase::labelPosition(float x, float y) const {
    return {visibleOrigin.x + x * scaleX, visibleOrigin.y + height - y * scaleY};
}

void GraphicsBase::addPlaced(eng::Node* node, eng::Node* target) {
    if (target != nullptr) {
        target->addChild(node, static_cast<int>(target->childCount()) + 1);
    } else {
        // The counter rises with each node, so a later one is drawn above the earlier ones.
        addChild(node, zCounter);
        ++zCounter;
    }
}

eng::Sprite* GraphicsBase::addGraphics(float x, float y, const char* file, eng::Node* target) {
    eng::Sprite* sprite = eng::Sprite::create(file ? file : "");
    sprite->setPosition(picturePosition(x, y, sprite->contentSize()));
    sprite->setScaleX(scaleX);
    sprite->setScaleY(scaleY);
    addPlaced(sprite, target);
    return sprite;
}

eng::ImageButton* GraphicsBase::addButton(float x, float y, const char* normal, const char* selected,
                                          const char* disabled, ButtonCallback onPress, eng::Node* target) {
    // A missing picture falls back on the one before it: no selected picture means the normal one,
    // no disabled picture means the selected one.
    const char* sel = selected ? selected : normal;
    const char* dis = disabled ? disabled : sel;
    eng::ImageButton* button =
        eng::ImageButton::create(normal ? normal : "", sel ? sel : "", dis ? dis : "", std::move(onPress));
    button->setPosition(picturePosition(x, y, button->contentSize()));
    // The button is wrapped in a menu of its own, and that menu is the child which gets the
    // z-order. It sits at (0, 0) so that the button's position needs no further shift.
    eng::TouchMenu* menu = eng::TouchMenu::createWith(button);
    menu->setPosition(eng::Vec2(0, 0));
    addPlaced(menu, target);
    return button;
}

eng::TextLabel* GraphicsBase::addLabel(float x, float y, const char* text, const char* font, int size,
                                       eng::Node* target) {
    const char* chosen = fontName;
    // Compared by content, not by pointer. Any other font name, null included, gives the default
    // font.
    if (font != nullptr && std::string(font) == kAdvertFont) chosen = kAdvertFont;
    // Labels come out a tenth larger than asked: size 20 gives 22 points.
    const float points = static_cast<float>(static_cast<double>(size) * 1.1);
    eng::TextLabel* label = eng::TextLabel::create(text ? text : "", chosen, points, eng::Size(),
                                                   eng::HAlign::Center, eng::VAlign::Top);
    label->setPosition(labelPosition(x, y));
    addPlaced(label, target);
    return label;
}

eng::TextLabel* GraphicsBase::addLabel(float x, float y, const char* text, int size, eng::Node* target) {
    return addLabel(x, y, text, fontName, size, target);
}

eng::BitmapLabel* GraphicsBase::addBMLabel(float x, float y, const char* text, int size, eng::Node* target) {
    eng::BitmapLabel* label =
        eng::BitmapLabel::create(text ? text : "", BMfontName, 0, eng::HAlign::Left, eng::Vec2());
    label->setPosition(labelPosition(x, y));
    addPlaced(label, target);
    // Size is reached by scaling, not by a point size: with a text unit of 71.1, size 36 gives a
    // scale of about 0.51.
    label->setScale(static_cast<float>(size) / textUnit());
    return label;
}

eng::TextLabel* GraphicsBase::showMessageBubble(float x, float y, const char* text, int size, float rise) {
    eng::TextLabel* label = addLabel(x, y, text, fontName, size, this);
    label->setColor(eng::colors::white);
    // The label drifts up by rise + 50 points in three seconds (rise 30 gives 80) and is then
    // removed, so callers should not hold on to the returned pointer beyond that.
    label->runAction(eng::Sequence::create({
        eng::MoveBy::create(3.0f, eng::Vec2(0, rise + 50)),
        eng::CallFunc::create([this, label] { removeMessageBubble(label); }),
    }));
    return label;
}

void GraphicsBase::removeMessageBubble(eng::Node* node) {
    if (node != nullptr) node->removeFromParent();
}

// Only one target is remembered and removeCallback uses it for every name, so all calls on one
// layer must pass the same target.
void GraphicsBase::observe(eng::Ref* target, const char* name, std::function<void(eng::Ref*)> handler) {
    observerTarget = target;
    eng::NotificationCenter::shared().addObserver(target, name, std::move(handler));
    observedNames->add(eng::Text::createWithString(name));
}

// Empties the list as it goes, so a second call, such as the destructor's, finds nothing to do.
void GraphicsBase::removeCallback() {
    if (observedNames->count() == 0 || observerTarget == nullptr) return;
    while (observedNames->count() > 0) {
        const size_t last = observedNames->count() - 1;
        auto* name = observedNames->at<eng::Text>(last);
        // The name is used before removeAt, which may drop the last reference to the text.
        eng::NotificationCenter::shared().removeObserver(observerTarget, name->str());
        observedNames->removeAt(last);
    }
}
