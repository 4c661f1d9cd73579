#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {

/// Multicast callback. Subscribing appends (the same listener may be present twice); removing
/// takes out the last matching entry and ignores a missing one; raising calls the entries in
/// the order they were added. A raise works on the list as it was when the raise began, so a
/// listener that subscribes or unsubscribes during a raise changes only later raises. A
/// listener whose component has been destroyed, or marked for destruction this frame, is
/// skipped (a component marked for destruction gets no further calls).
template <class... Args>
class Action {
public:
    /// Subscribes a member function of an object; a component listener is skipped once destroyed.
    template <class T>
    void Add(T* object, void (T::*method)(Args...)) {
        Entry e = MakeEntry(object, method);
        // The object and member are in the entry already; a plain function calls them, so a
        // member subscription needs no callable of its own (nor its memory).
        e.callMethod = [](const Entry& self, Args... args) {
            void (T::*m)(Args...);
            std::memcpy(&m, self.method.data(), sizeof(m));
            (static_cast<T*>(const_cast<void*>(self.key))->*m)(args...);
        };
        Mutable().push_back(std::move(e));
    }
    /// Removes the last entry that names this object and member function.
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        RemoveLast(MakeEntry(object, method));
    }
    /// Subscribes a free callable under a key chosen by the caller (usually the listener's
    /// address).
    void Add(const void* key, std::function<void(Args...)> fn) {
        Entry e;
        e.key = key;
        e.call = std::move(fn);
        Mutable().push_back(std::move(e));
    }
    /// Subscribes a callable owned by a component (the key is the component): it is skipped once
    /// the component is destroyed, so a lambda that captures the component never outlives it.
    void Add(const Component* owner, std::function<void(Args...)> fn) {
        Entry e;
        e.key = owner;
        e.call = std::move(fn);
        if (owner) {
            e.hasOwner = true;
            e.owner = Handle<Component>(const_cast<Component*>(owner));
        }
        Mutable().push_back(std::move(e));
    }
    /// Subscribes a callable under the null key.
    void Add(std::nullptr_t, std::function<void(Args...)> fn) {
        Add(static_cast<const void*>(nullptr), std::move(fn));
    }
    /// Removes the last callable subscribed under this key.
    void Remove(const void* key) {
        Entry e;
        e.key = key;
        RemoveLast(e);
    }
    /// Removes the last callable subscribed under this component.
    void Remove(const Component* owner) { Remove(static_cast<const void*>(owner)); }
    /// Removes the last callable subscribed under the null key.
    void Remove(std::nullptr_t) { Remove(static_cast<const void*>(nullptr)); }
    /// Calls every listener in subscription order on the list as it stands now.
    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = entries_;
        if (!snapshot) return;
        for (const Entry& e : *snapshot) {
            if (e.hasOwner && (!e.owner || e.owner->IsDestroying())) continue;
            if (e.callMethod) {
                e.callMethod(e, args...);
            } else {
                e.call(args...);
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }
    /// True when at least one listener is subscribed.
    bool HasListeners() const { return entries_ && !entries_->empty(); }
    /// Number of subscribed entries, destroyed listeners included.
    std::size_t Count() const { return entries_ ? entries_->size() : 0; }
    /// Drops every listener.
    void Clear() { entries_.reset(); }

private:
    using MethodBytes = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        const void* key = nullptr;
        MethodBytes method{};
        bool hasMethod = false;
        bool hasOwner = false;
        Handle<Component> owner;
        std::function<void(Args...)> call;
        void (*callMethod)(const Entry&, Args...) = nullptr;  // member subscriptions
        bool Matches(const Entry& o) const {
            return key == o.key && hasMethod == o.hasMethod && method == o.method;
        }
    };

    template <class T>
    static Entry MakeEntry(T* object, void (T::*method)(Args...)) {
        static_assert(sizeof(method) <= sizeof(MethodBytes));
        Entry e;
        e.key = object;
        e.hasMethod = true;
        std::memcpy(e.method.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<Component, T>) {
            e.hasOwner = true;
            e.owner = Handle<Component>(object);
        }
        return e;
    }

    using List = BlockVector<Entry>;
    // Copy on write: a raise in progress keeps its own snapshot of the list.
    List& Mutable() {
        if (!entries_) {
            entries_ = std::allocate_shared<List>(BlockStl<List>());
        } else if (entries_.use_count() > 1) {
            entries_ = std::allocate_shared<List>(BlockStl<List>(), *entries_);
        }
        return *entries_;
    }

    void RemoveLast(const Entry& probe) {
        if (!entries_) return;
        for (auto i = entries_->size(); i-- > 0;) {
            if ((*entries_)[i].Matches(probe)) {
                auto& list = Mutable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    std::shared_ptr<List> entries_;
};

}  // namespace platform
