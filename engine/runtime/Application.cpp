// The process's application delegate pointer.
#include "engine/runtime/Application.h"

#include "engine/base/ProcessReset.h"

namespace eng {

namespace {
// Not owned: whoever installed the delegate deletes it.
ApplicationDelegate* gDelegate = nullptr;
[[maybe_unused]] const bool kDelegateReset = restoreOnReset(ResetStage::Seams, "application", gDelegate);
}  // namespace

ApplicationDelegate* application() { return gDelegate; }
void setApplication(ApplicationDelegate* delegate) { gDelegate = delegate; }

}  // namespace eng
