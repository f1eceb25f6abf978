// Screen capture requests: queued during a frame, written by the backend after the frame is
// drawn, answered on the main thread. A request made from a capture callback waits for the
// next frame.
#include "engine/runtime/ScreenCapture.h"

#include <utility>
#include <vector>

#include "engine/base/ProcessWide.h"
#include "engine/platform/Backend.h"

namespace eng {

namespace {
struct Request {
    CaptureCallback callback;
    std::string path;
    std::string caption;
};
std::vector<Request>& queue() {
    static ProcessWide<std::vector<Request>> requests(ResetStage::Services, "screen capture requests");
    return *requests;
}
std::function<void(const std::string&)>& listener() {
    static ProcessWide<std::function<void(const std::string&)>> fn(ResetStage::Seams, "screen capture listener");
    return *fn;
}
}  // namespace

void captureScreen(CaptureCallback callback, const std::string& path) {
    if (listener()) listener()(path);
    queue().push_back({std::move(callback), path, {}});
}

void captureScreenWithCaption(CaptureCallback callback, const std::string& path, const std::string& caption) {
    if (listener()) listener()(path);
    queue().push_back({std::move(callback), path, caption});
}

void completePendingCaptures() {
    if (queue().empty()) return;
    std::vector<Request> now;
    now.swap(queue());
    for (Request& r : now) {
        bool ok = r.caption.empty() ? backend().captureFrame(r.path)
                                    : backend().captureFrameWithCaption(r.path, r.caption);
        if (r.callback) r.callback(ok, r.path);
    }
}

void setCaptureListener(std::function<void(const std::string& path)> fn) { listener() = std::move(fn); }

}  // namespace eng
