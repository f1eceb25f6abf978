// Request bodies through RapidJSON's default compact writer.
#include "online/JSONX.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>

namespace {

rapidjson::Value copyText(const char* text, rapidjson::Document::AllocatorType& allocator) {
    rapidjson::Value v;
    // Passing the allocator makes RapidJSON copy the characters, so callers may free their text
    // right after adding it.
    v.SetString(text ? text : "", allocator);
    return v;
}

}  // namespace

// A new RapidJSON document is null, and AddMember requires an object; with nothing added, getJSON
// gives {}.
JSONX::JSONX() { SetObject(); }

void JSONX::add(const char* name, const char* value) {
    // AddMember does not look for an existing name, so adding one twice writes both members.
    AddMember(copyText(name, GetAllocator()), copyText(value, GetAllocator()), GetAllocator());
}

void JSONX::addInt(const char* name, int value) {
    AddMember(copyText(name, GetAllocator()), rapidjson::Value(value), GetAllocator());
}

void JSONX::addfloat(const char* name, float value) {
    // JSON has no NaN or infinity, and the default writer fails on them; they go out as 0.0.
    const double widened = std::isfinite(value) ? static_cast<double>(value) : 0.0;
    AddMember(copyText(name, GetAllocator()), rapidjson::Value(widened), GetAllocator());
}

std::string JSONX::getJSON() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}
