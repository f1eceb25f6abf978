// Keyboard text for the focused edit box (none exists in the engine yet).
#include "TextInput.h"

namespace qvscript {

bool typeText(const std::string& text) {
    (void)text;
    return false;
}

}  // namespace qvscript
