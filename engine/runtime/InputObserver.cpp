// The single input observer (see the header).
#include "engine/runtime/InputObserver.h"

#include "engine/base/ProcessWide.h"

namespace eng {

namespace {
InputObserver& current() {
    static ProcessWide<InputObserver> observer(ResetStage::Seams, "input observer");
    return *observer;
}
}  // namespace

void setInputObserver(InputObserver observer) { current() = std::move(observer); }

void notifyInput(const InputEvent& event) {
    if (const InputObserver& observer = current()) observer(event);
}

}  // namespace eng
