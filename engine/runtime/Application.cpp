// The process's application delegate pointer.
#include "engine/runtime/Application.h"

namespace eng {

namespace {
ApplicationDelegate* gDelegate = nullptr;
}  // namespace

ApplicationDelegate* application() { return gDelegate; }
void setApplication(ApplicationDelegate* delegate) { gDelegate = delegate; }

}  // namespace eng
