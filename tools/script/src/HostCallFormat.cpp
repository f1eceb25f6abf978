// Argument kinds of the host methods, from their JNI signatures.
#include "HostCallFormat.h"

#include <initializer_list>
#include <string_view>

#include "ValueFormat.h"

namespace qvscript {

namespace {

struct IntArgs {
    std::string_view method;
    std::initializer_list<int> positions;
};

// Every host method with an int parameter; all other parameters are strings.
const IntArgs kIntArgs[] = {
    {"showFSAds", {0}},                  // (I)V
    {"showAds", {0}},                    // (I)V
    {"showFileSharing", {3}},            // (SSSI)V
    {"showAppRating", {2}},              // (SSI)V
    {"scheduledNotification1", {0, 1}},  // (II)V
    {"showCrossAd", {0, 1}},             // (II)V
};

bool isIntArg(const std::string& method, int index) {
    for (const IntArgs& m : kIntArgs) {
        if (m.method != method) continue;
        for (int p : m.positions)
            if (p == index) return true;
    }
    return false;
}

}  // namespace

std::string hostLine(const std::string& method, const std::vector<std::optional<std::string>>& args) {
    std::string out = "host " + method;
    for (size_t i = 0; i < args.size(); ++i) {
        out += ' ';
        if (!args[i]) out += "null";
        else if (isIntArg(method, static_cast<int>(i))) out += *args[i];
        else out += jsonString(*args[i]);
    }
    return out;
}

}  // namespace qvscript
