// The headless backend: reads picture sizes from PNG headers, draws nothing, counts quads.
// Screen capture writes a blank PNG of the design size so the capture flow runs end to end.
#pragma once

#include "engine/platform/Backend.h"

namespace eng {

class HeadlessBackend : public Backend, public Renderer {
public:
    const char* name() const override { return "headless"; }
    bool loadPicture(const std::string& fullPath, Size& pixelSize, void*& handle) override;
    void releasePicture(void* handle) override;
    void beginFrame() override;
    Renderer& renderer() override { return *this; }
    void endFrame() override {}
    bool captureFrame(const std::string& path) override;
    void setDesignSize(Size s) override { design_ = s; }

    void drawQuad(const Quad& quad) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    size_t quadsLastFrame() const { return quads_; }

private:
    size_t quads_ = 0;
    int clipDepth_ = 0;
    Size design_;  // the director hands it the game's
};

// Reads width and height from a PNG file's header; false for anything else.
bool readPngSize(const std::string& path, Size& size);

}  // namespace eng
