#pragma once

#include <memory>
#include <string>

#include "foundation/bundles/AddressAssetBase.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/core/Debug.h"

namespace Project {

// One asset of type TObject loaded at a text address, with the handle of its load.
template <class TObject>
class AddressLoadAsset : public AddressAssetBase<std::string> {
public:
    using HandleType = assets::AsyncOperationHandle<std::shared_ptr<TObject>>;

    AddressLoadAsset(std::string address, HandleType handle) : AddressAssetBase(0), Handle(std::move(handle)) {
        Address = std::move(address);
    }

    // One user less; the load is let go when none is left or when forced.
    bool Release(bool force) override {
        if (RefCount > 0) --RefCount;
        if ((RefCount != 0 && !force) || IsRelease) return false;
        if (Handle.IsValid()) {
            assets::Addressables::Release(Handle);
            Asset = nullptr;
            RefCount = 0;
            engine::Debug::Log(Address + " handler release successful");
        }
        IsRelease = true;
        return true;
    }

    HandleType Handle;
    std::shared_ptr<TObject> Asset;
};

}  // namespace Project
