#include "foundation/lifecycle/CommonBehaviour.h"

#include "foundation/hotfix/HotUpdateManager.h"
#include "foundation/hotfix/HotfixHelper.h"
#include "platform/core/Debug.h"
#include "platform/core/Errors.h"
#include "platform/core/TypeRegistry.h"

namespace Project {

void CommonBehaviour::Reflect(engine::TypeBuilder<CommonBehaviour>& type) {
    type.Name(std::string(kTypeFullName))
        .Field("behaviourName", &CommonBehaviour::behaviourName);
    type.Field("intValues", &CommonBehaviour::intValues);
    type.Field("longValues", &CommonBehaviour::longValues);
    type.Field("floatValues", &CommonBehaviour::floatValues);
    type.Field("doubleValues", &CommonBehaviour::doubleValues);
    type.Property(
        "boolValues", engine::codec::Container(engine::FieldType::Kind::List, engine::codec::Scalar(engine::FieldType::Kind::Bool)),
        [](const CommonBehaviour& self) {
            engine::Value list = engine::Value::NewList();
            for (bool b : self.boolValues) list.AsList()->push_back(engine::Value(b));
            return list;
        },
        [](CommonBehaviour& self, const engine::Value& value) {
            std::vector<bool> items;
            if (!value.IsAbsent())
                for (const auto& item : engine::codec::ToList(value, "List<Bool>")) items.push_back(engine::codec::ToBool(item));
            self.boolValues = std::move(items);
        });
    type.Field("stringValues", &CommonBehaviour::stringValues);
    type.Field("vector2Values", &CommonBehaviour::vector2Values);
    type.Field("vector3Values", &CommonBehaviour::vector3Values);
    type.Field("colorValues", &CommonBehaviour::colorValues);
    type.Field("rectValues", &CommonBehaviour::rectValues);
    type.Field("objectValues", &CommonBehaviour::objectValues);
}

ICommonBehaviourAdaptor* CommonBehaviour::adaptorInstance() {
    if (behaviourName.empty()) {
        adaptor_ = nullptr;
        return nullptr;
    }
    if (adaptor_) return adaptor_.get();

    const void* module = HotUpdateManager::HotfixAssembly().get();
    if (missed_ && missedName_ == behaviourName && missedModule_ == module) return nullptr;
    missed_ = true;
    missedName_ = behaviourName;
    missedModule_ = module;

    const engine::TypeInfo* type = HotfixHelper::FindType(behaviourName);
    if (!type) {
        engine::Debug::LogWarning("[CommonBehaviour] no adaptor class named " + behaviourName);
        return nullptr;
    }
    const engine::Value created = HotfixHelper::CreateInstance(behaviourName);
    const engine::ObjectRef* object = created.IsObject() ? &created.AsObject() : nullptr;
    auto* adaptor = object ? type->As<ICommonBehaviourAdaptor>(object->ptr.get()) : nullptr;
    if (!adaptor) throw engine::TypeMismatchError("the class " + behaviourName + " is not an ICommonBehaviourAdaptor");
    adaptor_ = std::shared_ptr<ICommonBehaviourAdaptor>(object->ptr, adaptor);
    missed_ = false;
    return adaptor;
}

template <class Slot>
void CommonBehaviour::Forward(Slot slot) {
    if (ICommonBehaviourAdaptor* adaptor = adaptorInstance()) (adaptor->*slot)(*this);
}

void CommonBehaviour::Awake() { Forward(&ICommonBehaviourAdaptor::OnCreated); }
void CommonBehaviour::OnEnable() { Forward(&ICommonBehaviourAdaptor::OnEnabled); }
void CommonBehaviour::Start() { Forward(&ICommonBehaviourAdaptor::OnStarted); }
void CommonBehaviour::Update() { Forward(&ICommonBehaviourAdaptor::OnFrame); }
void CommonBehaviour::OnDisable() { Forward(&ICommonBehaviourAdaptor::OnDisabled); }
void CommonBehaviour::OnDestroy() { Forward(&ICommonBehaviourAdaptor::OnDestroyed); }

}  // namespace Project
