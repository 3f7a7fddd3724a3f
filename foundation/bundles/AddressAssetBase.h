#pragma once

#include <cstdint>

namespace Project {

// A counted record of something loaded at an address.
template <class TAddress>
class AddressAssetBase {
public:
    explicit AddressAssetBase(std::int32_t refCount) : RefCount(refCount) {}
    virtual ~AddressAssetBase() = default;

    // Lets the record go; true once it is released. The base does nothing.
    virtual bool Release(bool force) {
        (void)force;
        return true;
    }

    TAddress Address{};
    // The record's load has been released.
    bool IsRelease = false;
    // Users of the record.
    std::int32_t RefCount = 0;
};

}  // namespace Project
