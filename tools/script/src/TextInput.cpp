// Keyboard text for the focused edit box.
#include "TextInput.h"

#include "engine/scene/EditBox.h"

namespace qvscript {

bool typeText(const std::string& text) {
    eng::EditBox* box = eng::EditBox::focused();
    if (box == nullptr) return false;
    // A backspace character is the erase key: the text around it is typed as it stands.
    size_t from = 0;
    for (size_t at = text.find('\b'); at != std::string::npos; at = text.find('\b', from)) {
        if (at > from) box->insertText(text.substr(from, at - from));
        if ((box = eng::EditBox::focused()) == nullptr) return true;
        box->deleteBackward();
        from = at + 1;
        if ((box = eng::EditBox::focused()) == nullptr) return true;
    }
    if (from < text.size()) box->insertText(text.substr(from));
    return true;
}

}  // namespace qvscript
