#pragma once

#include <string>

namespace assets {

// A serialized reference to an addressable asset: the key its locations are looked up by.
struct AssetReference {
    std::string RuntimeKey;
};

}  // namespace assets
