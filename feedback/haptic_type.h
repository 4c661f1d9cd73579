#pragma once

#include <cstdint>

namespace General {

/// Back-end selector of the haptic manager; both values reach the same haptic service.
enum class HapticType : std::int32_t {
    IOSHaptic = 0,
    CrossPlatformVibration = 1,
};

}  // namespace General
