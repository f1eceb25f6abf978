// Screen capture to a PNG file. The capture happens after the current frame has been drawn;
// the callback runs on the main thread with whether it worked and the file's path.
#pragma once

#include <functional>
#include <string>

namespace eng {

using CaptureCallback = std::function<void(bool succeeded, const std::string& path)>;

void captureScreen(CaptureCallback callback, const std::string& path);
// Called by the director at the end of each frame.
void completePendingCaptures();
// Told of every capture request (the runner traces "capture FILE").
void setCaptureListener(std::function<void(const std::string& path)> listener);

}  // namespace eng
