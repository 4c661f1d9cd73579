#include "platform/ui/button.h"

namespace platform {

bool Button::Click() {
    if (!IsPressable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace platform
