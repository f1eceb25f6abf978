// The single host-traffic observer (see the header).
#include "host/HostTraffic.h"

#include "engine/base/ProcessWide.h"

namespace {
// One process-wide pair of callbacks receives the bridge traffic; setting an observer replaces the
// whole pair, and an empty one ends the listening.
HostTrafficObserver& current() {
    static eng::ProcessWide<HostTrafficObserver> observer(eng::ResetStage::Seams, "host traffic observer");
    return *observer;
}
}  // namespace

void setHostTrafficObserver(HostTrafficObserver observer) { current() = std::move(observer); }

bool hostTrafficObserved() { return current().answered || current().called; }

// Either callback may be set alone, so each is tested here: calling an empty std::function throws.
void noteHostAnswer(const char* method, const HostValue& answer, const std::string& input) {
    if (current().answered) current().answered(method, answer, input);
}

void noteHostCall(const char* entry, const std::vector<HostValue>& args) {
    if (current().called) current().called(entry, args);
}
