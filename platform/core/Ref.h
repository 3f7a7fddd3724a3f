#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/core/Errors.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

namespace engine {

// A reference to an engine object: a pointer plus the object's shared liveness token.
// It tests false (and compares equal to nullptr) once the object is destroyed, and it
// orders and hashes by object identity, so it can key maps.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object) {
        if (object) life_ = static_cast<const Object*>(object)->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : object_(other.object_), life_(other.life_) {}

    // The object, or null once destroyed.
    [[nodiscard]] T* get() const noexcept { return IsAlive() ? object_ : nullptr; }
    // The object; throws MissingReferenceError when destroyed or null.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const noexcept { return IsAlive(); }
    [[nodiscard]] bool IsAlive() const noexcept { return life_ && life_->alive.load(std::memory_order_relaxed); }

    // The same object as U when it is one (dynamic cast); null otherwise.
    template <class U>
    [[nodiscard]] Ref<U> Cast() const {
        Ref<U> out;
        if (auto* u = dynamic_cast<U*>(get())) {
            out.object_ = u;
            out.life_ = life_;
        }
        return out;
    }

    // Identity: two references are equal when they name the same object (destroyed or not);
    // a destroyed reference also equals nullptr.
    template <class U>
    bool operator==(const Ref<U>& other) const noexcept { return life_ == other.life_; }
    bool operator==(std::nullptr_t) const noexcept { return !IsAlive(); }
    template <class U>
    bool operator<(const Ref<U>& other) const noexcept { return std::less<const ObjectLife*>()(life_.get(), other.life_.get()); }
    [[nodiscard]] const ObjectLife* identity() const noexcept { return life_.get(); }

private:
    template <class U>
    friend class Ref;

    T* Checked() const {
        if (!IsAlive()) throw MissingReferenceError("the referenced engine object is destroyed or null");
        return object_;
    }

    T* object_ = nullptr;
    std::shared_ptr<ObjectLife> life_;
};

// An engine object inside a loosely typed value: an ObjectRef holding the object's liveness
// token (type ObjectLife), named with the object's registered full type name when known.
Value ObjectToValue(const Object* object);
// The engine object held by a value; null when the value holds none or it is destroyed.
Object* ObjectFromValue(const Value& value);

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& ref) const noexcept {
        return std::hash<const engine::ObjectLife*>()(ref.identity());
    }
};
