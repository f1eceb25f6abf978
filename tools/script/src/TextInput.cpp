// Keyboard text for the focused edit box.
#include "TextInput.h"

#include "engine/scene/EditBox.h"

namespace qvscript {

bool typeText(const std::string& text) {
    eng::EditBox* box = eng::EditBox::focused();
    if (box == nullptr) return false;
    box->insertText(text);
    return true;
}

}  // namespace qvscript
