// Hands every request to the host bridge, after telling the listener, if any.
#include "online/OnlineRequest.h"

#include <utility>

#include "engine/base/ProcessWide.h"

#include "host/javaInvoke.h"

namespace {

OnlineRequest::Listener& listener() {
    static eng::ProcessWide<OnlineRequest::Listener> l(eng::ResetStage::Seams, "request listener");
    return *l;
}

}  // namespace

void OnlineRequest::send(const char* command, const char* path, const std::string& body) {
    if (listener()) listener()(command, path, body);
    javaInvoke::executeHTTPRequest(command, path, body.c_str());
}

void OnlineRequest::setListener(Listener l) { listener() = std::move(l); }
