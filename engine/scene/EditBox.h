// EditBox: a one-line text field on a nine-slice background. A tap on the box gives it the
// keyboard focus; text typed on the keyboard (the desktop window's text input, the scripted
// runner's `type`) goes to the focused box through `EditBox::focused()->insertText(...)`.
//
// Invariants: at most one box has the focus at a time; a box loses it when another box takes
// it, when the return key is pressed, on `clearFocus`, or when it leaves the running scene
// (silently then: its delegate may already be going away). The length limit counts UTF-8 code
// points and applies to typed text; `setText` by code is taken as given. The delegate is not
// owned and must outlive its boxes' focus (in the game it is the layer the boxes belong to).
#pragma once

#include <string>

#include "engine/runtime/InputObserver.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace eng {

class EditBox;
class NineSliceSprite;
struct TouchListener;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) { (void)box; }
    virtual void editBoxEditingDidEnd(EditBox* box) { (void)box; }
    // After typed text or a deletion changed the text; `text` is the new text.
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) { (void)box; (void)text; }
    virtual void editBoxReturn(EditBox* box) { (void)box; }
};

enum class ReturnKeyType { Default, Done, Send, Search, Go };
// The keyboard's capital-letter hint: none, or the first letter of each sentence. It is a hint
// for an on-screen keyboard, which the player can override; the box itself never changes what
// is typed (on the desktop and in the engine the hint has no effect).
enum class Capitalisation { None, Sentences };

class EditBox : public Node {
public:
    // A box of `size` (anchor at its centre) on the nine-slice picture `background`.
    static EditBox* create(Size size, const std::string& background);
    ~EditBox() override;
    const char* kind() const override { return "editbox"; }

    // --- Content ----------------------------------------------------------------
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setPlaceholder(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholderColor(Color3B c);
    Color3B placeholderColor() const { return placeholderColor_; }
    void setFontColor(Color3B c);
    Color3B fontColor() const { return fontColor_; }
    void setFont(const std::string& name, float size);
    const std::string& fontName() const { return fontName_; }
    float fontSize() const { return fontSize_; }
    void setMaxLength(int maxLength);  // <= 0: no limit
    int maxLength() const { return maxLength_; }
    void setReturnKeyType(ReturnKeyType t) { returnKey_ = t; }
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setCapitalisation(Capitalisation c) { capitalisation_ = c; }
    Capitalisation capitalisation() const { return capitalisation_; }
    // The field's frame drawn this far inside the box on each side (a box placed where
    // something else must show at its edges); the text stays inside the frame. The box's size
    // and touch area stay whole.
    void setFrameInset(Size inset);
    Size frameInset() const { return inset_; }
    // A password box shows one "*" per character.
    void setPasswordMode(bool on);
    bool isPasswordMode() const { return password_; }
    void setDelegate(EditBoxDelegate* d) { delegate_ = d; }
    EditBoxDelegate* delegate() const { return delegate_; }
    // The text as drawn: the placeholder when empty, the mask in password mode.
    const std::string& displayedText() const;
    TextLabel* textLabel() const { return label_; }
    NineSliceSprite* background() const { return background_; }

    // --- Focus and typing ---------------------------------------------------------
    static EditBox* focused();
    static void clearFocus();  // the focused box, if any, ends editing
    bool isFocused() const { return focused() == this; }
    void focus();              // begins editing (ends it on another box first)
    void endEditing();         // ends editing when this box has the focus
    // Appends typed text as typed (cut to the length limit); true when it changed the
    // text. Control characters other than a line feed are dropped; a line feed presses return.
    bool insertText(const std::string& utf8);
    bool deleteBackward();     // removes the last character; true when there was one
    void pressReturn();        // tells the delegate; a Done key (or any kind) ends editing

    void onEnter() override;
    void onExit() override;

private:
    EditBox() = default;
    void refresh();
    Size textBox() const;  // the text label's box: inside the frame, with a margin
    void tellInputObserver(InputEvent::Kind kind, const std::string& text) const;
    std::string text_;
    std::string placeholder_;
    std::string shown_;
    std::string fontName_ = "Arial";
    float fontSize_ = 20;
    Color3B fontColor_ = colors::white;
    Color3B placeholderColor_ = Color3B{170, 170, 170};
    int maxLength_ = 0;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    Capitalisation capitalisation_ = Capitalisation::None;
    bool password_ = false;
    Size inset_;
    EditBoxDelegate* delegate_ = nullptr;
    NineSliceSprite* background_ = nullptr;  // child
    TextLabel* label_ = nullptr;             // child
    TouchListener* listener_ = nullptr;      // owned by the dispatcher while registered
};

}  // namespace eng
