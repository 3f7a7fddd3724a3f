#pragma once

#include <string>

#include "foundation/log/TypeName.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace Project {

// The one scene component of a long-lived service T (T derives from Singleton<T> and names
// itself with `static constexpr std::string_view kTypeFullName` or its registry entry).
// Main thread only.
template <class T>
class Singleton : public engine::Behaviour {
public:
    // The stored instance; when it is empty or destroyed, an active component of T in the
    // loaded scenes becomes it, else a new object "<full name> (Singleton)" with a T is made
    // and kept across scene loads. Never null.
    static T* Instance();

    // The stored instance as it is: possibly empty or destroyed. Never searches or creates.
    [[nodiscard]] static engine::Ref<T> NativeInstance() { return instance_; }

    // The name of the object Instance creates.
    [[nodiscard]] static std::string SingletonObjectName() {
        return Morvant::Log::TypeName::Of<T>().fullName + " (Singleton)";
    }

protected:
    Singleton() = default;

    // Run when the application quits; overrides call the base.
    virtual void OnQuit() {}
    // Run when the component is destroyed: forgets the stored instance when it is this one.
    // Overrides call the base.
    virtual void OnDestroyed() {
        if (instance_ == engine::Ref<T>(static_cast<T*>(this))) instance_ = nullptr;
    }

    // Services override the hooks above, not these.
    void OnApplicationQuit() final { OnQuit(); }
    void OnDestroy() final { OnDestroyed(); }

private:
    inline static engine::Ref<T> instance_;
};

template <class T>
T* Singleton<T>::Instance() {
    static_assert(Morvant::Log::NamedType<T>, "a singleton names itself with kTypeFullName");
    if (T* current = instance_.get()) return current;
    if (T* found = engine::Object::FindObjectOfType<T>()) {
        instance_ = found;
        return found;
    }
    // Made inactive so the instance is stored before the component wakes: a service's Awake
    // that reaches for Instance gets itself.
    engine::GameObject* holder = engine::GameObject::Create(SingletonObjectName());
    holder->SetActive(false);
    T* created = holder->AddComponent<T>();
    instance_ = created;
    engine::Object::DontDestroyOnLoad(holder);
    holder->SetActive(true);
    return created;
}

}  // namespace Project
