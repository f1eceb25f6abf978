// The `type TEXT` hook: text typed on the keyboard goes to the edit box that has focus (a tap on
// an edit box focuses it), as the desktop window's text input does.
#pragma once

#include <string>

namespace qvscript {

// True when a focused edit box took the text; with no box focused the text goes nowhere. A
// backspace character ("\b") erases the last character, a line break presses Return.
bool typeText(const std::string& text);

}  // namespace qvscript
