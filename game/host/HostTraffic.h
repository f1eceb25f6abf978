// What crosses the bridge into the core: the answers of the host's returning methods and every
// call the host makes into the core's entry points, with their arguments as the core received
// them. The desktop edition's session recorder listens here (so a played session can be
// replayed by the scripted runner); nothing listens by default and then nothing is copied.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct HostValue {
    enum class Kind { Text, Null, Bool, Int };
    Kind kind = Kind::Text;
    std::string text;  // Text
    long long number = 0;  // Bool (0 or 1) and Int

    static HostValue ofText(std::string t) { return HostValue{Kind::Text, std::move(t), 0}; }
    static HostValue null() { return HostValue{Kind::Null, {}, 0}; }
    static HostValue ofBool(bool b) { return HostValue{Kind::Bool, {}, b ? 1 : 0}; }
    static HostValue ofInt(long long n) { return HostValue{Kind::Int, {}, n}; }
};

struct HostTrafficObserver {
    // A returning host method answered: `input` is the text handed to Encrypt / Decrypt, else "".
    std::function<void(const char* method, const HostValue& answer, const std::string& input)> answered;
    // The host called the entry point Java_com_kq_nw_FSAds_<entry>.
    std::function<void(const char* entry, const std::vector<HostValue>& args)> called;
};

void setHostTrafficObserver(HostTrafficObserver observer);
bool hostTrafficObserved();
void noteHostAnswer(const char* method, const HostValue& answer, const std::string& input = {});
void noteHostCall(const char* entry, const std::vector<HostValue>& args);
