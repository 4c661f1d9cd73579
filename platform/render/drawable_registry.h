#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/handle.h"

namespace platform {

/// The enabled drawables of one kind, for the GPU backend to walk without scanning the scene.
/// Each member keeps its slot number (`registrySlot`), so joining and leaving cost O(1) however
/// many thousands of pieces a level holds; leaving moves the last member into the freed slot.
/// Entries are weak handles: a member destroyed without leaving reads as empty.
template <class T>
class DrawableRegistry {
public:
    /// Adds a member that is not in the registry yet.
    void Add(T& item) {
        if (item.registrySlot >= 0) return;
        item.registrySlot = static_cast<int>(items_.size());
        items_.emplace_back(&item);
    }
    /// Removes a member; one that is not in the registry is ignored.
    void Remove(T& item) {
        const int slot = item.registrySlot;
        if (slot < 0 || slot >= static_cast<int>(items_.size())) return;
        const auto i = static_cast<std::size_t>(slot);
        items_[i] = items_.back();
        if (T* moved = items_[i].Get()) moved->registrySlot = slot;
        items_.pop_back();
        item.registrySlot = -1;
    }
    /// The members, in no particular order.
    const BlockVector<Handle<T>>& items() const { return items_; }

private:
    BlockVector<Handle<T>> items_;  // grows as pieces made in play join
};

}  // namespace platform
