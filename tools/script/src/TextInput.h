// The `type TEXT` hook: text typed on the keyboard goes to the edit box that has focus.
#pragma once

#include <string>

namespace qvscript {

// True when an edit box took the text. The engine has no edit box yet, so nothing can have
// focus and the text goes nowhere, as it would on a screen without one.
bool typeText(const std::string& text);

}  // namespace qvscript
