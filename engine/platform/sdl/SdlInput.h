// Window events for the game.
//
// Implements:
// - the left mouse button as one finger: press, drag and release become touch began, moved
//   and ended at the engine coordinates of the pointer (window stretched over the design);
// - Escape (and the Android-style back key) released: the Back key;
// - keyboard text, Backspace and Return for the focused edit box;
// - window minimised / restored: the application's background / foreground call-ins;
// - closing the window: the end of the run.
#pragma once

namespace eng {
class ApplicationDelegate;
}

namespace eng::sdl {

class SdlBackend;

class SdlInput {
public:
    explicit SdlInput(SdlBackend& backend) : backend_(backend) {}

    // Handles every pending event; waits up to `waitMs` for the first one when above 0.
    // Returns false once the window has been closed.
    bool pump(ApplicationDelegate* app, int waitMs = 0);
    bool inBackground() const { return background_; }
    bool closed() const { return closed_; }

private:
    void handle(const void* event, ApplicationDelegate* app);
    void enterBackground(ApplicationDelegate* app);
    void enterForeground(ApplicationDelegate* app);

    SdlBackend& backend_;
    bool pressed_ = false;
    bool background_ = false;
    bool closed_ = false;
};

}  // namespace eng::sdl
