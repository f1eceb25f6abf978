// The base layer of every screen and popup: layout geometry on the 1422 x 800 design with a
// top-left origin, the popup flag, and helpers that place pictures, buttons, labels and
// floating messages with a running z-order.
#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/base/Geometry.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class GraphicsBase : public eng::Layer {
public:
    using ButtonCallback = eng::ImageButton::PressCallback;

    int screenWidth = 0;
    int screenHeight = 0;
    float scaleX = 1;
    float scaleY = 1;
    eng::Size visibleSize;
    eng::Vec2 visibleOrigin;
    float width = 0;
    float height = 0;
    int zCounter = 0;
    bool popupOpen = false;
    GraphicsBase* parentScreen = nullptr;  // not owned
    eng::Array* observedNames = nullptr;  // owned list of text objects
    eng::Ref* observerTarget = nullptr;   // not owned

    static const char* fontName;    // "fonts/font.fnt"
    static const char* BMfontName;  // "fonts/font.fnt"

    ~GraphicsBase() override;

    // The screen's class name (the runner's "scene CLASS" line names the layer a scene holds).
    virtual const char* screenName() const { return "GraphicsBase"; }

    bool initBase();
    bool initBase(float width, float height);

    virtual std::string getBackupData();
    virtual bool restoreData(std::string data);
    virtual void notificationScore(int kind, eng::Ref* payload);

    eng::Sprite* addGraphics(float x, float y, const char* file, eng::Node* target = nullptr);
    eng::ImageButton* addButton(float x, float y, const char* normal, const char* selected, const char* disabled,
                                ButtonCallback onPress, eng::Node* target = nullptr);
    eng::TextLabel* addLabel(float x, float y, const char* text, const char* font, int size,
                             eng::Node* target = nullptr);
    eng::TextLabel* addLabel(float x, float y, const char* text, int size, eng::Node* target = nullptr);
    eng::BitmapLabel* addBMLabel(float x, float y, const char* text, int size, eng::Node* target = nullptr);
    eng::TextLabel* showMessageBubble(float x, float y, const char* text, int size, float rise);
    void removeMessageBubble(eng::Node* node);
    void removeCallback();

    // Registers `handler` for `name` under `target` and remembers the name for removeCallback.
    void observe(eng::Ref* target, const char* name, std::function<void(eng::Ref*)> handler);

    // The bitmap-font text unit: design width / 480 x 24 (71.1 on the 1422-point design).
    static float textUnit();

protected:
    GraphicsBase();
    // The set-up both initBase forms share: the engine layer, the Back key, the counters and
    // flags, the engine's visible size and origin. False when the engine layer fails.
    bool initLayerAndScreen();
    // Adds a node per the helpers' rule: into `target` at child count + 1, or into this layer
    // at zCounter (then zCounter + 1).
    void addPlaced(eng::Node* node, eng::Node* target);
    eng::Vec2 picturePosition(float x, float y, eng::Size contentSize) const;
    eng::Vec2 labelPosition(float x, float y) const;
};
