// Window events to touches, keys, typed text and life-cycle call-ins.
#include "engine/platform/sdl/SdlInput.h"

#include <SDL.h>

#include "engine/platform/sdl/SdlBackend.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/EditBox.h"

namespace eng::sdl {
namespace {
constexpr int kMouseTouchId = 0;
}

// The wait takes at most one event, and the loop then empties the queue without blocking. Once
// closed_ is set, the remaining events stay unread and this and every later call return false.
bool SdlInput::pump(ApplicationDelegate* app, int waitMs) {
    SDL_Event event;
    if (waitMs > 0 && SDL_WaitEventTimeout(&event, waitMs)) handle(&event, app);
    while (!closed_ && SDL_PollEvent(&event)) handle(&event, app);
    return !closed_;
}

// Minimising can bring both a minimised and a hidden event; the flag lets the application hear of
// it once, and keeps background and foreground calls strictly alternating.
void SdlInput::enterBackground(ApplicationDelegate* app) {
    if (background_) return;
    background_ = true;
    if (app) app->applicationDidEnterBackground();
}

void SdlInput::enterForeground(ApplicationDelegate* app) {
    if (!background_) return;
    background_ = false;
    if (app) app->applicationWillEnterForeground();
}

// The event comes as a plain pointer so that the header needs no SDL types; it must point to an
// SDL_Event.
void SdlInput::handle(const void* raw, ApplicationDelegate* app) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    EventDispatcher& input = Director::shared().eventDispatcher();
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN) {
                enterBackground(app);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                       e.window.event == SDL_WINDOWEVENT_MAXIMIZED) {
                // An unchanged frame is not presented again, so the window has to ask for it when
                // it comes back. This is done even if the application was never in the background,
                // as after a plain maximise.
                backend_.windowNeedsPresent();
                enterForeground(app);
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                backend_.windowNeedsPresent();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pressed_) {
                // The release will never come: end the finger where it was.
                pressed_ = false;
                // The focus event carries no pointer position, so SDL is asked for the last known
                // one. With pressed_ already cleared, a late button release is ignored and the
                // touch isn't ended twice.
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                input.touchCancelled(kMouseTouchId, backend_.windowToEngine(x, y));
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // SDL sends these when the contents of render targets, or the textures themselves, are
            // lost, so drawing only the changed area would build on pixels that are gone.
            backend_.redrawWhole();
            break;
        case SDL_MOUSEBUTTONDOWN:
            // There is one finger at most: a second press before the release is ignored, and so is
            // one in the background.
            if (e.button.button == SDL_BUTTON_LEFT && !pressed_ && !background_) {
                pressed_ = true;
                input.touchBegan(kMouseTouchId, backend_.windowToEngine(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without a press is mere hovering, which has no touch counterpart.
            if (pressed_) input.touchMoved(kMouseTouchId, backend_.windowToEngine(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press was reported, so each touch that ends or is
            // cancelled has begun.
            if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
                pressed_ = false;
                input.touchEnded(kMouseTouchId, backend_.windowToEngine(e.button.x, e.button.y));
            }
            break;
        case SDL_TEXTINPUT:
            if (EditBox* box = EditBox::focused()) box->insertText(e.text.text);
            break;
        case SDL_KEYDOWN:
            // Key repeats are left out, or holding F11 would flip the window back and forth.
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                backend_.toggleFullscreen();
                break;
            }
            if (EditBox* box = EditBox::focused()) {
                // Repeats do pass here, so holding Backspace goes on deleting.
                if (e.key.keysym.sym == SDLK_BACKSPACE) box->deleteBackward();
                if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) box->pressReturn();
            }
            break;
        case SDL_KEYUP:
            // The dispatcher hears of keys on release only. Return and Backspace reach it even
            // when an edit box has already acted on the press.
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                input.keyReleased(KeyCode::Back);
            } else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
                input.keyReleased(KeyCode::Enter);
            } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
                input.keyReleased(KeyCode::Backspace);
            } else if (e.key.keysym.sym == SDLK_SPACE && !EditBox::focused()) {
                input.keyReleased(KeyCode::Space);  // a space typed into a box is text, not a key
            }
            break;
        default:
            break;
    }
}

}  // namespace eng::sdl
