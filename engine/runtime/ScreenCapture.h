// Screen capture to a PNG file. The capture happens after the current frame has been drawn;
// the callback runs on the main thread with whether it worked and the file's path.
#pragma once

#include <functional>
#include <string>

namespace eng {

using CaptureCallback = std::function<void(bool succeeded, const std::string& path)>;

void captureScreen(CaptureCallback callback, const std::string& path);
// The same, with words written into the picture file only (a picture the player shares): the
// first line of `caption` as a title, a second line below it, on a band across the bottom.
// The screen itself does not show them; a backend that draws no text writes the plain frame.
void captureScreenWithCaption(CaptureCallback callback, const std::string& path, const std::string& caption);
// Called by the director at the end of each frame.
void completePendingCaptures();
// Told of every capture request (the runner traces "capture FILE").
void setCaptureListener(std::function<void(const std::string& path)> listener);

}  // namespace eng
