#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Value.h"

namespace engine {
class GameObject;
}

namespace Project {

// The row logic a CellView forwards its data to; the hot-update module derives rows from it
// and injects them. The defaults do nothing.
class ICellView {
public:
    engine::Ref<engine::GameObject> sceneObject;
    engine::Value database;

    virtual ~ICellView() = default;

    virtual void SetData(const engine::Value& data, int dataIndex, int cellIndex) { (void)data, (void)dataIndex, (void)cellIndex; }
    virtual void SetData(const engine::Value& data, int startIndex) { (void)data, (void)startIndex; }
    virtual engine::Value SetDataWithReturn(const engine::Value& data, int startIndex) {
        (void)data, (void)startIndex;
        return {};
    }

    // Both return this object, so that they chain.
    ICellView& Inject(engine::GameObject* object) {
        sceneObject = object;
        return *this;
    }
    ICellView& SetDatabase(engine::Value value) {
        database = std::move(value);
        return *this;
    }
};

}  // namespace Project
