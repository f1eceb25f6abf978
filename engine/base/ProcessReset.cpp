// The reset registry: a list made on first use (instances register during static
// initialisation of other files), copied before a run so a reset may make other instances.
#include "engine/base/ProcessReset.h"

#include <algorithm>

namespace eng {

namespace {
struct Entry {
    ResetStage stage;
    std::string what;
    std::function<void()> reset;
};

std::vector<Entry>& entries() {
    static auto* list = new std::vector<Entry>();  // never destroyed: statics register at any time
    return *list;
}

std::vector<Entry> inResetOrder() {
    std::vector<Entry> ordered = entries();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Entry& a, const Entry& b) { return a.stage < b.stage; });
    return ordered;
}
}  // namespace

bool registerReset(ResetStage stage, std::string what, std::function<void()> reset) {
    entries().push_back({stage, std::move(what), std::move(reset)});
    return true;
}

void resetProcess() {
    for (const Entry& e : inResetOrder()) e.reset();
}

std::vector<std::string> registeredResets() {
    std::vector<std::string> names;
    for (const Entry& e : inResetOrder()) names.push_back(e.what);
    return names;
}

}  // namespace eng
