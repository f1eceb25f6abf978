// The bounded reader itself, leniently and strictly; the masked log form of the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json/JsonReader.h"
#include "host/LogRedaction.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document lenient, strict;
    const eng::JsonRead a = eng::readJson(text, lenient);
    const eng::JsonRead b = eng::readJson(text, strict, eng::JsonStrictness::Strict);
    // Whatever the strict reader takes, the lenient one takes too.
    if (b == eng::JsonRead::Ok && a != eng::JsonRead::Ok) __builtin_trap();
    if (a != eng::JsonRead::Ok && !lenient.IsNull()) __builtin_trap();
    // The masked form of JSON is JSON again.
    const std::string masked = redactSecrets(text);
    rapidjson::Document again;
    if (a == eng::JsonRead::Ok && eng::readJson(masked, again) != eng::JsonRead::Ok) __builtin_trap();
    return 0;
}
