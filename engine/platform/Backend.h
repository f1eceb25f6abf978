// The seam between the engine and a platform: pictures, drawing, screen capture.
// The headless backend decodes only picture sizes and draws nothing; the SDL backend draws
// real pixels. Nodes only ever talk to `Renderer`.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace eng {

class Texture;

// One textured quad in world (design) coordinates: corners bottom-left, bottom-right,
// top-right, top-left; `src` in texture pixels (origin top-left of the picture).
struct Quad {
    const Texture* texture = nullptr;  // null: a flat colour quad
    Rect src;
    Vec2 corners[4];
    Color3B color = colors::white;
    uint8_t opacity = 255;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void drawQuad(const Quad& quad) = 0;
    // Clipping in world coordinates (table views); nested clips intersect.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;

    // Decodes a picture file; returns false when it cannot. `handle` may stay null (headless).
    virtual bool loadPicture(const std::string& fullPath, Size& pixelSize, void*& handle) = 0;
    virtual void releasePicture(void* handle) = 0;

    // Frame drawing: the director calls beginFrame, visits the scene into renderer(), endFrame.
    virtual void beginFrame() = 0;
    virtual Renderer& renderer() = 0;
    virtual void endFrame() = 0;

    // Writes the last drawn frame as a PNG file; false when it cannot.
    virtual bool captureFrame(const std::string& path) = 0;

    // The design size the game asked for (the backend stretches it to its window).
    virtual void setDesignSize(Size designSize) { (void)designSize; }
};

// The process's backend; the headless backend until a platform installs another.
Backend& backend();
void setBackend(Backend* backend);  // not owned; null restores headless

}  // namespace eng
