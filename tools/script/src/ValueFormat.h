// How the trace writes values: strings as JSON strings, numbers in their shortest exact form
// (500, 0.5, -70: no exponent, no trailing ".0"), booleans as true / false.
#pragma once

#include <string>
#include <string_view>

#include "engine/storage/SettingsStore.h"

namespace qvscript {

// A JSON string literal: quote, backslash and control characters escaped; other bytes
// (UTF-8 included) as they are.
std::string jsonString(std::string_view text);
// The shortest decimal that reads back as the same value, in positional notation.
std::string formatDouble(double value);
std::string formatFloat(float value);
// A settings value in the trace's form for its type.
std::string formatValue(const eng::SettingsStore::Value& value);
// A free-text trace field (log lines): line breaks written as \n and \r so one event stays one line.
std::string oneLine(std::string_view text);

}  // namespace qvscript
