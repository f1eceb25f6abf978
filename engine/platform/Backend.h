// The seam between the engine and a platform: pictures, drawing, screen capture.
// The headless backend decodes only picture sizes and draws nothing; the SDL backend draws
// real pixels. Nodes only ever talk to `Renderer`.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// One line of system-font text (".ttf" labels) in world coordinates: the corners of its box
// (bottom-left, bottom-right, top-right, top-left) as the label laid it out.
struct TextRun {
    std::string_view font;
    float size = 0;
    std::string_view text;
    Vec2 corners[4];
    Color3B color = colors::white;
    uint8_t opacity = 255;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void drawQuad(const Quad& quad) = 0;
    // System-font text; a backend without a font rasteriser draws nothing.
    virtual void drawText(const TextRun& run) { (void)run; }
    // Clipping in world coordinates (table views); nested clips intersect.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    // Pictures drawn until the next call are smeared vertically over this many world points
    // (a scrolling reel's motion blur); 0 draws them sharp. A backend may ignore it.
    virtual void setMotionBlur(float worldPoints) { (void)worldPoints; }
    // What is drawn until the matching end belongs to the node `layer`, kept as a picture
    // (Node::setCachedAsPicture); pairs nest. A backend may draw it as usual.
    virtual void beginCachedLayer(const void* layer) { (void)layer; }
    virtual void endCachedLayer() {}
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;

    // Decodes a picture file; returns false when it cannot. `handle` may stay null (headless).
    virtual bool loadPicture(const std::string& fullPath, Size& pixelSize, void*& handle) = 0;
    virtual void releasePicture(void* handle) = 0;
    // Pictures about to be loaded one after another (full paths): a backend that can decodes
    // them side by side now and hands each out when it is loaded; an empty list lets go of
    // those nobody loaded.
    virtual void preparePictures(const std::vector<std::string>& fullPaths) { (void)fullPaths; }
    // Pictures a screen still to come will load (full paths): a backend that can starts
    // decoding them in the background now and returns at once; loading one later takes it
    // decoded. A new call replaces the pictures of the one before.
    virtual void preparePicturesAhead(const std::vector<std::string>& fullPaths) { (void)fullPaths; }

    // Frame drawing: the director calls beginFrame, visits the scene into renderer(), endFrame.
    virtual void beginFrame() = 0;
    virtual Renderer& renderer() = 0;
    virtual void endFrame() = 0;

    // Writes the last drawn frame as a PNG file; false when it cannot.
    virtual bool captureFrame(const std::string& path) = 0;
    // The same with a caption written into the file only (see captureScreenWithCaption); a
    // backend that draws no text writes the plain frame.
    virtual bool captureFrameWithCaption(const std::string& path, const std::string& caption) {
        (void)caption;
        return captureFrame(path);
    }

    // Size of one line of system-font text in points: its width and the line height.
    // Default (headless): 0.6 x size per character and 1.2 x size per line.
    virtual Size measureText(std::string_view font, float size, std::string_view line);

    // The design size the game asked for (the backend stretches it to its window).
    virtual void setDesignSize(Size designSize) { (void)designSize; }
};

// The process's backend; the headless backend until a platform installs another.
Backend& backend();
void setBackend(Backend* backend);  // not owned; null restores headless

}  // namespace eng
