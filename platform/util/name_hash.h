#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

/// Stable id of a name (32-bit FNV-1a): the same on every run and build, so material property
/// and animator parameter ids can be hashed once and kept in fields.
constexpr int NameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

}  // namespace platform
