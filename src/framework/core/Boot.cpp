#include "framework/core/Boot.h"

namespace Client::Framework {

void Boot::Initialize() {
    if (initialized_) return;
    initialized_ = true;
}

} // namespace Client::Framework
